#pragma once
// The touch menu of extra functions (TAForm19, "Доп. функции"): the order
// view's pop-up menu as large buttons. Out: TouchAction, the code of the
// button pressed (0 for none); the order-panel button "Доп. функции" then
// runs the matching pop-up item.
#include <QDialog>
#include <array>

class QPushButton;
struct Settings;

// The buttons in code order: code c is element c (element 0 is Vihod).
inline constexpr int TouchActionCount = 24;
extern const std::array<const char*, TouchActionCount> TouchButtonNames;
// The order-view pop-up item each code clicks (nullptr for 0).
extern const std::array<const char*, TouchActionCount> TouchMenuItemNames;

constexpr std::array<bool, TouchActionCount> AllTouchActionsBuilt() {
    std::array<bool, TouchActionCount> all{};
    for (bool& b : all)
        b = true;
    return all;
}

// What the order view offers the menu.
struct TouchMenuContext {
    int selectedRows = 0;    // rows selected in the order view
    bool specialRow = false; // the current row lies below the order lines
    bool delivery = false;   // the current order is a delivery
    bool orderHasLines = false;
    bool network = false;
    // The pop-up item of each code exists (its action is built); a button
    // whose item is not there is disabled. Code 0 (Vihod) needs none. All
    // built unless said otherwise; CurrentTouchMenuContext looks them up.
    std::array<bool, TouchActionCount> built = AllTouchActionsBuilt();
};

struct TouchMenuState {
    std::array<bool, TouchActionCount> visible{};
    std::array<bool, TouchActionCount> enabled{};
};

// The shown and enabled buttons (pure).
TouchMenuState ComputeTouchMenu(const TouchMenuContext& context, const Settings& settings);
// The context of the current order and the order view's selection.
TouchMenuContext CurrentTouchMenuContext();

class TAForm19 : public QDialog {
    Q_OBJECT
public:
    explicit TAForm19(const TouchMenuContext& context, QWidget* parent = nullptr);
    std::array<QPushButton*, TouchActionCount> buttons{};
    QPushButton* button(int code) const { return buttons[size_t(code)]; }
};

// Shows the menu modally for the current order; returns TouchAction.
int ShowTouchFunctionsMenu();

// The order-panel button "Доп. функции" (shown in touch-screen mode): the
// menu, then the chosen item of the order view's pop-up menu is triggered.
void ButtonLabel_SensorPMClick();
