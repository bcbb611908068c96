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
    QApplication app(argc, argv);
    const QString setupFile = QCoreApplication::applicationFilePath();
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
