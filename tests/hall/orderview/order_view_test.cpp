/*
 * Checks how the current table's order is turned into the rows of the order list and how that list
 * behaves. ShowTableOrder rebuilds TheModel().ListZakazView from the order's lines, then appends
 * discount, service and total rows. It also fills the caption, the worker and guest boxes and the
 * separate total label, and returns the total. The model's cells, colours and fonts are read
 * through OrderViewModel, and column clicks sort the order's own lines. A guard or the sync rule
 * decides whether the refresh timer runs. The last tests paint the view and check pixels for the
 * row colours, the selected row's contrast and the discount caption.
 */
#include "hall/tables/hall_fixture.h"

#include "hall/orderview/order_guard.h"
#include "hall/orderview/order_view.h"
#include "hall/tables/table_buttons.h"
#include "core/text/numbers.h"
#include "platform/desktop/colors.h"
#include "core/settings/money.h"
#include "admin/settings/settings_page.h"
#include "shell/main_window.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTreeView>
#include <algorithm>
#include <cstdlib>

class OrderView : public HallFixture {
protected:
    void SetUp() override {
        HallFixture::SetUp();
        TheSettings().KolStolik = 10;
        CreateTableButtons();
        showHall();
        TheModel().CurStol = 1;
        TheModel().CurZak = 0;
    }
    // Reads the cell text straight from OrderViewModel, not from the widget.
    QString cell(int row, int col) { return OrderViewModel::CellText(row, col); }
    int rows() { return w().ListView3Model->rowCount(); }
    // Names come from the order's own line list, so the sort tests prove the order itself was
    // reordered, not just the view.
    QStringList names() {
        QStringList out;
        for (const auto& l : order(1, 0).PLStol)
            out << l->Naim;
        return out;
    }
};

// Soup 1 × 100 = 100 and tea 2 × 25 = 50; the 10% discount applies only to the soup because tea
// has NotSkid, so it is 10 and the total is 150 − 10 = 140.
TEST_F(OrderView, LinesDiscountAndTotal) {
    AListStolB& soup = addLine(1, 0, "Суп", 1, 100);
    soup.EdIzm = "г";
    soup.Porc = 250;
    soup.Otvets = 0;
    AListStolB& tea = addLine(1, 0, "Чай", 2, 25);
    tea.NotSkid = true;
    tea.Otvets = 1;
    tea.Prim = 0x04 | 0x02;
    tea.Modif = "без сахара";
    order(1, 0).Skidka = 10;

    const double total = ShowTableOrder(true, true);
    EXPECT_DOUBLE_EQ(total, 140);
    ASSERT_EQ(rows(), 6); // two lines, blank, discount, blank, total
    EXPECT_EQ(cell(0, 0), "1");
    EXPECT_EQ(cell(0, 1), "Суп");
    EXPECT_EQ(cell(0, 2), "1");
    // Portion column: soup's Porc 250 with EdIzm "г", times quantity 1.
    EXPECT_EQ(cell(0, 3), "250 г");
    EXPECT_EQ(cell(0, 4), "100.00");
    EXPECT_EQ(cell(0, 5), "100.00");
    EXPECT_EQ(cell(0, 6), "Кухня");
    EXPECT_EQ(cell(1, 0), "2");
    EXPECT_EQ(cell(1, 5), "50.00");
    EXPECT_EQ(cell(1, 6), "Бармен");
    EXPECT_EQ(cell(1, 7), "Подано  На вынос - без сахара");
    for (int c = 0; c < 8; ++c)
        EXPECT_TRUE(cell(2, c).isEmpty());
    EXPECT_EQ(cell(3, 3), "");
    EXPECT_EQ(cell(3, 4), "Скидка  10%");
    EXPECT_EQ(cell(3, 5), "10.00");
    // Summary rows are recognised by marker names and special IDs in ListZakazView rather than by
    // their text.
    EXPECT_EQ(TheModel().ListZakazView[3]->Naim, DiscountRowMarker);
    EXPECT_EQ(cell(5, 4), "Итого");
    EXPECT_EQ(cell(5, 5), "140.00");
    EXPECT_EQ(TheModel().ListZakazView[5]->ID, -100);
    EXPECT_TRUE(TheModel().StolChanged);
    EXPECT_EQ(w().Label_Stol->text(), "Заказ столика № 2");
    EXPECT_EQ(w().ListView3Model->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), "Сумма порций");
}

