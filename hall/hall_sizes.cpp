/*
 * Computes the hall screen's sizes and which order-panel buttons show, as plain arithmetic on
 * integers, flags and QSize lists, and returns values for the caller to apply to widgets. The
 * flags give a list of shown buttons, and the count of shown buttons then feeds
 * OrderPanelButtonWidth. The table grid fills columns of five, top to bottom. The splitter and
 * panel functions return a Clamped pair whose flag is true only when the input was out of range
 * and the returned value replaces it.
 */
#include "hall/hall_sizes.h"

#include <algorithm>

const std::array<const char*, OrderPanelButtonCount> OrderPanelButtonNames = {
    "ButtonLabel_SensorPM", "Button_TabelVrem",   "ButtonLabel_Stoli",    "ButtonLabel_Chek", "ButtonLabel_ZakKuh",
    "ButtonLabel_DobZak",   "ButtonLabel_Dostup", "ButtonLabel_Dostavka", "ButtonLabel_DK",   "ButtonLabel_Oplat"};

// The elements follow the place order of OrderPanelButtonPlace. The receipt and kitchen buttons
// also need KolCopChek above zero, so a copy count of 0 hides both whatever the other flags say.
std::array<bool, OrderPanelButtonCount> OrderPanelButtonsShown(const OrderPanelFlags& f) {
    return {
        f.IspSensor,
        f.TabelVrem,
        f.PokStoli,
        (f.COb || f.COb2) && !f.ChekOplatZal && f.KolCopChek > 0,
        f.AnyTicketPrint && !f.ChekOplatKuh && f.KolCopChek > 0,
        !f.AvtoDobav,
        f.IspDanBO && f.IspCvOfPar && f.StaffListNotEmpty,
        f.IspDostavka,
        f.IspDK,
        !f.UbrKnOpl,
    };
}

// Integer division: a 605-wide panel with 6 shown buttons gives 100 each, and the 5 pixels left
// over stay unused.
std::optional<int> OrderPanelButtonWidth(int panelWidth, int shownCount) {
    if (shownCount <= 0)
        return std::nullopt;
    return panelWidth / shownCount;
}

int StaffComboWidth(int buttonPanelWidth, int customerComboWidth) {
    return buttonPanelWidth / 2 - customerComboWidth / 2;
}

// The result is cut toward zero, so 25 gives 22.
int SeparateTotalFontSize(int visOtdeItogo) { return int(visOtdeItogo * 0.9); }

// A 680-high window gives (680 - 140) / 27 = 20 rows.
int ComboDropDownCount(int windowHeight) { return (windowHeight - 140) / 27; }

bool ListNeedsScrollButtons(int listHeight, int captionHeight, int itemCount, int itemHeight) {
    return listHeight - captionHeight < itemCount * itemHeight;
}

int SchemeFontSize(const std::vector<QSize>& buttonSizes) {
    // Starting at 10000 means an empty list yields 5000. Buttons of 60x44 and 80x50 give a
    // smallest side of 44 and a font of 22, and any smallest side below 40 is raised to 20.
    int s = 10000;
    for (const QSize& size : buttonSizes)
        s = std::min({s, size.width(), size.height()});
    return std::max(s / 2, 20);
}

std::optional<TableGridLayout> LayoutTableGrid(int tableCount, int gridWidth, int gridHeight) {
    if (tableCount <= 0)
        return std::nullopt;
    TableGridLayout g;
    // This is the ceiling of tableCount / 5: 5 tables give 1 column and 7 give 2.
    g.columns = (tableCount + 4) / 5;
    // Below six tables there is one column and its rows share the height. From six on, every
    // column has five rows. 17 pixels come off the height, and what is left after the whole rows,
    // less 18, becomes topMargin: 3 tables in 300 give rowHeight 94 and topMargin 300 - 282 - 18 =
    // 0.
    if (tableCount < 6) {
        g.rowHeight = (gridHeight - 17) / tableCount;
        g.topMargin = gridHeight - g.rowHeight * tableCount - 18;
    } else {
        g.rowHeight = (gridHeight - 17) / 5;
        g.topMargin = gridHeight - 5 * g.rowHeight - 18;
    }
    // Columns are one pixel apart, hence the columns - 1 taken off first: 2 columns in 301 pixels
    // are 150 wide, and the second starts at x = 151.
    g.columnWidth = (gridWidth - (g.columns - 1)) / g.columns;
    g.fontSize = int(std::min(g.rowHeight, g.columnWidth) / 1.6);
    g.buttons.reserve(size_t(tableCount));
    for (int i = 0; i < tableCount; ++i) {
        // Table i goes to column i / 5 and row i % 5, so table 7 sits in column 1, row 2. Every
        // button is pushed down by topMargin plus 16.
        const int c = i / 5;
        const int r = i % 5;
        g.buttons.emplace_back(c * (g.columnWidth + 1), r * g.rowHeight + g.topMargin + 16, g.columnWidth, g.rowHeight);
    }
    return g;
}

int TableLabelFontHeight(int labelWidth) { return std::min(labelWidth / 9, 28); }

Clamped TypeListWidth(int splitterLeft, int currentWidth) {
    if (splitterLeft >= 300)
        return {300, true};
    if (splitterLeft < 150)
        return {160, true};
    return {currentWidth, false};
}

Clamped DishListWidth(int splitter3Left, int splitter2Left, int currentWidth) {
    const int w = splitter3Left - splitter2Left - 5;
    if (w > 400)
        return {400, true};
    if (w < 100)
        return {110, true};
    return {currentWidth, false};
}

// Up to four tables the minimum grows with the count: 1 table gives 251 / 5 + 100 = 150 and 4 give
// 251 / 2 + 100 = 225. From five on it is TablePanelMinHeight.
int TablePanelMinimum(int tableCount) {
    if (tableCount <= 4)
        return 251 / (6 - tableCount) + 100;
    return TablePanelMinHeight;
}

Clamped TablePanelHeight(int height, int tableCount) {
    if (height > 541)
        return {541, true};
    const int minimum = TablePanelMinimum(tableCount);
    if (height < minimum)
        return {minimum, true};
    return {height, false};
}

Clamped SeparateTotalHeight(int height) {
    if (height > 201)
        return {200, true};
    if (height < 40)
        return {41, true};
    return {height, false};
}
