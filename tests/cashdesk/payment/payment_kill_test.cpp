// The program killed while "Оплачено" records a payment, at every instant
// where its files change and at every step of the payment, also when a dish
// was added after the last save: at the next start the check is in the
// history once and the table is free, or the check is nowhere and the order
// is open, never both; paid again then, the history holds it once. Between
// two changes of its files a kill leaves the files as a kill at the next
// change does, so these instants are all the outcomes a kill can have.
#include "cashdesk/payment/bill_payment.h"
#include "core/base/paths.h"
#include "core/model/model.h"
#include "core/settings/settings.h"
#include "core/storage/background_save.h"
#include "core/storage/safe_file.h"
#include "hall/adding/add_dish.h"
#include "hall/menu/menu_browse.h"
#include "hall/tables/table_buttons.h"
#include "support/child_process.h"
#include "kill_points.h"
#include "pay_session.h"

#include <QProcess>
#include <QPushButton>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kTable = 4;
constexpr char kChild[] = "pay-and-be-killed";

// The child: the program started on the folder as the program starts it
// (files written in the background), with KAVIO_KILL_ADD a borscht added to
// the order on table 5 (after the last save), the order paid with the
// button, killed at file event N or at payment step N.
const ChildRegistration child(kChild, [] {
    const QString folder = qEnvironmentVariable("KAVIO_KILL_DIR");
    const QString at = qEnvironmentVariable("KAVIO_KILL_AT");
    ResetProgramState();
    SetExeDir(folder);
    QDir::setCurrent(folder);
    ScriptedDialogService dialogs;
    SetBackgroundSaving(true);
    {
        TAForm1 form;
        if (!form.FormCreate())
            return 2;
        form.show();
        SelectTableByIndex(kTable);
        auto* pay = form.findChild<QPushButton*>(QStringLiteral("ButtonLabel_Oplat"));
        if (!pay)
            return 3;
        if (qEnvironmentVariableIsSet("KAVIO_KILL_ADD")) {
            TheMenuWidgets()->ListBox2->setCurrentRow(0);
            if (!AddSelectedDish(false))
                return 4;
        }
        killpoints::ArmKill(at);
        pay->click();
        WaitForBackgroundSaves();
        SetFileEventHook(nullptr);
        SetPaymentStepHook({});
        std::printf("events=%d\n", killpoints::g_events.load());
        std::fflush(stdout);
        form.close();
    }
    ResetProgramState();
    return 0;
});

class PaymentKills : public PaySession {
protected:
    // The restaurant with the history on and an order of two borschts on table 5.
    void PrepareOrder() {
        WriteRestaurant([](Settings& s) { s.IstorZakz = true; });
        Start();
        SelectTableByIndex(kTable);
        ASSERT_TRUE(Order(0));
        ASSERT_TRUE(Order(0));
        Close();
    }

    // The program folder as the order left it, in a fresh folder.
    void CopyFolder(const QString& to) {
        for (const QFileInfo& f : QDir(dir.path()).entryInfoList(QDir::Files))
            ASSERT_TRUE(QFile::copy(f.filePath(), QDir(to).filePath(f.fileName())));
    }

