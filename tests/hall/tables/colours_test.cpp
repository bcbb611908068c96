/*
 * Checks how a table button is coloured from its order. A table of cases calls
 * ComputeTableButtonLook directly with a table record, one order and settings. The cases fix the
 * precedence: reservation over delivery, delivery over a printed bill, and a printed bill over the
 * ticket state. The ButtonColours fixture then checks that RefreshTableButton, StyleTableButton,
 * PaintTableButtons and ApplyTableHints carry those results onto the real buttons, the order
 * caption and the hints.
 */
#include "hall/tables/hall_fixture.h"

#include "core/base/clock.h"
#include "core/text/ui_line_ids.h"
#include "core/text/ui_text.h"
#include "hall/tables/table_buttons.h"

#include <QLabel>
#include <functional>

namespace {

// One case. setup fills the table, order and settings; skin and keep are the expected skinColor
// and keepColor flags. colour is compared only when both flags are false, and every case expects
// bold text.
struct ColourCase {
    const char* name;
    std::function<void(AListStolK&, AListStol&, Settings&)> setup;
    bool skin;
    bool keep;
    TColor colour;
    bool underline;
};

// Appends one order line per pair. The first value goes to Kol and the second to BilPet, the
// quantity already printed on tickets.
void Lines(AListStol& o, std::initializer_list<std::pair<double, double>> kolPrinted) {
    for (auto [kol, printed] : kolPrinted) {
        auto l = std::make_unique<AListStolB>();
        l->Kol = kol;
        l->BilPet = printed;
        o.PLStol.push_back(std::move(l));
    }
}

} // namespace

TEST(TableButtonLook, EveryOrderStateAndItsPrecedence) {
    OwnedList<AListOB> staff;
    auto ob = std::make_unique<AListOB>();
    // This name has a trailing space, and the cases use a leading space in Naim_OB, yet they still
    // match. So worker names are compared without surrounding spaces.
    ob->Naim_OB = "Анна ";
    ob->Color = 0x123456;
    staff.push_back(std::move(ob));

    const ColourCase cases[] = {
        {"no lines", [](AListStolK&, AListStol&, Settings&) {}, true, false, 0, false},
        {"unprinted dishes",
         [](AListStolK&, AListStol& o, Settings&) {
             Lines(o, {{2, 1}});
         },
         false, false, 255, false},
        {"all on tickets",
         [](AListStolK&, AListStol& o, Settings&) {
             Lines(o, {{2, 2}, {1, 1}});
         },
         false, false, 32768, false},
        {"all on tickets within a rounding",
         [](AListStolK&, AListStol& o, Settings&) {
             // The totals are 0.1 + 0.2 against 0.3 + 0, which are not equal in binary floating
             // point. This case therefore needs a comparison that allows a small difference.
             Lines(o, {{0.1, 0.3}, {0.2, 0}});
         },
         false, false, 32768, false},
        {"bill printed wins over tickets",
         [](AListStolK&, AListStol& o, Settings&) {
             Lines(o, {{2, 2}});
             o.BPChek = true;
         },
         false, false, 16711680, false},
        {"delivery wins over the bill",
         [](AListStolK&, AListStol& o, Settings&) {
             Lines(o, {{1, 0}});
             o.BPChek = true;
             o.ID_Dost = 4;
         },
         false, false, 32768, false},
        {"reservation wins over delivery",
         [](AListStolK& t, AListStol& o, Settings&) {
             Lines(o, {{1, 0}});
             o.ID_Dost = 4;
             t.ID_Bron = 9;
         },
         false, false, 32896, false},
        {"reservation marks an empty table", [](AListStolK& t, AListStol&, Settings&) { t.ID_Bron = 9; }, false, false,
         32896, false},
        {"delivery of an order without lines yet", [](AListStolK&, AListStol& o, Settings&) { o.ID_Dost = 2; }, false,
         false, 32768, false},
        {"worker colour",
         [](AListStolK&, AListStol& o, Settings& s) {
             // Both options must be on for the worker's colour from the staff list to replace the
             // order-state colour.
             s.IspCvOf = s.IspDanBO = true;
             Lines(o, {{1, 0}});
             o.Naim_OB = " Анна";
         },
         false, false, 0x123456, false},
        {"worker colour, bill printed underlines",
         [](AListStolK&, AListStol& o, Settings& s) {
             s.IspCvOf = s.IspDanBO = true;
             Lines(o, {{1, 1}});
             o.Naim_OB = "Анна";
             o.BPChek = true;
         },
         false, false, 0x123456, true},
        {"worker not in the staff list keeps the colour",
         [](AListStolK&, AListStol& o, Settings& s) {
             s.IspCvOf = s.IspDanBO = true;
             Lines(o, {{1, 0}});
             // A name absent from the staff list sets keepColor, so the button keeps the colour it
             // already had. UnknownWorkerKeepsThePreviousColour checks this on a real button.
             o.Naim_OB = "Борис";
         },
         false, true, 0, false},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.name);
        Settings s;
        AListStolK t;
        AListStol o;
        c.setup(t, o, s);
        // The line count is passed separately from the order. The next test passes a nonzero count
        // together with an empty order.
        const int lines = int(o.PLStol.size());
        const TableButtonLook look = ComputeTableButtonLook(lines, t, o, s, staff);
        EXPECT_EQ(look.skinColor, c.skin);
        EXPECT_EQ(look.keepColor, c.keep);
        if (!c.skin && !c.keep) {
            EXPECT_EQ(look.color, c.colour);
        }
        EXPECT_TRUE(look.bold);
        EXPECT_EQ(look.underline, c.underline);
    }
}

