/*
 * Switches the main window between its work modes and keeps the mode tool bar in step with them.
 * Each entry creates a RefreshPause first and, unless a password is refused, sets the title, runs
 * a sync tick, records the mode through SetWorkMode, tells the work areas before and after the
 * mode's page is shown, sets the refresh interval, resumes the pause, then syncs the tool bar and
 * beeps. SyncModeToolBar reads only the saved mode and the page on screen, so every path (tool
 * bar, welcome page, start-up) ends by calling it.
 */
#include "shell/modes.h"

#include "core/db/unsent_orders.h"
#include "core/db/db_common.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/refresh/refresh_timer.h"
#include "core/settings/settings.h"
#include "core/storage/statefile.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "platform/alert/alert_window.h"
#include "shell/access.h"
#include "shell/enable_by_option.h"
#include "shell/main_window.h"
#include "shell/messages.h"
#include "shell/services.h"
#include "shell/status_bar.h"
#include "shell/work_area.h"
#include "core/build_info.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTimer>
#include <algorithm>
#include <exception>

namespace {
void ShowPage(int page) {
    if (TAForm1* w = AForm1())
        w->PageControl1->setCurrentIndex(page);
}

// The alert window's display time is never below `minimum`: with MVremZaderzh 10 the hall asks for
// 9000 ms and gets 20000.
void SetAlertTime(int ms, int minimum) {
    if (TAForm1* w = AForm1(); w && w->AdvAlertWindow1)
        w->AdvAlertWindow1->setDisplayTime(std::max(ms, minimum));
}

} // namespace

// Window width 1200 gives 400 to the status panel and 400 to the clock panel before
// FitStatusPanels adjusts them.
void PanelsByThirds() {
    TAForm1* w = AForm1();
    if (!w)
        return;
    const int third = w->width() / 3;
    SetStatusPanelWidth(third);
    SetClockPanelWidth(third);
    FitStatusPanels();
}

// The work mode changes: the areas leave the mode that was active.
void SetWorkMode(int mode) {
    // The old mode is read before it is overwritten; re-entering the same mode skips leaveMode,
    // but the mode is written either way.
    const int old = TheSettings().WorkMode;
    if (old != mode)
        for (WorkArea* a : WorkAreas())
            a->leaveMode(old);
    TheSettings().WorkMode = mode;
}

void AreasEnter(int mode) {
    for (WorkArea* a : WorkAreas())
        a->enterMode(mode);
}

void AreasShown(int mode) {
    for (WorkArea* a : WorkAreas())
        a->modeShown(mode);
}

// Any value outside the five modes maps to the welcome page, which SyncModeToolBar then treats as
// no mode.
int ModePage(int workMode) {
    switch (workMode) {
    case ModeBackOffice: return TAForm1::PageBackOffice;
    case ModeHall: return TAForm1::PageHall;
    case ModeKitchen: return TAForm1::PageKitchen;
    case ModeCashDesk: return TAForm1::PageCashDesk;
    case ModeSettings: return TAForm1::PageSettings;
    default: return TAForm1::PageWelcome;
    }
}

bool EnterBackOfficeMode(bool askPassword) {
    const Settings& s = TheSettings();
    // The pause exists before the password prompt; on a refusal the function returns without
    // reaching resume().
    RefreshPause pause;
    if (askPassword && AccessDenied(s.IspParolA, s.ParolA, s.ParolA2))
        return true; // the screen stays, so does its refresh
    SetAppTitle();
    RunSyncTick();
    SetWorkMode(ModeBackOffice);
    AreasEnter(ModeBackOffice);
    ShowPage(TAForm1::PageBackOffice);
    AreasShown(ModeBackOffice); // the first status panel stands over the type list
    if (TAForm1* w = AForm1())
        SetClockPanelWidth(std::max(0, w->width() / 2 - w->StatusPanel1->width()));
    // Five times the delay setting: MVremZaderzh 10 gives 50000.
    SetRefreshInterval(s.MVremZaderzh * 5000);
    pause.resume();
    SyncModeToolBar();
    ClickBeep();
    return false;
}

