// The program killed while it pays an order in network mode with a fiscal
// register (the emulator, which journals every receipt): at each step of the
// payment after which the register, the server or the files may have changed
// and at every instant where its files change (between two of them a kill
// leaves the files and the server as a kill at the next one does). After the
// next start every receipt the register printed belongs to a check in the
// workstation's shift and a paid STOL row, no claim of the stopped program is
// left on an open order, and paying again never prints a second receipt.
#include "../../core/db/db_fixture.h"

#include "cashdesk/devices/device_drivers.h"
#include "cashdesk/payment/bill_payment.h"
#include "core/db/network_start.h"
#include "core/db/order_db.h"
#include "core/db/payment_db.h"
#include "core/model/exchange.h"
#include "core/model/records_ops.h"
#include "core/storage/background_save.h"
#include "core/storage/payment_journal.h"
#include "core/storage/pending_paid_writes.h"
#include "core/storage/safe_file.h"
#include "core/storage/statefile.h"
#include "core/storage/storage_hooks.h"
#include "core/text/ui_text.h"
#include "platform/devices/emulators/emulator_journal.h"
#include "platform/devices/device_factory.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "shell/lang/lang.h"
#include "shell/program_main.h"
#include "shell/services.h"
#include "support/child_process.h"
#include "kill_points.h"

#include <QJsonObject>
#include <QProcess>

#include <cstdio>

using namespace dbtest;

namespace {

constexpr char kChild[] = "network-pay-and-be-killed";

// The workstation as both the child and the next start set it up: network
// mode on the test's database, workstation 1, the ATOL emulator journalling
// into the program folder.
bool StartWorkstation(const QString& folder, const QString& dbFile) {
    ResetAll();
    SetExeDir(folder);
    QDir::setCurrent(folder);
    InstallDatabaseLayer();
    const QStringList table = BuiltInLangTable(0);
    SetUiLineProvider([table](int n) { return n >= 0 && n < table.size() ? table[n] : QString(); });
    if (!SetDbCredentials(Env("KAVIO_FB_USER"), Env("KAVIO_FB_PASSWORD")))
        return false;
    Settings& s = TheSettings();
    s.DbMode = 2;
    s.ServerHost = Env("KAVIO_FB_HOST");
    s.ServerPort = Env("KAVIO_FB_PORT").toInt();
    s.DbFile = dbFile;
    s.CurZavedId = 1;
    UpdateZavedFilter();
    if (!ReconnectDatabaseFromSettings())
        return false;
    TheDbGlobals().CompId = 1;
    s.WorkMode = 1;
    s.IspolZvuk = false;
    s.VestiLog = false;
    s.COb = s.COb2 = false;
    s.IstorZakz = s.HranKas = true;
    s.IspSposOpl = false;
    s.IspFisReg = true;
    s.VibFisReg = 0;
    DeviceConfig cfg;
    cfg.DeviceEmulators = QStringLiteral("AddIn.FprnM45");
    cfg.DeviceJournalDir = QDir(folder).filePath(QStringLiteral("journal"));
    SetDeviceConfig(cfg);
    CreateDeviceDriversAtFirstShow(1);
    return s.IspFisReg;
}

// The child: the order of table N paid, killed at file event N, payment
// step N or N microseconds after the payment began.
const ChildRegistration child(kChild, [] {
    const QString folder = qEnvironmentVariable("KAVIO_KILL_DIR");
    const QString at = qEnvironmentVariable("KAVIO_KILL_AT");
    const int table = qEnvironmentVariableIntValue("KAVIO_KILL_TABLE");
    ScriptedDialogService dialogs;
    if (!StartWorkstation(folder, qEnvironmentVariable("KAVIO_KILL_DB")))
        return 2;
    SetBackgroundSaving(true);
    LoadStateFile();
    TheModel().CurStol = table;
    TheModel().CurZak = 0;
    LocateCurrentOrder();
    killpoints::ArmKill(at);
    PayOrder(table, 0, {});
    WaitForBackgroundSaves();
    SetFileEventHook(nullptr);
    SetPaymentStepHook({});
    std::printf("events=%d\n", killpoints::g_events.load());
    std::fflush(stdout);
    ReleaseDeviceDriversAtClose();
    ResetAll();
    return 0;
});

class NetworkPaymentKills : public DbTest {
protected:
    void SetUpDatabase() override {
        Sql("insert into BLUDO (ID, NAZVA) values (100, 'Борщ')");
        TheDbGlobals().CompId = 1;
    }
    void TearDown() override {
        ReleaseDeviceDriversAtClose();
        ClearAutomationClasses();
        SetUiLineProvider({});
        DbTest::TearDown();
    }

