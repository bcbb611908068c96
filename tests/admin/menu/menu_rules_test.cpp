// The editor's rules on the model alone: units, numbers typed, the type and
// dish checks in their order, sorting, moves and the row colours.
#include "menu_editor_fixture.h"

#include "core/settings/settings.h"

// Adds nothing to the fixture. The tests work on its model and on the types `soups` and `drinks`
// and the dishes `borsch`, `solyanka` and `tea` that it provides.
class MenuRules : public MenuEditorFixture {};

// The fixture starts with one unit, "гр", with ID 7. A new name gets the highest ID plus three: 7
// → 10 → 13 → 16. An empty name returns 0 and adds nothing. Typing the same name again returns its
// ID without adding a unit, and "к'г" is stored as "кг", so "кг" then finds 16.
TEST_F(MenuRules, UnitsAreFoundByExactNameOrAddedWithHighestIdPlusThree) {
    struct Case {
        QString typed;
        qint32 id;
        size_t units;
    } cases[] = {
        {" гр ", 7, 1},                                // found, blanks trimmed
        {"", 0, 1},                                    // no unit
        {"ГР", 10, 2},                                 // another name: case counts
        {"мл", 13, 3},  {"мл", 13, 3}, {"к'г", 16, 4}, // sanitized before it is looked up
        {"кг", 16, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindOrAddUnit(c.typed), c.id) << c.typed.toStdString();
        EXPECT_EQ(TheModel().ListEdIzm.size(), c.units) << c.typed.toStdString();
    }
    // With no units at all the highest ID counts as 0, so the next one is 3.
    TheModel().ListEdIzm.clear();
    EXPECT_EQ(NextUnitId(), 3);
}

