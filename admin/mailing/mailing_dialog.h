#pragma once
// The mailing dialog (form class TAForm17, "Рассылка"), opened from the
// discount-card page. In: DialogMode (0 the birthday greetings, 5 the news).
// Out: DialogOk (true after the greeting texts were saved).
// Greetings: the two texts are edited and saved (RassilTekstDR,
// RassilTekstDR7; in network mode RASSIL rows 1 and 2). News: the text
// (RassilTekst, at least 50 characters) goes to every holder it is due for,
// one mail a minute on Timer1, with the gauge of the part sent; each holder
// mailed gets today as its mailing day, and the data file is written.
#include <QDialog>

class QKeyEvent;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

class TAForm17 : public QDialog {
    Q_OBJECT
public:
    explicit TAForm17(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLabel* Label2 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    QPushButton* Button_OK = nullptr;
    QPushButton* Button_Cansel = nullptr;
    QProgressBar* Gauge1 = nullptr;
    QProgressBar* AnimateGauge1 = nullptr;
    QTimer* Timer1 = nullptr; // one mail a minute
    QTimer* AnimateTimer = nullptr;

    // Whether a caption line was too long (the dialog is then not shown).
    bool captionsFailed() const { return captionsFailed_; }
    // The holders the news is due for when the sending started.
    int dueCount() const { return due_; }

    void Button_OKClick();
    void Button_CanselClick();
    void Timer1Timer();

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void startNews();
    bool news_ = false;
    bool captionsFailed_ = false;
    int due_ = 0;
    int sent_ = 0;
};

// Creates the dialog, shows it modally through the dialog service and frees it.
void ShowMailingDialog(QWidget* parent = nullptr);