void EnterHallMode() {
    const Settings& s = TheSettings();
    RefreshPause pause;
    SetAppTitle();
    SetWorkMode(ModeHall);
    RunSyncTick();
    SetAlertTime(s.MVremZaderzh * 1000 - 1000, 20000);
    AreasEnter(ModeHall); // the log-in or the open order controls, the menu, the table down
    ShowPage(TAForm1::PageHall);
    LayoutWorkAreas();
    AreasShown(ModeHall); // the dish list or the picture list takes the focus
    // The hall interval grows with the table count: MVremZaderzh 10 and KolStolik 20 give 10000 +
    // 800 = 10800.
    SetRefreshInterval(s.MVremZaderzh * 1000 + s.KolStolik * 40);
    pause.resume();
    FocusWorkAreaInput();
    SyncModeToolBar(); // starts the 30-second state save
    ClickBeep();
}

void EnterKitchenMode() {
    const Settings& s = TheSettings();
    RefreshPause pause;
    TAForm1* w = AForm1();
    // The kitchen sets its own title, the program title plus the kitchen UI line, instead of
    // calling SetAppTitle.
    const QString title =
        QString::fromLatin1(kProgramTitle) + QStringLiteral(" - ") + UiLine(UiLineId::Kitchen) + QStringLiteral("  ");
    QGuiApplication::setApplicationDisplayName(title);
    if (w)
        w->setWindowTitle(title);
    SetWorkMode(ModeKitchen);
    RunSyncTick();
    // AvtoObovKI 20 asks for 19000 ms and is raised to 30000.
    SetAlertTime(s.AvtoObovKI * 1000 - 1000, 30000);
    // Without PokPolosuK neither the gauge nor the refresh interval is touched here; the interval
    // stays as the previous mode left it.
    if (s.PokPolosuK && w) {
        w->Gauge->setRange(0, s.AvtoObovKI);
        w->Gauge->setTextVisible(true);
        w->Gauge->setFormat(QString());
        w->Gauge->show();
        SetRefreshInterval(s.AvtoObovKI * 1000 + s.KolStolik * 50);
    }
    if (w)
        w->StatusPanel1->setText(UiLine(UiLineId::KitchenMode));
    // The kitchen screen builds its orders from the local lists (not in
    // network mode, where the refresh brings them).
    AreasEnter(ModeKitchen);
    ShowPage(TAForm1::PageKitchen);
    AreasShown(ModeKitchen);
    // The kitchen's refresh counter starts again from 0 once its page is on screen.
    TheStatusState().KitchenRefreshSeconds = 0;
    pause.resume();
    PanelsByThirds();
    SyncModeToolBar();
    ClickBeep();
}

bool EnterCashMode(bool askPassword) {
    const Settings& s = TheSettings();
    RefreshPause pause;
    if (askPassword && AccessDenied(s.IspParolZ, s.ParolZ, s.ParolZ2))
        return true;
    SetAppTitle();
    // `s` is a reference and SetWorkMode has not run yet, so WorkMode here is still the mode being
    // left; the sync tick runs only when leaving the hall or the kitchen.
    if (s.WorkMode == ModeHall || s.WorkMode == ModeKitchen)
        RunSyncTick();
    SetWorkMode(ModeCashDesk);
    AreasEnter(ModeCashDesk);
    ShowPage(TAForm1::PageCashDesk);
    AreasShown(ModeCashDesk);
    PanelsByThirds();
    // No network refresh in the cash desk: the rule keeps it stopped.
    pause.resume();
    SyncModeToolBar();
    ClickBeep();
    return false;
}

bool EnterSettingsMode(bool checkAccess) {
    // An installed settings page performs the whole entry itself; the entry counts as refused when
    // the saved mode is not settings afterwards.
    if (SettingsPage* page = SettingsPageService()) {
        page->showSettingsPage(checkAccess);
        SyncModeToolBar();
        return TheSettings().WorkMode != ModeSettings;
    }
    RefreshPause pause;
    if (SettingsAccessDenied(checkAccess))
        return true;
    SetAppTitle();
    RunSyncTick();
    SetWorkMode(ModeSettings);
    // Here the panels are split before the areas enter, whereas the kitchen and cash desk split
    // them after the page is shown.
    PanelsByThirds();
    AreasEnter(ModeSettings);
    ShowPage(TAForm1::PageSettings);
    AreasShown(ModeSettings);
    SetRefreshInterval(TheSettings().MVremZaderzh * 5000);
    pause.resume();
    SyncModeToolBar();
    ClickBeep();
    return false;
}