    struct Outcome {
        int receipts = 0; // sales the register journalled
        int shift = 0;    // the order's checks in the shift
        int paidRows = 0; // the order's STOL row paid
        bool open = false;
        bool claimLeft = false;
        bool toldReceipt = false; // the start said to look at the register
    };

    // What the program folder and the database hold for the order after a
    // start: the start finishes a payment of the journal and releases the
    // stopped program's claims; the first refresh writes the paid states
    // still owed.
    Outcome StartAgain(const QString& folder, int table, qint32 key) {
        Outcome o;
        ScriptedDialogService dialogs;
        EXPECT_TRUE(StartWorkstation(folder, dbFile));
        GetStorageHooks().ShowPaymentNotice = [&](const PaymentNoticeInfo& n) {
            o.toldReceipt = o.toldReceipt || n.what == PaymentNotice::FinishedCheckReceipt;
        };
        LoadStateFile();
        FinishPaymentsLeftByAStop();
        RetryPendingPaidWrites(1, ServerNow());
        for (const QJsonObject& e : ReadEmulatorJournal(QDir(folder).filePath("journal/atol-register.journal")))
            o.receipts += e["doc"].toString() == QLatin1String("sale");
        for (const auto& k : TheModel().ListKas)
            o.shift += k->NChek == 100 + table;
        o.paidRows = int(Count("select count(*) from STOL where DAT_OPL is not null and ID=" + SqlInt(key)));
        o.open = !TheModel().ListStolK[size_t(table)]->PLStol[0]->PLStol.empty();
        o.claimLeft =
            !One("select OPL_COMP from STOL where DAT_OPL is null and ID=" + SqlInt(key), "OPL_COMP").isEmpty();
        return o;
    }

