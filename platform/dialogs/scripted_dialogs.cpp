/*
 * Implements the scripted dialog service. Each request is appended to its record list first, then
 * answered from the front of its script queue, and an empty queue gives the default answer. Input
 * and password prompts share one queue, and the open, save and folder choosers share another.
 * While the service exists, Dialogs() returns it.
 */
#include "platform/dialogs/scripted_dialogs.h"

#include <QDialog>
#include <QEventLoop>

ScriptedDialogService::ScriptedDialogService() { SetDialogService(this); }
ScriptedDialogService::~ScriptedDialogService() { SetDialogService(nullptr); }

MsgAnswer ScriptedDialogService::message(const MessageRequest& request) {
    messages.append(request);
    if (!answers.empty()) {
        const MsgAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    switch (request.buttons) {
    case MsgButtons::Ok:
    case MsgButtons::OkCancel: return MsgAnswer::Ok;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel: return MsgAnswer::Yes;
    }
    // Reached only for a buttons value outside the four listed.
    return MsgAnswer::Ok;
}

void ScriptedDialogService::beep(BeepKind kind) { beeps.append(kind); }

bool ScriptedDialogService::prompt(const QString& caption, QString& value) {
    prompts.append(caption);
    if (inputs.empty())
        return false;
    const std::optional<QString> next = inputs.front();
    inputs.pop_front();
    // A nullopt entry cancels that prompt, and on any cancel value keeps its start text.
    if (!next)
        return false;
    value = *next;
    return true;
}

bool ScriptedDialogService::inputQuery(const QString& caption, const QString&, QString& value) {
    return prompt(caption, value);
}

bool ScriptedDialogService::passwordQuery(const QString& caption, const QString&, QString& value) {
    return prompt(caption, value);
}

QString ScriptedDialogService::nextFile() {
    if (files.empty())
        return {};
    QString f = files.front();
    files.pop_front();
    return f;
}

QString ScriptedDialogService::openFileName(const QString&, const QString&, const QString&) { return nextFile(); }
QString ScriptedDialogService::saveFileName(const QString&, const QString&, const QString&) { return nextFile(); }
QString ScriptedDialogService::directory(const QString&, const QString&) { return nextFile(); }

int ScriptedDialogService::wait(QDialog& dialog) {
    waits.append(dialog.objectName());
    if (!waitHandlers.empty()) {
        auto handler = std::move(waitHandlers.front());
        waitHandlers.pop_front();
        return handler(dialog);
    }
    // Without a handler, the wait runs a local event loop until the dialog emits finished, then
    // answers the result that the work set.
    QEventLoop loop;
    QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    loop.exec();
    return dialog.result();
}

int ScriptedDialogService::exec(QDialog& dialog) {
    dialogs.append(dialog.objectName());
    if (dialogHandlers.empty())
        return QDialog::Rejected;
    // The handler is taken off the queue before it runs, so a dialog it opens in turn gets the
    // next handler. Its result is also set on the dialog, so code that reads dialog.result() sees
    // it.
    auto handler = std::move(dialogHandlers.front());
    dialogHandlers.pop_front();
    const int result = handler(dialog);
    dialog.setResult(result);
    return result;
}
