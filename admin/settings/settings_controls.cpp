/*
 * Builds and drives the controls of the settings pages. The Add helpers create a widget wrapped by
 * Named, parent it to the widget the given layout sits on, and add it to that layout.
 * MakeSettingsPage and FinishSettingsPage frame a page as scrolling columns. FindIn, TickedIn and
 * SetTickedIn reach controls by object name below a root. The rest reacts to the controls: it
 * hands the device controls to the cash-desk setup service, enables hall and kitchen boxes from
 * their ticks, shows chosen printers, and opens the on-screen keypad for spin boxes.
 */
#include "admin/settings/settings_controls.h"

#include "admin/settings/page_controls.h"
#include "admin/settings/settings_page.h"
#include "core/base/program_state.h"

#include "platform/desktop/colors.h"
#include "core/model/exchange.h"
#include "core/settings/settings.h"
#include "platform/dialogs/dialog_service.h"
#include "shell/named_widget.h"
#include "shell/keypad_dialog.h"
#include "shell/services.h"
#include "shell/touch_input.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QLineEdit>
#include <QTreeWidget>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

// Starts at colour 0 so the swatch icon exists before the page sets a colour; each click opens the
// colour dialog.
ColorButton::ColorButton(QWidget* parent) : QPushButton(parent) {
    setColor(0);
    connect(this, &QPushButton::clicked, this, [this] { chooseColor(); });
}

// Only the low 24 bits are kept, so 0x01FF0000 is stored and shown as 0x00FF0000. The icon is an
// 18×14 swatch framed in grey on its outermost pixels.
void ColorButton::setColor(TColor color) {
    color_ = color & 0x00FFFFFF;
    QPixmap swatch(18, 14);
    swatch.fill(ToQColor(color_));
    QPainter p(&swatch);
    p.setPen(Qt::gray);
    p.drawRect(0, 0, swatch.width() - 1, swatch.height() - 1);
    p.end();
    setIcon(QIcon(swatch));
}

// A dialog that is not accepted leaves the colour unchanged and returns false; colorChosen is
// emitted only after the new colour is stored.
bool ColorButton::chooseColor() {
    QColorDialog dialog(ToQColor(color_), this);
    dialog.setObjectName(QStringLiteral("ColorDialog1"));
    if (Dialogs().exec(dialog) != QDialog::Accepted)
        return false;
    setColor(FromQColor(dialog.currentColor()));
    emit colorChosen();
    return true;
}

namespace {

// With a null layout the widget is only returned, not placed anywhere.
template <typename T>
T* Put(QBoxLayout* into, T* w) {
    if (into)
        into->addWidget(w);
    return w;
}

// The parent for new widgets; with no layout, or a layout not yet on a widget, it is null.
QWidget* Host(QBoxLayout* into) { return into ? into->parentWidget() : nullptr; }
} // namespace

QCheckBox* AddCheck(QBoxLayout* into, const char* name, const QString& text) {
    return Put(into, Named(new QCheckBox(text, Host(into)), name));
}

QRadioButton* AddRadio(QBoxLayout* into, const char* name, const QString& text) {
    return Put(into, Named(new QRadioButton(text, Host(into)), name));
}

QSpinBox* AddSpin(QBoxLayout* into, const char* name) {
    auto* s = Named(new QSpinBox(Host(into)), name);
    s->setMinimumWidth(70);
    s->setMaximumWidth(110);
    return Put(into, s);
}

QDoubleSpinBox* AddRealSpin(QBoxLayout* into, const char* name) {
    auto* s = Named(new QDoubleSpinBox(Host(into)), name);
    s->setMinimumWidth(90);
    return Put(into, s);
}

QLineEdit* AddEdit(QBoxLayout* into, const char* name) { return Put(into, Named(new QLineEdit(Host(into)), name)); }

