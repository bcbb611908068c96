#pragma once
// The widgets of the hall: the order panel of the hall page (table grid,
// table caption, check tabs, order view, worker and guest selectors, the
// separate total, the button row), the buttons of the hall scheme page, the
// two pop-up alert windows, the table list of the settings and the hall's
// actions. The main window holds one pointer to this structure.
#include "hall/hall_sizes.h"

#include <array>
#include <vector>

class AlertWindow;
class OrderViewModel;
class QAction;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QSplitter;
class QTabBar;
class QToolButton;
class QTreeView;
class QWidget;
class TAForm1;
class TableButton;
class TableListModel;

struct HallWidgets {
    // The hall page (TabSheet_Ad_Of): the dish panels go into MenuArea (the
    // splitter SplitterEx2), the order panel fills the rest of SplitterEx3.
    QWidget* MenuArea = nullptr;
    QSplitter* SplitterEx2 = nullptr;
    QSplitter* SplitterEx3 = nullptr;
    QWidget* Panel_PanelBO = nullptr; // the order panel
    QSplitter* SplitterExH = nullptr; // between the table grid and the order
    QWidget* Panel_StolBO = nullptr;
    QGroupBox* GroupBox3 = nullptr; // the table grid, caption "Столики"
    QWidget* Panel_ZakOB = nullptr;
    QLabel* Label_Stol = nullptr;      // the caption of the current table
    QTabBar* PageControlKZ = nullptr;  // the check tabs of the current table
    QSplitter* SplitterExH2 = nullptr; // between the order view and the separate total
    QTreeView* ListView3 = nullptr;    // the order view
    OrderViewModel* ListView3Model = nullptr;
    QLabel* ButtonLabel34 = nullptr;             // the separate total
    QWidget* Panel_KnopBO = nullptr;             // the row of order-panel buttons
    QWidget* HallSelectors = nullptr;            // the row of the worker, guest and language boxes
    QComboBox* OfficeComboBoxOB = nullptr;       // the worker (item data Qt::UserRole = role)
    QComboBox* OfficeComboBox_Klient = nullptr;  // the guest count
    QPushButton* ButtonLabel_SensorPM = nullptr; // the touch menu of extra functions
    QPushButton* ButtonLabel_Stoli = nullptr;    // to the hall scheme
    QPushButton* ButtonLabel_Dostup = nullptr;   // worker log-in and log-out
    // The buttons of the row in the order of OrderPanelButtonNames; a module
    // that builds one of them sets its slot.
    std::array<QWidget*, OrderPanelButtonCount> OrderPanelButtons{};

    // The table buttons, element i = table i: the grid and the scheme.
    std::vector<TableButton*> TableButtonsN;
    std::vector<TableButton*> TableButtonsS;
    QButtonGroup* GroupN = nullptr; // one list button down at a time
    QButtonGroup* GroupS = nullptr; // one scheme button down at a time

    // The pop-up windows of the main window: messages between workstations,
    // the table note.
    AlertWindow* AdvAlertWindow1 = nullptr;
    AlertWindow* AdvAlertWindow2 = nullptr;

    // The table list of the settings (the settings page places the panel).
    QWidget* TableListPanel = nullptr;
    QTreeView* ListView_NStol = nullptr;
    TableListModel* ListView_NStolModel = nullptr;
    QLineEdit* Edit_NameStol = nullptr;
    QToolButton* Color_FonStol = nullptr;
    QSpinBox* SpinEdit_SkidStol = nullptr;
    QComboBox* ComboBoxEx_FIO_Rab = nullptr;
    QPushButton* Button_IspDopStol = nullptr;

    // Actions of the hall: the table note (Ctrl+P; the order view's pop-up
    // menu lists it) and the scheme (Ctrl+Shift+S).
    QAction* Prim_Stol = nullptr;
    QAction* ActionShift_S = nullptr;
};

// Builds the hall's widgets into the main window (its hall and scheme pages)
// and returns them; the window keeps the pointer.
HallWidgets* BuildHallWidgets(TAForm1* form);

// The hall widgets of the main window; nullptr before they are built.
HallWidgets* TheHallWidgets();
// Tests and the window's destructor: forget the widgets (the window owns them).
void SetHallWidgets(HallWidgets* widgets);

// Button i of the order panel's row (OrderPanelButtonNames[i]); nullptr when
// it was not built.
QWidget* OrderPanelButton(int i);

// The order view takes changes (it is disabled while nobody may change
// orders); true before the widgets are built.
bool OrderViewEnabled();
