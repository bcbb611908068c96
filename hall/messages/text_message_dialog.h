#pragma once
// The text dialog of a message from the hall (TAForm30): the waiter types a
// short text for the kitchen or the accountant. In: the title (UI line 363 or
// 1004). Out: the text typed, when the dialog ends with the send button.
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TAForm30 : public QDialog {
    Q_OBJECT
public:
    // The longest text SOOB.TEXT holds.
    static constexpr int MaxTextLength = 1000;

    explicit TAForm30(const QString& title, QWidget* parent = nullptr);

    // The text as typed, blanks around it trimmed.
    QString messageText() const;

    QPlainTextEdit* Memo_Soob = nullptr;
    QLabel* Label_Ostatok = nullptr; // characters left
    QPushButton* Button_OK = nullptr;
    QPushButton* Button_Otmena = nullptr;

private:
    void textChanged();
};

// Shows the dialog modally (through the dialog service). True with a text
// that is not empty; false when cancelled or left empty.
bool AskMessageText(const QString& title, QString& text);