QLabel* AddLabel(QBoxLayout* into, const char* name, const QString& text) {
    return Put(into, Named(new QLabel(text, Host(into)), name));
}

QPushButton* AddButton(QBoxLayout* into, const char* name, const QString& text) {
    return Put(into, Named(new QPushButton(text, Host(into)), name));
}

ColorButton* AddColor(QBoxLayout* into, const char* name, const QString& text) {
    auto* c = Named(new ColorButton(Host(into)), name);
    c->setText(text);
    return Put(into, c);
}

QComboBox* AddCombo(QBoxLayout* into, const char* name) { return Put(into, Named(new QComboBox(Host(into)), name)); }

// Every group gets its own vertical layout, which Body returns so children can be added into the
// group.
QGroupBox* AddGroup(QBoxLayout* into, const char* name, const QString& title, bool checkable) {
    auto* g = Named(new QGroupBox(title, Host(into)), name);
    g->setCheckable(checkable);
    auto* l = new QVBoxLayout(g);
    l->setContentsMargins(6, 4, 6, 4);
    l->setSpacing(2);
    return Put(into, g);
}

// With a null `into` the new row is a free layout that the caller must place itself.
QBoxLayout* AddRow(QBoxLayout* into) {
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    if (into)
        into->addLayout(row);
    return row;
}

// Puts a label and a spin box left to right in a new row and returns the row so more widgets can
// follow.
QBoxLayout* AddLabeledSpin(QBoxLayout* into, const char* label, const char* spin) {
    QBoxLayout* row = AddRow(into);
    AddLabel(row, label);
    AddSpin(row, spin);
    return row;
}

// Null when the group's layout is not a box layout; groups made by AddGroup always have one.
QBoxLayout* Body(QGroupBox* group) { return qobject_cast<QBoxLayout*>(group->layout()); }

