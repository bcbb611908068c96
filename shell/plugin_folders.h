#pragma once
// Qt looks for its plugins (platform, theme, styles, image formats and the
// rest) and for "qt.conf" in the folder of the program file as well, and that
// folder is the one the program writes its data into. Whoever can write
// there could make the program run his code. So the program does not start
// while its folder holds such a folder or file, and once the application
// object is made, the folder is taken off Qt's plugin paths, so that nothing
// planted there later is ever loaded.
#include <QString>
#include <QStringList>

// The folder of the running program file, known before the application
// object exists.
QString ProgramFileFolder();

// The Qt plugin folders and configuration files found in `folder` (names
// relative to it); empty when it holds none.
QStringList PluginEntriesIn(const QString& folder);

// The message that explains the refusal to start (in English, for the log).
QString PluginFolderRefusal(const QString& folder, const QStringList& entries);
// The same in the UI language of "yazik.txt", told before any application
// object that could load code exists: on stderr, as a desktop notification
// (the session bus's notification service) and, when one is given, through
// the dialog service.
class DialogService;
void TellPluginFolderRefusal(const QString& folder, const QStringList& entries, DialogService* dialogs);

// Takes the given folders off the application's plugin paths. Called right
// after the application object is made.
void ShutOutPluginFolders(const QStringList& folders);
