#pragma once
// The card dialog (TAForm12, VvodDK): reads a card code typed on the
// keyboard, typed by a scanner or read by the card reader, and identifies a
// discount-card holder (card mode, DialogMode other than 0) or a staff member
// (staff mode, DialogMode 0). In: DialogMode, PinCode (a code to start with).
// Out (card mode): PinCode, DialogId, DialogValue2 (discount), DialogValue
// (advance), DialogText (holder name), DialogFoto; (staff mode): PinCode,
// DialogIndex (staff ID), DialogText and DialogWorker (name), DialogFoto.
// DialogOpen is true while it is open.
#include <QDialog>
#include <QImage>
#include <memory>

class CardReader;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// What the last look-up of the dialog found (the exchange values cannot tell
// a holder with no discount from an unknown code).
struct CardLookupResult {
    bool found = false;
    bool staff = false;
    bool failed = false; // the database did not answer (already told)
};
const CardLookupResult& LastCardLookup();

// The reader library the dialog loads (tests point it at a stand-in);
// empty: the reader library of the program folder.
void SetCardDialogReaderLibrary(const QString& path);

// The reader's poll and the seconds of the staff mode's close.
inline constexpr int kCardReaderPollMs = 700;
inline constexpr int kStaffCloseMs = 1000;

class TAForm12 : public QDialog {
    Q_OBJECT
public:
    explicit TAForm12(QWidget* parent = nullptr);
    ~TAForm12() override;

    bool staffMode() const { return staff_; }

    QLabel* Label_KodDK = nullptr;
    QLineEdit* PasswordEdit_KodDK = nullptr;
    QLabel* Label_FIO = nullptr;
    QLineEdit* Edit_FIO = nullptr;
    QLabel* Label_Adres = nullptr;
    QLineEdit* Edit_Adres = nullptr;
    QLabel* Label_Tel = nullptr;
    QLineEdit* Edit_Tel = nullptr;
    QLabel* Label_Skidka = nullptr;
    QLineEdit* Edit_Skidka = nullptr;
    QLabel* Label_Avans = nullptr;
    QLineEdit* Edit_Avans = nullptr;
    QLabel* Image_Foto = nullptr;      // the holder's or member's picture
    QLabel* Image_NotFoto_B = nullptr; // the placeholder when there is none
    QPushButton* Button_OK = nullptr;
    QPushButton* Button_Cansel = nullptr;
    QTimer* TimerRFID = nullptr; // 700 ms: the card reader
    QTimer* Timer1 = nullptr;    // closes the dialog
    QTimer* Timer2 = nullptr;    // 1 s: the countdown in the caption

    // The steps of the dialog (the handlers of its controls and timers).
    void FormShow();
    void TimerRFIDTimer();
    void PasswordEdit_KodDKChange();
    void Enter_DK();
    void Button_OKClick();
    void Button_CanselClick();
    void Timer1Timer();
    void Timer2Timer();
    void Image_FotoDblClick();

    int secondsLeft() const { return seconds_; }
    bool readerBound() const;
    const QImage& picture() const { return picture_; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPicture(const QImage& image);
    void lookUpCard(const QString& code);
    void lookUpStaff(const QString& code);

    bool staff_ = false;
    bool shownOnce_ = false;
    bool closed_ = false;
    // An automatic look-up while the code is typed could not reach the
    // database: the next keystrokes do not ask again (each would wait and
    // tell the same), until OK or a card from the reader asks again.
    bool autoLookupFailed_ = false;
    int seconds_ = 0;
    QString startCaption_;
    QImage picture_;
    std::unique_ptr<CardReader> reader_;
};

// Creates the dialog, shows it modally, frees it.
void ShowDiscountCardDialog();

// The hall's side of the shell's staff-card service (installed by the
// program, app/work_areas.cpp).
class StaffCardDialog;
StaffCardDialog& TheStaffCardDialog();
