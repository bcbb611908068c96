#pragma once
// The returns dialog (TAForm51, "Возврат блюд"): the cashier types the check
// number (and date), sees the check and its lines, lowers the quantities to
// what comes back and registers the return. In hall mode the checks of the
// current shift are in ListKasPeriod already; in cash-desk mode the dialog
// searches the earlier shifts. Out: DialogOk (a return was registered).
#include <QDialog>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;

class TAForm51 : public QDialog {
    Q_OBJECT
public:
    explicit TAForm51(bool hallMode, QWidget* parent = nullptr);

    QLabel* Label_NChek = nullptr;
    QLineEdit* Edit_NChek = nullptr;
    QLineEdit* DateEdit_TDChek = nullptr;
    QPushButton* Button_PokZakaz = nullptr;
    QLabel* Label_DatV = nullptr;
    QLabel* Label_NStol = nullptr;
    QLabel* Label_NStolV = nullptr;
    QLabel* Label_Naim_OB = nullptr;
    QLabel* Label_Naim_OBV = nullptr;
    QLabel* Label_Skidka = nullptr;
    QLabel* Label_SkidkaV = nullptr;
    QLabel* Label_Kod = nullptr;
    QLabel* Label_KodV = nullptr;
    QLabel* Label_Obsluz = nullptr;
    QLabel* Label_ObsluzV = nullptr;
    QLabel* Label_Sum_Itg = nullptr;
    QLabel* Label_Sum_ItgV = nullptr;
    QLabel* Label_Nalich = nullptr;
    QLabel* Label_NalichV = nullptr;
    QLabel* Label_ID_Dost = nullptr;
    QLabel* Label_ID_DostV = nullptr;
    QLabel* Label_SumVozv = nullptr;
    QLabel* Label_SumVozvV = nullptr;
    QLabel* Label_Predupr = nullptr;
    QTreeWidget* ListView_Tov = nullptr;
    QMenu* PopupMenu_Tov = nullptr;
    QAction* KorKolVTM = nullptr;
    QAction* UdalKolVTM = nullptr;
    QPushButton* Button_OformVozv = nullptr;

    void Button_PokZakazClick();
    void KorKolVTMClick();
    void UdalKolVTMClick();
    void Button_OformVozvClick();
    // The rows and the refund sum again.
    void refreshLines();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void showCheck();
    bool hallMode_ = false;
};
