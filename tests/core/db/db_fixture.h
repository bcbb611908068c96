#pragma once
// A fresh database for each test: the closed template that scripts/firebird.sh
// made from db/schema.sql is copied next to it and the program's connection is
// opened on the copy, in network mode, with the test user of that server.
// Without the server's variables the test is skipped, except on CI, where
// it fails.
#include "core/base/program_state.h"
#include "core/db/db_common.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/reference_db.h"
#include "core/model/model.h"
#include "core/base/paths.h"
#include "core/settings/local_config.h"
#include "core/settings/settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSqlDatabase>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

namespace dbtest {

inline QString Env(const char* name) { return qEnvironmentVariable(name); }

inline bool ServerConfigured() {
    return !Env("KAVIO_FB_HOST").isEmpty() && !Env("KAVIO_FB_PORT").isEmpty() && !Env("KAVIO_FB_USER").isEmpty() &&
           !Env("KAVIO_FB_TEMPLATE").isEmpty() && QFile::exists(Env("KAVIO_FB_TEMPLATE"));
}

// Copies the template into the server's folder; returns the new path.
inline QString FreshDatabaseFile() {
    const QString dir = QFileInfo(Env("KAVIO_FB_TEMPLATE")).absolutePath() + QStringLiteral("/db");
    QDir().mkpath(dir);
    const QString path =
        dir + QStringLiteral("/t_") + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".fdb");
    if (!QFile::copy(Env("KAVIO_FB_TEMPLATE"), path))
        return {};
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
}

// The COUNT column of a `select count(*)` of the test itself.
inline qint64 CountRows(const QString& sql) {
    DbQuery q(sql);
    q.execFirst();
    return q.int64Field(QStringLiteral("COUNT"));
}

// Puts the program's globals back to their start values.
inline void ResetAll() {
    CloseDatabase();
    ResetProgramState();
}

// Network mode on a fresh copy of the template (its path into `dbFile`) for
// establishment 1; an empty answer, or what failed.
inline QString ConnectFreshDatabase(QString& dbFile) {
    if (!SetDbCredentials(Env("KAVIO_FB_USER"), Env("KAVIO_FB_PASSWORD")))
        return QStringLiteral("test credentials not taken");
    dbFile = FreshDatabaseFile();
    if (dbFile.isEmpty())
        return QStringLiteral("template not copied");
    Settings& s = TheSettings();
    s.DbMode = 2;
    s.ServerHost = Env("KAVIO_FB_HOST");
    s.ServerPort = Env("KAVIO_FB_PORT").toInt();
    s.DbFile = dbFile;
    s.CurZavedId = 1;
    UpdateZavedFilter();
    return ReconnectDatabaseFromSettings() ? QString() : LastDatabaseError();
}

// Skips the test when no test server is configured; on CI a missing server is
// a failure, as the database tests must run there. For a fixture's SetUp.
#define KAVIO_REQUIRE_DB_SERVER()                                                                                      \
    do {                                                                                                               \
        if (!dbtest::ServerConfigured()) {                                                                             \
            if (qEnvironmentVariableIsSet("CI") && qEnvironmentVariable("CI") != QStringLiteral("false"))              \
                FAIL() << "no Firebird test server on CI";                                                             \
            GTEST_SKIP() << "no Firebird test server (run through scripts/firebird.sh)";                               \
        }                                                                                                              \
    } while (false)

class DbTest : public ::testing::Test {
protected:
    void SetUp() override {
        KAVIO_REQUIRE_DB_SERVER();
        ASSERT_TRUE(dir.isValid());
        ResetAll();
        SetExeDir(dir.path());
        ASSERT_EQ(ConnectFreshDatabase(dbFile), QString());
        SetUpDatabase();
    }
    // A fixture's own preparation, once the fresh database is open (not when
    // the test is skipped or the connection failed).
    virtual void SetUpDatabase() {}

    void TearDown() override {
        ResetAll();
        if (!dbFile.isEmpty())
            QFile::remove(dbFile);
    }

    // Runs a statement of the test itself.
    static void Sql(const QString& sql) { DbExec(sql); }
    // The first column of the first row as text ("" when none).
    static QString One(const QString& sql, const QString& field) {
        DbQuery q(sql);
        q.execFirst();
        return q.textField(field);
    }
    static qint64 Count(const QString& sql) { return CountRows(sql); }

    // From now on the server refuses every paid-state update of STOL (a
    // trigger raises an exception) until AcceptPaidStates().
    static void RefusePaidStates() {
        DbExec(QStringLiteral("create table T_REFUSE_PAID (X integer)"));
        DbExec(QStringLiteral("create exception E_REFUSE_PAID 'paid state refused'"));
        DbExec(QStringLiteral(
            "create trigger T_REFUSE_PAID_BU for STOL before update as begin "
            "if (new.DAT_OPL is not null and old.DAT_OPL is null and exists(select 1 from T_REFUSE_PAID)) "
            "then exception E_REFUSE_PAID; end"));
        DbExec(QStringLiteral("insert into T_REFUSE_PAID (X) values (1)"));
    }
    static void AcceptPaidStates() { DbExec(QStringLiteral("delete from T_REFUSE_PAID")); }

    QTemporaryDir dir;
    QString dbFile;
};

} // namespace dbtest