// Blanks around the number are trimmed. The only accepted forms are one comma or one point as the
// separator and an optional leading minus, so repeated separators, letters, exponents and "inf"
// all give no value.
TEST_F(MenuRules, NumbersTakeACommaOrAPoint) {
    struct Case {
        const char* text;
        std::optional<double> value;
    } cases[] = {{"0,5", 0.5},       {" 0.5 ", 0.5},          {"150", 150},
                 {"-2,25", -2.25},   {"1,2,3", std::nullopt}, {"abc", std::nullopt},
                 {"", std::nullopt}, {"1e5", std::nullopt},   {"inf", std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(ParseDecimalText(QString::fromUtf8(c.text)), c.value) << c.text;
}

// 0 means accepted, and `name` then holds the trimmed name without apostrophes, in the case as
// typed. 267 rejects the new-type placeholder in any case and spacing. 268 rejects a name equal,
// ignoring case, to another type's name. The row passed as `editing` (-1 for a new type) is
// skipped, so a type may keep its own name.
TEST_F(MenuRules, TypeNamesMustDifferFromTheNewNameAndFromOtherTypes) {
    struct Case {
        const char* typed;
        int editing;
        int line;
        const char* name;
    } cases[] = {
        {"Новый тип", -1, 267, ""},   {"  новый ТИП ", 1, 267, ""},
        {"супы", -1, 268, ""},                                // the very first type carries the name
        {"НАПИТКИ", 0, 268, ""},      {"Супы", 0, 0, "Супы"}, // the type being changed is not compared
        {"напитки", 1, 0, "напитки"}, {" Сал'аты ", -1, 0, "Салаты"},
    };
    for (const Case& c : cases) {
        QString name;
        EXPECT_EQ(CheckTypeName(QString::fromUtf8(c.typed), c.editing, name), c.line) << c.typed;
        if (c.line == 0) {
            EXPECT_EQ(name, QString::fromUtf8(c.name));
        }
    }
}

// Each case breaks more than one rule, which shows the order of the checks. The placeholder name
// (269) is checked before a duplicate name (270), and that before a taken barcode (982). Portion
// (271) comes next and price (272) last. Duplicate names are found regardless of case even when
// `orig` is another dish. "46-00123" still clashes with Борщ because only its digits are compared.
// The message names the owning dish and its type.
TEST_F(MenuRules, DishChecksRunInOrderWithTheirMessages) {
    TheSettings().IspStrih = true;
    borsch->Strih = "4600123";
    // A dish not yet stored (ID 0) is still a dish of its own.
    AListBl& fresh = addDish(*drinks, 0, "Морс", 60);
    fresh.Strih = "777777";
    struct Case {
        DishFormInput in;
        const AListBl* orig;
        int line;
        DishField focus;
        QString message;
    } cases[] = {
        {{"Новое блюдо", "4600123", "x", "x"}, nullptr, 269, DishField::Name, "Измените наименование блюда."},
        {{"  новое БЛЮДО ", "", "100", "1"}, nullptr, 269, DishField::Name, "Измените наименование блюда."},
        {{"борщ", "4600123", "x", "x"}, nullptr, 270, DishField::Name, "Данное наименование блюда уже существует"},
        {{"чАй", "", "100", "1"}, solyanka, 270, DishField::Name, "Данное наименование блюда уже существует"},
        {{"Щи", "46-00123", "x", "x"},
         nullptr,
         982,
         DishField::Barcode,
         "Данный код уже зарегистрирован за Борщ (Супы)"},
        {{"Щи", "777777", "100", "1"},
         nullptr,
         982,
         DishField::Barcode,
         "Данный код уже зарегистрирован за Морс (Напитки)"},
        {{"Щи", "1234", "x", "1"}, nullptr, 271, DishField::Portion, "Порция записана неверно."},
        {{"Щи", "", "100", "1 руб"}, nullptr, 272, DishField::Price, "Цена записана неверно."},
    };
    for (const Case& c : cases) {
        // `uiLine` is 0 when every check passes, otherwise the number of the first failed check.
        // `focus` and `message` go with that check.
        const DishCheck r = CheckDishForm(c.in, c.orig);
        EXPECT_EQ(r.uiLine, c.line) << c.in.name.toStdString();
        EXPECT_EQ(r.focus, c.focus) << c.in.name.toStdString();
        EXPECT_EQ(r.message, c.message) << c.in.name.toStdString();
    }
}

// On success the values come back cleaned. The name is trimmed and loses apostrophes. The barcode
// keeps only digits, and four digits or fewer leave it empty: "12a34" → "1234" → "". The portion
// is rounded to three places (0.3333 → 0.333). The price is rounded to two places (12.3456 →
// 12.35, 99.999 → 100), and an empty price becomes 0. Борщ may keep its own code because `orig` is
// itself.
TEST_F(MenuRules, DishChecksTakeTheValues) {
    TheSettings().IspStrih = true;
    borsch->Strih = "4600123";
    struct Case {
        DishFormInput in;
        const AListBl* orig;
        QString name, barcode;
        double portion, price;
    } cases[] = {
        {{" Бор'щ ", "4600123", "0,3333", "12,3456"}, borsch, "Борщ", "4600123", 0.333, 12.35}, // itself
        {{"Щи", "12a34", "250", ""}, nullptr, "Щи", "", 250, 0},                                // four digits: no code
        {{"Щи", "46-0012x", "0.5", "99.999"}, nullptr, "Щи", "460012", 0.5, 100},
    };
    for (const Case& c : cases) {
        const DishCheck r = CheckDishForm(c.in, c.orig);
        ASSERT_EQ(r.uiLine, 0) << r.message.toStdString();
        EXPECT_EQ(r.name, c.name);
        EXPECT_EQ(r.barcode, c.barcode);
        EXPECT_DOUBLE_EQ(r.portion, c.portion);
        EXPECT_DOUBLE_EQ(r.price, c.price);
    }
    // Without barcodes in use the box is not read and a changed dish keeps its code.
    TheSettings().IspStrih = false;
    EXPECT_EQ(CheckDishForm({"Борщ", "999999", "1", "1"}, borsch).barcode, "4600123");
}

// Each call sorts the dishes of type 0. Repeating the last column reverses the order. A different
// column sorts afresh. Column 5 leaves the order as it was.
TEST_F(MenuRules, DishCompareAndSortByColumn) {
    AListBl& kharcho = addDish(*soups, 13, "харчо", 120);
    borsch->Porciy = 300;
    solyanka->Porciy = 250;
    kharcho.Porciy = 350;
    borsch->KolSL = 5;
    solyanka->KolSL = 1;
    kharcho.KolSL = 3;
    struct Case {
        int column;
        QStringList order;
    } cases[] = {
        {1, {"Борщ", "Солянка", "харчо"}}, {1, {"харчо", "Солянка", "Борщ"}}, // the same column reverses
        {2, {"Солянка", "Борщ", "харчо"}},                                    // another column starts ascending
        {3, {"Солянка", "харчо", "Борщ"}}, {4, {"харчо", "Борщ", "Солянка"}},
        {4, {"Солянка", "Борщ", "харчо"}}, {5, {"Солянка", "Борщ", "харчо"}}, // the role column does not sort
    };
    for (const Case& c : cases) {
        SortTypeDishes(0, c.column, "Борщ");
        EXPECT_EQ(dishNames(*soups), c.order) << c.column;
    }
    // Sorting marks the type's dish order as changed.
    EXPECT_TRUE(soups->IzmPozBl);
    EXPECT_EQ(SortTypeDishes(0, 1, "Борщ"), 0);
}

// Rules apply in sequence, and each later one that matches replaces the colour. A role colour
// needs `IfAd` and a portion text. With station colours on, a known station's colour replaces the
// role colour, while an unknown one keeps `CvK`. With the stop-list colour on, remainder "0" wins
// in mode 1 but not in mode 2, and remainder "-" wins in mode 2.
TEST_F(MenuRules, RowColoursLaterRulesOverrideEarlierOnes) {
    Settings& s = TheSettings();
    // A kitchen station, "Гриль", with ID 5 and its own colour, so a dish sent there can show that
    // colour.
    auto kuh = std::make_unique<AListKuh>();
    kuh->ID = 5;
    kuh->Povar = "Гриль";
    kuh->Color = 0x0000FF;
    TheModel().ListKuh.push_back(std::move(kuh));
    struct Case {
        bool ifAd, stations, stopColour;
        quint8 stopMode;
        QString portion, remainder, role, station;
        TColor color;
    } cases[] = {
        {true, false, false, 1, "100", "", "Бармен", "", s.CvB},
        {true, false, false, 1, "", "", "Бармен", "", 0}, // no portion text: no role colour
        {false, false, false, 1, "100", "", "Бармен", "", 0},
        {true, true, false, 1, "100", "", "Кухня", "Гриль", 0x0000FF},
        {true, true, false, 1, "100", "", "Кухня", "Пицца", s.CvK}, // unknown station
        {true, true, true, 1, "100", "0", "Кухня", "Гриль", s.CvtNulBlC},
        {true, true, true, 2, "100", "0", "Кухня", "Гриль", 0x0000FF},
        {true, false, true, 2, "100", "-", "Кассир", "", s.CvtNulBlC},
    };
    for (const Case& c : cases) {
        s.IfAd = c.ifAd;
        s.SpisKuh = s.IspCvKuh = c.stations;
        s.IspStopList = s.CvtNulBl = c.stopColour;
        s.StopListBl = c.stopMode;
        EXPECT_EQ(DishRowColor(c.portion, c.remainder, c.role, c.station), c.color)
            << c.role.toStdString() << " " << c.station.toStdString() << " " << c.remainder.toStdString();
    }
}

// Zero or a negative discount returns false and leaves every dish alone. 150 is capped at 100 and
// applied to every dish of the type, each of which is marked changed. A dish of another type
// (`tea`) keeps 0.
TEST_F(MenuRules, TypeDiscountIsCappedAndZeroChangesNothing) {
    EXPECT_FALSE(ApplyTypeDiscount(*soups, 0));
    EXPECT_FALSE(ApplyTypeDiscount(*soups, -5));
    EXPECT_EQ(borsch->PostSkid, 0);
    EXPECT_TRUE(ApplyTypeDiscount(*soups, 150));
    EXPECT_EQ(borsch->PostSkid, 100);
    EXPECT_EQ(solyanka->PostSkid, 100);
    EXPECT_TRUE(solyanka->Blud_Izm);
    EXPECT_EQ(tea->PostSkid, 0);
}

// With stop list mode 1 on, a dish can be put on sale only if its remainder rounds above zero or
// it is unlimited. 0.0005 counts as nothing left. Unticking always takes the dish off sale.
TEST_F(MenuRules, ADishWithNothingLeftCannotGoOnSale) {
    TheSettings().IspStopList = true;
    TheSettings().StopListBl = 1;
    struct Case {
        double left;
        bool unlimited;
        bool ticked;
        bool onSale;
    } cases[] = {{0, false, true, false},
                 {0.0005, false, true, false},
                 {2, false, true, true},
                 {0, true, true, true},
                 {5, false, false, false}};
    for (const Case& c : cases) {
        // The dish starts in the opposite state, so every call is a real change.
        borsch->Blud_Isp = !c.ticked;
        borsch->KolSL = c.left;
        borsch->Beskon = c.unlimited;
        SetDishOnSale(*borsch, c.ticked);
        EXPECT_EQ(borsch->Blud_Isp, c.onSale) << c.left;
    }
}
