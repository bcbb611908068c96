/*
 * Logs a worker into or out of the hall using the PIN code held in the dialog exchange, and sets
 * the table buttons and order controls to match. AccessLogin chooses between the two paths from
 * AccessState::WaiterLoggedOut. LogIn looks for a cashier first and then for a bar worker or
 * waiter by password, decides which tables that worker may take, claims them and unlocks the order
 * controls. LogOut clears the panel and releases the tables, may print the tickets of the
 * departing worker's orders, and gives orders their worker back. Both paths share the model's
 * CurOB/CurStol/CurZak and the exchange's PinCode/ZakazLocked, and both end in
 * ApplyCashierRestriction.
 */
#include "hall/waiter_login.h"

#include "core/base/program_state.h"
#include "core/db/db_common.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/refresh/refresh_timer.h"
#include "core/settings/settings.h"
#include "core/storage/eventlog.h"
#include "core/text/card_codes.h"
#include "core/text/ui_text.h"
#include "hall/hall_layout.h"
#include "hall/hall_widgets.h"
#include "hall/orderview/order_view.h"
#include "hall/tables/table_buttons.h"
#include "platform/alert/alert_window.h"
#include "shell/access.h"
#include "shell/main_window.h"
#include "shell/services.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QTabBar>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

namespace {
// Finds a child of the main window by object name. It returns null when there is no main window or
// no child with that name.
template <class T = QWidget>
T* Find(const QString& name) {
    TAForm1* w = AForm1();
    return w ? w->findChild<T*>(name) : nullptr;
}

void SetEnabled(QWidget* w, bool on) {
    if (w)
        w->setEnabled(on);
}

// The order controls of the hall panel (EnableOrderControls).
const char* const kOrderControls[] = {
    "OfficeComboBox_Klient", "ListBox1",         "ListBox2",           "PictureList",        "ButtonLabel_SensorPM",
    "ButtonLabel_Stoli",     "ButtonLabel_Chek", "ButtonLabel_ZakKuh", "ButtonLabel_DobZak", "ButtonLabel_Dostavka",
    "ButtonLabel_DK",        "ButtonLabel_Oplat"};

// The pop-up menu of the order view: taken away while a cashier may only pay.
void SetOrderViewMenu(bool on) {
    // Uses the hall widgets' pointer when it exists and falls back to a name lookup otherwise.
    QWidget* view = TheHallWidgets() ? TheHallWidgets()->ListView3 : Find(QStringLiteral("ListView3"));
    if (!view)
        return;
    // The view's original menu policy is stored once in a dynamic property. Turning the menu back
    // on then restores that policy and not a default.
    const char* kSaved = "kavioOrderMenuPolicy";
    if (!view->property(kSaved).isValid())
        view->setProperty(kSaved, int(view->contextMenuPolicy()));
    view->setContextMenuPolicy(on ? Qt::ContextMenuPolicy(view->property(kSaved).toInt()) : Qt::NoContextMenu);
}

QComboBox* StaffCombo() {
    return TheHallWidgets() ? TheHallWidgets()->OfficeComboBoxOB : Find<QComboBox>(QStringLiteral("OfficeComboBoxOB"));
}

void ShowWorkerInCombo(const QString& name) {
    QComboBox* combo = StaffCombo();
    if (!combo)
        return;
    // Compares trimmed texts, so padding around item texts does not prevent a match. If nothing
    // matches, the current selection stays as it was.
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).trimmed() == name.trimmed()) {
            combo->setCurrentIndex(i);
            return;
        }
}

// Bounds the loops over ListStolK. For example, KolStolik 30 with 20 tables gives 20, and a
// negative setting gives 0.
int ShownTables() { return std::clamp<int>(TheSettings().KolStolik, 0, int(TheModel().ListStolK.size())); }

// Both buttons of a table (the grid and the scheme).
template <class F>
void ForTableButtons(int table, F f) {
    HallWidgets* hw = TheHallWidgets();
    if (!hw)
        return;
    // Either button vector may be shorter than the table index; a missing or null button is
    // skipped.
    if (table < int(hw->TableButtonsN.size()) && hw->TableButtonsN[table])
        f(hw->TableButtonsN[table]);
    if (table < int(hw->TableButtonsS.size()) && hw->TableButtonsS[table])
        f(hw->TableButtonsS[table]);
}

void EnableTableButtons(int table, bool on) {
    ForTableButtons(table, [on](TableButton* b) {
        b->setEnabled(on);
        if (on)
            b->setLocked(false);
        b->update();
    });
}

