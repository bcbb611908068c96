/*
 * Turns hall key presses into table selection and modifier assignment. NumberKeyFilter sees every
 * key press of the application, skips the copies a key makes as it climbs to parent widgets, keeps
 * only keys aimed at the main window in hall mode and passes them to HallNumberKey; digits outside
 * text fields may go on to barcode collection. HallNumberKey opens an entry on a start key by
 * clearing a buffer and running Timer2 for kNumberEntryWindowMs, adds digits while the timer runs,
 * and finishes on Enter or timeout. Finishing selects the typed table through EnterTableNumber or
 * puts the typed modifier on the selected order lines through ApplyModifierNumber, all over the
 * one NumberEntryState.
 */
#include "hall/entry/number_entry.h"

#include "core/base/program_state.h"
#include "core/base/clock.h"
#include "core/db/db_common.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/settings/work_modes.h"
#include "core/storage/datafile.h"
#include "core/text/numbers.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "hall/entry/barcode_entry.h"
#include "hall/hall_widgets.h"
#include "hall/orderview/order_guard.h"
#include "hall/orderview/order_view.h"
#include "hall/tables/table_buttons.h"
#include "shell/access.h"
#include "shell/main_window.h"
#include "shell/messages.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QTimer>
#include <QTreeView>
#include <cmath>
#include <vector>

namespace {
// A day in milliseconds, to mend a span that wraps past midnight, since EntryNow counts from the
// start of the day.
constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;

// Milliseconds since the start key of the pending entry (across midnight too).
qint64 SinceEntryStart() {
    const qint64 start = TheNumberEntryState().EntryStartTime;
    // -1 means no entry is pending; the span is then 0 and never reaches the window's end.
    if (start < 0)
        return 0;
    qint64 d = EntryNow() - start;
    // Example: start 86 399 000 (23:59:59.000) and now 500 give -86 398 500; adding kDayMs yields
    // 1 500, the full window.
    if (d < 0)
        d += kDayMs;
    return d;
}

// Timer2 of the main window measures the entry window; null before the window exists, so every
// caller tests it.
QTimer* EntryTimer() {
    TAForm1* w = AForm1();
    return w ? w->Timer2 : nullptr;
}

bool EntryTimerRunning() {
    QTimer* t = EntryTimer();
    return t && t->isActive();
}

// Only the chosen buffer restarts; the other entry's buffer and pending flag stay as they are,
// while both share EntryStartTime and the one timer.
void StartEntry(bool table) {
    NumberEntryState& st = TheNumberEntryState();
    if (table) {
        st.TableNumberBuffer.clear();
        st.TableEntryPending = true;
        // -1 lets the first digit through, since EntryNow is never negative.
        st.LastTableDigitTime = -1;
    } else {
        st.ModifierNumberBuffer.clear();
        st.ModifierEntryPending = true;
        st.LastModifierDigitTime = -1;
    }
    st.EntryStartTime = EntryNow();
    // start with an interval restarts a running timer, so a second start key gives a fresh
    // 1.5-second window.
    if (QTimer* t = EntryTimer())
        t->start(kNumberEntryWindowMs);
}

// Enter or the end of the window: the pending entries are finished.
void FinishPendingEntries() {
    NumberEntryState& st = TheNumberEntryState();
    // EnterTableNumber reads TableNumberBuffer itself, so the buffer is cleared only after it
    // runs.
    if (st.TableEntryPending) {
        EnterTableNumber();
        st.TableNumberBuffer.clear();
        st.TableEntryPending = false;
    }
    if (st.ModifierEntryPending) {
        // The modifier text is copied and the state cleared before ApplyModifierNumber runs, so
        // the order action it starts sees no pending entry.
        const QString text = st.ModifierNumberBuffer;
        st.ModifierNumberBuffer.clear();
        st.ModifierEntryPending = false;
        ApplyModifierNumber(text);
    }
    st.EntryStartTime = -1;
}

// last holds the time of the buffer's previous digit; the buffer keeps at most kNumberEntryDigits
// characters, so typing 1, 2, 3, 4 leaves "123".
void AddDigit(QString& buffer, qint64& last, QChar digit) {
    const qint64 now = EntryNow();
    if (now == last)
        return; // the same key seen twice within one millisecond
    last = now;
    if (buffer.size() < kNumberEntryDigits)
        buffer.append(digit);
}

// Digits typed into these widgets are not handed to barcode collection.
bool IsTextInput(QObject* o) {
    return o && (o->inherits("QLineEdit") || o->inherits("QTextEdit") || o->inherits("QPlainTextEdit") ||
                 o->inherits("QAbstractSpinBox"));
}

// Maps each selected row of the order view to its order line; rows OrderRowSourceLine cannot map
// are skipped, and a missing view or selection model gives an empty list.
std::vector<AListStolB*> SelectedOrderLines() {
    std::vector<AListStolB*> lines;
    HallWidgets* hw = TheHallWidgets();
    if (!hw || !hw->ListView3 || !hw->ListView3->selectionModel())
        return lines;
    for (const QModelIndex& i : hw->ListView3->selectionModel()->selectedRows())
        if (AListStolB* line = OrderRowSourceLine(i.row()))
            lines.push_back(line);
    return lines;
}
} // namespace

