#pragma once
// The program's main block and the start-up and shut-down steps of the main
// window.
#include <QString>
#include <optional>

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

// The UI-language index of "yazik.txt" in the current folder: the first four
// bytes as a little-endian 32-bit integer; nothing when the file is missing
// or shorter.
std::optional<qint32> ReadYazikFile(const QString& path = QStringLiteral("yazik.txt"));

// The index of "yazik.txt" (0 to 15) wins, at every start, over the language
// saved in the data file: it is stored and the language applied again.
void ApplyYazikOverride();
