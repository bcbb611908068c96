/*
 * Drives the main window's status bar from a once-a-second tick: StatusPanel2 gets the "today,
 * weekday and date, time" clock and a width that never shrinks, the work areas' splitters are
 * enabled again, the kitchen refresh countdown runs on Gauge, and the card reader is polled. Gauge
 * also serves as a progress bar: ProgressStart resets it to 0..100 and hides StatusPanel3, and
 * ProgressStep advances it by ProgressStepSize. All counters live in one StatusState, which
 * ResetStatusState puts back to its defaults. Without a main window the widget work is skipped,
 * but the counters still move.
 */
#include "shell/status_bar.h"

#include "core/base/program_state.h"
#include "core/base/clock.h"
#include "core/base/types.h"
#include "core/refresh/refresh_timer.h"
#include "core/settings/settings.h"
#include "core/settings/work_modes.h"
#include "core/text/dates.h"
#include "core/text/ui_text.h"
#include "shell/lang/lang.h"
#include "core/model/exchange.h"
#include "shell/access.h"
#include "shell/layout.h"
#include "shell/main_window.h"
#include "shell/services.h"
#include "shell/work_area.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace {
QString TodayWord() { return UiLine(50); } // "Сегодня"
// The weekday name (Monday first) and the long date of the UI language.
QString DatePart(const QDate& d) {
    const QStringList& days = TheLangState().DayNames;
    // dayOfWeek() gives 1 for Monday through 7 for Sunday and 0 for an invalid date. An invalid
    // date, or a DayNames list shorter than seven, therefore yields an empty weekday instead of an
    // out-of-range index.
    const int i = d.dayOfWeek() - 1;
    const QString day = i >= 0 && i < days.size() ? days[i] : QString();
    return day + QStringLiteral("  ") + FormatDateLong(ToDateTime(QDateTime(d, QTime(12, 0))));
}
// The countdown appears only in kitchen mode, and only with PokPolosuK set.
bool KitchenCountdownShown() { return TheSettings().WorkMode == WorkMode::Kitchen && TheSettings().PokPolosuK; }

void EnableSplitters() {
    // Their move handlers disable them at a limit; a second later they are
    // given back.
    for (WorkArea* area : WorkAreas())
        for (QWidget* splitter : area->limitedSplitters())
            SetSplitterEnabled(splitter, true);
}

void KitchenCountdown(TAForm1* w) {
    StatusState& st = TheStatusState();
    // The counter passes through KitchenCountdownSeconds before it is shown. Gauge shows the
    // elapsed count capped at its maximum, and its text shows the seconds left of
    // RefreshInterval().
    st.KitchenRefreshSeconds = quint16(KitchenCountdownSeconds(st.KitchenRefreshSeconds));
    w->StatusBar->setEnabled(false);
    w->Gauge->setValue(std::min<int>(st.KitchenRefreshSeconds, w->Gauge->maximum()));
    w->Gauge->setFormat(QString::number(KitchenCountdownRemaining(RefreshInterval(), st.KitchenRefreshSeconds)));
    w->StatusBar->setEnabled(true);
    // The count is raised after it is displayed, so each tick shows the value reached by the
    // previous tick.
    ++st.KitchenRefreshSeconds;
}
// Index of the settings page control's current page, -1 without one.
int SettingsPageIndex() {
    const SettingsPage* pages = SettingsPageService();
    return pages ? pages->shownPage() : -1;
}

// The card reader on the discount-card settings page and in the hall (the
// hall's barcode field is read by its own timer, Timer_Strih).
void PollDevices(TAForm1* w) {
    const Settings& s = TheSettings();
    // On the settings page, the reader is polled only while the shown settings page has index 4,
    // the discount-card page; without a settings service the index is -1, and no polling happens.
    if (s.IspDK && s.IspRFID_DK && w->PageControl1->currentIndex() == TAForm1::PageSettings && SettingsPageIndex() == 4)
        PollCardReader();
    // In the hall, polling waits until more than 3 seconds have been counted since start and no
    // dialog is open. Only Timer1Timer raises that count, not ticks made by ProgressStep.
    if (s.WorkMode == WorkMode::Hall && s.IspStrih && !TheDialogExchange().DialogOpen &&
        TheStatusState().SecondsSinceStart > 3) {
        if (s.IspRFID_BL)
            PollCardReader();
    }
}
} // namespace

StatusState& TheStatusState() {
    static StatusState s;
    return s;
}
KAVIO_PROGRAM_STATE_BY(s, ResetStatusState);

void ResetStatusState() { TheStatusState() = StatusState{}; }
KAVIO_PROGRAM_RESET(ResetStatusState, kResetRankShell + 10);

// With todayWord "T", datePart "D" and time "09:05:03", the result is " T  D  09:05:03": one
// leading space and two spaces between the parts.
QString StatusClockText(const QString& todayWord, const QString& datePart, const QString& time) {
    return QStringLiteral(" ") + todayWord + QStringLiteral("  ") + datePart + QStringLiteral("  ") + time;
}

QString ClockTimeText(const QTime& time) { return time.toString(QStringLiteral("hh:mm:ss")); }