// Column i goes to grid row i/2 and grid column i%2. For 3 columns, columns 0 and 1 share row 0
// and column 2 sits alone in row 1. The stretch on row (3+1)/2 = 2, the first empty row, takes the
// spare height so the columns stay at the top. std::max keeps that row at least 1 when there are
// no columns.
SettingsPageFrame MakeSettingsPage(QWidget* page, int columns) {
    SettingsPageFrame frame;
    frame.page = page;
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget(scroll);
    // Two columns side by side; a third and fourth continue below them, so a
    // page scrolls down, never sideways.
    auto* grid = new QGridLayout(inner);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setHorizontalSpacing(10);
    for (int i = 0; i < columns; ++i) {
        auto* col = new QVBoxLayout;
        col->setSpacing(4);
        grid->addLayout(col, i / 2, i % 2, Qt::AlignTop);
        frame.columns.push_back(col);
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(std::max(1, (columns + 1) / 2), 1);
    scroll->setWidget(inner);
    outer->addWidget(scroll);
    return frame;
}

// Call once the columns are filled: the trailing stretch keeps each column's widgets packed at its
// top.
void FinishSettingsPage(SettingsPageFrame& frame) {
    for (QBoxLayout* c : frame.columns)
        c->addStretch(1);
}

// Searches every descendant of root, not only direct children; a null root gives null.
QWidget* FindIn(QWidget* root, const char* name) {
    return root ? root->findChild<QWidget*>(QString::fromLatin1(name)) : nullptr;
}

// Gives -1 for a null list, for no current item, and for a current item that is not selected.
int SelectedRowOf(QTreeWidget* list) {
    if (!list)
        return -1;
    QTreeWidgetItem* item = list->currentItem();
    return item && item->isSelected() ? list->indexOfTopLevelItem(item) : -1;
}

PageDeviceControls& ThePageDeviceControls() {
    static PageDeviceControls controls;
    return controls;
}
KAVIO_PROGRAM_STATE(controls, ThePageDeviceControls() = PageDeviceControls{});

// Does nothing without the cash-desk setup service. Otherwise it copies the page's device control
// pointers one by one into a DeviceControls and lets the service set their states.
void DeviceBoxesClicked() {
    CashdeskSetup* cash = CashdeskSetupService();
    if (!cash)
        return;
    const PageDeviceControls& k = ThePageDeviceControls();
    DeviceControls c;
    c.Check_IspFisReg = k.Check_IspFisReg;
    c.Check_RazrIgnorFisReg = k.Check_RazrIgnorFisReg;
    c.Button_NastrDriver = k.Button_NastrDriver;
    c.Radio_VibFisReg0 = k.Radio_VibFisReg0;
    c.Radio_VibFisReg1 = k.Radio_VibFisReg1;
    c.CheckBox_PechFisRegKasir = k.CheckBox_PechFisRegKasir;
    c.Check_IgnorFisReg = k.Check_IgnorFisReg;
    c.Password_IgnorFisReg = k.Password_IgnorFisReg;
    c.Password_IgnorFisReg2 = k.Password_IgnorFisReg2;
    c.Check_IspDispPok = k.Check_IspDispPok;
    c.Radio_VibDispPok0 = k.Radio_VibDispPok0;
    c.Radio_VibDispPok1 = k.Radio_VibDispPok1;
    c.Button_NastrDriverDP = k.Button_NastrDriverDP;
    cash->deviceBoxesClicked(c);
}

// The edit is held by a QPointer, so a click after the edit is destroyed does nothing.
void ConnectTemplateChooser(QAbstractButton* button, QLineEdit* edit) {
    OnClicked(button, button, [box = QPointer<QLineEdit>(edit)] {
        CashdeskSetup* cash = CashdeskSetupService();
        if (cash && box)
            cash->chooseTemplateFile(QStringLiteral("Открыть шаблон"), box);
    });
}

namespace {
// The box layout at any depth below `layout` that holds `widget` itself.
QBoxLayout* BoxHolding(QLayout* layout, QWidget* widget) {
    // Depth first: the first box layout that holds the widget directly wins.
    if (!layout)
        return nullptr;
    auto* box = qobject_cast<QBoxLayout*>(layout);
    if (box && box->indexOf(widget) >= 0)
        return box;
    for (int i = 0; i < layout->count(); ++i)
        if (QBoxLayout* inner = BoxHolding(layout->itemAt(i)->layout(), widget))
            return inner;
    return nullptr;
}
} // namespace

// The tooltip is always set. The label is created only on the first call, and only if the button
// sits in a box layout below its parent. It is inserted right after the button and named after it
// with "_Name". Because it is kept as a QPointer property, a label that was destroyed is made
// again on the next call.
void ShowChosenPrinter(QWidget* button, const QString& printer) {
    if (!button)
        return;
    button->setToolTip(printer);
    // The label is made once and kept by the button.
    static constexpr char kLabel[] = "kavioPrinterLabel";
    QPointer<QLabel> label = button->property(kLabel).value<QPointer<QLabel>>();
    QWidget* parent = button->parentWidget();
    if (!label && parent) {
        if (QBoxLayout* row = BoxHolding(parent->layout(), button)) {
            label = new QLabel(parent);
            label->setObjectName(button->objectName() + QStringLiteral("_Name"));
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
            row->insertWidget(row->indexOf(button) + 1, label);
            button->setProperty(kLabel, QVariant::fromValue(label));
        }
    }
    if (label)
        label->setText(printer);
}

// Does nothing until the settings page has a root. Each rule recomputes enabled states from the
// current ticks, so it can run after any click.
void HallBoxesClicked() {
    if (!TheSettingsPageState().root)
        return;
    const HallPageControls& h = ThePageControls().hall;
    const KitchenPageControls& k = ThePageControls().kitchen;
    // The names under the dish pictures only with the pictures.
    EnableAll({h.CheckBox_IspFotoBl_Naim}, IsTicked(h.CheckBox_IspFotoBl));
    // The kitchen's font buttons only without the default font.
    EnableAll({k.Button_ShrKuhZ, k.Button_ShrKuh}, !IsTicked(k.Check_IspFontUmoltK));
    // The notes column with the changes column, its colours with both.
    const bool changes = IsTicked(k.CheckBox_KolonIzm);
    EnableAll({k.CheckBox_BPrimK}, changes);
    // The three colour buttons need both boxes ticked; unticking the changes column disables them
    // even if the notes box stays ticked.
    EnableAll({k.ColorButton_IPrimKP, k.ColorButton_IPrimKV, k.ColorButton_IzmenK},
              changes && IsTicked(k.CheckBox_BPrimK));
    EnableAll({k.RadioBox_KolonPorc1, k.RadioBox_KolonPorc2}, IsTicked(k.CheckBox_KolonPorc));
}

// Only the pointer is captured, so `component` must stay valid for as long as the button can be
// clicked.
void ConnectDesignerButton(QAbstractButton* button, const char* component) {
    OnClicked(button, button, [component] {
        if (CashdeskSetup* cash = CashdeskSetupService())
            cash->openTemplateDesigner(QString::fromLatin1(component));
    });
}

// Buttons are checked before group boxes; a missing control or one of any other kind counts as not
// ticked.
bool TickedIn(QWidget* root, const char* name) {
    QWidget* w = FindIn(root, name);
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->isChecked();
    if (auto* g = qobject_cast<QGroupBox*>(w))
        return g->isChecked();
    return false;
}

// A missing control, or one that is neither a button nor a group box, is left alone without error.
void SetTickedIn(QWidget* root, const char* name, bool on) {
    QWidget* w = FindIn(root, name);
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setChecked(on);
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        g->setChecked(on);
}

namespace {
// Parented to the spin box, so it is deleted with it. It consumes left-button releases on the
// watched object only while the screen keyboard is in use and the box is enabled; all other events
// pass through.
class KeypadClickFilter : public QObject {
public:
    KeypadClickFilter(QAbstractSpinBox* box, QObject* watched) : QObject(box), box_(box), watched_(watched) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == watched_ && event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && ScreenKeyboardInUse() &&
            box_->isEnabled()) {
            EditNumberWithKeypad(box_);
            return true;
        }
        return false;
    }

private:
    QAbstractSpinBox* box_;
    QObject* watched_;
};
} // namespace

