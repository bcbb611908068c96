#include "shell/modes.h"

#include "core/db/db_common.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/settings/settings.h"
#include "core/storage/statefile.h"
#include "core/text/ui_text.h"
#include "hall/hall_widgets.h"
#include "hall/orderview/order_view.h"
#include "hall/tables/table_buttons.h"
#include "platform/alert/alert_window.h"
#include "shell/access.h"
#include "shell/main_window.h"
#include "shell/messages.h"
#include "shell/status_bar.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <exception>

namespace {
template <class T = QWidget>
T* Find(const char* name) {
    TAForm1* w = AForm1();
    return w ? w->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

void StopRefresh() {
    if (TAForm1* w = AForm1()) w->TimerAnalizDB->stop();
}

// The refresh timer runs when the sync rule says so and its interval is above 0.
void RestartRefresh() {
    TAForm1* w = AForm1();
    if (!w) return;
    if (IsNetworkSync() && w->TimerAnalizDB->interval() > 0)
        w->TimerAnalizDB->start();
    else
        w->TimerAnalizDB->stop();
}

void SetRefreshInterval(int ms) {
    if (TAForm1* w = AForm1()) w->TimerAnalizDB->setInterval(std::max(0, ms));
}

void ShowPage(int page) {
    if (TAForm1* w = AForm1()) w->PageControl1->setCurrentIndex(page);
}

void CameraPreviewOff() {
    if (auto* b = Find<QAbstractButton>("Check_VklKamera")) b->setChecked(false);
}

void SetAlertTime(int ms, int minimum) {
    if (HW() && HW()->AdvAlertWindow1) HW()->AdvAlertWindow1->setDisplayTime(std::max(ms, minimum));
}

void PanelsByThirds() {
    TAForm1* w = AForm1();
    if (!w) return;
    const int third = w->width() / 3;
    w->StatusPanel1->setFixedWidth(third);
    w->StatusPanel2->setFixedWidth(third);
}

void Run(const std::function<void()>& hook) {
    if (hook) hook();
}
}  // namespace

ModeHooks& MH() {
    static ModeHooks hooks;
    return hooks;
}

void ResetModeHooks() { MH() = ModeHooks{}; }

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
    const Settings& s = S();
    StopRefresh();
    if (askPassword && AccessDenied(s.IspParolA, s.ParolA, s.ParolA2)) {
        RestartRefresh();   // the screen stays, so does its refresh
        return true;
    }
    SetAppTitle();
    RunSyncTick();
    S().WorkMode = ModeBackOffice;
    // Dishes are added in the base language only (no menu language chosen).
    if (auto* add = Find<QAction>("Dobv_Blud")) add->setEnabled(s.MultiYzikTek == 0);
    Run(MH().FillBackOfficeMenu);
    ShowPage(TAForm1::PageBackOffice);
    if (TAForm1* w = AForm1()) {
        if (QWidget* types = Find("CheckListBox1")) w->StatusPanel1->setFixedWidth(types->width());
        w->StatusPanel2->setFixedWidth(std::max(0, w->width() / 2 - w->StatusPanel1->width()));
    }
    CameraPreviewOff();
    SetRefreshInterval(s.MVremZaderzh * 5000);
    RestartRefresh();
    SyncModeToolBar();
    ClickBeep();
    return false;
}

void EnterHallMode() {
    const Settings& s = S();
    Model& m = M();
    StopRefresh();
    SetAppTitle();
    S().WorkMode = ModeHall;
    RunSyncTick();
    SetAlertTime(s.MVremZaderzh * 1000 - 1000, 20000);
    TAForm1* w = AForm1();
    HallWidgets* hw = HW();
    const int shown = std::clamp<int>(s.KolStolik, 0, int(m.ListStolK.size()));
    if (s.IspDanBO && s.IspCvOfPar && !m.ListOB.empty()) {
        // The hall always starts logged out when workers log in.
        AS().WaiterLoggedOut = false;
        AccessLogin(false);
    } else {
        EnableOrderControls(true);
        D().ZakazLocked = false;
        if (hw && hw->OfficeComboBoxOB) hw->OfficeComboBoxOB->setEnabled(true);
        if (hw && hw->ListView3) hw->ListView3->setEnabled(true);
        if (w) w->Timer_AutVihStolsI->stop();
        if (hw)
            for (int i = 0; i < shown; ++i) {
                if (i < int(hw->TableButtonsN.size()) && hw->TableButtonsN[i]) hw->TableButtonsN[i]->setEnabled(true);
                if (i < int(hw->TableButtonsS.size()) && hw->TableButtonsS[i]) hw->TableButtonsS[i]->setEnabled(true);
            }
        PaintTableButtons();
    }
    Run(MH().FillHallMenu);
    for (int i = 0; i < shown; ++i) {
        if (!TableButtonDown(i)) continue;
        if (hw && hw->Label_Stol) hw->Label_Stol->setText(s.NadZ.trimmed() + QStringLiteral(" ") + QString::number(i + 1));
        m.CurStol = i;
        const quint8 poz = m.ListStolK[i]->PozZak;
        m.CurZak = poz > 9 ? 0 : poz;
        ShowTableOrder(false, true);
        break;
    }
    ShowPage(TAForm1::PageHall);
    LayoutOrderPanel();
    if (s.IspFotoBl) {
        if (QWidget* pictures = Find("PictureList"); pictures && pictures->isVisible() && pictures->isEnabled())
            pictures->setFocus();
    } else if (QWidget* dishes = Find("ListBox2"); dishes && dishes->isVisible() && dishes->isEnabled()) {
        dishes->setFocus();
    }
    SetRefreshInterval(s.MVremZaderzh * 1000 + s.KolStolik * 40);
    RestartRefresh();
    CameraPreviewOff();
    FocusInputField();
    SyncModeToolBar();   // starts the 30-second state save
    ClickBeep();
}

