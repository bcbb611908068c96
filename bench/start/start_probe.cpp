// The start probe: makes a program folder of a large restaurant, and starts
// the real program on a folder the way a user does, telling how long the
// user waited for the main window (shown and painted) and how much memory
// the start took. kavio_bench runs it (BM_ProgramStart); by hand:
//   kavio_start_probe make FOLDER TYPES HOLDERS CHECKS BUSY
//       TYPES dish types of 100 dishes, HOLDERS card holders, CHECKS closed
//       checks of five lines in the history, BUSY 1 for 300 busy tables
//   kavio_start_probe start FOLDER
//       prints "painted_ms=… cpu_ms=… ui_cpu_ms=… hwm_kb=… rss_kb=…" once the
//       main window is painted (ui_cpu_ms: the UI thread's own time, what the
//       wait comes to with cores to spare), then asks the program to close as
//       a stop request does
#include "app/work_areas.h"
#include "bench/large_restaurant.h"
#include "core/base/paths.h"
#include "core/settings/settings.h"
#include "core/storage/datafile.h"
#include "core/storage/historyfile.h"
#include "core/storage/statefile.h"
#include "core/storage/storage_hooks.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "shell/program_main.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

double NowMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

double g_mainMs = 0;

// A line of /proc/self/status in kB ("VmHWM", "VmRSS").
long StatusKb(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(std::strlen(key)) + 1).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Waits for the first paint of the main window; once the paint that follows
// its show is over, tells the figures and asks the program to close.
class PaintWatch : public QObject {
protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (!seen_ && e->type() == QEvent::Paint && o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            if (w->window() && w->window()->objectName() == QLatin1String("AForm1")) {
                seen_ = true;
                QTimer::singleShot(0, [] {
                    std::printf("painted_ms=%.1f cpu_ms=%.1f ui_cpu_ms=%.1f hwm_kb=%ld rss_kb=%ld\n",
                                NowMs(CLOCK_MONOTONIC) - g_mainMs, NowMs(CLOCK_PROCESS_CPUTIME_ID),
                                NowMs(CLOCK_THREAD_CPUTIME_ID), StatusKb("VmHWM:"), StatusKb("VmRSS:"));
                    std::fflush(stdout);
                    std::raise(SIGTERM);
                });
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    bool seen_ = false;
};

void WatchTheStart() {
    if (!qEnvironmentVariableIsSet("KAVIO_START_PROBE"))
        return;
    static PaintWatch watch;
    QCoreApplication::instance()->installEventFilter(&watch);
}
Q_COREAPP_STARTUP_FUNCTION(WatchTheStart)

int Make(const QString& folder, int types, int holders, int checks, bool busy) {
    if (!QDir().mkpath(folder))
        return 1;
    SetExeDir(folder);
    ResetSettings();
    ResetModel();
    Settings& s = TheSettings();
    s.PokPriv = false;
    s.WorkMode = 1;
    bench::AddLargeMenu(types, holders);
    bench::AddHistory(checks);
    // Every check paid within the days the history keeps.
    const TDateTime now = StorageServerNow();
    auto& history = TheModel().ListKasIstr;
    for (size_t k = 0; k < history.size(); ++k)
        history[k]->Dat = now - 9.0 * double(k) / double(history.size());
    if (busy)
        bench::AddBusyHall();
    TheModel().StolChanged = true;
    const bool ok = SaveDataFile(false).ok() && (checks == 0 || SaveHistoryFile().ok()) && SaveStateFile().ok();
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    g_mainMs = NowMs(CLOCK_MONOTONIC);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 7 && std::strcmp(argv[1], "make") == 0) {
        QCoreApplication app(argc, argv);
        return Make(QDir(QString::fromLocal8Bit(argv[2])).absolutePath(), std::atoi(argv[3]), std::atoi(argv[4]),
                    std::atoi(argv[5]), std::atoi(argv[6]) != 0);
    }
    if (argc == 3 && std::strcmp(argv[1], "start") == 0) {
        qputenv("KAVIO_EXEDIR", argv[2]);
        qputenv("KAVIO_START_PROBE", "1");
        RegisterWorkAreas();
        // The administrator notice of every start answered at once, as the
        // user's first tap does; nothing else is asked on a sound folder.
        ScriptedDialogService dialogs;
        static char* args[] = {argv[0], nullptr};
        int one = 1;
        return ProgramMain(one, args, &dialogs);
    }
    std::fprintf(stderr, "usage: kavio_start_probe make FOLDER TYPES HOLDERS CHECKS BUSY\n"
                         "       kavio_start_probe start FOLDER\n");
    return 2;
}
