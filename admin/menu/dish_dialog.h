#pragma once
// The dish dialog (form class TAForm4): name, portion, unit, price, role and
// cook station, stop-list remainder, discounts, mandatory modifier, barcode or
// tag code and the picture of the dish CurBl. In: CurBl and the menu editor's
// CurBlOrig (nullptr for a new dish). Out: DialogOk and the edited CurBl.
#include "core/model/records.h"

#include <QDialog>
#include <memory>

class CardReader;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTimer;

class TAForm4 : public QDialog {
    Q_OBJECT
public:
    explicit TAForm4(QWidget* parent = nullptr);
    ~TAForm4() override;

    QLabel* Label10 = nullptr; // name
    QLineEdit* Edit1 = nullptr;
    QLabel* Label2 = nullptr; // portion
    QLineEdit* Edit2 = nullptr;
    QLabel* Label5 = nullptr; // unit
    QComboBox* ComboBox5 = nullptr;
    QLabel* Label3 = nullptr; // price
    QLineEdit* CurrencyEdit = nullptr;
    QLabel* Label4 = nullptr; // role
    QComboBox* ComboBox12 = nullptr;
    QComboBox* ComboBoxExKuh = nullptr; // cook station
    QCheckBox* CheckBox_KolSL = nullptr;
    QSpinBox* SpinEdit_KolSL = nullptr;
    QCheckBox* CheckBox_NotSkid = nullptr;
    QLabel* Label_PostSkid = nullptr;
    QSpinBox* SpinEdit_PostSkid = nullptr;
    QCheckBox* Check_ObzModif = nullptr;
    QLabel* Label_Strih = nullptr;
    QLineEdit* Edit_Strih = nullptr;
    QLabel* Image1 = nullptr;        // the picture
    QLabel* Image_NotFoto = nullptr; // its placeholder
    QLabel* Image_Flag = nullptr;    // the menu language's flag
    QPushButton* Button_Foto = nullptr;
    QPushButton* Button_UdalFoto = nullptr;
    QPushButton* Button_OK = nullptr;
    QPushButton* Button_Cansel = nullptr;
    QTimer* TimerRFID = nullptr;

    void ButtonOKClick();
    void ButtonFotoClick();
    void ButtonUdalFotoClick();
    void TimerRFIDTimer();
    void CheckBoxKolSLClick();
    void ComboBox12Change();
    // A click on the price box in touch-screen mode with the on-screen
    // keyboard: the numeric keypad with the box's value.
    void CurrencyEditClick();
    // A double click on the picture: the picture viewer on the dish's picture.
    void Image1DblClick();
    // Whether the picture or the placeholder is shown.
    bool pictureShown() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPicture();
    void showPictureImage(const QImage& image);
    void showLanguageFlag();
    std::unique_ptr<CardReader> reader_;
    bool closed_ = false;
    // "Удалить изображение" in network mode: the stored pictures (and the
    // cached files of that name) go when the dialog is confirmed.
    bool picturesRemoved_ = false;
    // The price as the box showed it at first (rounded by the rounding mode):
    // a box left so keeps the dish's own price.
    QString shownPrice_;
    // Likewise the stop-list remainder, shown in whole portions.
    int shownRemainder_ = 0;
    QString removedPicture_;
};

// Creates the dialog, shows it modally through the dialog service, frees it.
void ShowDishDialog();

// The dish dialog as the hall's dialog for an item off the menu (installed
// by the program at start, app/work_areas.cpp).
class FreeItemDialog;
FreeItemDialog& TheFreeItemDishDialog();
