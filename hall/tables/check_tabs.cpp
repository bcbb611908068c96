/*
 * Keeps the hall's check tab bar in step with the model's orders of one table. RebuildCheckTabs
 * clears the bar and adds a tab for each order that holds lines, plus the table's PozZak order,
 * and stores the order index as tab data. The lookup helpers map between tab positions and order
 * indices through that data, and InsertCheckTab keeps the tabs sorted by order index. Every change
 * made from here blocks the bar's signals, so the tab-switch handler PageControlKZChange runs only
 * for a user's click; that click moves CurZak and the table's PozZak and shows the order again.
 */
#include "hall/tables/check_tabs.h"

#include "core/model/model.h"
#include "core/settings/settings.h"
#include "hall/hall_widgets.h"
#include "hall/orderview/order_guard.h"
#include "hall/orderview/order_view.h"
#include "hall/tables/table_buttons.h"
#include "platform/desktop/colors.h"

#include <QApplication>
#include <QStyle>
#include <QTabBar>

namespace {

// Every function here goes through this; with no hall widgets each one does nothing and answers 0
// or -1.
QTabBar* Tabs() {
    HallWidgets* w = TheHallWidgets();
    return w ? w->PageControlKZ : nullptr;
}

// The picture of a tab whose bill is printed.
QIcon PrintedIcon() { return QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton); }

// A printed tab gets the check picture and the PslPet colour; an unprinted one loses any picture
// and takes Neopl.
void StyleTab(QTabBar* tabs, int tab, bool printed) {
    tabs->setTabIcon(tab, printed ? PrintedIcon() : QIcon());
    tabs->setTabTextColor(tab, ToQColor(printed ? TheSettings().PslPet : TheSettings().Neopl));
}

// There is no bounds check: table and order must be valid indices into ListStolK and its PLStol.
bool OrderPrinted(int table, int order) {
    const auto& t = *TheModel().ListStolK[size_t(table)];
    return t.PLStol[size_t(order)]->BPChek;
}

} // namespace

QString CheckTabCaption(int table, int order) {
    return QLatin1Char(' ') + TableButtonCaption(table) + QLatin1Char('.') + QString::number(order + 1) +
           QLatin1Char(' ');
}

int CheckTabCount() {
    QTabBar* tabs = Tabs();
    return tabs ? tabs->count() : 0;
}

int CheckTabOrder(int tab) {
    QTabBar* tabs = Tabs();
    if (!tabs || tab < 0 || tab >= tabs->count())
        return -1;
    bool ok = false;
    // Tab data that does not convert to an int answers -1, the same as a missing tab.
    const int order = tabs->tabData(tab).toInt(&ok);
    return ok ? order : -1;
}

// Scans the tab data in a line; with no bar the count is 0, so the answer is -1.
int CheckTabOfOrder(int order) {
    for (int i = 0; i < CheckTabCount(); ++i)
        if (CheckTabOrder(i) == order)
            return i;
    return -1;
}

int ActiveCheckTabOrder() {
    QTabBar* tabs = Tabs();
    return tabs ? CheckTabOrder(tabs->currentIndex()) : -1;
}

void SetActiveCheckTab(int order) {
    QTabBar* tabs = Tabs();
    const int tab = CheckTabOfOrder(order);
    if (!tabs || tab < 0)
        return;
    // The blocker keeps the switch from reaching the tab-switch handler, so CurZak and PozZak stay
    // as they are.
    const QSignalBlocker block(tabs);
    tabs->setCurrentIndex(tab);
}

int RebuildCheckTabs(int table) {
    QTabBar* tabs = Tabs();
    if (!tabs || table < 0 || size_t(table) >= TheModel().ListStolK.size())
        return 0;
    const QSignalBlocker block(tabs);
    while (tabs->count() > 0)
        tabs->removeTab(tabs->count() - 1);
    const AListStolK& t = *TheModel().ListStolK[size_t(table)];
    for (int j = 0; j < int(t.PLStol.size()); ++j) {
        // Empty orders are skipped unless they are PozZak. For example, if orders 0 and 3 hold
        // lines and PozZak is 5 on unnamed table 0, the tabs are " 1.1 ", " 1.4 " and " 1.6 " with
        // data 0, 3 and 5.
        if (t.PLStol[size_t(j)]->PLStol.empty() && j != t.PozZak)
            continue;
        const int tab = tabs->addTab(CheckTabCaption(table, j));
        tabs->setTabData(tab, j);
        StyleTab(tabs, tab, t.PLStol[size_t(j)]->BPChek);
    }
    return tabs->count();
}

int InsertCheckTab(int order) {
    QTabBar* tabs = Tabs();
    if (!tabs)
        return -1;
    const int existing = CheckTabOfOrder(order);
    if (existing >= 0)
        return existing;
    int pos = 0;
    // Stops at the first tab with a larger order index, which keeps the tabs ascending. With tabs
    // for 0, 3 and 5, order 4 lands at position 2.
    while (pos < tabs->count() && CheckTabOrder(pos) < order)
        ++pos;
    const QSignalBlocker block(tabs);
    // The caption and printed state come from CurStol, so the bar must be showing the current
    // table.
    const int tab = tabs->insertTab(pos, CheckTabCaption(TheModel().CurStol, order));
    tabs->setTabData(tab, order);
    StyleTab(tabs, tab, OrderPrinted(TheModel().CurStol, order));
    return tab;
}

void RemoveCheckTab(int order) {
    QTabBar* tabs = Tabs();
    const int tab = CheckTabOfOrder(order);
    if (!tabs || tab < 0)
        return;
    const QSignalBlocker block(tabs);
    tabs->removeTab(tab);
}

void SetCheckTabPrinted(int order, bool printed) {
    QTabBar* tabs = Tabs();
    const int tab = CheckTabOfOrder(order);
    if (tabs && tab >= 0)
        StyleTab(tabs, tab, printed);
}

void PageControlKZChange(int tab) {
    // The refresh is paused while the current order changes and is restarted when the guard leaves
    // scope.
    OrderActionGuard guard(OrderActionOptions::PauseOnly());
    const int order = CheckTabOrder(tab);
    Model& m = TheModel();
    // A tab with no valid order falls back to order 0. CurZak is copied into PozZak so that a
    // later rebuild keeps this tab and opens on it.
    m.CurZak = quint8(order >= 0 && order < OrdersPerTable ? order : 0);
    m.ListStolK[size_t(m.CurStol)]->PozZak = m.CurZak;
    ShowTableOrder(true, true);
}
