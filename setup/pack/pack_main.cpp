// The build step that makes the installer: the stripped first stage and
// wizard with the files it installs appended.
//   kavio_setup_pack <program> <output> [--wizard <wizard>] <name>=<path>...
#include "setup/payload/payload.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString wizard;
    qsizetype first = 3;
    if (args.size() > 4 && args[3] == QLatin1String("--wizard")) {
        wizard = args[4];
        first = 5;
    }
    if (args.size() <= first) {
        std::fprintf(stderr, "usage: kavio_setup_pack <program> <output> [--wizard <wizard>] <name>=<path>...\n");
        return 2;
    }
    QList<PackInput> inputs;
    for (qsizetype i = first; i < args.size(); ++i) {
        const qsizetype eq = args[i].indexOf(QLatin1Char('='));
        if (eq <= 0) {
            std::fprintf(stderr, "not name=path: %s\n", qPrintable(args[i]));
            return 2;
        }
        inputs << PackInput{args[i].left(eq), args[i].mid(eq + 1)};
    }
    const QString error = WriteSetupFile(args[1], inputs, args[2], wizard);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "kavio_setup_pack: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
