/*
 * Holds the helpers the order-editing handlers share, all working on the model's current table and
 * order and on the order view ListView3. The password checks put one optional action password over
 * the order password. The selection helpers map view rows to order lines through
 * OrderRowSourceLine, and the printed tests decide which password and which records a removal
 * needs. When an order runs empty, callers run ResetEmptiedOrder on it and then LeaveEmptiedOrder,
 * which moves the hall to the table's next order with lines.
 */
#include "hall/editing/editing_common.h"

#include "core/db/db_common.h"
#include "core/db/order_db.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/text/numbers.h"
#include "hall/hall_widgets.h"
#include "hall/orderview/order_guard.h"
#include "hall/orderview/order_view.h"
#include "hall/tables/check_tabs.h"
#include "hall/tables/table_buttons.h"
#include "shell/access.h"
#include "shell/db_wait.h"
#include "shell/lang/program_texts.h"
#include "shell/messages.h"

#include <QItemSelectionModel>
#include <QTabBar>
#include <QTreeView>
#include <algorithm>
#include <cmath>
#include <exception>

bool OrderPasswordDenied() {
    const Settings& s = TheSettings();
    // With both settings on, no order password is ever asked here.
    if (s.IspDanBO && s.IspCvOfPar)
        return false;
    return AccessDenied(s.IspParolZakaz, s.ParolZakaz, s.ParolZakaz2);
}

bool RemovalPasswordDenied(bool printed) {
    const Settings& s = TheSettings();
    // When the removal password applies, the order password is not asked as well; printed matters
    // only while IspParolUdalBl is on.
    if (s.IspParolUdalBl && printed)
        return AccessDenied(true, s.ParolUdalBl, s.ParolUdalBl2);
    return OrderPasswordDenied();
}

bool MovePasswordDenied(bool printed) {
    const Settings& s = TheSettings();
    if (s.IspParolPerenosBl && printed)
        return AccessDenied(true, s.ParolPerenosBl, s.ParolPerenosBl2);
    return OrderPasswordDenied();
}

bool DiscountPasswordDenied() {
    const Settings& s = TheSettings();
    if (s.IspParolSkidkObsl)
        return AccessDenied(true, s.ParolSkidkObsl, s.ParolSkidkObsl2);
    return OrderPasswordDenied();
}

bool NotePasswordDenied() {
    const Settings& s = TheSettings();
    if (s.IspParolUstPrim)
        return AccessDenied(true, s.ParolUstPrim, s.ParolUstPrim2);
    return OrderPasswordDenied();
}

std::optional<double> ParseNumberStrict(const QString& text) {
    // Example: " 1,5 " becomes "1.5" and gives 1.5; blank text gives nullopt before any conversion
    // is tried.
    const QString t = FirstCommaToDot(text.trimmed());
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !IsTypedAmount(v))
        return std::nullopt;
    return v;
}

std::optional<double> ParseQuantityChange(const QString& text, double old) {
    const QString t = text.trimmed();
    // Example with old 2: "+1,5" gives 3.5 and "-3" gives -1, which ChangeLineQuantity treats as
    // removing the line; "--1" and a lone "-" give nullopt.
    if (t.startsWith(QLatin1Char('+')) || t.startsWith(QLatin1Char('-'))) {
        const std::optional<double> n = ParseNumberStrict(t.mid(1));
        if (!n || *n < 0)
            return std::nullopt;
        return RoundQty(t.startsWith(QLatin1Char('+')) ? old + *n : old - *n);
    }
    const std::optional<double> n = ParseNumberStrict(t);
    if (!n)
        return std::nullopt;
    return RoundQty(*n);
}

std::vector<AListStolB*> SelectedOrderLines() {
    std::vector<AListStolB*> lines;
    HallWidgets* w = TheHallWidgets();
    if (!w || !w->ListView3 || !w->ListView3->selectionModel())
        return lines;
    std::vector<int> rows;
    for (const QModelIndex& i : w->ListView3->selectionModel()->selectedRows())
        rows.push_back(i.row());
    // Sorted so that lines come top to bottom, whatever order the rows were selected in.
    std::sort(rows.begin(), rows.end());
    for (int row : rows)
        if (AListStolB* line = OrderRowSourceLine(row))
            lines.push_back(line);
    return lines;
}

int CurrentOrderRow() {
    HallWidgets* w = TheHallWidgets();
    if (!w || !w->ListView3 || !w->ListView3->selectionModel())
        return -1;
    const QModelIndex cur = w->ListView3->currentIndex();
    // The current row counts only when it is selected. Otherwise the first selected row is used,
    // and an unselected current row is the last resort.
    if (cur.isValid() && w->ListView3->selectionModel()->isRowSelected(cur.row(), {}))
        return cur.row();
    const QModelIndexList rows = w->ListView3->selectionModel()->selectedRows();
    if (!rows.isEmpty())
        return rows.first().row();
    return cur.isValid() ? cur.row() : -1;
}

bool LinePrinted(const AListStolB& line, const AListStol& order) { return line.BilPet >= 0.001 || order.BPChekR; }

AListStol* CurrentOrderWithLines() {
    AListStol* order = LocateCurrentOrder() ? TheModel().CurZakaz : nullptr;
    return order && !order->PLStol.empty() ? order : nullptr;
}

