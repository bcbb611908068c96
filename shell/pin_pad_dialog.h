#pragma once
// The PIN pad (TAForm8): passwords typed on a touch screen. The box starts
// with DialogText2; ENTER returns its digits in PinCode, CANCEL an empty one.
#include <QDialog>
#include <QList>

class QLineEdit;
class QPushButton;

class TAForm8 : public QDialog {
    Q_OBJECT
public:
    explicit TAForm8(QWidget* parent = nullptr);

    QLineEdit* EditVCh = nullptr;         // the password box, round marks
    QList<QPushButton*> digitButtons;     // "0".."9", index = digit
    QPushButton* Button_Enter = nullptr;  // "ENTER"
    QPushButton* Button_Cancel = nullptr; // "CANCEL"

    void accept() override; // ENTER
    void reject() override; // CANCEL, Escape

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void digit(int d);
    bool replace_ = true;
};

// Shows the PIN pad modally. In: DialogText2. Out: PinCode (digits only;
// empty after CANCEL). True when the pad closed with ENTER.
bool ShowPinPad();