// Ranges 0 to 86 399 999 and wraps at midnight, which SinceEntryStart corrects for.
qint64 EntryNow() { return TheClock().currentDateTime().time().msecsSinceStartOfDay(); }

NumberEntryState& TheNumberEntryState() {
    static NumberEntryState st;
    return st;
}
KAVIO_PROGRAM_STATE_BY(st, ResetNumberEntryState);

void ResetNumberEntryState() { TheNumberEntryState() = NumberEntryState{}; }

HallKey ClassifyHallKey(const QKeyEvent& event) {
    const bool keypad = event.modifiers().testFlag(Qt::KeypadModifier);
    switch (event.key()) {
    case Qt::Key_Control: return HallKey::Ctrl;
    case Qt::Key_PageUp: return HallKey::PageUp;
    case Qt::Key_PageDown: return HallKey::PageDown;
    // Only the keypad's + is a start key; the main keyboard's + counts as Other.
    case Qt::Key_Plus: return keypad ? HallKey::KeypadPlus : HallKey::Other;
    case Qt::Key_Shift: return HallKey::Shift;
    case Qt::Key_Return:
    case Qt::Key_Enter: return HallKey::Enter;
    default: break;
    }
    // Main-row and keypad digits share Key_0..Key_9, so both count as digits.
    if (event.key() >= Qt::Key_0 && event.key() <= Qt::Key_9)
        return HallKey::Digit;
    return HallKey::Other;
}

void HallNumberKey(HallKey key, QChar digit) {
    if (TheSettings().WorkMode != WorkMode::Hall)
        return;
    NumberEntryState& st = TheNumberEntryState();
    // A window that ran out while the timer's event waited behind the keys
    // ends its entry before this key counts.
    if (EntryTimerRunning() && SinceEntryStart() >= kNumberEntryWindowMs)
        Timer2Timer();
    // With no window open only a start key matters: Ctrl, PgUp, PgDn or keypad + open a table
    // entry, Shift a modifier entry; digits and Enter do nothing to the buffers.
    if (!EntryTimerRunning()) {
        switch (key) {
        case HallKey::Ctrl:
        case HallKey::PageUp:
        case HallKey::PageDown:
        case HallKey::KeypadPlus: StartEntry(true); break;
        case HallKey::Shift: StartEntry(false); break;
        default: break;
        }
        return;
    }
    if (key == HallKey::Digit && digit.isDigit()) {
        // A pending table entry takes the digit even when a modifier entry is pending too.
        if (st.TableEntryPending)
            AddDigit(st.TableNumberBuffer, st.LastTableDigitTime, digit);
        else if (st.ModifierEntryPending)
            AddDigit(st.ModifierNumberBuffer, st.LastModifierDigitTime, digit);
    } else if (key == HallKey::Enter) {
        // Enter finishes the entry before the timeout and stops the timer, so the window closes at
        // once.
        FinishPendingEntries();
        if (QTimer* t = EntryTimer())
            t->stop();
    }
}

void Timer2Timer() {
    FinishPendingEntries();
    if (QTimer* t = EntryTimer())
        t->stop();
}

void EnterTableNumber() {
    // Stopping Timer2 first closes the window even when no table ends up chosen.
    if (QTimer* t = EntryTimer())
        t->stop();
    const Settings& s = TheSettings();
    const QString buffer = TheNumberEntryState().TableNumberBuffer;
    if (s.WorkMode != WorkMode::Hall || buffer.isEmpty())
        return;
    bool ok = false;
    const int n = buffer.toInt(&ok);
    // n must lie in 1..KolStolik and within ListStolK; with KolStolik 10, "12" is dropped, as is
    // "0".
    if (!ok || n < 1 || n > s.KolStolik || size_t(n) > TheModel().ListStolK.size())
        return;
    // A table whose button is disabled (nobody logged in) is not chosen by keys either.
    if (HallWidgets* hw = TheHallWidgets(); hw && size_t(n - 1) < hw->TableButtonsN.size() &&
                                            hw->TableButtonsN[size_t(n - 1)] &&
                                            !hw->TableButtonsN[size_t(n - 1)]->isEnabled())
        return;
    // CurStol is zero-based, so typed 5 selects index 4.
    TheModel().CurStol = n - 1;
    SelectTableByIndex(n - 1);
    ShowTableOrder(true, true);
}

