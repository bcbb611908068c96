#pragma once
// The program's main block and the start-up and shut-down steps of the main
// window.
#include <QString>

class DialogService;

// The program's main block: one copy per program folder, the main window,
// the language of "yazik.txt", the administrator notice, the message loop.
// The work areas are registered before it runs. `dialogs`, when given,
// answers every message box and prompt in place of the screen (a test build
// of the program); the shipped program passes none.
int ProgramMain(int argc, char** argv, DialogService* dialogs = nullptr);

// The program folder: the environment variable KAVIO_EXEDIR when set (tests
// and portable installs), else the folder of the program file.
QString ProgramFolder();

// Start, after the state file: finishes the payment a kill interrupted (its
// journal), tells a damaged file of payments or returns still owed to the
// server, and in network mode gives back the payment claims the stopped
// program left that nothing here finishes any more.
void FinishPaymentsLeftByAStop();