    // A child killed at `point`, then the next start on its folder checked.
    // Returns the number of file events the payment made when the child was
    // not killed, else -1.
    int KillAndRestart(const QString& point, bool addDish = false) {
        SCOPED_TRACE(point.toStdString() + (addDish ? " after a dish added" : ""));
        int events = -1;
        QTemporaryDir run;
        EXPECT_TRUE(run.isValid());
        CopyFolder(run.path());
        QProcess p;
        QProcessEnvironment env;
        env.insert(QStringLiteral("KAVIO_KILL_DIR"), run.path());
        env.insert(QStringLiteral("KAVIO_KILL_AT"), point);
        if (addDish)
            env.insert(QStringLiteral("KAVIO_KILL_ADD"), QStringLiteral("1"));
        RunChild(p, kChild, env);
        EXPECT_EQ(p.state(), QProcess::NotRunning);
        if (p.exitStatus() == QProcess::NormalExit) {
            const QString out = QString::fromUtf8(p.readAllStandardOutput());
            EXPECT_EQ(p.exitCode(), 0) << QString::fromUtf8(p.readAllStandardError()).toStdString();
            const qsizetype at = out.indexOf(QLatin1String("events="));
            EXPECT_GE(at, 0) << out.toStdString();
            events = at < 0 ? 0 : out.mid(at + 7).trimmed().toInt();
        } else {
            ++kills;
        }

        // The next start: the check in the history and the shift once and
        // the table free, or the order open and the check nowhere.
        ResetProgramState();
        SetExeDir(run.path());
        QDir::setCurrent(run.path());
        TAForm1& w = Start();
        const bool open = !TheModel().ListStolK[kTable]->PLStol[0]->PLStol.empty();
        EXPECT_EQ(ChecksOfTable(TheModel().ListKasIstr), open ? 0 : 1);
        EXPECT_EQ(ChecksOfTable(TheModel().ListKas), open ? 0 : 1);
        if (open)
            ++leftOpen;
        EXPECT_FALSE(QFile::exists(run.filePath(QStringLiteral("pay_journal.kv9"))));
        if (open) {
            SelectTableByIndex(kTable);
            w.findChild<QPushButton*>(QStringLiteral("ButtonLabel_Oplat"))->click();
        }
        Close();
        SetExeDir(run.path());
        Start();
        EXPECT_EQ(ChecksOfTable(TheModel().ListKasIstr), 1);
        EXPECT_EQ(ChecksOfTable(TheModel().ListKas), 1);
        EXPECT_TRUE(TheModel().ListStolK[kTable]->PLStol[0]->PLStol.empty());
        Close();
        SetExeDir(dir.path());
        QDir::setCurrent(dir.path());
        return events;
    }

    static int ChecksOfTable(const OwnedList<AListKas>& list) {
        return int(std::count_if(list.begin(), list.end(), [](const auto& k) { return k->NStol == kTable; }));
    }

    int kills = 0;    // children killed during the payment
    int leftOpen = 0; // of them, starts that found the order open and the check nowhere
};

TEST_F(PaymentKills, AKillAtAnyInstantLeavesTheCheckInOnePlace) {
    PrepareOrder();
    // Steps before, between and after the files, some while the data and
    // state files are still being written in the background.
    for (PaymentStep step :
         {PaymentStep::Started, PaymentStep::DataSaved, PaymentStep::CheckAnswered, PaymentStep::OrderEmptied,
          PaymentStep::StateSaved, PaymentStep::HistoryWritten, PaymentStep::Finished})
        EXPECT_LT(KillAndRestart(QStringLiteral("step:%1").arg(int(step))), 0)
            << "the payment passes step " << int(step);
    // Every file event of the payment, until a child is not killed.
    int fileEvents = -1;
    for (int n = 1; fileEvents < 0 && n <= 100 && !HasFatalFailure(); ++n)
        fileEvents = KillAndRestart(QStringLiteral("file:%1").arg(n));
    // The payment's journal, state and history files at least.
    EXPECT_GT(fileEvents, 6);
}

// The dish added after the last timed save is in memory only when
// "Оплачено" is clicked: wherever the kill strikes, the start finds the order
// it paid closed with its check recorded once, or open with no check.
TEST_F(PaymentKills, ADishAddedAfterTheLastSaveLeavesTheCheckInOnePlace) {
    PrepareOrder();
    // Steps between which the files do not change (the check and the
    // tickets printed, the cash record added, the mail sent) are one instant
    // to a kill: one step of each such stretch.
    for (PaymentStep step :
         {PaymentStep::Started, PaymentStep::DataSaved, PaymentStep::CheckAnswered, PaymentStep::OrderEmptied,
          PaymentStep::StateSaved, PaymentStep::HistoryWritten, PaymentStep::Finished})
        EXPECT_LT(KillAndRestart(QStringLiteral("step:%1").arg(int(step)), true), 0)
            << "the payment passes step " << int(step);
    int fileEvents = -1;
    for (int n = 1; fileEvents < 0 && n <= 100 && !HasFatalFailure(); ++n)
        fileEvents = KillAndRestart(QStringLiteral("file:%1").arg(n), true);
    EXPECT_GT(fileEvents, 6);
    std::printf("[ kills ] %d children killed during the payment, %d left the order open\n", kills, leftOpen);
    EXPECT_GT(leftOpen, 0) << "some kills came before the payment was recorded";
    EXPECT_LT(leftOpen, kills) << "and some after";
}

} // namespace
