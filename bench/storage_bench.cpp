// Saving and loading the compressed files on the UI thread: the container
// codec on a busy hall's state image and on a 1 MB data image, and the whole
// state-file save and load.
#include "bench/bench_clock.h"
#include "bench/large_restaurant.h"
#include "core/model/model.h"
#include "core/base/paths.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/storage/background_save.h"
#include "core/storage/codec/image_container.h"
#include "core/storage/codec/lzss.h"
#include "core/storage/datafile.h"
#include "core/storage/historyfile.h"
#include "core/storage/safe_file.h"
#include "core/storage/statefile.h"
#include "core/storage/storage_hooks.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QFileInfo>
#include <QTemporaryDir>

#include <zlib.h>

#include <ctime>
#include <malloc.h>

namespace {

using bench::kDishes;

void FillBusyHall() {
    ResetModel();
    ResetSettings();
    bench::AddBusyHall();
}

void FillLargeMenu(int types, int holders = 3000) {
    ResetModel();
    ResetSettings();
    bench::AddLargeMenu(types, holders);
}

void FillHistory(int checks = 1500) {
    ResetModel();
    ResetSettings();
    bench::AddHistory(checks);
}

const QByteArray& StateImage() {
    static const QByteArray image = [] {
        FillBusyHall();
        return BuildStateImage();
    }();
    return image;
}

// A data file's image: settings, then catalogues of dishes, staff and card
// holders; about 1 MB.
const QByteArray& DataImage() {
    static const QByteArray image = [] {
        QRandomGenerator g(7);
        QByteArray out;
        while (out.size() < 1024 * 1024) {
            const QString name = QString::fromUtf8(kDishes[g.bounded(10)]) + QString::number(g.bounded(500));
            const QByteArray utf16(reinterpret_cast<const char*>(name.utf16()), name.size() * 2);
            out.append(char(name.size() * 4)).append('\0').append(utf16).append(QByteArray(2 * name.size() + 2, '\0'));
            const quint32 price = g.bounded(100000);
            out.append(reinterpret_cast<const char*>(&price), 4);
            out.append(QByteArray(int(g.bounded(24)), '\0'));
            const quint64 phone = 79000000000ull + g.bounded(1000000);
            out.append(QByteArray::number(phone));
        }
        out.truncate(1024 * 1024);
        return out;
    }();
    return image;
}

void Compress(benchmark::State& state, const QByteArray& image) {
    QByteArray c;
    for (auto _ : state) {
        lzss::Compress(image, c);
        benchmark::DoNotOptimize(c.data());
    }
    state.SetBytesProcessed(state.iterations() * image.size());
    state.counters["in_KB"] = double(image.size()) / 1024;
    state.counters["out_KB"] = double(c.size()) / 1024;
}

void Uncompress(benchmark::State& state, const QByteArray& image) {
    QByteArray c, d;
    lzss::Compress(image, c);
    for (auto _ : state) {
        lzss::Uncompress(c, d);
        benchmark::DoNotOptimize(d.data());
    }
    state.SetBytesProcessed(state.iterations() * image.size());
}

// A history of one evening: 150 closed checks of five lines.
const QByteArray& SmallImage() {
    static const QByteArray image = [] {
        QByteArray out;
        for (int k = 0; k < 150; ++k)
            out += QString::fromUtf8(kDishes[k % 10]).toUtf8() + QByteArray::number(k * 37) + QByteArray(60, '\0');
        return out;
    }();
    return image;
}

// zlib at level 6 on the same bytes, the yardstick for the compressor.
void Deflate(benchmark::State& state, const QByteArray& image) {
    QByteArray out(qsizetype(compressBound(uLong(image.size()))), Qt::Uninitialized);
    uLongf size = 0;
    for (auto _ : state) {
        size = uLongf(out.size());
        compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(image.constData()),
                  uLong(image.size()), 6);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * image.size());
    state.counters["in_KB"] = double(image.size()) / 1024;
    state.counters["out_KB"] = double(size) / 1024;
}

// The compressor and zlib level 6 one after the other on the same bytes in
// every iteration, each timed on the thread's CPU clock, so that the machine's
// drift in speed falls on both: the ratio is the figure to hold under 2.
double ThreadCpuMs() { return bench::ClockMs(CLOCK_THREAD_CPUTIME_ID); }

// The time that passes, for the same pair: the CPU clock of the thread leaves
// out whatever work a side hands to other threads, and a loaded machine
// shows in this one only.
double WallMs() { return bench::ClockMs(CLOCK_MONOTONIC); }

// Runs `ours` and `theirs` one after the other in every iteration and puts
// their mean times and the ratio into the counters, on the thread's CPU
// clock and (wall_*) on the wall clock.
template <class Ours, class Theirs>
void SideBySide(benchmark::State& state, const char* theirName, Ours ours, Theirs theirs) {
    double oursMs = 0, theirsMs = 0, oursWallMs = 0, theirsWallMs = 0;
    for (auto _ : state) {
        const double w0 = WallMs(), t0 = ThreadCpuMs();
        ours();
        const double t1 = ThreadCpuMs(), w1 = WallMs();
        theirs();
        const double t2 = ThreadCpuMs(), w2 = WallMs();
        oursMs += t1 - t0;
        theirsMs += t2 - t1;
        oursWallMs += w1 - w0;
        theirsWallMs += w2 - w1;
    }
    const double n = double(state.iterations());
    state.counters["lzss_ms"] = oursMs / n;
    state.counters[theirName] = theirsMs / n;
    state.counters["ratio"] = oursMs / theirsMs;
    state.counters["wall_ratio"] = oursWallMs / theirsWallMs;
}