void ApplyModifierNumber(const QString& text) {
    const double parsed = ParseFloatLenient(text);
    // A text that does not parse to a finite number ends the entry without change.
    if (!std::isfinite(parsed))
        return;
    // Only the integer part counts: text "3" picks ListModif[2].
    const double whole = std::trunc(parsed);
    const auto& modifiers = TheModel().ListModif;
    // A locked order blocks the change; whole below 1 covers "0" and "00", and with 4 modifiers
    // "7" is dropped.
    if (TheDialogExchange().ZakazLocked || modifiers.empty() || whole < 1 || whole > double(modifiers.size()))
        return;
    const size_t n = size_t(whole);
    const Settings& s = TheSettings();
    bool applied = false;
    // applied carries the outcome out of the lambda, so the beep sounds only when lines were
    // changed.
    RunOrderAction(OrderActionOptions{}, [&](OrderActionGuard& guard) {
        const std::vector<AListStolB*> lines = SelectedOrderLines();
        if (lines.empty())
            return false;
        // The order password is asked unless both IspDanBO and IspCvOfPar are set.
        if (!(s.IspDanBO && s.IspCvOfPar) && AccessDenied(s.IspParolZakaz, s.ParolZakaz, s.ParolZakaz2))
            return false;
        const AListModif& modifier = *modifiers[n - 1];
        if (modifier.Modif.isEmpty())
            return false;
        // In network mode a modifier with ID 0 is refused: a message is shown, the data file saved
        // and no line changed.
        if (IsNetworkMode() && modifier.ID == 0) {
            ShowInfo(UiLine(UiLineId::ModifierNotStored));
            SaveDataFile(false);
            return false;
        }
        // One timestamp from the guard goes on every changed line.
        const TDateTime now = guard.markChanged();
        for (AListStolB* line : lines) {
            line->DAT_IZM = now;
            line->Modif = modifier.Modif;
            line->IDModif = modifier.ID;
        }
        applied = true;
        return true;
    });
    if (applied)
        ClickBeep();
}

bool IsHallKeyReceiver(QObject* receiver) {
    TAForm1* w = AForm1();
    if (!w || TheSettings().WorkMode != WorkMode::Hall || !receiver || !receiver->isWidgetType())
        return false;
    // Any active modal dialog or pop-up keeps keys away from the hall, even when focus returns to
    // the main window behind it.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return false;
    auto* widget = static_cast<QWidget*>(receiver);
    // Any widget whose top-level window is the main window counts, not only the window itself.
    return widget->window() == w;
}

bool NumberKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    // A key event travels up to the parents when its widget ignores it; the
    // filter sees it once, for the widget it was meant for.
    auto* key = static_cast<QKeyEvent*>(event);
    // A key its widget ignores is delivered again to each parent as the same event; matching the
    // event, key, timestamp and an ancestor of the first receiver lets those repeats through
    // untouched, so one press counts once.
    if (event == lastEvent_ && lastReceiver_ && watched != lastReceiver_ && key->key() == lastKey_ &&
        key->timestamp() == lastTimestamp_ && watched->isWidgetType() && lastReceiver_->isWidgetType() &&
        static_cast<QWidget*>(watched)->isAncestorOf(static_cast<QWidget*>(lastReceiver_.data())))
        return QObject::eventFilter(watched, event);
    // QPointer clears lastReceiver_ if that widget is deleted, which ends the match above.
    lastEvent_ = event;
    lastReceiver_ = watched;
    lastKey_ = key->key();
    lastTimestamp_ = key->timestamp();
    if (!IsHallKeyReceiver(watched))
        return QObject::eventFilter(watched, event);
    const HallKey kind = ClassifyHallKey(*key);
    // The digit comes from the key code as '0' plus its offset, so Key_7 gives '7'.
    HallNumberKey(kind, kind == HallKey::Digit ? QChar(u'0' + (key->key() - Qt::Key_0)) : QChar());
    if (kind == HallKey::Enter) {
        ActionEnterExecute();
        // Returning false lets the receiving widget still get Enter after ActionEnterExecute.
        return false;
    }
    // CollectBarcodeKey may take a digit outside text inputs; then true stops the key and its
    // widget never sees it.
    if (kind == HallKey::Digit && !IsTextInput(watched) && CollectBarcodeKey(watched, *key))
        return true;
    return QObject::eventFilter(watched, event);
}
