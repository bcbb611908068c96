// The kitchen screen: layout, role filters, headers, rows, colours, closing
// and the heights after a resize, on the local screen built from the hall.
#include "kitchen_fixture.h"

#include "platform/desktop/colors.h"
#include "shell/lang/program_texts.h"
#include "shell/services.h"

#include <QLabel>
#include <QTableWidget>

using namespace kitchentest;

namespace {

// Day 46000 plus fractions of a day: 10:00, 9:00 and 9:30.
constexpr TDateTime kTen = 46000.0 + 10.0 / 24;
constexpr TDateTime kNine = 46000.0 + 9.0 / 24;
constexpr TDateTime kNineThirty = 46000.0 + 9.5 / 24;

// Panels are placed by creation time, not by table: 9:00 at x 0, 9:30 at 302 and 10:00 at 604.
// Each step is 302 (width 300), and two rows fill the 700-high page at (700 - 4) / 2 = 348 each.
TEST_F(KitchenTest, PanelsFollowTheCreationTimeRowByRow) {
    order(0, 0, {RoleKitchen}, kTen);
    order(1, 0, {RoleKitchen}, kNine);
    order(2, 0, {RoleKitchen}, kNineThirty);
    enter();
    ASSERT_TRUE(shown(0, 0) && shown(1, 0) && shown(2, 0));
    EXPECT_EQ(panelOf(1, 0)->pos(), QPoint(0, 0));
    EXPECT_EQ(panelOf(2, 0)->pos(), QPoint(302, 0));
    EXPECT_EQ(panelOf(0, 0)->pos(), QPoint(604, 0));
    EXPECT_EQ(panelOf(0, 0)->size(), QSize(300, (700 - 4) / 2));
    EXPECT_EQ(panelOf(0, 0)->objectName(), QStringLiteral("ExPanel%1").arg(kitchenOrder(0, 0)->NPanel));
    EXPECT_EQ(panelOf(0, 0)->image(), KitchenImageNew);
}

// The word of the screen that orders wait for a place: how many; nothing
// when none waits.
QString NotShownText(const QWidget& page) {
    // Finds the label by object name and treats a hidden label like a missing one.
    const auto* label = page.findChild<QLabel*>(QStringLiteral("LabelKuhnNotShown"));
    return label && !label->isHidden() ? label->text() : QString();
}

// Room for four panels a row and two rows: the ninth order and those after it
// wait while the queue is on, and the screen says how many; with it off they
// are laid over the first row.
TEST_F(KitchenTest, OrdersThatDoNotFitWaitOrGoOverTheFirstRow) {
    // Creation times a minute apart (1/1440 of a day) make the creation order match the table
    // order.
    for (int t = 0; t < 10; ++t)
        order(t, 0, {RoleKitchen}, 46000.0 + t / 1440.0);
    struct Case {
        bool queue;
        int shownCount;
        QPoint ninth;
        QString notShown;
    };
    // With the queue on, 8 panels are shown and the label counts the 2 waiting; with it off, all
    // 10 are shown and the ninth lands on the first slot, (0, 0).
    for (const Case& c : {Case{true, 8, QPoint(), ProgramText(ProgramTextId::KitchenOrdersNotShown).arg(2)},
                          Case{false, 10, QPoint(0, 0), QString()}}) {
        TheSettings().OcheredKuh = c.queue;
        enter();
        EXPECT_EQ(shownPanels(), c.shownCount) << c.queue;
        EXPECT_EQ(NotShownText(*page), c.notShown) << c.queue;
        // The eighth panel holds the last slot in both cases: column 3 gives x 3 * 302 = 906, and
        // the second row gives y 348 + 2 = 350.
        EXPECT_EQ(panelOf(7, 0)->pos(), QPoint(906, 350));
        EXPECT_EQ(shown(8, 0), !c.queue);
        EXPECT_EQ(shown(9, 0), !c.queue);
        if (!c.queue) {
            EXPECT_EQ(panelOf(8, 0)->pos(), c.ninth);
        }
    }
}

// Past the 101 panels no order indexes a slot that does not exist: the rest
// wait without a panel.
TEST_F(KitchenTest, MoreOrdersThanPanelSlotsWait) {
    // With the queue off, 105 orders still get only KitchenPanelCount panels. The four orders left
    // over keep their kitchen records with NPanel -1 and are counted in the label.
    TheSettings().OcheredKuh = false;
    for (int t = 0; t < 105; ++t)
        order(t, 0, {RoleKitchen}, 46000.0 + t / 1440.0);
    enter();
    EXPECT_EQ(TheModel().ListKuhn.size(), 105u);
    EXPECT_EQ(shownPanels(), KitchenPanelCount);
    EXPECT_EQ(NotShownText(*page), QStringLiteral("Не показано заказов: 4"));
    for (int t = 101; t < 105; ++t) {
        EXPECT_EQ(kitchenOrder(t, 0)->NPanel, -1);
        EXPECT_FALSE(shown(t, 0));
    }
}

// KuhnRoli is a bit set. Bits 1 and 8 alone each show one line of the cashier-and-kitchen order,
// and together they show both lines. Bit 2 adds the bar order, while 4 shows only the waiter
// order.
TEST_F(KitchenTest, RolesDecideWhichOrdersAndRowsAreShown) {
    order(0, 0, {RoleBar});
    order(1, 0, {RoleCashier, RoleKitchen});
    order(2, 0, {RoleWaiter});
    struct Case {
        quint8 roles;
        bool bar, cashierAndKitchen, waiter;
        int rowsOfSecond;
    };
    const Case cases[] = {
        {1, false, true, false, 1},     {1 | 2, true, true, false, 1}, {8, false, true, false, 1},
        {1 | 8, false, true, false, 2}, {4, false, false, true, 0},
    };
    for (const Case& c : cases) {
        TheSettings().KuhnRoli = c.roles;
        enter();
        EXPECT_EQ(shown(0, 0), c.bar) << int(c.roles);
        EXPECT_EQ(shown(1, 0), c.cashierAndKitchen) << int(c.roles);
        EXPECT_EQ(shown(2, 0), c.waiter) << int(c.roles);
        if (c.cashierAndKitchen) {
            EXPECT_EQ(panelOf(1, 0)->List->rowCount(), c.rowsOfSecond) << int(c.roles);
        }
    }
    TheSettings().KuhnRoli = 1;
    EXPECT_TRUE(KitchenStateShown(7)); // a role above 3 counts as the kitchen
}

// Order 0 has one ready line out of two; order 1's only line is ready. With IschZakBl on, ready
// lines are left out, and an order with none left gets no panel.
TEST_F(KitchenTest, ReadyDishesLeaveThePanelWhenAskedTo) {
    AListStol& o = order(0, 0, {RoleKitchen, RoleKitchen});
    order(1, 0, {RoleKitchen});
    o.PLStol[0]->DAT_OTM = 46000.4;
    TheModel().ListStolK[1]->PLStol[0]->PLStol[0]->DAT_OTM = 46000.4;
    TheModel().ListStolK[1]->PLStol[0]->PLStol[0]->DAT_IZM = 1;
    TheSettings().IschZakBl = true;
    enter();
    ASSERT_TRUE(shown(0, 0));
    EXPECT_EQ(panelOf(0, 0)->List->rowCount(), 1);
    EXPECT_FALSE(shown(1, 0)); // every dish ready: no panel
    // The changed mark 1 is no ready time.
    TheSettings().IschZakBl = true;
    o.PLStol[0]->DAT_OTM = 1;
    enter();
    EXPECT_EQ(panelOf(0, 0)->List->rowCount(), 2);
}

// Bits 1 and 2 give their texts joined by " / ". Bit 4 puts its text, with two trailing spaces, in
// front. Bit 8 adds nothing, so 8 alone gives an empty text.
TEST_F(KitchenTest, StateTextsOfTheNoteBits) {
    const std::pair<quint8, const char*> cases[] = {
        {0, ""},
        {1, "Попозже"},
        {2, "На вынос"},
        {3, "Попозже / На вынос"},
        {4, "Подано  "},
        {5, "Подано  Попозже"},
        {7, "Подано  Попозже / На вынос"},
        {8, ""},
    };
    for (auto [prim, text] : cases)
        EXPECT_EQ(KitchenStateText(prim), QString::fromUtf8(text)) << int(prim);
}

// Station 5 has its own colour. The cases show a takeaway word beating a later word, which beats
// an added or reduced note. Surrounding spaces do not matter. The station colour wins only when
// both station options are on and the station name is found.
TEST_F(KitchenTest, RowColoursFollowTheNoteAndTheStation) {
    auto station = std::make_unique<AListKuh>();
    station->ID = 5;
    station->Povar = QStringLiteral("Гриль");
    station->Color = 0x0000FF;
    TheModel().ListKuh.push_back(std::move(station));
    const Settings& s = TheSettings();
    struct Case {
        const char* note;
        const char* station;
        bool stationColours;
        std::optional<TColor> color;
    };
    const Case cases[] = {
        {"", "", false, std::nullopt},
        {"Добавлено 2", "", false, s.IzmenK},
        {"Уменьшено 1 Попозже", "", false, s.IPrimKP},
        {"Попозже / На вынос", "", false, s.IPrimKV},
        {" На вынос ", "", false, s.IPrimKV},
        {"Добавлено 2", "Гриль", false, s.IzmenK},
        {"Добавлено 2", "Гриль", true, TColor(0x0000FF)},
        {"", "Гриль", true, TColor(0x0000FF)},
        {"", "Нет такой", true, std::nullopt},
    };
    for (const Case& c : cases) {
        // Both options are set together, so a case turns station colours fully on or fully off.
        TheSettings().SpisKuh = TheSettings().IspCvKuh = c.stationColours;
        EXPECT_EQ(KitchenRowColor(QString::fromUtf8(c.note), QString::fromUtf8(c.station)), c.color) << c.note;
    }
    // Note colours need BPrimK and, with it on, the note column (KolonIzm) as well; without
    // either, the same note gives no colour.
    TheSettings().BPrimK = false;
    EXPECT_EQ(KitchenRowColor(QStringLiteral("Попозже"), QString()), std::nullopt);
    TheSettings().BPrimK = true;
    TheSettings().KolonIzm = false;
    EXPECT_EQ(KitchenRowColor(QStringLiteral("Попозже"), QString()), std::nullopt);
}

// The first line shows quantity 2, note bit 1 and a modifier. The second has an added note and no
// unit, so its portion shows as a bare 250. The note colours match KitchenRowColor: later on the
// name cell, added on the modifier cell.
TEST_F(KitchenTest, RowsShowPortionQuantityNoteAndTheirColour) {
    AListStol& o = order(0, 0, {RoleKitchen, RoleKitchen});
    o.PLStol[0]->Kol = 2;
    o.PLStol[0]->Prim = 1;
    o.PLStol[0]->Modif = QStringLiteral("без лука");
    o.PLStol[1]->PrimK = QStringLiteral("Добавлено 1");
    o.PLStol[1]->EdIzm.clear();
    TheSettings().KolonPorcVid = 2;
    enter();
    QTableWidget* list = panelOf(0, 0)->List;
    ASSERT_EQ(list->columnCount(), 5); // name, portion, quantity, note, modifier
    EXPECT_EQ(list->objectName(), QStringLiteral("ListViewE%1").arg(kitchenOrder(0, 0)->NPanel));
    EXPECT_EQ(list->horizontalHeaderItem(3)->text(), QStringLiteral("Примечание"));
    EXPECT_EQ(list->item(0, 0)->text(), QStringLiteral("Блюдо 1"));
    EXPECT_EQ(list->item(0, 1)->text(), QStringLiteral("500 г"));
    EXPECT_EQ(list->item(0, 2)->text(), QStringLiteral("2"));
    EXPECT_EQ(list->item(0, 3)->text(), QStringLiteral("Попозже"));
    EXPECT_EQ(list->item(0, 4)->text(), QStringLiteral("без лука"));
    EXPECT_EQ(list->item(1, 1)->text(), QStringLiteral("250"));
    EXPECT_EQ(list->item(0, 0)->background().color(), ToQColor(TheSettings().IPrimKP));
    EXPECT_EQ(list->item(1, 4)->background().color(), ToQColor(TheSettings().IzmenK));
    // The refresh fills the rows again: the portion keeps its unit.
    FillKitchenPanelList(*kitchenOrder(0, 0), false);
    // After the refill, the first line's portion reads 250 г where enter showed 500 г.
    EXPECT_EQ(list->item(0, 1)->text(), QStringLiteral("250 г"));
    EXPECT_EQ(list->item(1, 1)->text(), QStringLiteral("250"));
}

// The first 39 panels take the palette in its order; the 40th the colour
// given out longest ago.
TEST_F(KitchenTest, PanelColoursComeFromThePaletteInOrder) {
    // Creation times one second apart take each palette colour in turn. The next two calls reuse
    // the colours given out longest ago: first index 0, then index 1.
    for (size_t i = 0; i < KuhnPanelColors.size(); ++i)
        EXPECT_EQ(TakePanelColor(46000.0 + double(i) / 86400), KuhnPanelColors[i]) << i;
    EXPECT_EQ(TakePanelColor(46001.0), KuhnPanelColors[0]);
    EXPECT_EQ(TakePanelColor(46001.1), KuhnPanelColors[1]);

    // A fresh model restarts the palette, so the first two orders get colours 0 and 1 and their
    // bands are shown.
    ResetModel();
    order(0, 0, {RoleKitchen});
    order(1, 0, {RoleKitchen});
    enter();
    EXPECT_EQ(TColor(kitchenOrder(0, 0)->Color), KuhnPanelColors[0]);
    EXPECT_EQ(TColor(kitchenOrder(1, 0)->Color), KuhnPanelColors[1]);
    EXPECT_FALSE(panelOf(0, 0)->Band->isHidden());
}

// Table 4, order 1 appears as 5.2, one higher in each part, and 12.5/24 of a day appears as
// 12:30:00. The band follows CvetStol. The header panel shows only with two lines and no band.
TEST_F(KitchenTest, HeaderAndCaptionByTheSettings) {
    AListStol& o = order(4, 1, {RoleKitchen});
    o.Naim_OB = QStringLiteral("Анна");
    o.Klient = 3;
    o.DAT_IZM = 46000.0 + 12.5 / 24;
    TheSettings().Name_Zavd = QStringLiteral("Кафе");
    TheSettings().NadZ = QStringLiteral(" Стол ");
    TheSettings().Klient = true;
    TheSettings().IspDanBO = true;
    struct Case {
        bool twoLines, establishment, time, band;
        const char* caption;
        const char* label;
    };
    const Case cases[] = {
        {true, true, true, true, "Кафе  (12:30:00)", "Стол 5.2  -  3\nАнна"},
        {true, false, true, false, "Стол 5.2  -  3  (12:30:00)", "Анна"},
        {false, true, false, true, "Кафе - Стол 5.2  -  3, Анна", nullptr},
        {false, false, true, false, "Стол 5.2  -  3, Анна  (12:30:00)", nullptr},
    };
    for (const Case& c : cases) {
        TheSettings().StolHV = c.twoLines;
        TheSettings().PokZaved = c.establishment;
        TheSettings().PokTimSozd = c.time;
        TheSettings().CvetStol = c.band;
        enter();
        KitchenPanel* p = panelOf(4, 1);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->caption(), QString::fromUtf8(c.caption));
        EXPECT_EQ(p->Label->isHidden(), c.label == nullptr);
        if (c.label) {
            EXPECT_EQ(p->Label->text(), QString::fromUtf8(c.label));
        }
        EXPECT_EQ(p->Band->isHidden(), !c.band);
        EXPECT_EQ(p->HeaderPanel->isHidden(), !(c.twoLines && !c.band));
    }
}

