/*
 * Puts the hall work area together and drives it through the program's life. build makes the hall
 * and menu widgets and installs each hall part; startFresh and the before and after state-load
 * hooks prepare it around reading the state file; enterMode and modeShown set it up each time the
 * hall or back-office mode is entered. It also lists the splitters and views whose limits and
 * column widths are kept, and the resets that bring each hall part's state back to its start. All
 * of it works through shared singletons: TheModel, TheSettings, TheHallWidgets and TheMenuWidgets,
 * the last two tested for null before use.
 */
#include "hall/hall_area.h"

#include "core/base/program_state.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/settings/settings.h"
#include "core/storage/storage_hooks.h"
#include "hall/delivery/delivery_orders.h"
#include "hall/editing/order_popup_menu.h"
#include "hall/entry/barcode_entry.h"
#include "hall/entry/entry_install.h"
#include "hall/entry/number_entry.h"
#include "hall/hall_layout.h"
#include "hall/hall_state.h"
#include "hall/hall_widgets.h"
#include "hall/languages/menu_languages.h"
#include "hall/menu/menu_browse.h"
#include "hall/menu/menu_state.h"
#include "hall/menu/picture_list.h"
#include "hall/messages/hall_messages.h"
#include "hall/messages/message_display.h"
#include "hall/orderview/bill_buttons.h"
#include "hall/orderview/order_view.h"
#include "hall/orderview/worker_box.h"
#include "hall/reservations/reservations.h"
#include "hall/tables/table_buttons.h"
#include "hall/tables/table_list.h"
#include "hall/tickets/kitchen_tickets.h"
#include "hall/tickets/ticket_buttons.h"
#include "hall/timesheet/timesheet.h"
#include "hall/waiter_login.h"
#include "shell/main_window.h"
#include "shell/modes.h"
#include "shell/services.h"
#include "shell/status_bar.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QSplitter>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <algorithm>

void HallArea::build(TAForm1& form) {
    // The widgets are built before the installers run, since those connect to them and add to
    // them; InstallHallEntry, for one, adds the card button to the order panel's row.
    BuildHallWidgets(&form);
    BuildMenuWidgets(&form);
    ConnectWorkerBox();
    // The network refresh shows what it brings on the hall's screens.
    InstallNetworkRefresh();
    InstallHallEntry(form);
    InstallReservations(form);
    InstallHallMessageItems(form);
    InstallDeliveryOrders(form);
    InstallMenuLanguages(form);
    InstallBillButtons(form);
    InstallTicketButtons(form);
    InstallTimesheet(form);
    BuildOrderPopupMenu(&form);
    // A drag of the splitters keeps their limits; the type and dish lists and
    // the separate total remember their sizes.
    if (auto* ex1 = TheMenuWidgets() ? qobject_cast<QSplitter*>(TheMenuWidgets()->MenuEditorArea) : nullptr)
        QObject::connect(ex1, &QSplitter::splitterMoved, &form, [] { SplitterEx1Moved(); });
    if (HallWidgets* hw = TheHallWidgets()) {
        if (hw->SplitterExH)
            QObject::connect(hw->SplitterExH, &QSplitter::splitterMoved, &form, [] { SplitterExHMoved(); });
        if (hw->SplitterEx2)
            QObject::connect(hw->SplitterEx2, &QSplitter::splitterMoved, &form, [] { SplitterEx2Moved(); });
        if (hw->SplitterEx3)
            QObject::connect(hw->SplitterEx3, &QSplitter::splitterMoved, &form, [] { SplitterEx3Moved(); });
        if (hw->SplitterExH2)
            QObject::connect(hw->SplitterExH2, &QSplitter::splitterMoved, &form, [] { SplitterExH2Moved(); });
    }
    // The log-in button and the automatic log-out of the worker.
    QObject::connect(form.Timer_AutVihStolsI, &QTimer::timeout, &form, [] { AutoLogOutTimer(); });
    if (HallWidgets* hw = TheHallWidgets(); hw && hw->ButtonLabel_Dostup)
        QObject::connect(hw->ButtonLabel_Dostup, &QPushButton::clicked, &form, [] { ButtonLabel_DostupClick(); });
}