std::vector<AListStolB*> SelectedLinesAllowed(PasswordCheck denied) {
    std::vector<AListStolB*> lines = SelectedOrderLines();
    if (lines.empty() || !LocateCurrentOrder() || !TheModel().CurZakaz)
        return {};
    const AListStol& order = *TheModel().CurZakaz;
    bool printed = false;
    // Scans from the bottom and stops at the first printed line, so one printed line in the
    // selection decides the password for all of them.
    for (auto it = lines.rbegin(); it != lines.rend() && !printed; ++it)
        printed = LinePrinted(**it, order);
    if (denied(printed))
        return {};
    return lines;
}

AListStol* CurrentOrderAllowed(PasswordCheck denied, bool* printed) {
    AListStol* order = CurrentOrderWithLines();
    if (!order)
        return nullptr;
    // printed is filled in even when the password then refuses.
    const bool anyPrinted = OrderPrinted(*order);
    if (printed)
        *printed = anyPrinted;
    return denied(anyPrinted) ? nullptr : order;
}

void RunThenSync(const OrderActionOptions& options, bool (*op)()) {
    // op is a plain function pointer captured by value; the network refresh runs only when op
    // returned true.
    RunOrderAction(options, [op](OrderActionGuard&) {
        if (op())
            SyncIfNetworked();
        return false;
    });
}

bool OrderPrinted(const AListStol& order) {
    double printed = 0;
    // Sums the whole order before comparing, rounding at each step, so printed parts below 0.001
    // on separate lines can still add up to a printed order.
    for (const auto& line : order.PLStol)
        printed = Round3(printed + line->BilPet);
    return printed >= 0.001 || order.BPChekR;
}

QString OrderPlaceText(int table, int order) {
    // Example: table 0, order 2 gives "1.3".
    return QString::number(table + 1) + QLatin1Char('.') + QString::number(order + 1);
}

AListStol* OrderAt(int table, int order) {
    AListStolK* k = nullptr;
    StolBList* lines = nullptr;
    AListStol* zakaz = nullptr;
    StolList* orders = nullptr;
    if (!LocateOrder(table, order, k, lines, zakaz, orders))
        return nullptr;
    return zakaz;
}

int FirstOrderWithLines(int table) {
    // A table out of range and a table whose orders are all empty both give 0.
    if (table < 0 || size_t(table) >= TheModel().ListStolK.size())
        return 0;
    const AListStolK& t = *TheModel().ListStolK[size_t(table)];
    for (int j = 0; j < int(t.PLStol.size()); ++j)
        if (!t.PLStol[size_t(j)]->PLStol.empty())
            return j;
    return 0;
}

void RepaintTableButtons(int table) {
    Model& m = TheModel();
    if (table < 0 || size_t(table) >= m.ListStolK.size())
        return;
    const AListStolK& t = *m.ListStolK[size_t(table)];
    // Paints by the first order with lines, or by order 0 when no order has any.
    const AListStol& order = *t.PLStol[size_t(FirstOrderWithLines(table))];
    RefreshTableButton(table, table == m.CurStol, t, order);
}

void MarkStoredOrderDeleted(qint32 key, double time, ProgramTextId told, const char* action) {
    // Only stored orders have a row to mark: outside network mode, or without a positive key,
    // nothing happens.
    if (!IsNetworkMode() || key <= 0)
        return;
    auto tell = [told, action](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            ShowInfo(ProgramText(told).arg(ActionErrorText(action, e)), true);
        }
    };
    try {
        // Given up, the mark goes on; a failure is told when it comes.
        (void)WaitForServerWork([key, time] { MarkOrderDeletedInDb(key, time); },
                                [tell](std::exception_ptr error) {
                                    if (error)
                                        tell(error);
                                });
    } catch (...) {
        tell(std::current_exception());
    }
}

void ResetEmptiedOrder(AListStol& order, double time) {
    // The key is taken before InitOrder reinitialises the order.
    const qint32 key = order.IDZAK;
    MarkStoredOrderDeleted(key, time, ProgramTextId::OrderDeletionNotStored,
                           "marking the deleted order in the database");
    // The worker fields are saved around InitOrder and written back after it.
    const qint32 idOb = order.ID_OB;
    const QString naimOb = order.Naim_OB;
    const quint8 otvets = order.Otvets;
    FreeRecordList(order.PLStol);
    InitOrder(order, false, false);
    order.ID_OB = idOb;
    order.Naim_OB = naimOb;
    order.Otvets = otvets;
}

void LeaveEmptiedOrder() {
    Model& m = TheModel();
    const int emptied = m.CurZak;
    const int next = FirstOrderWithLines(m.CurStol);
    m.CurZak = quint8(next);
    // CurZak and the table's PozZak are set before LocateCurrentOrder, so the model's current
    // order moves to the new order.
    m.ListStolK[size_t(m.CurStol)]->PozZak = quint8(next);
    LocateCurrentOrder();
    // When no order of the table has lines, next is 0; if the emptied order was order 0 itself,
    // its tab is kept and made active.
    if (next != emptied)
        RemoveCheckTab(emptied);
    SetActiveCheckTab(next);
    if (HallWidgets* w = TheHallWidgets(); w && w->PageControlKZ)
        w->PageControlKZ->setVisible(CheckTabCount() >= 2);
    RepaintTableButtons(m.CurStol);
}

bool ServiceIsPercent() { return TheSettings().NadbRub == 1; }