// Another worker's table: it stays disabled and shows that it is locked.
void LockTableButtons(int table) {
    ForTableButtons(table, [](TableButton* b) {
        b->setEnabled(false);
        b->setLocked(true);
    });
}

void ReleaseTableButtons(int table) {
    HallWidgets* hw = TheHallWidgets();
    // An exclusive QButtonGroup will not uncheck its checked button. Exclusivity is therefore
    // switched off while the buttons are unchecked and switched back on afterwards.
    for (QButtonGroup* g : {hw ? hw->GroupN : nullptr, hw ? hw->GroupS : nullptr})
        if (g)
            g->setExclusive(false);
    ForTableButtons(table, [](TableButton* b) {
        b->setEnabled(false);
        b->setLocked(false);
        b->setChecked(false);
        b->clearTableHint();
        b->update();
    });
    for (QButtonGroup* g : {hw ? hw->GroupN : nullptr, hw ? hw->GroupS : nullptr})
        if (g)
            g->setExclusive(true);
}

void SetWorker(AListStol& order, const AListOB& worker) {
    order.ID_OB = worker.ID;
    order.Naim_OB = worker.Naim_OB;
    order.Otvets = worker.Otvets;
}

// Each role has two passwords, and a match with either one counts.
bool IsOrderPassword(const QString& code) {
    const Settings& s = TheSettings();
    return CodeMatches(code, s.ParolZakaz) || CodeMatches(code, s.ParolZakaz2);
}
bool IsPayingPassword(const QString& code) {
    const Settings& s = TheSettings();
    return CodeMatches(code, s.ParolOpZak) || CodeMatches(code, s.ParolOpZak2);
}

// The end of the log-in, also run by the log-out: a cashier who may only pay
// loses the dish lists and the order view's menu.
void ApplyCashierRestriction(const QString& code) {
    const Settings& s = TheSettings();
    // The restriction needs both settings and a paying password. In every other case the menu
    // comes back and orders are unlocked.
    if (s.IspParolOpZak && s.ZaprKasZakz && IsPayingPassword(code)) {
        for (const char* name : {"ListBox1", "ListBox2", "PictureList"})
            SetEnabled(Find(QString::fromLatin1(name)), false);
        SetOrderViewMenu(false);
        TheDialogExchange().ZakazLocked = true;
    } else {
        SetOrderViewMenu(true);
        TheDialogExchange().ZakazLocked = false;
    }
}

void SetDostupCaption(int line) {
    if (auto* b = Find<QAbstractButton>(QStringLiteral("ButtonLabel_Dostup")))
        b->setText(UiLine(line));
}

