#pragma once
// The numeric keypad (TAForm7): quantities, discounts, table numbers, service
// charges and cash amounts typed on a touch screen. It reads KeypadMode and
// DialogValue and returns DialogOk and DialogValue (see ShowNumericKeypad).
#include <QDialog>
#include <QList>

class QLineEdit;
class QPushButton;

class TAForm7 : public QDialog {
    Q_OBJECT
public:
    explicit TAForm7(QWidget* parent = nullptr);

    QLineEdit* EditVCh = nullptr;     // the display, read-only
    QList<QPushButton*> digitButtons; // "0".."9", index = digit
    QPushButton* Button_Point = nullptr;
    QPushButton* Button_Plus1 = nullptr;
    QPushButton* Button_Minus1 = nullptr;
    QPushButton* Button_Plus10 = nullptr;
    QPushButton* Button_Minus10 = nullptr;
    QPushButton* Button_Plus = nullptr;
    QPushButton* Button_Minus = nullptr;
    QPushButton* Button_Del = nullptr;
    QPushButton* Button_OK = nullptr;

    enum class PendingOp { None, Add, Subtract };
    bool replaceFlag() const { return replace_; }
    PendingOp pending() const { return pending_; }

    // OK: stores the result and closes.
    void accept() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override; // Escape and the close button do nothing

private:
    QPushButton* makeButton(const QString& text, const char* name);
    void digit(int d);
    void point();
    void step(double delta);
    void operation(PendingOp op);
    void deleteLast();
    void deleteKey();
    // True when `shown` on the display keeps the result within the mode's
    // bound (kTypedAmountLimit, kTypedQuantityLimit).
    bool withinLimit(const QString& shown) const;
    void refuseKey();

    QString mode_;
    bool replace_ = true;
    PendingOp pending_ = PendingOp::None;
};

// Shows the keypad modally. In: KeypadMode, DialogValue. Out: DialogOk (true
// when closed with OK) and DialogValue (-1, or -10 in mode "t", when the
// display held no number).
void ShowNumericKeypad();
