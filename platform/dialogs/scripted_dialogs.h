#pragma once
// The test double of the dialog service: records every request and answers
// from scripts. An unscripted message answers with its first button (Ok or
// Yes), an unscripted prompt is cancelled, an unscripted dialog is rejected
// and an unscripted wait lasts until its work ends.
#include "platform/dialogs/dialog_service.h"

#include <QList>
#include <deque>
#include <optional>
#include <functional>

class ScriptedDialogService : public DialogService {
public:
    ScriptedDialogService();           // installs itself
    ~ScriptedDialogService() override; // puts the real service back

    // What was asked for, in order.
    QList<MessageRequest> messages;
    QList<BeepKind> beeps;
    QStringList prompts; // captions of input and password prompts
    QStringList dialogs; // objectNames of the dialogs run

    // Scripts, used front first.
    std::deque<MsgAnswer> answers;
    std::deque<std::optional<QString>> inputs; // nullopt = cancel
    std::deque<QString> files;                 // open, save and folder choosers
    // Called with each dialog run; returns the result code. The handler may
    // fill the dialog's controls and click its buttons.
    std::deque<std::function<int(QDialog&)>> dialogHandlers;
    // The waits shown (objectNames), and handlers for them, used front
    // first: one may run the events and click the cancel button. An
    // unscripted wait lasts until the work closes it.
    QStringList waits;
    std::deque<std::function<int(QDialog&)>> waitHandlers;

    MsgAnswer message(const MessageRequest& request) override;
    void beep(BeepKind kind) override;
    bool inputQuery(const QString& caption, const QString& prompt, QString& value) override;
    bool passwordQuery(const QString& caption, const QString& prompt, QString& value) override;
    QString openFileName(const QString& caption, const QString& startDir, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& startDir, const QString& filter) override;
    QString directory(const QString& caption, const QString& startDir) override;
    int exec(QDialog& dialog) override;
    int wait(QDialog& dialog) override;

private:
    bool prompt(const QString& caption, QString& value);
    QString nextFile();
};
