/*
 * Routes the program's dialogs through one replaceable service and implements the Qt one.
 * Dialogs() returns the service installed by SetDialogService, or else a function-local
 * QtDialogService. The Qt service opens every box, prompt and chooser over ProgramWindow(). It
 * takes its button captions from buttonTexts(), with built-in fallbacks, and maps the button
 * pressed back to a MsgAnswer.
 */
#include "platform/dialogs/dialog_service.h"

#include "core/base/program_state.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>

namespace {
DialogService* g_service = nullptr;
KAVIO_PROGRAM_STATE_KEPT(g_service, "an installed service");

// The program's texts break their lines with a carriage return, as the
// message boxes of the original platform did; a Qt label breaks only at a
// line feed and shows a lone carriage return as a blank.
QString LineFeeds(QString text) {
    // Pairs are converted first, so "a\r\nb" becomes one break and not two. Then each lone
    // carriage return becomes a line feed: "a\r\nb\rc" gives "a\nb\nc".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QString buttonText(const DialogService& s, int index, const char* fallback) {
    const QStringList& t = s.buttonTexts();
    // An index past the end of the list, or an empty entry, falls back to the built-in caption, so
    // an empty buttonTexts() gives "OK", "Отмена", "Да" and "Нет".
    return index < t.size() && !t[index].isEmpty() ? t[index] : QString::fromUtf8(fallback);
}
} // namespace

QWidget* ProgramWindow() {
    if (QWidget* active = QApplication::activeWindow())
        return active;
    // Without an active window, the first visible top-level QMainWindow in the order of
    // topLevelWidgets() is taken.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<QMainWindow*>(w))
            return w;
    return nullptr;
}

DialogService& Dialogs() {
    static QtDialogService real;
    // The real service is built on the first call even while a test service is installed, and it
    // is used whenever g_service is null.
    return g_service ? *g_service : real;
}
KAVIO_PROGRAM_STATE_KEPT(real, "the program's own service object");

void SetDialogService(DialogService* service) { g_service = service; }

MsgAnswer QtDialogService::message(const MessageRequest& r) {
    QMessageBox box(ProgramWindow()); // centred over the program, not the screen
    box.setTextFormat(Qt::PlainText); // names and notes in a text are never markup
    box.setWindowTitle(r.caption);
    box.setText(LineFeeds(r.text));
    switch (r.icon) {
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::None: break;
    }
    // Button texts: 0 OK, 1 Cancel, 2 Yes, 3 No.
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;
    // Each button is added with its role, so the box orders the buttons by the platform's rules.
    // The pointers are kept to tell which one was clicked.
    switch (r.buttons) {
    case MsgButtons::Ok: ok = box.addButton(buttonText(*this, 0, "OK"), QMessageBox::AcceptRole); break;
    case MsgButtons::OkCancel:
        ok = box.addButton(buttonText(*this, 0, "OK"), QMessageBox::AcceptRole);
        cancel = box.addButton(buttonText(*this, 1, "Отмена"), QMessageBox::RejectRole);
        break;
    case MsgButtons::YesNo:
        yes = box.addButton(buttonText(*this, 2, "Да"), QMessageBox::YesRole);
        no = box.addButton(buttonText(*this, 3, "Нет"), QMessageBox::NoRole);
        break;
    case MsgButtons::YesNoCancel:
        yes = box.addButton(buttonText(*this, 2, "Да"), QMessageBox::YesRole);
        no = box.addButton(buttonText(*this, 3, "Нет"), QMessageBox::NoRole);
        cancel = box.addButton(buttonText(*this, 1, "Отмена"), QMessageBox::RejectRole);
        break;
    }
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    // No clicked button, as when the window is closed without a choice, gives Closed; so does a
    // button that is not one of the four.
    if (clicked == nullptr)
        return MsgAnswer::Closed;
    if (clicked == ok)
        return MsgAnswer::Ok;
    if (clicked == yes)
        return MsgAnswer::Yes;
    if (clicked == no)
        return MsgAnswer::No;
    if (clicked == cancel)
        return MsgAnswer::Cancel;
    return MsgAnswer::Closed;
}

// The kind is ignored, so every beep is the system's default sound.
void QtDialogService::beep(BeepKind) { QApplication::beep(); }

// A one-line prompt whose buttons carry the texts of the UI language
// (Qt's own would read "OK" and "Cancel" in every language).
bool QtDialogService::prompt(const QString& caption, const QString& label, QString& value, bool password) {
    QInputDialog dialog(ProgramWindow());
    dialog.setObjectName(password ? QStringLiteral("PasswordDialog1") : QStringLiteral("InputDialog"));
    dialog.setWindowTitle(caption);
    dialog.setLabelText(label);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
    // A password prompt never shows the passed start text, and on cancel value is left as it was.
    dialog.setTextValue(password ? QString() : value);
    dialog.setOkButtonText(buttonText(*this, 0, "OK"));
    dialog.setCancelButtonText(buttonText(*this, 1, "Отмена"));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = dialog.textValue();
    return true;
}

bool QtDialogService::inputQuery(const QString& caption, const QString& prompt, QString& value) {
    return this->prompt(caption, prompt, value, false);
}

bool QtDialogService::passwordQuery(const QString& caption, const QString& prompt, QString& value) {
    return this->prompt(caption, prompt, value, true);
}

QString QtDialogService::openFileName(const QString& caption, const QString& startDir, const QString& filter) {
    return QFileDialog::getOpenFileName(ProgramWindow(), caption, startDir, filter);
}

QString QtDialogService::saveFileName(const QString& caption, const QString& startDir, const QString& filter) {
    return QFileDialog::getSaveFileName(ProgramWindow(), caption, startDir, filter);
}

QString QtDialogService::directory(const QString& caption, const QString& startDir) {
    return QFileDialog::getExistingDirectory(ProgramWindow(), caption, startDir);
}

int QtDialogService::exec(QDialog& dialog) {
    // A dialog made without a parent opens over the program's window too.
    QWidget* window = dialog.parentWidget() ? nullptr : ProgramWindow();
    if (window == &dialog)
        window = nullptr;
    // Passing the dialog's current flags keeps it a separate dialog window, because setParent
    // without flags resets them and would embed the dialog in its parent.
    if (window)
        dialog.setParent(window, dialog.windowFlags());
    const int result = dialog.exec();
    // The parent is removed again after the run, so the program window does not keep the caller's
    // dialog as a child, which it would delete along with itself.
    if (window)
        dialog.setParent(nullptr, dialog.windowFlags());
    return result;
}
