#pragma once
// The removal dialog (TAForm10, "Удаление блюда"): why a dish leaves an order
// and whether it is written off. In: ListPrimUdalBl. Out: DialogOk (true on
// OK), DialogText (the reason), DialogId (the reason's ID, 0 for a new one),
// DialogValue2 (1 written off, 0 not).
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The reason whose upper-cased text equals the upper-cased `text`, or -1.
int FindRemovalReason(const QString& text);

class TAForm10 : public QDialog {
    Q_OBJECT
public:
    explicit TAForm10(QWidget* parent = nullptr);

    QLabel* Label10 = nullptr;
    QComboBox* ComboBox1 = nullptr;          // the reasons; a new one may be typed
    QRadioButton* RadioBox_Spis = nullptr;   // "Списано"
    QRadioButton* RadioBox_NeSpis = nullptr; // not written off (chosen at start)
    QPushButton* Button_OK = nullptr;
    QPushButton* Button_Cansel = nullptr;

    void Button_OKClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Shows the dialog modally; answers DialogOk.
bool ShowDishRemovalDialog();