// With the service charge on, Klient 3 guests × NadbObsluzVel 10 gives 30, so 100 + 30 = 130; the
// rows are line, blank, service, blank, total.
TEST_F(OrderView, ServiceRowAndItsCharge) {
    TheSettings().NadbObsluz = true;
    TheSettings().NadbRub = 2;
    TheSettings().NadbObsluzVel = 10;
    addLine(1, 0, "Суп", 1, 100);
    order(1, 0).Klient = 3;
    EXPECT_DOUBLE_EQ(ShowTableOrder(true, true), 130);
    ASSERT_EQ(rows(), 5);
    EXPECT_EQ(TheModel().ListZakazView[2]->Naim, ServiceRowMarker);
    EXPECT_EQ(cell(2, 4), "Обслуживание");
    EXPECT_EQ(cell(2, 5), "30.00");
    EXPECT_DOUBLE_EQ(order(1, 0).Obsluz, 30);

    // With the service charge off the stored charge is cleared on the next rebuild.
    TheSettings().NadbObsluz = false;
    // The rebuild writes 0 back into Obsluz, and the service row with its blank disappears,
    // leaving line, blank, total.
    EXPECT_DOUBLE_EQ(ShowTableOrder(true, true), 100);
    EXPECT_DOUBLE_EQ(order(1, 0).Obsluz, 0);
    EXPECT_EQ(rows(), 3);
}

// 3 × 33.5 = 100.5; with PokOtdeItogo the total goes to ButtonLabel34 and the list holds only the
// one line row.
TEST_F(OrderView, SeparateTotalLabel) {
    TheSettings().PokOtdeItogo = true;
    addLine(1, 0, "Суп", 3, 33.5);
    EXPECT_DOUBLE_EQ(ShowTableOrder(true, true), 100.5);
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(w().ButtonLabel34->text(), RoundMoneyText(100.5));
}

// Even with no lines the caption is rewritten (it was cleared just before) and the table button's
// font colour is refreshed.
TEST_F(OrderView, EmptyOrderClearsTheViewButRefreshesButtonAndCaption) {
    addLine(1, 0, "Суп", 1, 100);
    ShowTableOrder(true, true);
    ASSERT_GT(rows(), 0);
    order(1, 0).PLStol.clear();
    w().Label_Stol->clear();
    EXPECT_EQ(ShowTableOrder(true, true), 0);
    EXPECT_EQ(rows(), 0);
    EXPECT_TRUE(TheModel().ListZakazView.empty());
    EXPECT_EQ(w().Label_Stol->text(), "Заказ столика № 2");
    EXPECT_TRUE(w().TableButtonsN[1]->skinFontColor());
}

// The changed flag marks the hall for the state file; whether the refresh
// runs is left to its rule, never to a showing of the table (a refresh that
// shows the table again would otherwise stop itself).
TEST_F(OrderView, ChangedFlagMarksStolChangedAndLeavesTheRefreshTimerToItsRule) {
    // ShowTableOrder's first argument only ever sets StolChanged, never clears it; the loop checks
    // all four running/changed pairs and expects the timer's state to be left exactly as it was.
    addLine(1, 0, "Суп", 1, 100);
    TheModel().StolChanged = false; // the state file was just written
    ShowTableOrder(false, true);
    EXPECT_FALSE(TheModel().StolChanged) << "showing a table changes nothing";
    ShowTableOrder(true, false);
    EXPECT_TRUE(TheModel().StolChanged);
    ShowTableOrder(false, true);
    EXPECT_TRUE(TheModel().StolChanged) << "a change not yet saved stays marked";
    for (const bool running : {true, false})
        for (const bool changed : {false, true}) {
            if (running)
                timer->start();
            else
                timer->stop();
            ShowTableOrder(changed, true);
            EXPECT_EQ(timer->isActive(), running) << "running " << running << ", changed " << changed;
        }
}

