// The real program's start as the user waits for it: the start probe makes a
// program folder once per size, then starts the program on it five times, a
// fresh process each time, up to the main window shown and painted. The
// medians of the five are the counters: the wait (painted_ms, from main; and
// wall_ms, from the process's launch), the CPU it took, and the peak memory
// (VmHWM). Arguments: dish types of 100 dishes, card holders, closed checks
// of five lines in the history, 1 for 300 busy tables.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// The probe beside the benchmark program (both are built into one folder).
const QString kProbe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2) +
                       QStringLiteral("/kavio_start_probe");

double Median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

bool RunProbe(const QStringList& args, QString* out, double* wallMs) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(kProbe, args);
    if (!p.waitForStarted(10000))
        return false;
    QByteArray lines;
    while (!lines.contains('\n') && p.waitForReadyRead(120000))
        lines += p.readAllStandardOutput();
    if (wallMs)
        *wallMs = double(t.nsecsElapsed()) / 1e6;
    p.waitForFinished(120000);
    lines += p.readAllStandardOutput();
    if (out)
        *out = QString::fromLocal8Bit(lines);
    return p.exitStatus() == QProcess::NormalExit && (out || p.exitCode() == 0);
}

void BM_ProgramStart(benchmark::State& state) {
    QTemporaryDir dir;
    const QStringList make = {QStringLiteral("make"),          dir.path(),
                              QString::number(state.range(0)), QString::number(state.range(1)),
                              QString::number(state.range(2)), QString::number(state.range(3))};
    if (!RunProbe(make, nullptr, nullptr)) {
        state.SkipWithError("the folder was not made");
        return;
    }
    std::map<QString, std::vector<double>> figures;
    const QRegularExpression field(QStringLiteral("(\\w+)=([0-9.]+)"));
    for (auto _ : state) {
        QString out;
        double wallMs = 0;
        if (!RunProbe({QStringLiteral("start"), dir.path()}, &out, &wallMs) || !out.contains(u"painted_ms")) {
            state.SkipWithError("the program did not paint its main window");
            return;
        }
        state.SetIterationTime(wallMs / 1000.0);
        figures["wall_ms"].push_back(wallMs);
        for (auto m = field.globalMatch(out); m.hasNext();) {
            const auto match = m.next();
            figures[match.captured(1)].push_back(match.captured(2).toDouble());
        }
    }
    for (const auto& [name, values] : figures)
        state.counters[name.toStdString()] = Median(values);
}

} // namespace

// Empty, then the curves of dishes, checks and holders, the curve of checks
// with the large menu and hall, then the large restaurant: 25,000 dishes,
// 10,000 holders, 30,000 checks, 300 busy tables.
BENCHMARK(BM_ProgramStart)
    ->Args({0, 0, 0, 0})
    ->Args({10, 1000, 0, 0})
    ->Args({50, 1000, 0, 0})
    ->Args({250, 1000, 0, 0})
    ->Args({250, 10000, 0, 0})
    ->Args({0, 0, 1000, 0})
    ->Args({0, 0, 10000, 0})
    ->Args({0, 0, 30000, 0})
    ->Args({0, 0, 0, 1})
    ->Args({250, 10000, 0, 1})
    ->Args({250, 10000, 3000, 1})
    ->Args({250, 10000, 10000, 1})
    ->Args({250, 10000, 30000, 1})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
