/*
 * Gives the network refresh its view of the hall. Messages go to the pop-up window
 * AdvAlertWindow1, or to a message box when the hall widgets have no such window. The refresh's
 * results repaint table buttons, the order list, the dish catalogs and the settings lists. Table
 * and order indexes coming from the refresh are range-checked in RefreshButton before any record
 * is read. InstallNetworkRefresh gives one static HallSyncView to the sync tick and sets the busy
 * hook that holds passes back.
 */
#include "hall/messages/message_display.h"

#include "core/base/program_state.h"
#include "hall/orderview/order_guard.h"

#include "core/log/logging.h"
#include "core/model/model.h"
#include "core/sync/sync_tick.h"
#include "core/text/ui_line_ids.h"
#include "core/text/ui_text.h"
#include "core/text/numbers.h"
#include "hall/delivery/delivery_orders.h"
#include "hall/editing/editing_common.h"
#include "hall/hall_widgets.h"
#include "hall/menu/menu_browse.h"
#include "hall/orderview/order_view.h"
#include "hall/tables/table_buttons.h"
#include "platform/alert/alert_window.h"
#include "core/db/db_connection.h"
#include "shell/connection_notice.h"
#include "shell/lang/program_texts.h"
#include "shell/main_window.h"
#include "shell/messages.h"
#include "shell/services.h"
#include "hall/hall_layout.h"

#include <QApplication>
#include <QAbstractItemView>
#include <exception>
#include <QTabBar>
#include <QTreeView>
#include <QVariant>

namespace {

// Null when the hall widgets are not built or have no alert window; each caller then falls back or
// answers zero.
AlertWindow* Alert() {
    HallWidgets* w = TheHallWidgets();
    return w ? w->AdvAlertWindow1 : nullptr;
}

// The lists of the settings page shown drawn again.
void RepaintSettingsLists(ReloadedLists which) {
    if (SettingsPage* pages = SettingsPageService())
        pages->repaintReloadedLists(which);
}

// A table outside ListStolK, or an order outside 0..OrdersPerTable-1, is ignored, so a stale index
// from the refresh never reads past the lists; the button is drawn as current when the table is
// the model's CurStol.
void RefreshButton(int table, int order) {
    const Model& m = TheModel();
    if (table < 0 || size_t(table) >= m.ListStolK.size() || order < 0 || order >= OrdersPerTable)
        return;
    const AListStolK& record = *m.ListStolK[size_t(table)];
    RefreshTableButton(table, table == m.CurStol, record, *record.PLStol[size_t(order)]);
}

} // namespace

// The sender line appears only when either of its parts is non-empty; paragraphs are joined by a
// double break, so a body of two texts gives bold, br(2), bold.
AlertMessage BuildAlertMessage(const DisplayMessage& message) {
    AlertMessage a;
    a.text(message.title);
    if (!message.senderBold.isEmpty() || !message.senderTail.isEmpty())
        a.br().bold(message.senderBold).text(message.senderTail);
    a.text(QStringLiteral(" ")).hr().br();
    for (int i = 0; i < message.body.size(); ++i) {
        if (i > 0)
            a.br(2);
        a.bold(message.body[i]);
    }
    return a;
}

// Zero when there is no window, so the refresh sees no messages pending.
int HallSyncView::alertMessageCount() {
    AlertWindow* a = Alert();
    return a ? a->messageCount() : 0;
}

// Only a hidden window that still holds messages is cleared; messages on a visible window stay for
// the waiter to read.
void HallSyncView::clearHiddenAlert() {
    AlertWindow* a = Alert();
    if (a && !a->isVisible() && !a->isEmpty())
        a->clearMessages();
}

void HallSyncView::showAlertMessage(const DisplayMessage& message) {
    AlertWindow* a = Alert();
    // Without the pop-up window the same message is shown as a plain message box.
    if (!a) {
        showMessageBox(MessageBoxText(message));
        return;
    }
    // The message stays through the next close of the window.
    a->setClearOnClose(false);
    a->addMessage(BuildAlertMessage(message));
    a->showAlert();
    ClickBeep();
}

void HallSyncView::showMessageBox(const QString& text) { ShowInfo(text); }

void HallSyncView::refreshTableButton(int table, int order) { RefreshButton(table, order); }

// An out-of-range table is ignored; PrimV is overwritten only when DeliveryInfoText reports a
// text, and an exception is logged while the old text stays.
void HallSyncView::applyDeliveryText(int table, const AListStol& order) {
    Model& m = TheModel();
    if (table < 0 || size_t(table) >= m.ListStolK.size())
        return;
    try {
        QString text;
        if (DeliveryInfoText(table, order.ID_Dost, text))
            m.ListStolK[size_t(table)]->PrimV = text;
    } catch (const std::exception& e) {
        qCWarning(lcHall) << "delivery text not read:" << e.what();
    }
}

void HallSyncView::resetTableLook(int table, int order) { RefreshButton(table, order); }

// False when the widgets or the order list are missing, as well as when the list is disabled.
bool HallSyncView::orderViewEnabled() {
    HallWidgets* w = TheHallWidgets();
    return w && w->ListView3 && w->ListView3->isEnabled();
}

