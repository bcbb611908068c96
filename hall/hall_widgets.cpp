/*
 * Builds the hall's widgets into the main window and keeps one global pointer to them.
 * BuildHallWidgets makes a holder object that is a child of the form, so the HallWidgets struct
 * lives as long as the window. It sets the global pointer before any builder runs and then builds,
 * in order, the order panel, the table list, the alerts and the actions. Buttons, views and
 * actions pass their signals on to free functions declared in the hall headers. OrderPanelButton
 * and OrderViewEnabled read the struct through the same pointer and allow for it being null.
 */
#include "hall/hall_widgets.h"
#include "hall/hall_layout.h"

#include "core/base/program_state.h"
#include "core/settings/settings.h"
#include "hall/tables/check_tabs.h"
#include "hall/orderview/order_view.h"
#include "hall/tables/table_buttons.h"
#include "hall/tables/table_list.h"
#include "platform/alert/alert_window.h"
#include "platform/desktop/colors.h"
#include "platform/dialogs/dialog_service.h"
#include "platform/widgets/plain_text.h"
#include "shell/main_window.h"
#include "shell/named_widget.h"
#include "shell/touch_input.h"

#include <QAction>
#include <QButtonGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QTabBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The pointer is nullptr until BuildHallWidgets runs, and the program-state registration sets it
// back to nullptr on reset.
HallWidgets* g_widgets = nullptr;
KAVIO_PROGRAM_STATE(g_widgets, g_widgets = nullptr);

// Owns the structure for the life of the main window.
class HallWidgetsHolder : public QObject {
public:
    explicit HallWidgetsHolder(QObject* parent) : QObject(parent) {
        setObjectName(QStringLiteral("HallWidgetsHolder"));
    }
    // The check stops a dying holder from clearing a pointer that SetHallWidgets has since aimed
    // elsewhere.
    ~HallWidgetsHolder() override {
        if (g_widgets == &widgets)
            g_widgets = nullptr;
    }
    HallWidgets widgets;
};

// Lays the table grid out again whenever the grid changes its size.
class GridResizeFilter : public QObject {
public:
    using QObject::QObject;
    // Only Resize triggers a relayout. Returning the base result (false) lets the event still
    // reach the group box.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize)
            LayoutTableGridButtons();
        return QObject::eventFilter(watched, event);
    }
};

