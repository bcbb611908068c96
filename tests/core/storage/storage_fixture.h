#pragma once
// A fresh program folder and fresh globals for every storage test.
#include "core/base/program_state.h"
#include "core/model/model.h"
#include "core/base/clock.h"
#include "core/base/paths.h"
#include "core/settings/settings.h"
#include "core/storage/safe_file.h"
#include "core/storage/save_result.h"
#include "core/storage/storage_hooks.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        SetExeDir(dir.path());
        ResetProgramState();
        clock.set(now);
    }
    void TearDown() override { ResetProgramState(); }
    QString Path(const QString& name) const { return dir.filePath(name); }
    QByteArray FileBytes(const QString& name) const {
        QFile f(Path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void WriteBytes(const QString& name, const QByteArray& data) const {
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    QStringList Entries() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }
    // The copies of `name` set aside as unreadable.
    QStringList SetAside(const QString& name) const {
        return QDir(dir.path()).entryList({name + ".corrupt-*"}, QDir::Files);
    }
    // The program state back to a fresh start; the files and the clock stay.
    // A fixture installs its hooks again after it.
    virtual void Restart() { ResetProgramState(); }
    // With every write failing, `save` reports a failure with its reason, and
    // `name` keeps its bytes with no temporary left beside it. The failing
    // hook stays on.
    template <class Save>
    void ExpectFailedSaveKeeps(const QString& name, Save save) {
        const QByteArray before = FileBytes(name);
        SetWriteFailureHook([](const QString&) { return false; });
        const SaveResult r = save();
        EXPECT_EQ(r.status, SaveStatus::Failed);
        EXPECT_TRUE(r.reason.contains(name)) << r.reason.toStdString();
        EXPECT_EQ(FileBytes(name), before);
        EXPECT_EQ(Entries(), QStringList{name}); // no temporary left behind
    }

    QTemporaryDir dir;
    TDateTime now = 46371.5; // 15 Dec 2026, 12:00; the workstation clock (set() again after a change)
    ScopedClock clock;
};