    // An order of two borschts on `table`, stored and in the state file of
    // a fresh program folder; a child pays it and is killed at `point`; the
    // next start is checked, and an order it left open is paid again.
    int KillAndRestart(const QString& point) {
        SCOPED_TRACE(point.toStdString());
        const int table = 10 + runs++;
        QTemporaryDir run;
        EXPECT_TRUE(run.isValid());
        ResetAll();
        SetExeDir(run.path());
        EXPECT_TRUE(StartWorkstation(run.path(), dbFile));
        TheModel().CurStol = table;
        TheModel().CurZak = 0;
        LocateCurrentOrder();
        AListStol& order = *TheModel().CurZakaz;
        auto line = std::make_unique<AListStolB>();
        InitOrderLine(*line);
        line->ID = 100;
        line->Kol = 2;
        line->Cena = 150;
        order.PLStol.push_back(std::move(line));
        order.NChek = 100 + table;
        order.DAT_SOZD = order.DAT_IZM = ServerNow();
        EXPECT_EQ(SaveOrderToDb(table, 0, false).status, SaveStatus::Saved);
        const qint32 key = GetOrderDbId(table, 0);
        EXPECT_GT(key, 0);
        EXPECT_TRUE(SaveStateFileNow().ok());
        ReleaseDeviceDriversAtClose();

        QProcess p;
        QProcessEnvironment env;
        env.insert(QStringLiteral("KAVIO_KILL_DIR"), run.path());
        env.insert(QStringLiteral("KAVIO_KILL_AT"), point);
        env.insert(QStringLiteral("KAVIO_KILL_DB"), dbFile);
        env.insert(QStringLiteral("KAVIO_KILL_TABLE"), QString::number(table));
        RunChild(p, kChild, env);
        EXPECT_EQ(p.state(), QProcess::NotRunning);
        int events = -1;
        if (p.exitStatus() == QProcess::NormalExit) {
            const QString out = QString::fromUtf8(p.readAllStandardOutput());
            EXPECT_EQ(p.exitCode(), 0) << QString::fromUtf8(p.readAllStandardError()).toStdString();
            const qsizetype at = out.indexOf(QLatin1String("events="));
            events = at < 0 ? 0 : out.mid(at + 7).trimmed().toInt();
        } else {
            ++kills;
        }

        Outcome o = StartAgain(run.path(), table, key);
        // A receipt belongs to a recorded check; a check in the shift is paid
        // on the server; an open order has no check and no claim.
        EXPECT_LE(o.receipts, 1);
        if (o.receipts == 1) {
            EXPECT_EQ(o.shift, 1);
        }
        EXPECT_LE(o.shift, 1);
        EXPECT_EQ(o.paidRows, o.shift);
        EXPECT_EQ(o.open, o.shift == 0);
        EXPECT_FALSE(o.claimLeft);
        receiptsAtStart += o.receipts;
        shiftAtStart += o.shift;
        paidAtStart += o.paidRows;
        if (o.open) {
            ++leftOpen;
            ScriptedDialogService dialogs;
            TheModel().CurStol = table;
            TheModel().CurZak = 0;
            LocateCurrentOrder();
            PayOrder(table, 0, {});
            EXPECT_TRUE(dialogs.messages.isEmpty());
            ReleaseDeviceDriversAtClose();
            o = StartAgain(run.path(), table, key);
        }
        // In the end the check is paid once: one receipt (none only when the
        // start said to look at the register), one check, one paid row.
        EXPECT_EQ(o.shift, 1);
        EXPECT_EQ(o.paidRows, 1);
        EXPECT_FALSE(o.open);
        if (!o.toldReceipt) {
            EXPECT_EQ(o.receipts, 1);
        }
        if (o.receipts == 0)
            ++withoutReceipt;
        ReleaseDeviceDriversAtClose();
        return events;
    }

    int runs = 0, kills = 0, leftOpen = 0, withoutReceipt = 0;
    int receiptsAtStart = 0, shiftAtStart = 0, paidAtStart = 0;
};

TEST_F(NetworkPaymentKills, EveryReceiptOfAKilledPaymentIsInTheShiftAndOnTheServer) {
    // Every step where the files, the register or the server may have
    // changed since the one before; the steps between which nothing outside
    // the program changes (the sums, the card and the dialog before the
    // money is taken, the tickets, the cash record, the mail) are one
    // instant to a kill.
    for (PaymentStep step :
         {PaymentStep::Started, PaymentStep::DataSaved, PaymentStep::CheckAnswered, PaymentStep::FiscalPrinted,
          PaymentStep::CheckPrinted, PaymentStep::PaidStateWritten, PaymentStep::OrderEmptied, PaymentStep::StateSaved,
          PaymentStep::HistoryWritten, PaymentStep::Finished}) {
        if (HasFatalFailure())
            break;
        EXPECT_LT(KillAndRestart(QStringLiteral("step:%1").arg(int(step))), 0)
            << "the payment passes step " << int(step);
    }
    int fileEvents = -1;
    for (int n = 1; fileEvents < 0 && n <= 60 && !HasFatalFailure(); ++n)
        fileEvents = KillAndRestart(QStringLiteral("file:%1").arg(n));
    EXPECT_GT(fileEvents, 3);
    std::printf("[ kills ] %d runs, %d killed; at the next start %d receipts, %d shift checks, %d paid rows; "
                "%d orders left open and paid again, %d finished without a receipt (told)\n",
                runs, kills, receiptsAtStart, shiftAtStart, paidAtStart, leftOpen, withoutReceipt);
    EXPECT_GT(leftOpen, 0) << "some kills came before the payment was recorded";
    EXPECT_LT(leftOpen, kills) << "and some after";
}

} // namespace