// Builds the hall page: the menu splitter beside the order panel; inside the order panel, the
// table grid above the order, then the selector row and the button row. It also records the three
// buttons it makes in OrderPanelButtons.
void BuildOrderPanel(HallWidgets& w, TAForm1* form) {
    QWidget* page = form->TabSheet_Ad_Of;
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(4);

    // The dish panels and the order panel side by side: SplitterEx3 between
    // the dish list and the order panel, SplitterEx2 (the menu area) between
    // the type list and the dish list. A drag moves the dish list's right edge
    // and leaves the type list as it is.
    w.SplitterEx3 = Named(new QSplitter(Qt::Horizontal, page), "SplitterEx3");
    // No pane can be dragged to zero width, so the dish lists and the order panel stay visible.
    w.SplitterEx3->setChildrenCollapsible(false);
    row->addWidget(w.SplitterEx3, 1);
    // The same splitter is stored both as SplitterEx2 and as MenuArea, so code that fills the menu
    // and code that reads the splitter reach one widget.
    auto* menuSplit = Named(new QSplitter(Qt::Horizontal, w.SplitterEx3), "SplitterEx2");
    menuSplit->setChildrenCollapsible(false);
    w.SplitterEx2 = menuSplit;
    w.MenuArea = menuSplit;
    w.SplitterEx3->addWidget(w.MenuArea);

    w.Panel_PanelBO = Named(new QWidget(w.SplitterEx3), "Panel_PanelBO");
    w.SplitterEx3->addWidget(w.Panel_PanelBO);
    // With stretch 0 on the menu and 1 on the order panel, extra width from a growing window goes
    // only to the order panel.
    w.SplitterEx3->setStretchFactor(0, 0);
    w.SplitterEx3->setStretchFactor(1, 1);
    auto* column = new QVBoxLayout(w.Panel_PanelBO);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);

    w.SplitterExH = Named(new QSplitter(Qt::Vertical, w.Panel_PanelBO), "SplitterExH");
    w.SplitterExH->setChildrenCollapsible(false);
    column->addWidget(w.SplitterExH, 1);

    w.Panel_StolBO = Named(new QWidget(w.SplitterExH), "Panel_StolBO");
    auto* tablesBox = new QVBoxLayout(w.Panel_StolBO);
    tablesBox->setContentsMargins(0, 0, 0, 0);
    w.GroupBox3 = Named(new QGroupBox(QStringLiteral("Столики"), w.Panel_StolBO), "GroupBox3");
    w.GroupBox3->setMinimumHeight(60);
    // The filter is a child of the group box, so it is deleted along with it. Every resize of the
    // grid lays the table buttons out again.
    w.GroupBox3->installEventFilter(new GridResizeFilter(w.GroupBox3));
    tablesBox->addWidget(w.GroupBox3);
    w.SplitterExH->addWidget(w.Panel_StolBO);

    w.Panel_ZakOB = Named(new QWidget(w.SplitterExH), "Panel_ZakOB");
    auto* orderBox = new QVBoxLayout(w.Panel_ZakOB);
    orderBox->setContentsMargins(0, 0, 0, 0);
    orderBox->setSpacing(2);
    w.Label_Stol = Named(MakeLabel(w.Panel_ZakOB), "Label_Stol");
    // The caption holds the table's name as typed: never read it as markup.
    // A long table name is cut, never widens the window past the screen.
    w.Label_Stol->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont labelFont = w.Label_Stol->font();
    labelFont.setPointSize(14);
    labelFont.setBold(true);
    w.Label_Stol->setFont(labelFont);
    orderBox->addWidget(w.Label_Stol);

    w.PageControlKZ = Named(new QTabBar(w.Panel_ZakOB), "PageControlKZ");
    w.PageControlKZ->setExpanding(false);
    w.PageControlKZ->setDrawBase(false);
    // The tab bar starts hidden. A tab change passes the new index to PageControlKZChange.
    w.PageControlKZ->hide();
    QObject::connect(w.PageControlKZ, &QTabBar::currentChanged, w.PageControlKZ,
                     [](int tab) { PageControlKZChange(tab); });
    orderBox->addWidget(w.PageControlKZ);

    w.SplitterExH2 = Named(new QSplitter(Qt::Vertical, w.Panel_ZakOB), "SplitterExH2");
    w.SplitterExH2->setChildrenCollapsible(false);
    orderBox->addWidget(w.SplitterExH2, 1);

    w.ListView3 = Named(new QTreeView(w.SplitterExH2), "ListView3");
    // The model and the delegate are children of the view, so they are freed with it.
    w.ListView3Model = new OrderViewModel(w.ListView3);
    w.ListView3->setModel(w.ListView3Model);
    w.ListView3->setItemDelegate(new OrderRowDelegate(w.ListView3));
    w.ListView3->setRootIsDecorated(false);
    w.ListView3->setItemsExpandable(false);
    w.ListView3->setUniformRowHeights(true);
    w.ListView3->setSelectionMode(QAbstractItemView::ExtendedSelection);
    w.ListView3->setSelectionBehavior(QAbstractItemView::SelectRows);
    w.ListView3->setAcceptDrops(true);
    // DropOnly: lines can be dropped onto the order view but not dragged out of it.
    w.ListView3->setDragDropMode(QAbstractItemView::DropOnly);
    w.ListView3->setDropIndicatorShown(false);
    w.ListView3->header()->setSectionsClickable(true);
    w.ListView3->header()->setStretchLastSection(true);
    // The design widths (the settings' defaults until the data file is read).
    for (int i = 0; i < 8; ++i)
        w.ListView3->setColumnWidth(i, TheSettings().ListView3Widths[size_t(i)]);
    // A header click passes the section index to ListView3ColumnClick.
    QObject::connect(w.ListView3->header(), &QHeaderView::sectionClicked, w.ListView3,
                     [](int column) { ListView3ColumnClick(column); });
    w.SplitterExH2->addWidget(w.ListView3);

    w.ButtonLabel34 = Named(MakeLabel(w.SplitterExH2), "ButtonLabel34");
    w.ButtonLabel34->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    w.ButtonLabel34->setFrameShape(QFrame::StyledPanel);
    // The separate total is visible only if PokOtdeItogo is set when the panel is built.
    w.ButtonLabel34->setVisible(TheSettings().PokOtdeItogo);
    w.SplitterExH2->addWidget(w.ButtonLabel34);
    w.SplitterExH->addWidget(w.Panel_ZakOB);
    // Index 1, the order, takes any extra height. The table grid starts at the stored
    // Panel_StolBOHeight but never below 60, which is also GroupBox3's minimum height.
    w.SplitterExH->setStretchFactor(1, 1);
    w.SplitterExH->setSizes({std::max(60, TheSettings().Panel_StolBOHeight), 400});

    auto* combos = Named(new QWidget(w.Panel_PanelBO), "HallSelectors");
    w.HallSelectors = combos;
    auto* comboRow = new QHBoxLayout(combos);
    comboRow->setContentsMargins(0, 0, 0, 0);
    w.OfficeComboBoxOB = Named(new QComboBox(combos), "OfficeComboBoxOB");
    w.OfficeComboBox_Klient = Named(new QComboBox(combos), "OfficeComboBox_Klient");
    // The guest selector lists 1 to KlientMax, and at least the single item 1 when KlientMax is
    // zero or negative.
    for (int i = 1; i <= std::max<int>(1, TheSettings().KlientMax); ++i)
        w.OfficeComboBox_Klient->addItem(QString::number(i));
    w.OfficeComboBox_Klient->setMinimumWidth(70);
    comboRow->addWidget(w.OfficeComboBoxOB, 1);
    comboRow->addWidget(w.OfficeComboBox_Klient);
    comboRow->addStretch(0);
    column->addWidget(combos);

    w.Panel_KnopBO = Named(new QWidget(w.Panel_PanelBO), "Panel_KnopBO");
    // NewOrderButtonRow supplies the layout the order-panel buttons go into; only three of those
    // buttons are made here.
    QLayout* buttons = NewOrderButtonRow(w.Panel_KnopBO);
    // The row holds the buttons in the order the layout shows them; the
    // later ones are connected by the modules that own their actions.
    w.ButtonLabel_SensorPM = Named(new QPushButton(QStringLiteral("Функции"), w.Panel_KnopBO), "ButtonLabel_SensorPM");
    w.ButtonLabel_SensorPM->setMinimumHeight(36);
    buttons->addWidget(w.ButtonLabel_SensorPM);
    w.ButtonLabel_Stoli = Named(new QPushButton(QStringLiteral("Столики"), w.Panel_KnopBO), "ButtonLabel_Stoli");
    w.ButtonLabel_Stoli->setMinimumHeight(36);
    QObject::connect(w.ButtonLabel_Stoli, &QPushButton::clicked, w.ButtonLabel_Stoli, [] { ButtonLabel_StoliClick(); });
    buttons->addWidget(w.ButtonLabel_Stoli);
    w.ButtonLabel_Dostup = Named(new QPushButton(QStringLiteral("Войти"), w.Panel_KnopBO), "ButtonLabel_Dostup");
    w.ButtonLabel_Dostup->setMinimumHeight(36);
    buttons->addWidget(w.ButtonLabel_Dostup);
    column->addWidget(w.Panel_KnopBO);
    // Only these three slots are filled here. The other seven stay nullptr, and OrderPanelButton
    // returns nullptr for them until their modules set them.
    w.OrderPanelButtons[SensorPMPlace] = w.ButtonLabel_SensorPM;
    w.OrderPanelButtons[StoliPlace] = w.ButtonLabel_Stoli;
    w.OrderPanelButtons[DostupPlace] = w.ButtonLabel_Dostup;

    // Exclusive groups keep one table button down at a time, with one group for the grid, owned by
    // GroupBox3, and one for the scheme page.
    w.GroupN = Named(new QButtonGroup(w.GroupBox3), "TableButtonsNGroup");
    w.GroupN->setExclusive(true);
    w.GroupS = Named(new QButtonGroup(form->TabSheet_Stoli), "TableButtonsSGroup");
    w.GroupS->setExclusive(true);
}