TEST(TableButtonLook, ReservationColoursATableWhoseLinesAreInAnotherOrder) {
    Settings s;
    AListStolK t;
    t.ID_Bron = 3;
    AListStol shown;
    // The count says two lines, but the shown order and the staff list are both empty. The
    // reservation alone still gives an explicit colour instead of the skin colour.
    const TableButtonLook look = ComputeTableButtonLook(2, t, shown, s, {});
    EXPECT_FALSE(look.skinColor);
    EXPECT_EQ(look.color, 32896u);
}

class ButtonColours : public HallFixture {
protected:
    void SetUp() override {
        HallFixture::SetUp();
        TheSettings().KolStolik = 6;
        CreateTableButtons();
        showHall();
    }
    // Returns the text colour the button paints with.
    QColor textOf(TableButton* b) { return b->palette().color(QPalette::ButtonText); }
};

TEST_F(ButtonColours, FollowTheOrderOnBothButtonsAndTheCaption) {
    AListStolB& soup = addLine(2, 0, "Суп", 2, 100);
    SelectTableByIndex(2);
    // Colour 255 from the cases shows as red, on both button sets and on the order caption.
    EXPECT_EQ(textOf(w().TableButtonsN[2]), QColor(255, 0, 0));
    EXPECT_EQ(textOf(w().TableButtonsS[2]), QColor(255, 0, 0));
    EXPECT_EQ(w().Label_Stol->palette().color(QPalette::WindowText), QColor(255, 0, 0));

    // Kol 2 with BilPet 2 means everything is on tickets, which gives the green of colour 32768.
    soup.BilPet = 2;
    RefreshTableButton(2, true, table(2), order(2, 0));
    EXPECT_EQ(textOf(w().TableButtonsN[2]), QColor(0, 128, 0));

    // One more dish turns it back to unprinted.
    addLine(2, 0, "Хлеб", 1, 10);
    // The new line has nothing printed, so the order is unprinted again. The button keeps an
    // explicit colour rather than the skin one.
    RefreshTableButton(2, true, table(2), order(2, 0));
    EXPECT_EQ(textOf(w().TableButtonsN[2]), QColor(255, 0, 0));
    EXPECT_FALSE(w().TableButtonsN[2]->skinFontColor());
}

TEST_F(ButtonColours, UnknownWorkerKeepsThePreviousColour) {
    TheSettings().IspCvOf = TheSettings().IspDanBO = true;
    auto ob = std::make_unique<AListOB>();
    ob->Naim_OB = "Анна";
    ob->Color = 0x00FF00; // green
    TheModel().ListOB.push_back(std::move(ob));
    addLine(1, 0, "Суп", 1, 100);
    order(1, 0).Naim_OB = "Анна";
    // With both worker options on, the staff record's green comes through.
    RefreshTableButton(1, false, table(1), order(1, 0));
    EXPECT_EQ(textOf(w().TableButtonsN[1]), QColor(0, 255, 0));
    order(1, 0).Naim_OB = "Борис";
    // Борис is not on the staff list, so the green stays.
    RefreshTableButton(1, false, table(1), order(1, 0));
    EXPECT_EQ(textOf(w().TableButtonsN[1]), QColor(0, 255, 0));
}

TEST_F(ButtonColours, ATableWithoutAShownButtonIsNeverStyled) {
    addLine(5, 0, "Суп", 1, 100);
    TableButton* b = w().TableButtonsN[5];
    // KolStolik 5 puts index 5 outside the shown tables, so StyleTableButton leaves the skin
    // colour. A null button is accepted with no effect.
    TheSettings().KolStolik = 5; // table 5 is no longer shown
    StyleTableButton(1, 5, false, b, order(5, 0), table(5));
    EXPECT_TRUE(b->skinFontColor());
    StyleTableButton(1, 5, false, nullptr, order(5, 0), table(5)); // no button at all: nothing happens
    RefreshTableButton(250, false, table(250), order(250, 0));
}

