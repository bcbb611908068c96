#pragma once
// What the benchmarks against the loopback test server share (run them
// through scripts/firebird.sh: source scripts/common.sh scripts/firebird.sh,
// then kavio_firebird_start): a fresh copy of the test database in network
// mode for one benchmark program, the establishment and dishes its orders
// use, and orders changed by the hall between two passes.
#include "bench/bench_clock.h"
#include "core/base/paths.h"
#include "core/db/db_common.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/network_start.h"
#include "core/model/model.h"
#include "core/settings/local_config.h"
#include "core/settings/settings.h"
#include "core/sync/sync_tick.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QUuid>

#include <functional>
#include <unistd.h>
#include <vector>

namespace bench {

inline QString FbEnv(const char* name) { return qEnvironmentVariable(name); }

// The CPU time this process has used on all its threads, in milliseconds.
inline double ProcessCpuMs() { return ClockMs(CLOCK_PROCESS_CPUTIME_ID); }

// The CPU time the test server's process has used, in milliseconds (0 when
// its pid is not known): what a read cost on the server's side.
inline double ServerCpuMs() {
    QFile f(QStringLiteral("/proc/") + FbEnv("KAVIO_FB_PID") + QStringLiteral("/stat"));
    if (FbEnv("KAVIO_FB_PID").isEmpty() || !f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = f.readAll();
    // Fields after the command's closing parenthesis: utime and stime are
    // the 12th and 13th of them.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    return (fields[11].toDouble() + fields[12].toDouble()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// A copy of the server's template database, made for this run and removed
// with it, connected in network mode with the program folder `exeDir`.
class BenchDatabase {
public:
    BenchDatabase() = default;
    BenchDatabase(const BenchDatabase&) = delete;
    BenchDatabase& operator=(const BenchDatabase&) = delete;
    ~BenchDatabase() {
        if (file_.isEmpty())
            return;
        CloseDatabase();
        QFile::remove(file_);
    }

    // Resets the program state, copies the database (its file name starts
    // with `prefix`), sets the network settings and work mode, lets `tune`
    // set the benchmark's own settings, and connects. Empty when connected,
    // else what is missing.
    QString open(const QString& exeDir, const QString& prefix, int workMode,
                 const std::function<void(Settings&)>& tune) {
        if (FbEnv("KAVIO_FB_HOST").isEmpty() || !QFile::exists(FbEnv("KAVIO_FB_TEMPLATE")))
            return QStringLiteral("no Firebird test server (run through scripts/firebird.sh)");
        SetExeDir(exeDir);
        ResetSettings();
        ResetModel();
        ResetDbGlobals();
        ResetSyncState();
        const QString dir = QFileInfo(FbEnv("KAVIO_FB_TEMPLATE")).absolutePath() + QStringLiteral("/db");
        QDir().mkpath(dir);
        file_ = dir + u'/' + prefix + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".fdb");
        QFile::copy(FbEnv("KAVIO_FB_TEMPLATE"), file_);
        QFile::setPermissions(file_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        SetDbCredentials(FbEnv("KAVIO_FB_USER"), FbEnv("KAVIO_FB_PASSWORD"));
        Settings& s = TheSettings();
        s.DbMode = 2;
        s.ServerHost = FbEnv("KAVIO_FB_HOST");
        s.ServerPort = FbEnv("KAVIO_FB_PORT").toInt();
        s.DbFile = file_;
        s.WorkMode = workMode;
        s.VestiLog = false;
        if (tune)
            tune(s);
        UpdateZavedFilter();
        if (!ReconnectDatabaseFromSettings())
            return LastDatabaseError();
        InstallDatabaseLayer();
        InstallSyncTick(nullptr);
        return {};
    }

private:
    QString file_;
};

// Establishment 1 and the dishes 100 .. 100 + count - 1 the orders use.
inline void InsertBenchDishes(int count) {
    DbExec(QStringLiteral("insert into ZAVED (ID, ZAVED) values (1, 'Bench')"));
    for (int d = 0; d < count; ++d)
        DbExec(
            QStringLiteral("insert into BLUDO (ID, NAZVA, PORC, CENA) values (%1, 'Dish %1', 250, 120)").arg(100 + d));
}

// Orders changed by the hall just now (the first line one more), the next
// `count` of `keys` from `next` on, round the list.
inline void ChangeOrders(const std::vector<qint32>& keys, int& next, int count) {
    if (keys.empty())
        return;
    const TDateTime now = ServerNow();
    for (int i = 0; i < count; ++i) {
        const qint32 key = keys[size_t((next + i) % int(keys.size()))];
        DbExec(QStringLiteral("update STOLB set KOLR=KOLR+1, DAT_IZM=") + SqlReal(now) +
               QStringLiteral(" where POZ=0 and ID_STOL=") + SqlInt(key));
        DbExec(QStringLiteral("update STOL set DAT_IZM=") + SqlReal(now) + QStringLiteral(" where ID=") + SqlInt(key));
    }
    next = (next + count) % int(keys.size());
}

} // namespace bench
