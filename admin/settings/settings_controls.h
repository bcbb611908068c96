#pragma once
// The building blocks of the settings pages: the colour button (the one place
// where a stored colour meets a Qt colour) and small helpers that create a
// named control into a layout. Captions come from the caption pass; the text
// given here is what a control shows before it.
#include "core/base/types.h"

#include <QPointer>
#include <QPushButton>

#include <QBoxLayout>
#include <functional>
#include <initializer_list>
#include <vector>
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTreeWidget;
class QWidget;

// A button that shows and holds a stored colour (0x00BBGGRR). A click opens
// the colour dialog through the dialog service; OK takes its colour.
class ColorButton : public QPushButton {
    Q_OBJECT
public:
    explicit ColorButton(QWidget* parent = nullptr);
    TColor color() const { return color_; }
    void setColor(TColor color);
    // The colour dialog preset to the colour; true when a colour was chosen.
    bool chooseColor();

signals:
    void colorChosen();

private:
    TColor color_ = 0;
};

// Named controls, each added to `into` (nullptr: not laid out).
QCheckBox* AddCheck(QBoxLayout* into, const char* name, const QString& text = {});
QRadioButton* AddRadio(QBoxLayout* into, const char* name, const QString& text = {});
QSpinBox* AddSpin(QBoxLayout* into, const char* name);
QDoubleSpinBox* AddRealSpin(QBoxLayout* into, const char* name);
QLineEdit* AddEdit(QBoxLayout* into, const char* name);
QLabel* AddLabel(QBoxLayout* into, const char* name, const QString& text = {});
QPushButton* AddButton(QBoxLayout* into, const char* name, const QString& text = {});
ColorButton* AddColor(QBoxLayout* into, const char* name, const QString& text = {});
QComboBox* AddCombo(QBoxLayout* into, const char* name);
// A group box (frame with a title); `checkable` makes it a check panel whose
// tick enables what it holds. Its layout is a QVBoxLayout.
QGroupBox* AddGroup(QBoxLayout* into, const char* name, const QString& title = {}, bool checkable = false);
// A row inside a column: label, control and unit side by side.
QBoxLayout* AddRow(QBoxLayout* into);
// A row of a label and a spin box after it; the row, for more controls.
QBoxLayout* AddLabeledSpin(QBoxLayout* into, const char* label, const char* spin);
// The layout of a group made by AddGroup.
QBoxLayout* Body(QGroupBox* group);

// A page of the settings: a scrolling area holding `columns` columns.
struct SettingsPageFrame {
    QWidget* page = nullptr;
    std::vector<QBoxLayout*> columns;
};
SettingsPageFrame MakeSettingsPage(QWidget* page, int columns);
// Ends every column with a stretch.
void FinishSettingsPage(SettingsPageFrame& frame);

// The first widget named `name` below root (nullptr when none).
QWidget* FindIn(QWidget* root, const char* name);
// The row of the list's selected entry (-1 with none or no list).
int SelectedRowOf(QTreeWidget* list);
// The tick of a check box, radio or check panel named `name` (false when none).
bool TickedIn(QWidget* root, const char* name);
void SetTickedIn(QWidget* root, const char* name, bool on);
// The cash desk's device controls on the pages, as the last builds of the
// pages made them (the Check page the register's, the Bartender / Waiter page
// the display's, the Administrator page the ignore box and its passwords).
struct PageDeviceControls {
    QPointer<QAbstractButton> Check_IspFisReg;
    QPointer<QAbstractButton> Check_RazrIgnorFisReg;
    QPointer<QWidget> Button_NastrDriver;
    QPointer<QWidget> Radio_VibFisReg0;
    QPointer<QWidget> Radio_VibFisReg1;
    QPointer<QWidget> CheckBox_PechFisRegKasir;
    QPointer<QWidget> Check_IgnorFisReg;
    QPointer<QWidget> Password_IgnorFisReg;
    QPointer<QWidget> Password_IgnorFisReg2;
    QPointer<QAbstractButton> Check_IspDispPok;
    QPointer<QWidget> Radio_VibDispPok0;
    QPointer<QWidget> Radio_VibDispPok1;
    QPointer<QWidget> Button_NastrDriverDP;
};
PageDeviceControls& ThePageDeviceControls();
// The cash desk's devices: their controls enabled by their use boxes.
// Nothing without the cash desk's service.
void DeviceBoxesClicked();
// The printer chosen with a printer button, shown on the page: in a label
// beside the button (made once, named after the button with "_Name") and in
// the button's tooltip.
void ShowChosenPrinter(QWidget* button, const QString& printer);

// The hall's rules for its boxes on the pages: the picture list, the
// kitchen font and the kitchen columns.
void HallBoxesClicked();
// The template designer on report component `component`.
void ConnectDesignerButton(QAbstractButton* button, const char* component);
// The file button of a template edit: the cash desk's chooser, which keeps
// templates in the program folder and says when a file is elsewhere.
void ConnectTemplateChooser(QAbstractButton* button, QLineEdit* edit);

class QAbstractSpinBox;
// On a touch screen (IspSensor and EkranKL on) a tap into a number box opens
// the numeric keypad with the box's value; OK puts the typed number into the
// box (within its bounds, cut to a whole number for a whole-number box).
void EditNumberWithKeypad(QAbstractSpinBox* box);
void AttachKeypad(QAbstractSpinBox* box);