void LogIn() {
    const Settings& s = TheSettings();
    Model& m = TheModel();
    DialogExchange& d = TheDialogExchange();
    if (QComboBox* combo = StaffCombo())
        combo->setEnabled(false);
    // The staff combo is always disabled. Without personal passwords nothing else is done.
    if (!s.IspCvOfPar)
        return;
    // The hall is locked before any check, so every early return below leaves nobody able to
    // change orders.
    d.ZakazLocked = true;
    AccessDenied(true, QString(), QString());
    // Nobody logs in with an empty code (nor matches an empty password).
    if (d.PinCode.isEmpty())
        return;

    // The previous worker is forgotten before the search, so an unknown code cannot leave that
    // worker logged in.
    RunSyncTick();
    *m.CurOB = AListOB{};
    TheAccessState().LogWorkerId = 0;
    // The reduced code is written back to PinCode. LogOut and later checks read it from there.
    QString code = DigitsOnly(d.PinCode);
    d.PinCode = code;
    if (code.isEmpty())
        return;

    // A cashier is found first, even when a waiter shares the password.
    for (const auto& ob : m.ListOB)
        if (ob->Otvets == RoleCashier && CodeMatches(code, ob->Parol)) {
            *m.CurOB = *ob;
            TheAccessState().LogWorkerId = ob->ID;
            code = s.ParolOpZak;
            d.PinCode = code;
            break;
        }
    const bool cashier = s.IspParolOpZak && IsPayingPassword(code);
    const int shown = ShownTables();
    bool anyTable = false;

    if (cashier) {
        // A cashier may work at every shown table. The staff combo is enabled only when the code
        // is also an order password.
        for (int i = 0; i < shown; ++i)
            EnableTableButtons(i, true);
        if (QComboBox* combo = StaffCombo())
            combo->setEnabled(s.IspParolZakaz && IsOrderPassword(code));
        m.CurStol = 0;
        m.CurZak = 0;
        anyTable = true;
    } else {
        const AListOB* worker = nullptr;
        for (const auto& ob : m.ListOB)
            if ((ob->Otvets == RoleBar || ob->Otvets == RoleWaiter) && CodeMatches(code, ob->Parol)) {
                worker = ob.get();
                break;
            }
        // No bar worker or waiter has this code, so the function returns and the hall stays
        // locked.
        if (!worker)
            return;
        *m.CurOB = *worker;
        TheAccessState().LogWorkerId = worker->ID;
        ShowWorkerInCombo(worker->Naim_OB);
        m.CurZak = 0;

        const QString w = worker->Naim_OB;
        // With assigned tables, a table belongs to the worker named on the table itself. Otherwise
        // the first order that carries a worker name decides. For example, orders named "", "Ann"
        // make the table Ann's, so it is locked for Bob; a table with no names on any order is
        // open to everyone.
        const bool assigned = s.ZapOBStol && s.IspDopStol;
        int freeTable = -1;
        int ownTable = -1;
        for (int i = 0; i < shown; ++i) {
            AListStolK& table = *m.ListStolK[i];
            if (table.PLStol.empty())
                continue;
            AListStol& first = *table.PLStol[0];
            bool takesPart;
            if (assigned) {
                takesPart = table.Naim_OB == w;
            } else {
                QString f = first.Naim_OB;
                for (const auto& order : table.PLStol)
                    if (!order->Naim_OB.isEmpty()) {
                        f = order->Naim_OB;
                        break;
                    }
                takesPart = f.isEmpty() || f == w;
            }
            if (!takesPart) {
                LockTableButtons(i);
                continue;
            }
            anyTable = true;
            // Judged before this log-in claims the table.
            if (freeTable < 0 && first.Naim_OB.isEmpty())
                freeTable = i;
            if (ownTable < 0 && !first.Naim_OB.isEmpty() && first.Naim_OB == w)
                ownTable = i;
            // The first order is claimed for the worker when tables are assigned or when ZapOBStol
            // is off.
            if (assigned || !s.ZapOBStol)
                SetWorker(first, *m.CurOB);
            if (assigned) {
                ShowWorkerInCombo(table.Naim_OB);
                // An assigned table is the worker's own once claimed.
                if (ownTable < 0)
                    ownTable = i;
            }
            EnableTableButtons(i, true);
        }
        // The current table is chosen in this order: the worker's own table, then, when tables are
        // not assigned, the first free one. If there is neither, every shown table is disabled and
        // the function returns before the log-in event, so the hall stays locked.
        if (ownTable >= 0)
            m.CurStol = ownTable;
        ApplyTableHints();
        if (!assigned && ownTable < 0) {
            if (freeTable >= 0) {
                m.CurStol = freeTable;
            } else {
                for (int i = 0; i < shown; ++i)
                    EnableTableButtons(i, false);
                PaintTableButtons();
                return;
            }
        }
    }

    // This event is written even when no table was assigned to the worker, although the next line
    // then leaves the hall locked.
    WriteLog(LogEvent::WorkModeEntered, LogTable::OB, TheAccessState().LogWorkerId, QString(), QString());
    if (!anyTable)
        return; // tables assigned, none to this worker: nobody is logged in

    d.ZakazLocked = false;
    SetDostupCaption(832);
    if (TheHallWidgets() && TheHallWidgets()->ListView3)
        TheHallWidgets()->ListView3->setEnabled(true);
    // The automatic log-out timer runs only when it is enabled in the settings and has a positive
    // interval.
    if (TAForm1* f = AForm1())
        if (s.AutVihStols && f->Timer_AutVihStolsI->interval() > 0)
            f->Timer_AutVihStolsI->start();
    EnableOrderControls(true);
    TheAccessState().WaiterLoggedOut = false;
    SelectTableByIndex(m.CurStol);
    // Showing a table without lines stops the log-out timer; a worker who
    // just logged in is still logged out automatically.
    if (TAForm1* f = AForm1())
        if (s.AutVihStols && f->Timer_AutVihStolsI->interval() > 0)
            f->Timer_AutVihStolsI->start();
    // Receives the possibly replaced code, so a cashier logged in by personal password is
    // restricted like one who used the paying password.
    ApplyCashierRestriction(code);
}