class RecordingKitchenMessages : public KitchenMessages {
public:
    // Records each order as Stol * 10 + Zakaz, e.g. table 2, order 3 gives 23, and reports
    // success.
    bool sendReadyOnPanelClose(const AListKuhn& order) override {
        sent << order.Stol * 10 + order.Zakaz;
        return true;
    }
    void orderReadyClick(const QString&) override {}
    void comeToKitchenClick(const QString&) override {}
    QList<int> sent;
};

// Order 2.3 (9:00) takes the first slot and 5.0 (10:00) the second. Closing the first sends the
// ready message only when ZakrZakSoob is on, drops its kitchen record, frees its panel and moves
// 5.0 to (0, 0). On the second pass, enter builds both panels again from the hall orders.
TEST_F(KitchenTest, ClosingAPanelSendsTheReadyMessageAndClosesTheGap) {
    RecordingKitchenMessages messages;
    KitchenMessages* before = KitchenMessagesService();
    InstallKitchenMessages(&messages);
    order(2, 3, {RoleKitchen}, kNine);
    order(5, 0, {RoleKitchen}, kTen);
    for (bool withMessage : {true, false}) {
        TheSettings().ZakrZakSoob = withMessage;
        messages.sent.clear();
        enter();
        KitchenPanel* first = panelOf(2, 3);
        ASSERT_TRUE(first);
        first->onClose();
        EXPECT_EQ(messages.sent, withMessage ? QList<int>{23} : QList<int>{});
        EXPECT_EQ(kitchenOrder(2, 3), nullptr);
        EXPECT_TRUE(first->isFree() && first->isHidden());
        EXPECT_EQ(panelOf(5, 0)->pos(), QPoint(0, 0)); // moved into the gap
        panelOf(5, 0)->onClose();
        EXPECT_EQ(shownPanels(), 0);
    }
    // A name without a number, a panel without an order: nothing happens.
    ExPanelNClose(QStringLiteral("ExPanelX"));
    ExPanelNClose(QStringLiteral("ExPanel0"));
    // Restored before the stack-held recorder goes out of scope.
    InstallKitchenMessages(before);
}

// At a page height of 900 each panel is (900 - 10) / 2 = 445 high. The fifth panel, in the second
// row, moves down by the same 97 its row grew: 350 + 445 - 348 = 447.
TEST_F(KitchenTest, PanelHeightsFollowThePage) {
    for (int t = 0; t < 5; ++t)
        order(t, 0, {RoleKitchen}, 46000.0 + t / 1440.0);
    enter();
    page->resize(1250, 900);
    FitKitchenPanelHeights();
    const int height = (900 - 10) / 2;
    EXPECT_EQ(panelOf(0, 0)->geometry(), QRect(0, 0, 300, height));
    EXPECT_EQ(panelOf(4, 0)->geometry(), QRect(0, 350 + height - 348, 300, height));
}

// Leaving mode 2 empties the kitchen list and hides every panel that entering it had shown.
TEST_F(KitchenTest, LeavingTheKitchenEmptiesTheScreen) {
    order(0, 0, {RoleKitchen});
    TheKitchenArea().enterMode(2);
    EXPECT_EQ(shownPanels(), 1);
    TheKitchenArea().leaveMode(2);
    EXPECT_TRUE(TheModel().ListKuhn.empty());
    EXPECT_EQ(shownPanels(), 0);
}

} // namespace