void BuildTableList(HallWidgets& w, TAForm1* form) {
    // The settings page places this panel on its hall page.
    w.TableListPanel = Named(new QWidget(form->TabSheet_Nastr), "TableListPanel");
    w.TableListPanel->hide();
    auto* box = new QGridLayout(w.TableListPanel);
    box->setContentsMargins(0, 0, 0, 0);

    w.ListView_NStol = Named(new QTreeView(w.TableListPanel), "ListView_NStol");
    w.ListView_NStolModel = new TableListModel(w.ListView_NStol);
    w.ListView_NStol->setModel(w.ListView_NStolModel);
    w.ListView_NStol->setRootIsDecorated(false);
    w.ListView_NStol->setUniformRowHeights(true);
    w.ListView_NStol->setSelectionBehavior(QAbstractItemView::SelectRows);
    w.ListView_NStol->setSelectionMode(QAbstractItemView::SingleSelection);
    w.ListView_NStol->setColumnWidth(0, 40);
    w.ListView_NStol->setColumnWidth(1, 140);
    w.ListView_NStol->setColumnWidth(2, 140);
    // A click passes only the row number to ListView_NStolClick.
    QObject::connect(w.ListView_NStol, &QTreeView::clicked, w.ListView_NStol,
                     [](const QModelIndex& i) { ListView_NStolClick(i.row()); });
    box->addWidget(w.ListView_NStol, 0, 0, 1, 5);

    w.Edit_NameStol = Named(new QLineEdit(w.TableListPanel), "Edit_NameStol");
    // Table names are capped at 100 characters, and the field is also hooked to the touch
    // keyboard.
    w.Edit_NameStol->setMaxLength(100);
    AttachTouchKeyboard(w.Edit_NameStol);
    box->addWidget(w.Edit_NameStol, 1, 0);
    w.Color_FonStol = Named(new QToolButton(w.TableListPanel), "Color_FonStol");
    w.Color_FonStol->setText(QStringLiteral(" Цвет"));
    w.Color_FonStol->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The colour button works only if IspFonStol is set when the list is built.
    w.Color_FonStol->setEnabled(TheSettings().IspFonStol);
    QObject::connect(w.Color_FonStol, &QToolButton::clicked, w.Color_FonStol, [] {
        // When TableColourButtonValue() is zero the dialog opens on white. Only an accepted dialog
        // writes the chosen colour back.
        QColorDialog dialog(TableColourButtonValue() ? ToQColor(TableColourButtonValue()) : QColor(Qt::white));
        dialog.setObjectName(QStringLiteral("ColorDialog1"));
        if (Dialogs().exec(dialog) == QDialog::Accepted)
            SetTableColourButtonValue(FromQColor(dialog.selectedColor()));
    });
    box->addWidget(w.Color_FonStol, 1, 1);
    w.SpinEdit_SkidStol = Named(new QSpinBox(w.TableListPanel), "SpinEdit_SkidStol");
    w.SpinEdit_SkidStol->setRange(0, 100);
    box->addWidget(w.SpinEdit_SkidStol, 1, 2);
    w.ComboBoxEx_FIO_Rab = Named(new QComboBox(w.TableListPanel), "ComboBoxEx_FIO_Rab");
    box->addWidget(w.ComboBoxEx_FIO_Rab, 1, 3);
    w.Button_IspDopStol = Named(new QPushButton(QStringLiteral(" Применить"), w.TableListPanel), "Button_IspDopStol");
    QObject::connect(w.Button_IspDopStol, &QPushButton::clicked, w.Button_IspDopStol, [] { Button_IspDopStolClick(); });
    box->addWidget(w.Button_IspDopStol, 1, 4);
    w.ListView_NStolModel->reload();
}

