#pragma once
// The cash-day close dialog (TAForm13, "Закрытие Кассы"): the worker who
// closes, the cash date and the shift. In: DialogMode (the proposed cash
// date, a whole day number). Out: DialogOk, DialogText2 (the worker,
// trimmed), DialogMode (the cash date), DialogValue2 (the shift 1 to 4).
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Why a cash date and shift cannot be closed: 509 (already closed), 510 (an
// earlier date than a close that exists), 0 when it can.
int DayCloseDateRefusal(qint32 kasDen, qint32 smena);

class TAForm13 : public QDialog {
    Q_OBJECT
public:
    explicit TAForm13(QWidget* parent = nullptr);

    QLabel* Label10 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* DateEditZD = nullptr;
    QComboBox* Combo_Smena = nullptr;
    QPushButton* Button_OK = nullptr;
    QPushButton* Button_Cansel = nullptr;

    void Button_OKClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Shows the dialog modally.
void ShowCloseDayDialog();