void SyncModeToolBar() {
    TAForm1* w = AForm1();
    if (!w)
        return;
    const int mode = TheSettings().WorkMode;
    // The page on screen decides: the welcome page is no mode yet.
    const bool onModePage = w->PageControl1->currentIndex() == ModePage(mode);
    // Item index i is compared with the WorkModeIndex value, so item i must stand for mode i; off
    // a mode page every item is unchecked.
    for (int i = 0; i < w->ToolBarEx1Items.size(); ++i)
        w->ToolBarEx1Items[i]->setChecked(onModePage && i == mode);
    // Timer3 runs only while the hall page is on screen; any other mode or the welcome page stops
    // it.
    if (onModePage && mode == ModeHall)
        w->Timer3->start();
    else
        w->Timer3->stop();
    // The gauge is shown only by EnterKitchenMode and is hidden everywhere else, including the
    // kitchen when its page is not current.
    if (!(onModePage && mode == ModeKitchen))
        w->Gauge->hide();
}

// Hall and kitchen have no password, so they are never refused; an item outside 0..4 returns
// before the tool bar is synced.
void ModeToolBarClick(int item) {
    TAForm1* w = AForm1();
    bool refused = false;
    switch (item) {
    case ModeBackOffice: refused = EnterBackOfficeMode(true); break;
    case ModeHall: EnterHallMode(); break;
    case ModeKitchen: EnterKitchenMode(); break;
    case ModeCashDesk: refused = EnterCashMode(true); break;
    case ModeSettings: refused = EnterSettingsMode(true); break;
    default: return;
    }
    if (!refused && w) {
        if (item == ModeCashDesk)
            w->StatusPanel1->setText(UiLine(UiLineId::CashCloseAndReports));
        if (item == ModeSettings)
            w->StatusPanel1->setText(UiLine(97)); // "Настройки"
    }
    SyncModeToolBar();
}

void WelcomePageClick() {
    const Settings& s = TheSettings();
    int mode = ModeHall;
    // The access code is asked only when all three passwords are in use; otherwise, or when asking
    // throws, the hall is entered.
    if (s.IspParolA && s.IspParolZ && s.IspParolN) {
        try {
            mode = WelcomeModeForCode(AskAccessCode());
        } catch (const std::exception&) {
            mode = ModeHall;
        }
    }
    // The entries get false because the code has already chosen the mode; any value not listed,
    // including the kitchen's, enters the hall.
    switch (mode) {
    case -1: return; // no code: the welcome page stays
    case ModeBackOffice: EnterBackOfficeMode(false); break;
    case ModeCashDesk: EnterCashMode(false); break;
    case ModeSettings: EnterSettingsMode(false); break;
    default: EnterHallMode(); break;
    }
    SyncModeToolBar();
}

void EnterStartMode() {
    const Settings& s = TheSettings();
    // A saved mode that needs a password is not entered at start-up; the hall opens instead. The
    // kitchen has no password and is always entered.
    switch (s.WorkMode) {
    case ModeBackOffice:
        if (!s.IspParolA) {
            EnterBackOfficeMode(false);
            break;
        }
        EnterHallMode();
        break;
    case ModeKitchen: EnterKitchenMode(); break;
    case ModeCashDesk:
        if (!s.IspParolZ) {
            EnterCashMode(false);
            break;
        }
        EnterHallMode();
        break;
    case ModeSettings:
        if (!s.IspParolN) {
            EnterSettingsMode(false);
            break;
        }
        EnterHallMode();
        break;
    default: EnterHallMode(); break;
    }
    SyncModeToolBar();
}

void ConnectModeControls(TAForm1* form) {
    if (!form)
        return;
    for (int i = 0; i < form->ToolBarEx1Items.size(); ++i)
        QObject::connect(form->ToolBarEx1Items[i], &QAction::triggered, form, [i] { ModeToolBarClick(i); });
    QObject::connect(form, &TAForm1::welcomeClicked, form, [] { WelcomePageClick(); });
    QObject::connect(form->Timer3, &QTimer::timeout, form, [] {
        SaveStateFileOnTimer();
        // Kept with the state file, so that a program killed now loses none
        // of the orders still waiting for the server.
        SaveUnsentOrders();
    });
}
