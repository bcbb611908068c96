#pragma once
// The dish-type dialog (form class TAForm5): the name and the icon of a type.
// In: DialogText (name, also the caption), DialogMode (icon), DialogIndex (the
// type being changed, -1 for a new one). Out: DialogOk, DialogText, DialogMode.
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPixmap;
class QPushButton;

// The number of type icons.
inline constexpr int kDishTypeIconCount = 43;
// Icon i of the type icons (0..42): a coloured tile with its number.
QPixmap DishTypeIcon(int index);

class TAForm5 : public QDialog {
    Q_OBJECT
public:
    explicit TAForm5(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* ComboBoxEx1 = nullptr;
    QPushButton* Button_OK = nullptr;
    QPushButton* Button_Cansel = nullptr;

    // The OK button: the name's checks; on success the dialog accepts.
    void ButtonOKClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Creates the dialog, shows it modally through the dialog service, frees it.
void ShowDishTypeDialog();