// A PauseOnly guard keeps the timer stopped through a showing that would otherwise leave it to the
// sync rule; the timer returns only when the guard goes out of scope.
TEST_F(OrderView, InsideAnOrderHandlerTheTimerWaitsForTheHandlersEnd) {
    TheSettings().DbMode = 2; // network mode: the sync rule runs the timer
    TheSettings().WorkMode = 1;
    addLine(1, 0, "Суп", 1, 100);
    {
        const OrderActionGuard guard(OrderActionOptions::PauseOnly());
        ShowTableOrder(true, true);
        EXPECT_FALSE(timer->isActive());
        EXPECT_TRUE(TheModel().StolChanged);
    }
    EXPECT_TRUE(timer->isActive());
}

// The label is in plain-text mode, so the table name's markup and entity appear literally.
TEST_F(OrderView, TableNameInTheCaptionIsPlainText) {
    addLine(1, 0, "Суп", 1, 100);
    TheSettings().IspDopStol = true;
    table(1).NameStol = "<b>VIP</b> &amp;";
    ShowTableOrder(false, true);
    EXPECT_EQ(w().Label_Stol->textFormat(), Qt::PlainText);
    EXPECT_EQ(w().Label_Stol->text(), "Заказ столика № <b>VIP</b> &amp;");
}

// Table index 1 is shown as 2; with PozZak 2 the caption adds ".3" for the check, and with
// IspDopStol the table's NameStol replaces the number.
TEST_F(OrderView, CaptionNamesTheCheckWhenThereAreSeveral) {
    addLine(1, 0, "Суп", 1, 100);
    addLine(1, 2, "Чай", 1, 10);
    table(1).PozZak = 2;
    SelectTableByIndex(1);
    EXPECT_EQ(w().Label_Stol->text(), "Заказ столика № 2.3");
    TheSettings().IspDopStol = true;
    table(1).NameStol = "Терраса";
    ShowTableOrder(false, true);
    EXPECT_EQ(w().Label_Stol->text(), "Заказ столика № Терраса.3");
}

// Items carry leading spaces and a worker number as data; choosing "Борис" both selects index 1
// and copies its data 1 into the order's Otvets.
TEST_F(OrderView, WorkerAndGuestBoxesFollowTheOrder) {
    TheSettings().IspDanBO = true;
    w().OfficeComboBoxOB->addItem("  Анна", 2);
    w().OfficeComboBoxOB->addItem("  Борис", 1);
    addLine(1, 0, "Суп", 1, 100);
    order(1, 0).Naim_OB = "Борис";
    order(1, 0).Klient = 4;
    ShowTableOrder(false, true);
    EXPECT_EQ(w().OfficeComboBoxOB->currentIndex(), 1);
    EXPECT_EQ(order(1, 0).Otvets, 1);
    EXPECT_EQ(w().OfficeComboBox_Klient->currentText(), "4");
    order(1, 0).Klient = 99; // beyond the list: nothing chosen
    ShowTableOrder(false, true);
    EXPECT_EQ(w().OfficeComboBox_Klient->currentIndex(), -1);

    // With IspDopStol and ZapOBStol the table's own worker wins over the order's, and the box is
    // disabled.
    TheSettings().IspDopStol = TheSettings().ZapOBStol = true;
    table(1).Naim_OB = "Анна";
    ShowTableOrder(false, true);
    EXPECT_EQ(w().OfficeComboBoxOB->currentIndex(), 0);
    EXPECT_FALSE(w().OfficeComboBoxOB->isEnabled());
}