void SetClockPanelWidth(int width) {
    TAForm1* w = AForm1();
    if (!w || !w->StatusPanel2)
        return;
    QLabel* panel = w->StatusPanel2;
    QString text = panel->text();
    if (text.isEmpty()) {
        // Not ticked yet: the width of the clock as it will read.
        const QDate today = TheClock().currentDateTime().date();
        // Before the first tick, the panel is sized for today's text with the time "23:59:59", a
        // full-length time.
        text = StatusClockText(TodayWord(), DatePart(today), ClockTimeText(QTime(23, 59, 59)));
    }
    const QMargins m = panel->contentsMargins();
    // Needed width is the text's advance plus the contents margins, the frame margin on both
    // sides, and the indent on both sides (a negative indent counts as 0), plus 8 pixels of slack.
    const int need = panel->fontMetrics().horizontalAdvance(text) + m.left() + m.right() + 2 * panel->margin() +
                     2 * std::max(0, panel->indent()) + 8;
    // setFixedWidth sets the maximum width too. StatusBarTick therefore passes that maximum back
    // in, and the clock keeps the widest width it has ever had: for example, a previous width of
    // 260 and a need of 240 leave it at 260.
    panel->setFixedWidth(std::max({0, width, need}));
}

void SetStatusPanelWidth(int width) {
    TAForm1* w = AForm1();
    if (!w || !w->StatusPanel1)
        return;
    w->StatusPanel1->setMinimumWidth(std::max(0, width));
    // Only the minimum is fixed; the maximum is freed, so the panel can still grow.
    w->StatusPanel1->setMaximumWidth(QWIDGETSIZE_MAX);
}

void FitStatusPanels() {
    TAForm1* w = AForm1();
    if (!w || !w->StatusBar || !w->StatusPanel3)
        return;
    QLabel* site = w->StatusPanel3;
    int used = 0;
    for (QLabel* p : {w->StatusPanel1, w->StatusPanel2})
        if (p && p->isVisibleTo(w))
            used += std::max(p->minimumWidth(), p->sizeHint().width()) + 6;
    const int need = site->fontMetrics().horizontalAdvance(site->text()) + 8;
    // StatusPanel3 collapses to width 0 unless the space left holds its whole text; for example, a
    // window width of 800 with 500 used leaves 300, which is less than a need of 350, so the panel
    // is collapsed.
    site->setMaximumWidth(w->width() - used >= need ? QWIDGETSIZE_MAX : 0);
}

void Timer1Timer() {
    // Only this timer tick counts seconds since start.
    ++TheStatusState().SecondsSinceStart;
    StatusBarTick();
}

void KeepClockRunning() {
    // An active timer is left running, so its interval is not restarted.
    if (TAForm1* w = AForm1(); w && w->Timer1 && !w->Timer1->isActive())
        w->Timer1->start();
}

void StatusBarTick() {
    TAForm1* w = AForm1();
    if (!w)
        return;
    const QDateTime now = TheClock().currentDateTime();
    const QDate today = now.date();
    QString datePart = DatePart(today);
    // DatePart always contains two spaces, so a trimmed empty text means both the weekday and the
    // long date were empty; the system's short date is used then.
    if (datePart.trimmed().isEmpty())
        datePart = QLocale::system().toString(today, QLocale::ShortFormat);
    w->StatusPanel2->setText(StatusClockText(TodayWord(), datePart, ClockTimeText(now.time())));
    SetClockPanelWidth(w->StatusPanel2->maximumWidth() < QWIDGETSIZE_MAX ? w->StatusPanel2->maximumWidth()
                                                                         : w->StatusPanel2->width());
    EnableSplitters();
    if (KitchenCountdownShown())
        KitchenCountdown(w);
    // Any exception from polling is dropped, and the tick ends normally.
    try {
        PollDevices(w);
    } catch (...) {}
}

void ProgressStart() {
    TAForm1* w = AForm1();
    // The position is reset even without a window, so a later ProgressStep starts from 0.
    TheStatusState().ProgressPos = 0;
    if (!w)
        return;
    w->Gauge->setRange(0, 100);
    w->Gauge->setValue(0);
    w->Gauge->setFormat(QStringLiteral("%p%"));
    w->Gauge->setTextVisible(true);
    w->Gauge->show();
    w->StatusPanel3->hide();
}

void ProgressStep() {
    StatusState& st = TheStatusState();
    const int before = int(st.ProgressPos);
    st.ProgressPos += st.ProgressStepSize;
    // The positions before and after the step are compared as int, so a fractional step repaints
    // only when the whole part changes: with a step of 0.4, the positions 0.4, 0.8 and 1.2 repaint
    // only at the third step.
    const int now = int(st.ProgressPos);
    TAForm1* w = AForm1();
    if (!w)
        return;
    // Clamping keeps a position past 100 from overshooting the gauge's range.
    w->Gauge->setValue(std::clamp(now, w->Gauge->minimum(), w->Gauge->maximum()));
    if (now != before) {
        w->Gauge->repaint();
        StatusBarTick();
        // Pending paint and timer events run during the long work, while user input stays queued,
        // so no clicks or keys act on the window mid-task.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}
