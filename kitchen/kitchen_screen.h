#pragma once
// The kitchen screen (TabSheet_Kuhna, work mode 2): one panel per open order,
// laid out in rows in the order the orders were created, each with its
// header and the list of its dishes. In local mode the screen is built once
// from the open orders when the kitchen mode is entered; in network mode the
// kitchen pass of the refresh (core/sync/kitchen_sync) builds and refreshes
// it with these procedures.
#include "core/base/types.h"
#include "core/model/model.h"
#include "shell/check_rows.h" // KitchenStateText, shared with the tickets and checks

#include <QPointer>
#include <QString>

#include <array>
#include <optional>

class KitchenPanel;
class QFont;
class QTableWidget;
class QWidget;

// The page the panels live on (TabSheet_Kuhna; tests give their own).
void SetKitchenPage(QWidget* page);
QWidget* KitchenPage();

// The 101 panel slots; null where no panel was created yet (or the page
// that held them is gone).
std::array<QPointer<KitchenPanel>, KitchenPanelCount>& KitchenPanels();
// The panel of a kitchen order (its slot holds a panel showing this order).
KitchenPanel* PanelOfOrder(const AListKuhn& order);
// The order a panel shows, nullptr when none.
AListKuhn* OrderOfPanel(const KitchenPanel& panel);

// Local mode: ListKuhn from the open orders of the hall (one per order with
// lines, panel slots numbered from 0; an order past the last slot gets none).
void BuildKitchenOrders();

// Sorts ListKuhn by creation time and gives each order that has lines to
// show a panel, row by row; orders that do not fit wait while OcheredKuh is
// on, and are laid over the first row while it is off.
void LayoutKitchenPanels(bool newOrder);
// The kitchen page was shown or resized: when the last layout measured a
// page that was not shown yet, or another size, and an order that has lines
// to show waits without a panel, the panels are laid out again.
void KitchenPageSizeChanged();

// Creates or reuses the panel of the order's slot at row r, column c and
// fills it. False when no slot is free (the order waits).
bool CreateKitchenPanel(AListKuhn& order, int row, int column, bool newOrder);

// The header of the order's panel (caption, label, band and its colour).
void FillKitchenPanelHeader(AListKuhn& order);
// A panel's header: with StolHV the table line (table, its order's number
// after the first, guests) and the waiter, in the caption or the header
// label as PokZaved puts them, else `plain` as the caption alone. True when
// the colour band shows.
bool SetKitchenPanelHeader(KitchenPanel& p, qint32 table, qint32 order, qint32 guests, const QString& waiter,
                           const QString& time, const QString& plain);
// The caption of a panel without the two-line header.
QString KitchenPanelCaption(const AListKuhn& order);
// The rows of a shown panel again after the refresh changed the order.
void FillKitchenPanelList(AListKuhn& order, bool scrollDown);

// Panel heights after the window or the kitchen fonts changed.
void FitKitchenPanelHeights();

// The background of a row by its note and station texts (only with BPrimK
// and KolonIzm on); nullopt keeps the list's own.
std::optional<TColor> KitchenRowColor(const QString& note, const QString& station);
// Paints every row of a panel list or the sample list by that rule.
void PaintKitchenRows(QTableWidget* list);

// The palette colour given out longest ago (the first such in palette order);
// its time becomes `now`.
TColor TakePanelColor(TDateTime now);

// A click on a dish's check box (row of the list of panel `index`): the
// ready mark (network mode), with the station password where one is set.
void MarkDishReady(int panelIndex, int row, bool ticked);
// The close button of panel "ExPanel" + index: the order is done.
void ExPanelNClose(const QString& panelName);

// Every existing panel hidden, free and off screen (the kitchen list was
// emptied).
void HideAllKitchenPanels();
// The panel of the order is freed: marked free, no image, off screen, hidden.
void FreeKitchenPanel(KitchenPanel* panel);

// The column layout of the panel lists by the settings.
struct KitchenColumns {
    int check = -1, name = 0, portion = -1, quantity = 1, station = -1, note = -1, modifier = 2, count = 3;
};
KitchenColumns KitchenColumnLayout();
// The columns of a panel list or of the sample list, with their captions and
// stored widths.
void BuildKitchenColumns(QTableWidget* list);

// The fonts of the panel lines and of the header.
QFont KitchenLinesFont();
QFont KitchenHeaderFont();

// Forgets the page and the panels (tests; the widgets belong to the page).
void ResetKitchenScreen();