// Lines are борщ 3 × 10, Аджика 1 × 50 and Вода 2 × 5, so quantity, name and sum each give a
// different order.
TEST_F(OrderView, SortingByColumnSortsTheOrderItself) {
    addLine(1, 0, "борщ", 3, 10);
    addLine(1, 0, "Аджика", 1, 50);
    addLine(1, 0, "Вода", 2, 5);
    order(1, 0).ZapBD = true;
    ShowTableOrder(false, true);
    // Select "Вода" (row 2).
    w().ListView3->selectionModel()->select(w().ListView3Model->index(2, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);

    // The first click on a column sorts ascending and clears ZapBD, since the order's lines
    // changed.
    ListView3ColumnClick(2);
    EXPECT_EQ(names(), QStringList({"Аджика", "Вода", "борщ"}));
    EXPECT_FALSE(TheHallState().SortDescending);
    EXPECT_FALSE(order(1, 0).ZapBD);
    // A second click on the same column reverses the direction.
    ListView3ColumnClick(2);
    EXPECT_EQ(names(), QStringList({"борщ", "Вода", "Аджика"}));
    EXPECT_TRUE(TheHallState().SortDescending);
    // A new column starts ascending again; lowercase "борщ" sorting between "Аджика" and "Вода"
    // shows the name comparison ignores case.
    ListView3ColumnClick(1);
    EXPECT_EQ(names(), QStringList({"Аджика", "борщ", "Вода"}));
    EXPECT_FALSE(TheHallState().SortDescending);
    ListView3ColumnClick(5);
    EXPECT_EQ(names(), QStringList({"Вода", "борщ", "Аджика"})); // 10, 30, 50
    EXPECT_TRUE(w().ListView3->isEnabled());
    EXPECT_EQ(TheModel().ListZakazView[0]->Naim, "Вода");

    // The selection follows the selected line, Вода, from row 2 to row 0.
    const auto selected = w().ListView3->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0].row(), 0); // the same line, at its new place
}

// Without lines the click is refused and SortColumn keeps 0; with NeSumBlDoZk set the lines keep
// their order.
TEST_F(OrderView, SortingIsRefusedWithoutLinesOrWithoutMerging) {
    ListView3ColumnClick(2);
    EXPECT_EQ(TheHallState().SortColumn, 0);
    addLine(1, 0, "б", 1, 1);
    addLine(1, 0, "а", 1, 1);
    TheSettings().NeSumBlDoZk = true;
    ListView3ColumnClick(1);
    EXPECT_EQ(names(), QStringList({"б", "а"}));
}

// While orders are locked the click neither sorts nor clears ZapBD; once unlocked the same click
// sorts.
TEST_F(OrderView, SortingIsRefusedWhileOrdersAreLocked) {
    addLine(1, 0, "б", 1, 1);
    addLine(1, 0, "а", 1, 1);
    order(1, 0).ZapBD = true;
    TheDialogExchange().ZakazLocked = true;
    ListView3ColumnClick(1);
    EXPECT_EQ(names(), QStringList({"б", "а"}));
    EXPECT_TRUE(order(1, 0).ZapBD);
    TheDialogExchange().ZakazLocked = false;
    ListView3ColumnClick(1);
    EXPECT_EQ(names(), QStringList({"а", "б"}));
}

// The header's sectionClicked signal is wired to the same sorting.
TEST_F(OrderView, HeaderClickSorts) {
    addLine(1, 0, "б", 1, 1);
    addLine(1, 0, "а", 1, 1);
    ShowTableOrder(false, true);
    emit w().ListView3->header()->sectionClicked(1);
    EXPECT_EQ(names(), QStringList({"а", "б"}));
}

