/*
 * Renders the hall and scheme pages to PNG files for a visual check, and skips unless HALL_SHOT
 * names an output folder. It builds 25 tables with varied orders: printed lines, a printed bill, a
 * discount, a reservation and a note. It then selects table 2 on its second order and refreshes
 * each button before grabbing the form.
 */
#include "hall/tables/hall_fixture.h"

#include "hall/order_view.h"
#include "hall/table_buttons.h"

#include <QApplication>
#include <QPixmap>

// Saves hall.png and scheme.png into the folder named by HALL_SHOT (for a
// look at the hall page at 800 x 670); skipped without it.
TEST_F(HallFixture, Screenshot) {
    const char* out = std::getenv("HALL_SHOT");
    if (!out)
        GTEST_SKIP();
    S().KolStolik = 25;
    CreateTableButtons();
    addLine(1, 0, "Борщ украинский", 2, 250);
    addLine(1, 0, "Чай чёрный", 3, 60).BilPet = 3;
    AListStolB& l = addLine(2, 0, "Стейк рибай", 1, 1200);
    l.BilPet = 1;
    addLine(2, 1, "Вино красное, бокал", 2, 350).Prim = 0x02;
    order(2, 1).BPChek = true;
    addLine(6, 0, "Пицца", 1, 500);
    order(6, 0).BPChek = true;
    addLine(9, 0, "Кофе", 1, 150);
    order(9, 0).Skidka = 10;
    table(12).ID_Bron = 4;
    table(2).Prim = "у окна";
    S().NadbObsluz = true;
    S().NadbRub = 1;
    S().NadbObsluzVel = 10;
    ApplyTableHints();
    form->show();
    showHall();
    // Shows order 1 of table 2, so its tab and lines appear in the shot.
    table(2).PozZak = 1;
    SelectTableByIndex(2);
    for (int i = 0; i < 25; ++i)
        RefreshTableButton(i, i == 2, table(i), order(i, table(i).PozZak));
    QApplication::processEvents();
    // Lays out the order panel after the queued events, so the grab sees the final geometry.
    LayoutOrderPanel();
    QApplication::processEvents();
    form->grab().save(QString::fromLocal8Bit(out) + "/hall.png");
    form->PageControl1->setCurrentIndex(TAForm1::PageScheme);
    for (int i = 0; i < 10; ++i)
        w().TableButtonsS[size_t(i)]->setGeometry(20 + (i % 5) * 120, 20 + (i / 5) * 110, 90, 80);
    QApplication::processEvents();
    form->grab().save(QString::fromLocal8Bit(out) + "/scheme.png");
}
