#pragma once
// The payment dialog (TAForm14): the amount due split into a cash part and a
// cashless part, the change, the customer's phone or e-mail for the fiscal
// receipt and the fiscal tick. It reads OplSumma and returns DialogOk,
// OplNalich, OplSdacha, PechFiskal and ChekKontakt; with the terminal in use
// the cashless part is authorised before the payment is confirmed.
#include <QDialog>

#include <functional>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TAForm14 : public QDialog {
    Q_OBJECT
public:
    explicit TAForm14(QWidget* parent = nullptr);

    QLineEdit* Edit_Summa = nullptr;
    QLabel* Label_Nal = nullptr;
    QLineEdit* Edit_Nal = nullptr;
    QLabel* Label_Elektr = nullptr;
    QLineEdit* Edit_Elektr = nullptr;
    QLabel* Label_Sdach = nullptr;
    QLineEdit* Edit_Sdach = nullptr;
    QLabel* Label_TelEmail = nullptr;
    QLineEdit* Edit_TelEmail = nullptr;
    QCheckBox* Check_PechFisReg = nullptr;
    QPushButton* Button_Nal = nullptr;
    QPushButton* Button_Elektr = nullptr;
    QPushButton* Button_Opl = nullptr;
    QAction* ActionEnter = nullptr;
    QAction* ActionF11 = nullptr;
    QAction* ActionF12 = nullptr;

    // The active amount field: 0 none, 1 cash, 2 cashless.
    int activeField() const { return active_; }

    void FormShow();
    void Button_NalClick();
    void Button_ElektrClick();
    void Edit_NalClick();
    void Edit_ElektrClick();
    void Edit_NalChange();
    void Edit_ElektrChange();
    void Button_OplClick();
    void Check_PechFisRegClick();

    // A refund (a return of goods): the dialog starts on the way the check
    // was paid (OplNalich the cash part, the rest cashless); `accepted`
    // decides on the split before the cashless part goes back through the
    // card terminal, as a refund, never as a sale.
    void setRefund(bool refund, std::function<bool()> accepted = {}) {
        refund_ = refund;
        refundAccepted_ = std::move(accepted);
    }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fieldClicked(QLineEdit* field, int which);
    void amountChanged(QLineEdit* changed, QLineEdit* other, int which);
    void paintFiscalTick();

    int active_ = 0;
    bool shown_ = false;
    bool refund_ = false;
    std::function<bool()> refundAccepted_;
};

// Creates the dialog, runs it through the dialog service and frees it.
void ShowPaymentDialog();
// The same for a refund of returned goods (TAForm14::setRefund).
void ShowRefundPaymentDialog(std::function<bool()> accepted = {});

// Whether the split pays the amount due exactly: cash - change + cashless
// equals it within half a kopeck, and the cashless part alone is not above it.
bool PaymentSplitMatches(double due, double cash, double change, double cashless);