void AgainstZlib(benchmark::State& state, const QByteArray& image) {
    QByteArray c;
    QByteArray z(qsizetype(compressBound(uLong(image.size()))), Qt::Uninitialized);
    SideBySide(
        state, "zlib_ms",
        [&] {
            lzss::Compress(image, c);
            benchmark::DoNotOptimize(c.data());
        },
        [&] {
            uLongf size = uLongf(z.size());
            compress2(reinterpret_cast<Bytef*>(z.data()), &size, reinterpret_cast<const Bytef*>(image.constData()),
                      uLong(image.size()), 6);
            benchmark::DoNotOptimize(z.data());
        });
}

// The decoder and zlib's inflate side by side on the same image (each its
// own container of it).
void DecodeAgainstInflate(benchmark::State& state, const QByteArray& image) {
    QByteArray c, d;
    lzss::Compress(image, c);
    QByteArray z(qsizetype(compressBound(uLong(image.size()))), Qt::Uninitialized);
    uLongf zSize = uLongf(z.size());
    compress2(reinterpret_cast<Bytef*>(z.data()), &zSize, reinterpret_cast<const Bytef*>(image.constData()),
              uLong(image.size()), 6);
    QByteArray inflated(image.size(), Qt::Uninitialized);
    SideBySide(
        state, "inflate_ms",
        [&] {
            lzss::Uncompress(c, d);
            benchmark::DoNotOptimize(d.data());
        },
        [&] {
            uLongf size = uLongf(inflated.size());
            uncompress(reinterpret_cast<Bytef*>(inflated.data()), &size, reinterpret_cast<const Bytef*>(z.constData()),
                       zSize);
            benchmark::DoNotOptimize(inflated.data());
        });
    if (d != image || inflated != image)
        state.SkipWithError("a decoder gave other bytes");
}

void BM_CompressStateImage(benchmark::State& s) { Compress(s, StateImage()); }
void BM_DecodeAgainstInflateStateImage(benchmark::State& s) { DecodeAgainstInflate(s, StateImage()); }
void BM_DecodeAgainstInflateDataImage1MB(benchmark::State& s) { DecodeAgainstInflate(s, DataImage()); }
void BM_CompressAgainstZlibStateImage(benchmark::State& s) { AgainstZlib(s, StateImage()); }
void BM_CompressAgainstZlibDataImage1MB(benchmark::State& s) { AgainstZlib(s, DataImage()); }
void BM_ZlibLevel6StateImage(benchmark::State& s) { Deflate(s, StateImage()); }
void BM_ZlibLevel6DataImage1MB(benchmark::State& s) { Deflate(s, DataImage()); }
void BM_CompressSmallImage(benchmark::State& s) { Compress(s, SmallImage()); }
void BM_UncompressStateImage(benchmark::State& s) { Uncompress(s, StateImage()); }
void BM_CompressDataImage1MB(benchmark::State& s) { Compress(s, DataImage()); }
void BM_UncompressDataImage1MB(benchmark::State& s) { Uncompress(s, DataImage()); }

void BM_SaveStateFile(benchmark::State& state) {
    QTemporaryDir dir;
    SetExeDir(dir.path());
    FillBusyHall();
    for (auto _ : state) {
        TheModel().StolChanged = true;
        SaveStateFile();
    }
}

// The UI thread's share of a state save when packing and writing go to the
// worker: building the image and handing it over. The wait for the worker is
// not timed (it runs while the UI goes on).
void BM_SaveStateFileUiShare(benchmark::State& state) {
    QTemporaryDir dir;
    SetExeDir(dir.path());
    FillBusyHall();
    SetBackgroundSaving(true);
    for (auto _ : state) {
        TheModel().StolChanged = true;
        SaveStateFile();
        state.PauseTiming();
        StateFileSaver().Wait();
        state.ResumeTiming();
    }
    SetBackgroundSaving(false);
}

// The argument: dish types of 100 dishes (250: the 25,000 dishes of a real
// data file of 1 MB, whose size is a counter).
void BM_SaveDataFileLargeMenu(benchmark::State& state) {
    QTemporaryDir dir;
    SetExeDir(dir.path());
    FillLargeMenu(int(state.range(0)));
    for (auto _ : state)
        SaveDataFile(false);
    state.counters["file_KB"] = double(QFileInfo(DataFilePath()).size()) / 1024;
}

