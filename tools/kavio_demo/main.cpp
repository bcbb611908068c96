// kavio_demo: the developers' demo program.
//   kavio_demo restaurant FOLDER [--pictures]   a demo restaurant to start Kavio209 on
//   kavio_demo pictures FOLDER                  pictures of the screens, dialogs and reports,
//                                               and those of the help in FOLDER/help/
#include "app/work_areas.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "tools/kavio_demo/demo.h"

#include <QApplication>
#include <QDir>
#include <cstdio>
#include <cstring>

namespace {
int Usage() {
    std::fprintf(stderr, "usage: kavio_demo restaurant FOLDER [--pictures]\n"
                         "       kavio_demo pictures FOLDER\n");
    return 2;
}
} // namespace

int main(int argc, char** argv) {
    // Fewer than two arguments after the program name prints usage and exits with 2, the same code
    // an unknown command gets.
    if (argc < 3)
        return Usage();
    // This must happen before QApplication is built, since Qt chooses its platform plugin then. A
    // value already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterWorkAreas();
    ScriptedDialogService dialogs; // nothing modal waits for a click
    // A relative FOLDER is resolved against the current directory. mkpath also makes missing
    // parent folders and succeeds if the folder already exists.
    const QString folder = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "kavio_demo: cannot make the folder %s\n", argv[2]);
        return 1;
    }
    bool ok = false;
    if (std::strcmp(argv[1], "restaurant") == 0) {
        // Only an exact third argument "--pictures" turns pictures on; any other extra arguments
        // are ignored.
        const bool pictures = argc > 3 && std::strcmp(argv[3], "--pictures") == 0;
        ok = MakeDemoRestaurant(folder, pictures);
        if (ok)
            std::printf("Demo restaurant in %s: start it with KAVIO_EXEDIR=%s Kavio209\n", qPrintable(folder),
                        qPrintable(folder));
    } else if (std::strcmp(argv[1], "pictures") == 0) {
        // Every picture set runs even after a failure, since each call comes before && ok. The
        // exit code is 1 if any set failed.
        ok = SaveHallPictures(folder);
        ok = SaveDialogPictures(folder) && ok;
        ok = SaveKitchenPictures(folder) && ok;
        ok = SaveBookingPictures(folder) && ok;
        ok = SavePaymentPictures(folder) && ok;
        ok = SaveSettingsPictures(folder) && ok;
        ok = SaveBackOfficePictures(folder) && ok;
        ok = SaveReportPictures(folder) && ok;
        ok = SaveHelpPictures(folder) && ok;
        if (ok)
            std::printf("Pictures in %s\n", qPrintable(folder));
    } else {
        return Usage();
    }
    if (!ok)
        std::fprintf(stderr, "kavio_demo: not everything could be written into %s\n", qPrintable(folder));
    return ok ? 0 : 1;
}