// Rows in order: kitchen line, line with Prim 0x01, fully ready bar line, partly ready kitchen
// line, line with Prim 0x04 | 0x02, then blank and total rows 5 and 6.
TEST_F(OrderView, RowColoursByRoleAndNote) {
    AListStolB& kitchen = addLine(1, 0, "Суп", 1, 100);
    AListStolB& later = addLine(1, 0, "Стейк", 1, 100);
    later.Prim = 0x01;
    AListStolB& ready = addLine(1, 0, "Чай", 0.3, 10);
    ready.Otvets = 1;
    ready.DAT_OTM = 46000;
    ready.GotBl = 0.1 + 0.2; // not exactly 0.3 in binary
    AListStolB& partly = addLine(1, 0, "Сок", 2, 10);
    partly.DAT_OTM = 46000;
    // One of two portions ready is not all of them, so the row keeps its kitchen colour CvK2.
    partly.GotBl = 1;
    AListStolB& served = addLine(1, 0, "Вино", 1, 10);
    served.Prim = 0x04 | 0x02;
    (void)kitchen;
    ShowTableOrder(false, true);
    EXPECT_EQ(OrderRowBackground(0), ToQColor(TheSettings().CvK2));
    EXPECT_EQ(OrderRowBackground(1), ToQColor(TheSettings().IPrimIP));
    // GotBl 0.1 + 0.2 must count as all of Kol 0.3, so the readiness check cannot rely on exact
    // equality.
    EXPECT_EQ(OrderRowBackground(2), ToQColor(TheSettings().IPrimGotov));
    EXPECT_EQ(OrderRowBackground(3), ToQColor(TheSettings().CvK2));
    EXPECT_EQ(OrderRowBackground(4), ToQColor(TheSettings().IPrimPodano)); // served wins over take-away
    EXPECT_FALSE(OrderRowBackground(6).isValid());                         // the total row

    // After these changes the ready row has no background at all, and the model's BackgroundRole
    // still agrees with OrderRowBackground for row 1.
    TheSettings().IPrimGotov = 0; // a colour of 0 is never applied
    TheSettings().IfBO = false;
    EXPECT_FALSE(OrderRowBackground(2).isValid());
    EXPECT_EQ(w().ListView3Model->index(1, 2).data(Qt::BackgroundRole).value<QColor>(),
              ToQColor(TheSettings().IPrimIP));
}

// One line puts the total on row 2; the FonItogo size and bold style apply to its caption cell,
// while ordinary rows carry no FontRole.
TEST_F(OrderView, TotalRowFont) {
    TheSettings().IspFontUmolt = false;
    TheSettings().FonItogo.Si = 16;
    TheSettings().FonItogo.St = fsBold;
    addLine(1, 0, "Суп", 1, 100);
    ShowTableOrder(false, true);
    const QFont f = w().ListView3Model->index(2, 4).data(Qt::FontRole).value<QFont>();
    EXPECT_EQ(f.pointSize(), 16);
    EXPECT_TRUE(f.bold());
    EXPECT_FALSE(w().ListView3Model->index(0, 4).data(Qt::FontRole).isValid());
}

namespace {
// qGray gives a weighted grey level from 0 to 255, so differences above 100 are clearly visible.
int Lightness(QRgb c) { return qGray(c); }
} // namespace