// The menu as a start leaves it: every text its own string (as read from
// the file), every dish with its picture and every holder with a mail.
void LikeAReadMenu() {
    int n = 0;
    for (auto& t : TheModel().ListTip)
        for (auto& d : t->Bludi) {
            d->Naim_ED = QString::fromUtf8("порц");
            d->Foto = QStringLiteral("bl_%1_%2.jpg").arg(t->ID).arg(++n);
            d->Strih.detach();
        }
    for (auto& h : TheModel().ListKlSkid)
        h->Email = QStringLiteral("guest%1@example.com").arg(h->ID);
}

// The unpacked image of the data file on disk.
QByteArray ImageOfDataFile() {
    QByteArray image;
    if (const auto bytes = ReadWholeFile(DataFilePath()))
        imagefile::Unpack(*bytes, image);
    return image;
}

// The UI thread's share of the same save, as the program's close meets it:
// the image built and handed over, the worker packing and writing it
// afterwards. The arguments: dishes (in types of 100, the last one shorter)
// and card holders (3000 when it is not given). The wait for the worker is
// not timed; the image's size is a counter.
void BM_SaveDataFileLargeMenuUiShare(benchmark::State& state) {
    QTemporaryDir dir;
    SetExeDir(dir.path());
    const int dishes = int(state.range(0));
    const int types = (dishes + 99) / 100;
    FillLargeMenu(types, state.range(1) > 0 ? int(state.range(1)) : 3000);
    TheModel().ListTip.back()->Bludi.resize(size_t(dishes - 100 * (types - 1)));
    LikeAReadMenu();
    SetBackgroundSaving(true);
    for (auto _ : state) {
        SaveDataFile(false);
        state.PauseTiming();
        DataFileSaver().Wait();
        state.ResumeTiming();
    }
    SetBackgroundSaving(false);
    state.counters["image_MB"] = double(ImageOfDataFile().size()) / (1024.0 * 1024.0);
}

void BM_LoadStateFile(benchmark::State& state) {
    QTemporaryDir dir;
    SetExeDir(dir.path());
    FillBusyHall();
    TheModel().StolChanged = true;
    SaveStateFile();
    for (auto _ : state)
        LoadStateFile();
}

// The bytes the allocator holds for the program, in MB.
double HeapMb() {
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

// A large history read as the start reads it; the argument is the number of
// closed checks of five lines (30,000: a month of a large restaurant). The
// start reads the other lists and checks the closed checks, keeping them
// packed; the first reader makes them. The memory each step keeps is a
// counter (start_MB, history_MB once read, and per check), and so is the
// first read's time (first_read_ms).
void BM_LoadLargeHistory(benchmark::State& state) {
    QTemporaryDir dir;
    SetExeDir(dir.path());
    const int checks = int(state.range(0));
    FillHistory(checks);
    // Every check paid within the days the history keeps.
    for (size_t k = 0; k < TheModel().ListKasIstr.size(); ++k)
        TheModel().ListKasIstr[k]->Dat = StorageServerNow() - double(k) / checks;
    SaveHistoryFile();
    double startMb = 0, heldMb = 0, firstReadMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TheModel().ListKasIstr.clear();
        TheSettings().IstorZakzD = 10;
        const double before = HeapMb();
        state.ResumeTiming();
        LoadHistoryFile();
        state.PauseTiming();
        startMb = HeapMb() - before;
        QElapsedTimer read;
        read.start();
        HistoryChecks();
        firstReadMs = double(read.nsecsElapsed()) / 1e6;
        heldMb = HeapMb() - before;
        state.ResumeTiming();
    }
    if (int(HistoryChecks().size()) != checks)
        state.SkipWithError("the history lost checks");
    state.counters["start_MB"] = startMb;
    state.counters["history_MB"] = heldMb;
    state.counters["KB_per_check"] = heldMb * 1024 / checks;
    state.counters["first_read_ms"] = firstReadMs;
    state.counters["file_KB"] = double(QFileInfo(HistoryFilePath()).size()) / 1024;
}

void BM_SaveHistoryFile(benchmark::State& state) {
    QTemporaryDir dir;
    SetExeDir(dir.path());
    FillHistory();
    for (auto _ : state)
        SaveHistoryFile();
}

void BM_LoadHistoryFile(benchmark::State& state) {
    QTemporaryDir dir;
    SetExeDir(dir.path());
    FillHistory();
    SaveHistoryFile();
    for (auto _ : state) {
        state.PauseTiming();
        TheSettings().IstorZakzD = 10;
        state.ResumeTiming();
        LoadHistoryFile();
        HistoryChecks();
    }
}

} // namespace

BENCHMARK(BM_CompressStateImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibLevel6StateImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompressAgainstZlibStateImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompressAgainstZlibDataImage1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompressSmallImage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UncompressStateImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeAgainstInflateStateImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeAgainstInflateDataImage1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompressDataImage1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibLevel6DataImage1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UncompressDataImage1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveStateFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveStateFileUiShare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadStateFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveDataFileLargeMenu)->Arg(60)->Arg(250)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveDataFileLargeMenuUiShare)
    ->Args({250, 0})
    ->Args({2500, 0})
    ->Args({10000, 0})
    ->Args({25000, 0})
    ->Args({25000, 10000})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveHistoryFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadHistoryFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLargeHistory)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);
