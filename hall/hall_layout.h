#pragma once
// The sizes of the hall screen (the rules are the pure functions of
// shell/layout.h) applied to the hall's widgets: the order panel, the table
// grid and the scheme buttons, the splitter limits, the list fonts, the input
// focus and the staff box.
class QLayout;
class QWidget;

// The layout of the order-panel button row (Panel_KnopBO): the shown buttons
// side by side in the order of OrderPanelButtonNames, each as wide as the
// row divided by their number (cut), at every size of the window. Buttons
// added by other modules join it with addWidget. The row asks for no width
// of its own, so the window can always be made smaller again.
QLayout* NewOrderButtonRow(QWidget* panel);

// Lays the order panel out again: after a resize, a show, a settings change.
void LayoutOrderPanel();
// The list fonts of the settings on the hall's and the menu editor's lists.
void ApplyHallListFonts();
// The hall's input field takes the keyboard: the barcode field when the
// scanner is used, else the dish list (only in the hall, after the first
// seconds of the program).
void FocusInputField();
// The worker box of the order panel: every worker who takes orders.
void FillStaffCombo();
// The table grid beside the order: shown unless the tables have their own
// page (PokStoli) without PokStoliBO; the panel keeps its height in
// Panel_StolBOHeight.
void ApplyTableListSettings();

// The splitter and panel limits of the hall screen: at a limit the size is
// set back and the splitter disabled until the next clock tick; then the
// order panel is laid out again.
void SplitterEx1Moved();
void SplitterEx2Moved();
void SplitterEx3Moved();
void SplitterExHMoved();
void SplitterExH2Moved();