void EnterKitchenMode() {
    const Settings& s = S();
    StopRefresh();
    TAForm1* w = AForm1();
    const QString title = QStringLiteral("Kavio 2.09 - ") + UiLine(41) + QStringLiteral("  ");
    QGuiApplication::setApplicationDisplayName(title);
    if (w) w->setWindowTitle(title);
    S().WorkMode = ModeKitchen;
    RunSyncTick();
    SetAlertTime(s.AvtoObovKI * 1000 - 1000, 30000);
    if (s.PokPolosuK && w) {
        w->Gauge->setRange(0, s.AvtoObovKI);
        w->Gauge->setTextVisible(true);
        w->Gauge->setFormat(QString());
        w->Gauge->show();
        SetRefreshInterval(s.AvtoObovKI * 1000 + s.KolStolik * 50);
    }
    if (w) w->StatusPanel1->setText(UiLine(306));
    if (s.DbMode != 2) Run(MH().BuildKitchenScreen);
    ShowPage(TAForm1::PageKitchen);
    SB().KitchenRefreshSeconds = 0;
    RestartRefresh();
    PanelsByThirds();
    CameraPreviewOff();
    SyncModeToolBar();
    ClickBeep();
}

bool EnterCashMode(bool askPassword) {
    const Settings& s = S();
    StopRefresh();
    if (askPassword && AccessDenied(s.IspParolZ, s.ParolZ, s.ParolZ2)) {
        RestartRefresh();
        return true;
    }
    SetAppTitle();
    if (s.WorkMode == ModeHall || s.WorkMode == ModeKitchen) RunSyncTick();
    S().WorkMode = ModeCashDesk;
    for (const char* name : {"Izyat_DenegSredstv", "Vnesen_DenegSredstv"})
        if (QWidget* b = Find(name)) b->setEnabled(s.RazrIzyt_Deneg);
    ShowPage(TAForm1::PageCashDesk);
    PanelsByThirds();
    CameraPreviewOff();
    // No network refresh in the cash desk.
    StopRefresh();
    SyncModeToolBar();
    ClickBeep();
    return false;
}

bool EnterSettingsMode(bool checkAccess) {
    if (MH().ShowSettingsPage) {
        MH().ShowSettingsPage(checkAccess);
        SyncModeToolBar();
        return S().WorkMode != ModeSettings;
    }
    StopRefresh();
    if (SettingsAccessDenied(checkAccess)) {
        RestartRefresh();
        return true;
    }
    SetAppTitle();
    RunSyncTick();
    S().WorkMode = ModeSettings;
    PanelsByThirds();
    ShowPage(TAForm1::PageSettings);
    SetRefreshInterval(S().MVremZaderzh * 5000);
    RestartRefresh();
    SyncModeToolBar();
    ClickBeep();
    return false;
}

void SyncModeToolBar() {
    TAForm1* w = AForm1();
    if (!w) return;
    const int mode = S().WorkMode;
    // The page on screen decides: the welcome page is no mode yet.
    const bool onModePage = w->PageControl1->currentIndex() == ModePage(mode);
    for (int i = 0; i < w->ToolBarEx1Items.size(); ++i)
        w->ToolBarEx1Items[i]->setChecked(onModePage && i == mode);
    if (onModePage && mode == ModeHall)
        w->Timer3->start();
    else
        w->Timer3->stop();
    if (!(onModePage && mode == ModeKitchen)) w->Gauge->hide();
}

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
        if (item == ModeCashDesk) w->StatusPanel1->setText(UiLine(136));
        if (item == ModeSettings) w->StatusPanel1->setText(UiLine(97));
    }
    SyncModeToolBar();
}

void WelcomePageClick() {
    const Settings& s = S();
    int mode = ModeHall;
    if (s.IspParolA && s.IspParolZ && s.IspParolN) {
        try {
            mode = WelcomeModeForCode(AskAccessCode());
        } catch (const std::exception&) {
            mode = ModeHall;
        }
    }
    switch (mode) {
    case -1: return;   // no code: the welcome page stays
    case ModeBackOffice: EnterBackOfficeMode(false); break;
    case ModeCashDesk: EnterCashMode(false); break;
    case ModeSettings: EnterSettingsMode(false); break;
    default: EnterHallMode(); break;
    }
    SyncModeToolBar();
}

void EnterStartMode() {
    const Settings& s = S();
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
    if (!form) return;
    for (int i = 0; i < form->ToolBarEx1Items.size(); ++i)
        QObject::connect(form->ToolBarEx1Items[i], &QAction::triggered, form, [i] { ModeToolBarClick(i); });
    QObject::connect(form, &TAForm1::welcomeClicked, form, [] { WelcomePageClick(); });
    QObject::connect(form->Timer_AutVihStolsI, &QTimer::timeout, form, [] { ButtonLabel_DostupClick(); });
    QObject::connect(form->Timer3, &QTimer::timeout, form, [] { SaveStateFileOnTimer(); });
    if (auto* dostup = form->findChild<QAbstractButton*>(QStringLiteral("ButtonLabel_Dostup")))
        QObject::connect(dostup, &QAbstractButton::clicked, form, [] { ButtonLabel_DostupClick(); });
}
