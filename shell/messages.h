#pragma once
// The program's message boxes and beeps. Every box goes through Dialogs():
// caption "Внимание" (UI line 15), the text padded with 15 blanks on each side,
// and, when sounds are on, the warning or the information beep first.
#include <QString>

#include <exception>
#include <functional>

class DbError;

// The text with 15 blanks before and after it, as every box shows it.
QString PadMessage(const QString& text);

// One OK button.
void ShowInfo(const QString& text, bool warning = false);
// OK and Cancel; true on OK.
// A write of reference data (staff, discount cards) to the shared database:
// runs `write` in network mode with the database open (true otherwise); a
// failure is logged with `what` and shown, and gives false.
bool WriteReferenceChange(const char* what, const std::function<void()>& write);
// A database error that ended the user action `what`: its detail goes to the
// log, its staff text is shown with the warning beep. The caller has put
// back or emptied what the action had begun to fill.
void ShowDbError(const char* what, const DbError& e);
// The staff text of a database error in the UI language.
QString DbErrorText(const DbError& e);
// An error that ended the user action `what`: a database error as
// ShowDbError shows it, any other with its own text; the detail is logged.
void ShowActionError(const char* what, const std::exception& e);
// The staff text ShowActionError would show for `e`, its detail logged with
// `what`: for a sentence that names what was not done.
QString ActionErrorText(const char* what, const std::exception& e);

bool ConfirmOkCancel(const QString& text, bool warning = false);
// Yes and No; true on Yes.
bool ConfirmYesNo(const QString& text, bool warning = false);
// Yes, No and Cancel: 0 Yes, 1 No, 2 Cancel or closed.
int AskYesNoCancel(const QString& text, bool warning = false);
// The click sound of the buttons: the information beep when sounds are on.
void ClickBeep();

// The notice shown at every start: the warning beep, then UI line 889 with
// one OK button.
void ShowAdminNotice();
// The plain, unskinned box of a second start.
void ShowAlreadyRunning();

// Copies a file, replacing the target without asking (a folder as target
// receives the file under its own name); true on success. The target is
// written whole or not at all.
bool CopyFileShell(const QString& source, const QString& target);
