// The files of paid states and returns owed to the server, damaged on disk,
// met by the hall's refresh as the program runs it (its own timer, probe
// first, slices): each is told once and set aside once, and the passes keep
// coming, the hall in use all the while.
#include "../network_hall_fixture.h"

#include "core/base/paths.h"
#include "core/storage/pending_paid_writes.h"
#include "core/storage/pending_returns.h"
#include "support/wait_until.h"

#include <QDir>
#include <QFile>
#include <QTimer>

namespace {

class DamagedPending : public NetworkHallTest {};

TEST_F(DamagedPending, EachFileIsToldOnceAndThePassesGoOn) {
    // Two files as the program writes them, each cut short on disk.
    PendingPaidWrite paid;
    paid.row = PaidOrderRow{41, 1, NowDateTime(), 17, 1, 0, 0, 270.45, 0, 0, 270.45, 0, 300, 29.55, 0};
    ASSERT_TRUE(AddPendingPaidWrite(std::move(paid)));
    PendingReturn ret;
    ret.checkKey = 52;
    ret.time = NowDateTime();
    ret.lines = {{0, 100, 1, 125}};
    ASSERT_TRUE(AddPendingReturn(ret));
    for (const QString& path : {PendingPaidWritesPath(), PendingReturnsPath()}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(f.size() / 2));
    }
    int told = 0;
    GetStorageHooks().ShowPaymentNotice = [&](const PaymentNoticeInfo&) { ++told; };

    form->show();
    const qint64 before = TheSyncGlobals().Passes;
    const qint64 failedBefore = TheSyncGlobals().FailedPasses;
    // The program's own refresh timer at a short period, nothing else
    // happening: several passes must come.
    QTimer* refresh = form->TimerAnalizDB;
    refresh->start(200);
    KAVIO_ASSERT_SOON(TheSyncGlobals().Passes - before >= 6, 30000);
    refresh->stop();
    KAVIO_ASSERT_SOON(!SyncPassPending(), 15000);

    EXPECT_EQ(told, 2) << "each damaged file told once";
    EXPECT_EQ(TheSyncGlobals().FailedPasses, failedBefore);
    const QDir folder(ThePaths().ExeDir);
    EXPECT_EQ(folder.entryList({QStringLiteral("paid_pending.json.corrupt-*")}, QDir::Files).size(), 1);
    EXPECT_EQ(folder.entryList({QStringLiteral("returns_pending.json.corrupt-*")}, QDir::Files).size(), 1);
    EXPECT_FALSE(QFile::exists(PendingPaidWritesPath())) << "nothing of it could be read: it went";
    EXPECT_FALSE(QFile::exists(PendingReturnsPath()));
    // The hall is in use: a tap on a table shows it.
    pickTable(3);
    EXPECT_EQ(TheModel().CurStol, 3);
}

} // namespace
