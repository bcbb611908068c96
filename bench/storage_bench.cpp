// Saving and loading the compressed files on the UI thread: the container
// codec on a busy hall's state image and on a 1 MB data image, and the whole
// state-file save and load.
#include "bench/bench_clock.h"
#include "core/model/model.h"
#include "core/base/paths.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/storage/background_save.h"
#include "core/storage/codec/lzss.h"
#include "core/storage/datafile.h"
#include "core/storage/historyfile.h"
#include "core/storage/statefile.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QFileInfo>
#include <QTemporaryDir>

#include <zlib.h>

#include <ctime>

namespace {

const char* const kDishes[] = {"Борщ украинский", "Пельмени домашние", "Салат Цезарь",  "Чай чёрный",
                               "Кофе американо",  "Шашлык из свинины", "Картофель фри", "Сок апельсиновый",
                               "Блины с икрой",   "Пиво светлое 0,5"};

// 300 tables; every table has three orders of ten lines, as at the height of
// an evening, and the shift holds 200 checks.
void FillBusyHall() {
    ResetModel();
    ResetSettings();
    QRandomGenerator g(42);
    Model& m = TheModel();
    for (auto& table : m.ListStolK) {
        table->Prim = g.bounded(4) == 0 ? QStringLiteral("у окна") : QString();
        for (int o = 0; o < 3; ++o) {
            AListStol& order = *table->PLStol[size_t(o)];
            order.Naim_OB = QStringLiteral("Официант %1").arg(g.bounded(12));
            order.NChek = int(g.bounded(100000));
            order.Klient = quint8(1 + g.bounded(6));
            for (int i = 0; i < 10; ++i) {
                auto line = std::make_unique<AListStolB>();
                InitOrderLine(*line);
                const int d = int(g.bounded(10));
                line->ID = 3 * (d + 1);
                line->Naim_nBl = QString::fromUtf8(kDishes[d]);
                line->Kol = 1 + g.bounded(3);
                line->Cena = 50 + 10 * d;
                line->EdIzm = QStringLiteral("шт");
                line->Otvets = quint8(d % 2);
                line->BilPet = line->Kol;
                if (g.bounded(5) == 0)
                    line->Modif = QStringLiteral("без лука");
                order.PLStol.push_back(std::move(line));
            }
        }
    }
    for (int k = 0; k < 200; ++k) {
        auto check = std::make_unique<AListKas>();
        check->Naim_OB = QStringLiteral("Официант %1").arg(k % 12);
        check->Dat = 46371 + k / 1000.0;
        check->NChek = k + 1;
        check->Summa = 1000 + k;
        for (int i = 0; i < 5; ++i) {
            auto line = std::make_unique<AListStolB>();
            line->Naim_nBl = QString::fromUtf8(kDishes[(k + i) % 10]);
            line->Cena = 100;
            check->PLStol.push_back(std::move(line));
        }
        m.ListKas.push_back(std::move(check));
    }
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

// A large menu: `types` dish types of 100 dishes, 3000 card holders, 40
// staff. 250 types make the 25,000 dishes of a real data file of 1 MB.
void FillLargeMenu(int types) {
    ResetModel();
    ResetSettings();
    QRandomGenerator g(11);
    Model& m = TheModel();
    for (int t = 0; t < types; ++t) {
        auto type = std::make_unique<AListTip>();
        type->ID = t + 1;
        type->Naim_Tip = QStringLiteral("Раздел %1").arg(t);
        for (int d = 0; d < 100; ++d) {
            auto dish = std::make_unique<AListBl>();
            dish->ID = 3 * (t * 100 + d + 1);
            dish->Naim_Bl = QString::fromUtf8(kDishes[g.bounded(10)]) + QStringLiteral(" №%1").arg(d);
            dish->Naim_nBl = dish->Naim_Bl;
            dish->Naim_ED = QStringLiteral("порц");
            dish->Cena = 100 + g.bounded(900);
            dish->Porciy = 250;
            dish->Strih = QString::number(4600000000000ull + g.bounded(1000000));
            type->Bludi.push_back(std::move(dish));
        }
        m.ListTip.push_back(std::move(type));
    }
    for (int k = 0; k < 3000; ++k) {
        auto holder = std::make_unique<AListKlSkid>();
        holder->ID = k + 1;
        holder->FIO = QStringLiteral("Гость %1 Иванович").arg(k);
        holder->Tel = QStringLiteral("+7 900 %1").arg(1000000 + k);
        holder->Kod = QString::number(100000 + k);
        holder->Skidka = quint8(k % 15);
        m.ListKlSkid.push_back(std::move(holder));
    }
    for (int k = 0; k < 40; ++k) {
        auto ob = std::make_unique<AListOB>();
        ob->ID = k + 1;
        ob->Naim_OB = QStringLiteral("Официант %1").arg(k);
        ob->Parol = QString::number(1000 + k);
        m.ListOB.push_back(std::move(ob));
    }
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

// The UI thread's share of the same save: the image built and handed over.
void BM_SaveDataFileLargeMenuUiShare(benchmark::State& state) {
    QTemporaryDir dir;
    SetExeDir(dir.path());
    FillLargeMenu(int(state.range(0)));
    SetBackgroundSaving(true);
    for (auto _ : state) {
        SaveDataFile(false);
        state.PauseTiming();
        DataFileSaver().Wait();
        state.ResumeTiming();
    }
    SetBackgroundSaving(false);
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

// Ten days of a busy local workstation: 1500 closed checks of five lines.
void FillHistory() {
    ResetModel();
    ResetSettings();
    for (int k = 0; k < 1500; ++k) {
        auto check = std::make_unique<AListKas>();
        check->Naim_OB = QStringLiteral("Официант %1").arg(k % 12);
        check->Dat = 46361 + k / 150.0;
        check->NChek = k + 1;
        check->NStol = k % 300;
        check->Summa = 1000 + k;
        check->Sum_Itg = 1000 + k;
        for (int i = 0; i < 5; ++i) {
            auto line = std::make_unique<AListStolB>();
            line->ID = 3 * ((k + i) % 10 + 1);
            line->Naim_nBl = QString::fromUtf8(kDishes[(k + i) % 10]);
            line->EdIzm = QStringLiteral("шт");
            line->Cena = 100 + i;
            check->PLStol.push_back(std::move(line));
        }
        TheModel().ListKasIstr.push_back(std::move(check));
    }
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
BENCHMARK(BM_SaveDataFileLargeMenuUiShare)->Arg(60)->Arg(250)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveHistoryFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadHistoryFile)->Unit(benchmark::kMillisecond);