// Answers a zero-based order index, -1 when none. Tab data is returned as it is; otherwise a
// caption like "5.2" has its point at 1, the part after it "2" reads as 2, and the answer is 1.
int HallSyncView::shownOrderTab() {
    HallWidgets* w = TheHallWidgets();
    if (!w || !w->PageControlKZ || w->PageControlKZ->currentIndex() < 0)
        return -1;
    // Each tab carries its order index; without it the caption reads
    // "<table>.<order>": the number after the first point.
    const QVariant data = w->PageControlKZ->tabData(w->PageControlKZ->currentIndex());
    if (data.isValid())
        return data.toInt();
    const QString caption = w->PageControlKZ->tabText(w->PageControlKZ->currentIndex());
    const int dot = caption.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return -1;
    bool ok = false;
    const int n = caption.mid(dot + 1).trimmed().toInt(&ok);
    // Captions count orders from 1, hence the minus one; a caption with no number after the point
    // gives -1.
    return ok ? n - 1 : -1;
}

void HallSyncView::showCurrentTable() { SelectTableByIndex(TheModel().CurStol); }

// The hall is painted once for all of them, and at once: what a slice of
// the refresh applied is on the screen when the slice ends, not painted
// with the next one.
void HallSyncView::showAppliedOrders(const std::vector<TableLook>& looks, bool current) {
    {
        // The batch must end, which the inner braces ensure, before the posted events are flushed
        // below; otherwise the flush would run before the buttons were painted together.
        const TableButtonPaintBatch batch;
        for (const TableLook& l : looks)
            RefreshButton(l.table, l.order);
        if (current)
            showCurrentTable();
    }
    // Pending layout requests are handled before update requests, so the immediate repaint uses
    // the new geometry.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

// The order list's viewport is repainted, the order view hook runs, the dish type list is refilled
// from index 0 and a dish type is selected again.
void HallSyncView::hallCatalogsReloaded() {
    if (HallWidgets* w = TheHallWidgets(); w && w->ListView3)
        w->ListView3->viewport()->update();
    OrderViewRefreshHook();
    FillTypeList(0);
    SelectDishType();
}

void HallSyncView::settingsCardHoldersReloaded() { RepaintSettingsLists(ReloadedLists::CardHolders); }

void HallSyncView::settingsReferenceReloaded() { RepaintSettingsLists(ReloadedLists::Reference); }

void HallSyncView::backOfficeMenuReloaded() {
    FillTypeCheckList(0);
    ShowTypeDishes(0);
}

void HallSyncView::focusInput() { FocusInputField(); }

// A lost link is shown without a box, so the waiter goes on taking orders
// while the refresh tries again; other failures keep their message box.
void HallSyncView::reportError(const QString& text) {
    // Only an exact match with the staff text of a connection error counts as a lost link.
    if (text == DbErrorStaffText(DbErrorKind::Connection))
        ShowConnectionLost(text);
    else
        ShowInfo(text, true);
}

// The same in the UI language.
void HallSyncView::reportDbError(const DbError& e) {
    if (e.kind() == DbErrorKind::Connection)
        ShowConnectionLost(DbErrorText(e));
    else
        ShowInfo(DbErrorText(e), true);
}

void HallSyncView::connectionRestored() { ShowConnectionBack(); }

void HallSyncView::showNotice(const QString& text) { ShowPassingNotice(text); }

// As the service check asks; an order other than the one shown is named.
void HallSyncView::askForWorker(int table, int order) {
    const Model& m = TheModel();
    // With table 3, order 1 shown and the check asking about table 3, order 2, the place text of
    // that other order is appended after a colon.
    QString text = UiLine(UiLineId::ChooseWorker);
    if (table != m.CurStol || order != m.CurZak)
        text += QStringLiteral(": ") + OrderPlaceText(table, order);
    ShowInfo(text);
}

// One text per clash, in four forms chosen by readBack and addedHere; table and order are shown
// one-based, so table 2, order 0 reads "3" and "1". In the combined form the amount added
// elsewhere is stored minus here, rounded. Nothing is shown for an empty list.
void HallSyncView::showLineClashes(int table, int order, const std::vector<LineClash>& clashes) {
    QStringList texts;
    for (const LineClash& c : clashes) {
        const QString place = QString::number(order + 1);
        const QString stol = QString::number(table + 1);
        if (c.readBack && c.addedHere)
            texts << ProgramText(ProgramTextId::LineCorrectionAddedElsewhere)
                         .arg(place, stol, c.name, QtyTextOf(c.here), QtyTextOf(RoundQty(c.stored - c.here)),
                              QtyTextOf(c.result));
        else if (c.readBack)
            texts << ProgramText(ProgramTextId::LineCorrectionReplacedElsewhere)
                         .arg(place, stol, c.name, QtyTextOf(c.here), QtyTextOf(c.result));
        else if (c.addedHere)
            texts << ProgramText(ProgramTextId::LineAddedToCorrection)
                         .arg(place, stol, c.name, QtyTextOf(c.stored), QtyTextOf(c.here), QtyTextOf(c.result));
        else
            texts << ProgramText(ProgramTextId::LineTypedQtyKept)
                         .arg(place, stol, c.name, QtyTextOf(c.stored), QtyTextOf(c.result));
    }
    if (!texts.isEmpty())
        ShowPassingNotice(texts.join(QLatin1Char('\n')));
}

void InstallNetworkRefresh() {
    // Static, so the pointer handed to InstallSyncTick stays valid for the whole run.
    static HallSyncView view;
    InstallSyncTick(&view);
    // A pass waits while an order action or a dialog is on.
    SetSyncBusyHook([] {
        return OrderActionGuard::depth() > 0 || QApplication::activeModalWidget() || QApplication::activePopupWidget();
    });
}
KAVIO_PROGRAM_STATE_KEPT(view, "the program's own service object: the refresh's view of the hall");