// The keypad works through the shared exchange: mode "o" for a real spin and "k" for a whole one,
// with the current value passed in and read back. The guard covers a box destroyed while the
// keypad is open. Cancelled and negative results are dropped. A whole spin truncates toward zero,
// so 7.9 becomes 7.
void EditNumberWithKeypad(QAbstractSpinBox* box) {
    if (!box || !ScreenKeyboardInUse())
        return;
    QPointer<QAbstractSpinBox> guard = box;
    auto* whole = qobject_cast<QSpinBox*>(box);
    auto* real = qobject_cast<QDoubleSpinBox*>(box);
    TheDialogExchange().KeypadMode = real ? QStringLiteral("o") : QStringLiteral("k");
    TheDialogExchange().DialogValue = whole ? whole->value() : real ? real->value() : 0;
    ShowNumericKeypad();
    if (!TheDialogExchange().DialogOk || !guard || TheDialogExchange().DialogValue < 0)
        return;
    if (whole)
        whole->setValue(int(std::trunc(TheDialogExchange().DialogValue)));
    if (real)
        real->setValue(TheDialogExchange().DialogValue);
}

// The filter goes on the spin box's inner line edit when there is one, since that is where the
// clicks land; otherwise it goes on the box itself.
void AttachKeypad(QAbstractSpinBox* box) {
    if (!box)
        return;
    QObject* target = box->findChild<QLineEdit*>();
    if (!target)
        target = box;
    target->installEventFilter(new KeypadClickFilter(box, target));
}