// What the waiter sees: the rows painted in their role and mark colours
// with the grid lines on, and a selected row whose text stands out from its
// background, whatever widget has the focus.
TEST_F(OrderView, RowsArePaintedInTheirColoursAndTheSelectedRowIsReadable) {
    // A shown, resized form is needed so the view lays out and can be grabbed as an image.
    form->resize(1000, 700);
    form->show();
    ApplyGridLines(w().ListView3, true); // as the settings apply it at start
    AListStolB& soup = addLine(1, 0, "Суп", 1, 100);
    AListStolB& tea = addLine(1, 0, "Чай", 2, 10);
    tea.Otvets = 1;
    tea.DAT_OTM = 46000;
    tea.GotBl = 2;
    (void)soup;
    ShowTableOrder(false, true);
    QTreeView* view = w().ListView3;
    // Samples 4 pixels inside the cell's right edge at mid-height, away from the dish name's text,
    // where only the background shows.
    const auto pixel = [this, view](int row, int column) {
        const QRect r = view->visualRect(w().ListView3Model->index(row, column));
        return view->viewport()->grab().toImage().pixel(r.right() - 4, r.center().y());
    };
    struct Case {
        int row;
        TColor colour;
    };
    // Row 0 is a kitchen line and row 1 a ready bar line, so they must paint CvK2 and IPrimGotov.
    for (const Case& c : {Case{0, TheSettings().CvK2}, Case{1, TheSettings().IPrimGotov}}) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(QColor(pixel(c.row, 1)), ToQColor(c.colour)); // beside the dish name
    }

    view->selectionModel()->select(w().ListView3Model->index(0, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Focus moves away from the list so the check covers how the selection is painted when the
    // list is not focused.
    form->Edit_Strih->setFocus(); // the input field has the focus, as in the hall
    const QRect name = view->visualRect(w().ListView3Model->index(0, 1));
    const QImage image = view->viewport()->grab().toImage();
    const int background = Lightness(image.pixel(name.right() - 4, name.center().y()));
    int contrast = 0;
    // The largest grey difference anywhere in the selected name cell against its own background
    // measures whether the text stands out.
    for (int x = name.left(); x < name.right() - 4; ++x)
        for (int y = name.top() + 1; y < name.bottom(); ++y)
            contrast = std::max(contrast, std::abs(Lightness(image.pixel(x, y)) - background));
    EXPECT_GT(contrast, 100) << "the selected row's text must stand out from its background";
}

// The discount row's caption is wider than the price column it stands in:
// it is drawn whole, reaching to the left over the row's empty cells.
TEST_F(OrderView, TheDiscountCaptionIsShownWhole) {
    // One line with a 10% discount yields a discount row whose caption sits in column 4.
    form->resize(1000, 700);
    form->show();
    addLine(1, 0, "Суп", 1, 100);
    order(1, 0).Skidka = 10;
    ShowTableOrder(true, true);
    QTreeView* view = w().ListView3;
    // The discount row is found by its marker rather than by a fixed row number.
    int row = 0;
    while (row < rows() && TheModel().ListZakazView[size_t(row)]->Naim != DiscountRowMarker)
        ++row;
    const QModelIndex caption = w().ListView3Model->index(row, 4);
    ASSERT_EQ(caption.data().toString(), "Скидка  10%");
    // The test requires the caption to be wider than column 4; otherwise it would prove nothing
    // about overflowing.
    const int textWidth = view->fontMetrics().horizontalAdvance(caption.data().toString());
    ASSERT_GT(textWidth, view->columnWidth(4)); // the price column alone is too narrow for it
    // The price and the sum in sight.
    view->horizontalScrollBar()->setValue(view->header()->sectionPosition(5) + view->columnWidth(5) -
                                          view->viewport()->width());
    QApplication::processEvents();
    const QRect cell = view->visualRect(caption);
    // Scrolling the sum column's right edge to the viewport's right edge must leave room for the
    // whole caption plus a 12-pixel margin on screen.
    ASSERT_GE(cell.right() - textWidth - 12, 0);
    ASSERT_LT(cell.right(), view->viewport()->width());
    const QImage image = view->viewport()->grab().toImage();
    // The row's background just left of where the whole caption would begin.
    const int from = cell.right() - textWidth - 12;
    const int background = Lightness(image.pixel(from, cell.center().y()));
    int leftmost = cell.right();
    // Finds the leftmost text pixel; it must lie left of column 4 and within 2 pixels of the
    // caption's full start.
    for (int x = from; x < cell.right(); ++x)
        for (int y = cell.top() + 2; y < cell.bottom() - 1; ++y)
            if (std::abs(Lightness(image.pixel(x, y)) - background) > 100)
                leftmost = std::min(leftmost, x);
    // The text begins left of the price column, as far left as the whole
    // caption needs.
    EXPECT_LT(leftmost, cell.left());
    EXPECT_LE(leftmost, cell.right() - textWidth + 2);
}
