#pragma once
// The delivery dialog (TAForm15, "Данные клиента для Доставки"): the
// customer's phone (with the look-up of a known customer), name and address,
// the delivery way and a note. Out: DialogOk, DostTel, DostFIO, DostAdr and
// CurDost (see ApplyDeliveryEntry).
#include <QDialog>

class QLineEdit;
class QPushButton;

class TAForm15 : public QDialog {
    Q_OBJECT
public:
    explicit TAForm15(QWidget* parent = nullptr);

    QLineEdit* Edit_Tel = nullptr;
    QPushButton* Button_Nal = nullptr; // look up the customer by the phone
    QLineEdit* Edit_FIO = nullptr;
    QLineEdit* Edit_Adr = nullptr;
    QLineEdit* Edit_SpDost = nullptr;
    QLineEdit* Edit_Prim = nullptr;
    QPushButton* Button_OK = nullptr;
    QPushButton* Button_Cansel = nullptr;

    void Button_NalClick();
    void Button_OKClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;
};

// Shows the dialog modally; answers DialogOk.
bool ShowDeliveryDialog();
