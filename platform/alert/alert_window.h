#pragma once
// The non-modal pop-up window of the main window that shows short messages
// in simple rich text: messages between workstations, kitchen messages and
// the note of the chosen table.
//
// A message is built with AlertMessage. Every text handed to it (a user's
// note, a row of the database, a UI line) is escaped; only the few tags the
// builder writes itself are markup, so a note holding "<" or "&" shows as it
// was typed and can never inject markup.
#include <QFrame>
#include <QSize>
#include <QString>
#include <QStringList>

class QLabel;
class QTimer;
class QToolButton;

class AlertMessage {
public:
    // Plain text, escaped; a carriage return or a line feed breaks the line.
    AlertMessage& text(const QString& plain);
    // The same in bold.
    AlertMessage& bold(const QString& plain);
    // A line break of the program's own markup.
    AlertMessage& br(int count = 1);
    // A horizontal rule of the program's own markup.
    AlertMessage& hr();

    const QString& html() const { return html_; }
    bool isEmpty() const { return html_.isEmpty(); }

    // The escaped form of one plain text (line breaks as <br>).
    static QString Escape(const QString& plain);

private:
    QString html_;
};

class AlertWindow : public QFrame {
    Q_OBJECT
public:
    explicit AlertWindow(QWidget* parent = nullptr);

    // The size both windows of the main window take: the larger of 500 and
    // a third of the screen width, and of 150 and a fifth of its height.
    static QSize DefaultSize(const QSize& screen);

    void addMessage(const AlertMessage& message);
    void clearMessages();
    int messageCount() const { return messages_.size(); }
    bool isEmpty() const { return messages_.isEmpty(); }
    // The markup of message i (tests and callers that read back).
    QString messageHtml(int i) const { return messages_.value(i); }
    int currentIndex() const { return current_; }

    // Shows the window at the bottom right of the screen without taking the
    // focus; with messages it shows the newest one.
    void showAlert();

    // How long a shown window stays before it hides itself; 0 keeps it.
    void setDisplayTime(int ms);
    int displayTime() const { return displayTime_; }

    // Whether the next close removes the messages. It is true at start and
    // again after every close; a caller that shows a message it wants kept
    // past one close sets it false first.
    void setClearOnClose(bool clear) { clearOnClose_ = clear; }
    bool clearOnClose() const { return clearOnClose_; }

    // Closes the window as its close button does.
    void closeAlert();

    // The label that shows the current message (tests).
    QLabel* textLabel() const { return label_; }

signals:
    void closed();

private:
    void showCurrent();
    void step(int delta);

    QStringList messages_;
    int current_ = -1;
    int displayTime_ = 0;
    bool clearOnClose_ = true;
    QLabel* label_ = nullptr;
    QLabel* counter_ = nullptr;
    QToolButton* prev_ = nullptr;
    QToolButton* next_ = nullptr;
    QTimer* hideTimer_ = nullptr;
};