void HallArea::startFresh(TAForm1&) {
    // The picture list of the hall starts hidden.
    if (MenuWidgets* mw = TheMenuWidgets(); mw && mw->GroupBoxPicList)
        mw->GroupBoxPicList->hide();
    // A table that the state file filled gets the look of its first busy order.
    GetStorageHooks().UpdateTableButton = [](qint32 i) {
        const Model& m = TheModel();
        // Table indices outside ListStolK are ignored.
        if (i < 0 || size_t(i) >= m.ListStolK.size())
            return;
        const AListStolK& table = *m.ListStolK[size_t(i)];
        // The button takes the look of the table's first order that has lines; a table whose
        // orders are all empty keeps its button unchanged.
        for (const auto& order : table.PLStol)
            if (!order->PLStol.empty()) {
                RefreshTableButton(i, i == m.CurStol, table, *order);
                return;
            }
    };
}

// The menu editor's splitter between the type list and the dish table, the
// hall page's splitters around the menu and the order.
std::vector<QWidget*> HallArea::limitedSplitters() {
    // Members are pushed as they are, so an entry can be null when that splitter was not built.
    std::vector<QWidget*> splitters;
    if (MenuWidgets* mw = TheMenuWidgets())
        splitters.push_back(mw->MenuEditorArea); // SplitterEx1
    if (HallWidgets* hw = TheHallWidgets())
        for (QWidget* s :
             std::initializer_list<QWidget*>{hw->SplitterEx2, hw->SplitterEx3, hw->SplitterExH, hw->SplitterExH2})
            splitters.push_back(s);
    return splitters;
}

// The menu editor's dish table and the order view.
std::vector<KeptColumnWidths> HallArea::keptColumnWidths() {
    std::vector<KeptColumnWidths> views;
    if (MenuWidgets* mw = TheMenuWidgets())
        views.push_back({mw->ListView1, [](Settings& s) { return std::span<qint32>(s.ListView1Widths); }});
    if (HallWidgets* hw = TheHallWidgets())
        views.push_back({hw->ListView3, [](Settings& s) { return std::span<qint32>(s.ListView3Widths); }});
    return views;
}

// Table buttons exist before the state loads, so the storage hook can repaint them as the state
// file fills tables.
void HallArea::beforeStateLoad() { CreateTableButtons(); }
void HallArea::afterStateLoad() {
    // The list widths the data file holds.
    ApplyMenuPanelWidths(AForm1());
    SelectStartTable();
    // What the kitchen printers still owe of the lines just read.
    LoadOwedTickets();
    // The menu language kept with the data file is applied once at start.
    ApplyMenuLanguageToDishes();
    // Orders are brought into the menu language after the dishes.
    ApplyMenuLanguageToOrders();
    ApplyMenuLanguageCheckTemplate();
}
void HallArea::shown() { ApplyTableHints(); }
void HallArea::layout() { LayoutOrderPanel(); }
void HallArea::applyFonts() { ApplyHallListFonts(); }
void HallArea::focusInput() { FocusInputField(); }

