#pragma once
// Every message box, prompt, file chooser and modal dialog of the program goes
// through this service. Production shows real windows; tests install a
// scripted service (scripted_dialogs.h), so nothing modal blocks a test.
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QWidget;

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No, Closed };
enum class BeepKind { Default, Information, Warning, Error, Question, Click };

// One message box as it is asked for.
struct MessageRequest {
    QString caption;
    QString text;
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
    int imageIndex = -1; // picture of the program's image list, -1 none
    bool plain = false;  // the plain system box, without the program's look
};

class DialogService {
public:
    virtual ~DialogService() = default;

    // A message box; the answer of the button pressed, Closed for the close button.
    virtual MsgAnswer message(const MessageRequest& request) = 0;
    virtual void beep(BeepKind kind) = 0;

    // One-line text prompt; false when cancelled. `value` holds the start text
    // and receives the typed one.
    virtual bool inputQuery(const QString& caption, const QString& prompt, QString& value) = 0;
    // Password prompt (typed characters hidden).
    virtual bool passwordQuery(const QString& caption, const QString& prompt, QString& value) = 0;

    // File and folder choosers; an empty result means cancelled.
    virtual QString openFileName(const QString& caption, const QString& startDir, const QString& filter) = 0;
    virtual QString saveFileName(const QString& caption, const QString& startDir, const QString& filter) = 0;
    virtual QString directory(const QString& caption, const QString& startDir) = 0;

    // Runs a modal dialog of the program and returns its result code
    // (QDialog::Accepted or QDialog::Rejected).
    virtual int exec(QDialog& dialog) = 0;
    // Runs a modal wait for work that goes on elsewhere: the work closes the
    // dialog (QDialog::Accepted) when it ends, the dialog's cancel button
    // rejects it. Returns the result code.
    virtual int wait(QDialog& dialog) { return exec(dialog); }

    // Texts of the service's own buttons ("OK", "Отмена", ...), set by the
    // UI language.
    void setButtonTexts(const QStringList& texts) { buttonTexts_ = texts; }
    const QStringList& buttonTexts() const { return buttonTexts_; }

private:
    QStringList buttonTexts_;
};

// The service in force. Never null: the real one by default.
// The program's own window for dialogs to open over: the active window, or
// the first shown main window; nullptr when there is none.
QWidget* ProgramWindow();

DialogService& Dialogs();
// Installs a service (tests); nullptr puts the real one back. Not owned.
void SetDialogService(DialogService* service);

// The service that shows real Qt windows.
class QtDialogService : public DialogService {
public:
    MsgAnswer message(const MessageRequest& request) override;
    void beep(BeepKind kind) override;
    bool inputQuery(const QString& caption, const QString& prompt, QString& value) override;
    bool passwordQuery(const QString& caption, const QString& prompt, QString& value) override;
    QString openFileName(const QString& caption, const QString& startDir, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& startDir, const QString& filter) override;
    QString directory(const QString& caption, const QString& startDir) override;
    int exec(QDialog& dialog) override;

private:
    bool prompt(const QString& caption, const QString& label, QString& value, bool password);
};
