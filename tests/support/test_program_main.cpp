// The program as the two-process tests start it: the real main block with
// every message box and prompt written to stderr and answered with its first
// button (prompts cancelled), as nothing may wait for a click there (unless
// KAVIO_TEST_MODAL_BOXES asks for a waiting box). Built
// only with the tests, as Kavio209_test beside the program.
#include "app/work_areas.h"
#include "platform/dialogs/dialog_service.h"
#include "shell/program_main.h"

#include <QDialog>
#include <QEventLoop>

#include <cstdio>
#include <cstdlib>

namespace {

class StderrDialogService : public DialogService {
public:
    MsgAnswer message(const MessageRequest& r) override {
        std::fprintf(stderr, "KAVIO-MESSAGE%s [%s] %s\n", r.plain ? " plain" : "", qUtf8Printable(r.caption),
                     qUtf8Printable(r.text));
        std::fflush(stderr);
        // KAVIO_TEST_MODAL_BOXES: each box also waits as a modal window until
        // it is closed, as the screen's box does.
        if (std::getenv("KAVIO_TEST_MODAL_BOXES")) {
            QDialog box;
            box.setModal(true);
            box.exec();
        }
        switch (r.buttons) {
        case MsgButtons::Ok:
        case MsgButtons::OkCancel: return MsgAnswer::Ok;
        default: return MsgAnswer::Yes;
        }
    }
    void beep(BeepKind) override {}
    bool inputQuery(const QString&, const QString&, QString&) override { return false; }
    bool passwordQuery(const QString&, const QString&, QString&) override { return false; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString directory(const QString&, const QString&) override { return {}; }
    int exec(QDialog&) override { return 0; }
    // A wait lasts until its work closes it.
    int wait(QDialog& dialog) override {
        QEventLoop loop;
        QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
        loop.exec();
        return dialog.result();
    }
};

} // namespace

int main(int argc, char** argv) {
    StderrDialogService dialogs;
    RegisterWorkAreas();
    return ProgramMain(argc, argv, &dialogs);
}