void LogOut(bool logOutEvent) {
    const Settings& s = TheSettings();
    Model& m = TheModel();
    // The timer is stopped first, so it cannot fire again during the log-out.
    if (TAForm1* f = AForm1())
        f->Timer_AutVihStolsI->stop();
    if (logOutEvent)
        WriteLog(LogEvent::WorkModeLeft, LogTable::OB, TheAccessState().LogWorkerId, QString(), QString());
    RunSyncTick();

    QString remembered;
    HallWidgets* hw = TheHallWidgets();
    if (QComboBox* combo = StaffCombo()) {
        // The shown worker's name is read before the combo is cleared. The ticket printing below
        // uses it.
        remembered = combo->currentText().trimmed();
        combo->setCurrentIndex(-1);
    }
    if (hw && hw->OfficeComboBox_Klient)
        hw->OfficeComboBox_Klient->setCurrentIndex(-1);
    if (hw && hw->Label_Stol)
        hw->Label_Stol->clear();
    if (hw && hw->ButtonLabel34)
        hw->ButtonLabel34->clear();
    if (hw && hw->PageControlKZ)
        hw->PageControlKZ->hide();
    // The note of the table just left goes with the worker: its pop-up would
    // cover the log-in button of the next one.
    if (hw && hw->AdvAlertWindow2 && hw->AdvAlertWindow2->isVisible())
        hw->AdvAlertWindow2->closeAlert();
    const int shown = ShownTables();
    for (int i = 0; i < shown; ++i)
        ReleaseTableButtons(i);
    if (s.IspDopStol)
        LayoutOrderPanel();
    m.ListZakazView.clear();
    if (hw && hw->ListView3Model)
        hw->ListView3Model->clear();
    if (hw && hw->ListView3)
        hw->ListView3->setEnabled(false);
    SetDostupCaption(831);

    const QString code = TheDialogExchange().PinCode;
    // Tickets are printed only for a worker with personal log-in whose code is neither an order
    // nor a paying password, and only when a ticket printer service exists.
    if (s.IspDanBO && s.IspCvOfPar && s.VihPechChek && !remembered.isEmpty() &&
        !(s.IspParolZakaz && IsOrderPassword(code)) && !(s.IspParolOpZak && IsPayingPassword(code)) &&
        TicketPrinterService()) {
        const qint32 table = m.CurStol;
        const quint8 order = m.CurZak;
        for (int i = 0; i < shown; ++i)
            for (int z = 0; z < int(m.ListStolK[i]->PLStol.size()); ++z) {
                const AListStol& o = *m.ListStolK[i]->PLStol[z];
                if (o.Naim_OB != remembered || o.PLStol.empty())
                    continue;
                // Points CurStol and CurZak at each non-empty order of the departing worker before
                // printing it, then restores both afterwards.
                m.CurStol = i;
                m.CurZak = quint8(z);
                TicketPrinterService()->printOrderTickets();
            }
        m.CurStol = table;
        m.CurZak = order;
    }

    // This applies unless tables are assigned. An empty order loses its worker, and an order that
    // has lines but no worker gets CurOB, which still holds the logged-in worker here.
    if (!(s.ZapOBStol && s.IspDopStol)) {
        for (int i = 0; i < shown; ++i)
            for (auto& o : m.ListStolK[i]->PLStol) {
                if (o->PLStol.empty())
                    SetWorker(*o, AListOB{});
                else if (o->Naim_OB.isEmpty())
                    SetWorker(*o, *m.CurOB);
            }
    }
    EnableOrderControls(false);
    TheAccessState().WaiterLoggedOut = true;
    // The restriction is decided by the code being logged out. ZakazLocked is then forced on
    // whatever ApplyCashierRestriction set.
    ApplyCashierRestriction(code);
    // Logged out: nobody may change orders until the next log-in.
    TheDialogExchange().ZakazLocked = true;
}
} // namespace

// A single function-local instance shared by the whole program.
AccessState& TheAccessState() {
    static AccessState s;
    return s;
}
KAVIO_PROGRAM_STATE_BY(s, ResetAccessState);

// The default state has WaiterLoggedOut false, so after a reset the next AccessLogin runs LogOut.
void ResetAccessState() {
    TheAccessState() = AccessState{};
    ResetCardPollState();
}

void EnableOrderControls(bool on) {
    for (const char* name : kOrderControls)
        SetEnabled(Find(QString::fromLatin1(name)), on);
}

void AccessLogin(bool logOutEvent) {
    if (TheAccessState().WaiterLoggedOut)
        LogIn();
    else
        LogOut(logOutEvent);
}

void ButtonLabel_DostupClick() {
    RefreshPause pause;
    AccessLogin(true);
}

void AutoLogOutTimer() {
    // With nobody logged in, the timer stops so that it does not keep firing.
    if (TheAccessState().WaiterLoggedOut) {
        if (TAForm1* w = AForm1())
            w->Timer_AutVihStolsI->stop();
        return;
    }
    ButtonLabel_DostupClick();
}
