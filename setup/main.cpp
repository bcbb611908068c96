// Setup: the self-extracting installer. Its own file carries the payload.
#include "platform/dialogs/dialog_service.h"
#include "setup/install/setup_identity.h"
#include "setup/install/system_libraries.h"
#include "setup/wizard/setup_form.h"
#include "setup/wizard/setup_start.h"

#include <QApplication>

namespace {
void Note(const QString& text, MsgIcon icon) {
    MessageRequest r;
    r.caption = QStringLiteral("Внимание");
    r.text = text;
    r.icon = icon;
    Dialogs().message(r);
}
} // namespace

int main(int argc, char** argv) {
    // The first stage starts this wizard from memory and says where the setup
    // file with the payload is; the programs started from here do not inherit it.
    QString setupFile = qEnvironmentVariable("KAVIO_SETUP_FILE");
    qunsetenv("KAVIO_SETUP_FILE");
    QApplication app(argc, argv);
    if (setupFile.isEmpty())
        setupFile = QCoreApplication::applicationFilePath();
    // A cut or altered setup file writes nothing.
    const QString problem = SetupFileProblem(setupFile);
    if (!problem.isEmpty()) {
        Note(problem, MsgIcon::Error);
        return 1;
    }
    const SetupIdentity identity = CurrentIdentity();
    AdoptUserEnvironment(identity);
    if (const QString note = RootNote(identity); !note.isEmpty())
        Note(note, MsgIcon::Warning);
    if (const QString note = MissingPackagesNote(MissingPackages()); !note.isEmpty())
        Note(note, MsgIcon::Warning);
    TSetupForm form(setupFile, identity);
    form.show();
    return app.exec();
}