TEST_F(ButtonColours, OwnDrawingWithTableColourAndReducedFont) {
    TheSettings().IspDopStol = true;
    TheSettings().IspFonStol = true;
    TheSettings().UmenRazmSriftB = true;
    // With UmenRazmSriftB on, UmenRazmSrift 50 shrinks the caption font. For example, a 9 point
    // font gives 9 - 9/2 = 5 points, using integer division as in the check below.
    TheSettings().UmenRazmSrift = 50;
    table(3).Color = 0x0000FF;
    table(3).NameStol = "Терраса";
    // IspDopStol switches buttons to own drawing, with the table's name as caption and no plain
    // text. IspFonStol adds the table colour as the fill.
    PaintTableButtons();
    TableButton* b = w().TableButtonsN[3];
    EXPECT_TRUE(b->ownDrawing());
    EXPECT_EQ(b->fillColor(), 0x0000FFu);
    EXPECT_EQ(b->caption(), "Терраса");
    EXPECT_TRUE(b->text().isEmpty());
    EXPECT_EQ(b->captionPointSize(), b->font().pointSize() - b->font().pointSize() / 2);
    // Table 0 has no colour, so fillColor is zero, yet own drawing stays on.
    EXPECT_FALSE(w().TableButtonsN[0]->fillColor()); // no colour: no fill, still own drawing
    EXPECT_TRUE(w().TableButtonsN[0]->ownDrawing());
    b->grab(); // paints without trouble

    // Turning IspDopStol off and painting again brings back normal drawing.
    TheSettings().IspDopStol = false;
    PaintTableButtons();
    EXPECT_FALSE(b->ownDrawing());
}

TEST_F(ButtonColours, HintsCarryNoteAndReservation) {
    // Tonight's reservations of tables 1 and 3 at 19:00, a quarter of an hour
    // ahead: the hall's own reservation check marks both tables.
    constexpr TDateTime day = 46371; // 15.12.2026
    ScopedClock clock;
    // 18.75/24 of a day is 15 minutes before the 19/24 start of both reservations. With
    // IspBronStol on and PredBron 30, the test expects ApplyTableHints to link both reservations
    // to their tables through ID_Bron.
    clock.set(day + 18.75 / 24);
    TheSettings().IspBronStol = true;
    TheSettings().PredBron = 30;
    for (const auto& [id, stol] : {std::pair{11, 1}, std::pair{13, 3}}) {
        auto b = std::make_unique<AListBron>();
        b->ID = id;
        b->Stol = stol;
        b->DatVrem = day + 19.0 / 24;
        b->Prodolz = 2;
        b->KGost = 4;
        TheModel().ListBron.push_back(std::move(b));
    }
    table(0).Prim = "у окна";
    table(1).Prim = "VIP";
    // A disabled button gets neither a shown hint nor a tooltip, even though it has a note.
    w().TableButtonsN[4]->setEnabled(false);
    table(4).Prim = "скрыт";
    ApplyTableHints();
    EXPECT_EQ(table(1).ID_Bron, 11);
    EXPECT_EQ(table(3).ID_Bron, 13);
    // PrimV holds the reservation text, which starts with the duration line and the Prodolz value
    // 2.
    EXPECT_TRUE(table(1).PrimV.startsWith(UiLine(UiLineId::Duration) + ": 2")) << table(1).PrimV.toStdString();
    EXPECT_EQ(table(0).PrimT, "Примечание");
    EXPECT_EQ(w().TableButtonsN[0]->hintText(), "у окна");
    EXPECT_TRUE(w().TableButtonsN[0]->hintShown());
    EXPECT_EQ(w().TableButtonsS[1]->hintTitle(), "15.12.2026 19:00:00");
    // A note and a reservation are joined by two carriage returns. Table 3 has only the
    // reservation, so its hint has no blank lines before it.
    EXPECT_EQ(w().TableButtonsS[1]->hintText(), "VIP\r\r" + table(1).PrimV);
    EXPECT_EQ(w().TableButtonsN[3]->hintText(), table(3).PrimV); // no blank lines before it
    EXPECT_FALSE(w().TableButtonsN[4]->hintShown());
    EXPECT_TRUE(w().TableButtonsN[4]->toolTip().isEmpty());
    // Table 2 has neither a note nor a reservation, so it shows no hint.
    EXPECT_FALSE(w().TableButtonsN[2]->hintShown());
}