void HallArea::enterMode(int mode) {
    // Runs for every mode, so leaving the hall stops Timer_Strih and disables the manual-barcode
    // action.
    EntryEnterMode(mode);
    // Back office refills the type check list and shows the dishes of type 0, then returns before
    // any hall setup.
    if (mode == ModeBackOffice) {
        if (TheMenuWidgets()) {
            FillTypeCheckList(0);
            ShowTypeDishes(0);
        }
        return;
    }
    if (mode != ModeHall)
        return;
    const Settings& s = TheSettings();
    Model& m = TheModel();
    TAForm1* w = AForm1();
    HallWidgets* hw = TheHallWidgets();
    // Buttons are handled for at most KolStolik tables and never more than ListStolK holds:
    // KolStolik 30 with 20 tables gives 20.
    const int shown = std::clamp<int>(s.KolStolik, 0, int(m.ListStolK.size()));
    // With worker log-in in use and a worker list, the hall opens through AccessLogin; otherwise
    // the order controls, worker box, order view and the first shown table buttons are enabled and
    // automatic log-out is stopped.
    if (s.IspDanBO && s.IspCvOfPar && !m.ListOB.empty()) {
        // The hall always starts logged out when workers log in.
        TheAccessState().WaiterLoggedOut = false;
        AccessLogin(false);
    } else {
        EnableOrderControls(true);
        TheDialogExchange().ZakazLocked = false;
        if (hw && hw->OfficeComboBoxOB)
            hw->OfficeComboBoxOB->setEnabled(true);
        if (hw && hw->ListView3)
            hw->ListView3->setEnabled(true);
        if (w)
            w->Timer_AutVihStolsI->stop();
        if (hw)
            for (int i = 0; i < shown; ++i) {
                if (i < int(hw->TableButtonsN.size()) && hw->TableButtonsN[i])
                    hw->TableButtonsN[i]->setEnabled(true);
                if (i < int(hw->TableButtonsS.size()) && hw->TableButtonsS[i])
                    hw->TableButtonsS[i]->setEnabled(true);
            }
        PaintTableButtons();
    }
    if (TheMenuWidgets()) {
        FillTypeList(0);
        SelectDishType();
    }
    // The first table whose button is down becomes current: its caption, CurStol and order are set
    // and shown, and later tables are not checked.
    for (int i = 0; i < shown; ++i) {
        if (!TableButtonDown(i))
            continue;
        if (hw && hw->Label_Stol)
            hw->Label_Stol->setText(s.NadZ.trimmed() + QStringLiteral(" ") + QString::number(i + 1));
        m.CurStol = i;
        const quint8 poz = m.ListStolK[i]->PozZak;
        // A PozZak above 9 falls back to order 0, so CurZak stays within 0..9.
        m.CurZak = poz > 9 ? 0 : poz;
        ShowTableOrder(false, true);
        break;
    }
}

void HallArea::modeShown(int mode) {
    const MenuWidgets* mw = TheMenuWidgets();
    if (mode == ModeBackOffice) {
        // In back office the status panel takes the width of the type check list.
        if (TAForm1* w = AForm1(); w && mw && mw->CheckListBox1)
            SetStatusPanelWidth(mw->CheckListBox1->width());
        return;
    }
    if (mode != ModeHall || !mw)
        return;
    // In the hall focus goes to the picture list when IspFotoBl is on, otherwise to the dish list,
    // and only to a list that is visible and enabled.
    if (TheSettings().IspFotoBl) {
        if (QWidget* pictures = mw->PictureList; pictures && pictures->isVisible() && pictures->isEnabled())
            pictures->setFocus();
    } else if (QWidget* dishes = mw->ListBox2; dishes && dishes->isVisible() && dishes->isEnabled()) {
        dishes->setFocus();
    }
}

std::vector<StateReset> HallArea::stateResets() const {
    // ResetEntryState also runs ResetNumberEntryState and ResetBarcodeTyping itself, besides their
    // own entries here.
    return {
        KAVIO_STATE_RESET(ResetHallState),         KAVIO_STATE_RESET(ResetMenuState),
        KAVIO_STATE_RESET(ResetAccessState),       KAVIO_STATE_RESET(ResetEntryState),
        KAVIO_STATE_RESET(ResetNumberEntryState),  KAVIO_STATE_RESET(ResetBarcodeTyping),
        KAVIO_STATE_RESET(ResetMenuLanguageState), KAVIO_STATE_RESET(ResetTicketState),
    };
}

HallArea& TheHallArea() {
    // One HallArea for the program, made on first use.
    static HallArea area;
    return area;
}
KAVIO_PROGRAM_STATE_KEPT(area, "a registry: the work area, entered once at start");
