#pragma once
// The sizes of the hall screen as pure functions of sizes and flags: the
// hall applies them to its widgets. No widget is touched here, so every rule
// can be checked with a table of numbers.
#include "shell/layout.h"

#include <QRect>
#include <QSize>
#include <array>
#include <optional>
#include <vector>

// The ten buttons of the order panel, in their order.
inline constexpr int OrderPanelButtonCount = 10;
// Their objectNames, in the same order.
extern const std::array<const char*, OrderPanelButtonCount> OrderPanelButtonNames;
// The places of the buttons in that order.
enum OrderPanelButtonPlace : int {
    SensorPMPlace,  // ButtonLabel_SensorPM
    TabelVremPlace, // Button_TabelVrem
    StoliPlace,     // ButtonLabel_Stoli
    ChekPlace,      // ButtonLabel_Chek
    ZakKuhPlace,    // ButtonLabel_ZakKuh
    DobZakPlace,    // ButtonLabel_DobZak
    DostupPlace,    // ButtonLabel_Dostup
    DostavkaPlace,  // ButtonLabel_Dostavka
    DKPlace,        // ButtonLabel_DK
    OplatPlace,     // ButtonLabel_Oplat
};

struct OrderPanelFlags {
    bool IspSensor = false;
    bool TabelVrem = false;
    bool PokStoli = false;
    bool COb = false;
    bool COb2 = false;
    bool ChekOplatZal = false;
    qint32 KolCopChek = 1;
    bool AnyTicketPrint = false; // CK, CB, CO, CKs or their second copies
    bool ChekOplatKuh = false;
    bool AvtoDobav = true;
    bool IspDanBO = false;
    bool IspCvOfPar = false;
    bool StaffListNotEmpty = false;
    bool IspDostavka = false;
    bool IspDK = false;
    bool UbrKnOpl = false;
};

// Which of the ten buttons are shown.
std::array<bool, OrderPanelButtonCount> OrderPanelButtonsShown(const OrderPanelFlags& f);
// The width of each shown button; nothing when none is shown.
std::optional<int> OrderPanelButtonWidth(int panelWidth, int shownCount);
// The worker selector: half the button panel less half the customer selector.
int StaffComboWidth(int buttonPanelWidth, int customerComboWidth);
// The font size of the separate total label.
int SeparateTotalFontSize(int visOtdeItogo);
// The drop-down row count of the two selectors of the order panel.
int ComboDropDownCount(int windowHeight);

// An order panel lower than this gives the table panel its minimum height.
inline constexpr int OrderPanelMinHeight = 100;
inline constexpr int TablePanelMinHeight = 251;
inline constexpr int SeparateTotalMinHeight = 41;

// The dish-type and dish lists need up/down buttons when their items do not
// fit below the caption.
bool ListNeedsScrollButtons(int listHeight, int captionHeight, int itemCount, int itemHeight);

// The font size of the hall-scheme buttons: half the smallest side, at least 20.
int SchemeFontSize(const std::vector<QSize>& buttonSizes);

// The table grid: columns of five buttons.
struct TableGridLayout {
    int columns = 0;
    int rowHeight = 0;
    int topMargin = 0;
    int columnWidth = 0;
    int fontSize = 0;
    std::vector<QRect> buttons; // one per shown table, in table order
};
// Nothing when no table is shown.
std::optional<TableGridLayout> LayoutTableGrid(int tableCount, int gridWidth, int gridHeight);
// The font height of the table caption above the order.
int TableLabelFontHeight(int labelWidth);

// The dish-type list width from the left of its splitter (SplitterEx1 and 2).
Clamped TypeListWidth(int splitterLeft, int currentWidth);
// The dish list width from the lefts of SplitterEx3 and SplitterEx2.
Clamped DishListWidth(int splitter3Left, int splitter2Left, int currentWidth);
// The table panel height while the table grid is shown.
int TablePanelMinimum(int tableCount);
Clamped TablePanelHeight(int height, int tableCount);
// The separate total label height.
Clamped SeparateTotalHeight(int height);