void BuildAlerts(HallWidgets& w, TAForm1* form) {
    // The alert windows belong to the form; the struct keeps copies of the form's pointers.
    w.AdvAlertWindow1 = form->AdvAlertWindow1;
    w.AdvAlertWindow2 = form->AdvAlertWindow2;
}

void BuildActions(HallWidgets& w, TAForm1* form) {
    w.Prim_Stol = Named(new QAction(QStringLiteral("Примечание для столика"), form), "Prim_Stol");
    w.Prim_Stol->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    // With a window context the shortcut fires anywhere in the main window, which is why each
    // action is added to the form.
    w.Prim_Stol->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(w.Prim_Stol, &QAction::triggered, form, [] { Prim_StolClick(); });
    form->addAction(w.Prim_Stol);

    w.ActionShift_S = Named(new QAction(form), "ActionShift_S");
    w.ActionShift_S->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    w.ActionShift_S->setShortcutContext(Qt::WindowShortcut);
    // Ctrl+Shift+S runs the same handler as the ButtonLabel_Stoli button.
    QObject::connect(w.ActionShift_S, &QAction::triggered, form, [] { ButtonLabel_StoliClick(); });
    form->addAction(w.ActionShift_S);
}

} // namespace

HallWidgets* TheHallWidgets() { return g_widgets; }
void SetHallWidgets(HallWidgets* widgets) { g_widgets = widgets; }

QWidget* OrderPanelButton(int i) {
    // No widgets yet, or an index outside 0 to 9, gives nullptr instead of an out-of-range read.
    if (!g_widgets || i < 0 || i >= OrderPanelButtonCount)
        return nullptr;
    return g_widgets->OrderPanelButtons[size_t(i)];
}

// This answers true when the widgets or the order view do not exist yet, and otherwise mirrors the
// view's enabled state.
bool OrderViewEnabled() { return !g_widgets || !g_widgets->ListView3 || g_widgets->ListView3->isEnabled(); }

HallWidgets* BuildHallWidgets(TAForm1* form) {
    auto* holder = new HallWidgetsHolder(form);
    HallWidgets& w = holder->widgets;
    // The pointer is set before building, so TheHallWidgets already returns this struct while the
    // builders run.
    g_widgets = &w;
    BuildOrderPanel(w, form);
    BuildTableList(w, form);
    BuildAlerts(w, form);
    BuildActions(w, form);
    return &w;
}
