// The payment in network mode against the test server: an order another
// workstation is paying is refused before any device is used; a payment
// writes the paid row, the closed lines and the card holder.
#include "../../core/db/db_fixture.h"
#include "../../core/db/paid_checks_fixture.h"
#include "support/refresh_pass.h"

#include "cashdesk/devices/device_drivers.h"
#include "cashdesk/payment/bill_payment.h"
#include "core/db/network_start.h"
#include "core/db/order_db.h"
#include "core/db/payment_db.h"
#include "core/model/exchange.h"
#include "core/model/records_ops.h"
#include "core/storage/pending_paid_writes.h"
#include "core/storage/storage_hooks.h"
#include "core/sync/sync_tick.h"
#include "core/text/ui_text.h"
#include "platform/devices/device_factory.h"
#include "platform/devices/recording_device.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "shell/lang/lang.h"
#include "shell/lang/program_texts.h"
#include "shell/main_window.h"
#include "shell/services.h"
#include "support/db_outage.h"
#include "support/second_workstation.h"
#include "cashdesk/cash/cash_page.h"
#include "cashdesk/cash/day_close_dialog.h"
#include "core/settings/money.h"
#include "core/text/dates.h"
#include "support/documents_home.h"

#include <QAbstractButton>
#include <QComboBox>
#include <cmath>

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>

using namespace dbtest;

namespace {

class NetworkPayment : public DbTest {
protected:
    void SetUpDatabase() override {
        InstallDatabaseLayer();
        const QStringList table = BuiltInLangTable(0);
        SetUiLineProvider([table](int n) { return n >= 0 && n < table.size() ? table[n] : QString(); });
        dialogs = std::make_unique<ScriptedDialogService>();
        Settings& s = TheSettings();
        s.WorkMode = 1;
        s.IspolZvuk = false;
        s.COb = s.COb2 = false;
        s.IspDispPok = true;
        s.IspDK = true;
        auto dev = std::make_unique<RecordingDevice>("AddIn.Line45");
        display = dev.get();
        TheDeviceDrivers().DisplayDriver = std::move(dev);
        TheDbGlobals().CompId = 1;
        Sql("insert into BLUDO (ID, NAZVA) values (100, 'Борщ')");
        Sql("insert into KLSKID (ID, ID_ZAVED, KOD, SUMMA, UTOGSM, AVANS) values (9, 1, '777', 100, 100, 50)");
        auto holder = std::make_unique<AListKlSkid>();
        holder->ID = 9;
        holder->Kod = "777";
        holder->Summa = holder->UtogSm = 100;
        holder->Avans = 50;
        TheModel().ListKlSkid.push_back(std::move(holder));

        TheModel().CurStol = 4;
        TheModel().CurZak = 0;
        LocateCurrentOrder();
        AListStol& o = *TheModel().CurZakaz;
        auto line = std::make_unique<AListStolB>();
        InitOrderLine(*line);
        line->ID = 100;
        line->Kol = 2;
        line->Cena = 150;
        o.PLStol.push_back(std::move(line));
        o.Kod = "777";
        o.NChek = 17;
        o.DAT_SOZD = o.DAT_IZM = ServerNow();
        ASSERT_EQ(SaveOrderToDb(4, 0, false).status, SaveStatus::Saved);
        key = GetOrderDbId(4, 0);
        ASSERT_GT(key, 0);
    }
    void TearDown() override {
        ReleaseDeviceDriversAtClose();
        ClearAutomationClasses();
        dialogs.reset();
        DbTest::TearDown();
    }

    std::unique_ptr<ScriptedDialogService> dialogs;
    RecordingDevice* display = nullptr;
    qint32 key = 0;
};

TEST_F(NetworkPayment, AnOrderBeingPaidElsewhereIsRefusedBeforeAnyDevice) {
    Sql("update STOL set OPL_COMP=2, OPL_NACH=" + SqlReal(ServerNow()) + " where ID=" + SqlInt(key));
    PayOrder(4, 0, {});
    EXPECT_TRUE(display->log.isEmpty()) << display->log.join(' ').toStdString();
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_TRUE(TheModel().ListKas.empty());
    EXPECT_EQ(TheModel().CurZakaz->PLStol.size(), 1u);
    EXPECT_DOUBLE_EQ(TheModel().ListKlSkid[0]->Avans, 50);
    EXPECT_EQ(Count("select count(*) from STOL where DAT_OPL is null and ID=" + SqlInt(key)), 1);

    // Paid at the other workstation meanwhile: refused as well.
    Sql("update STOL set DAT_OPL=" + SqlReal(ServerNow()) + " where ID=" + SqlInt(key));
    PayOrder(4, 0, {});
    EXPECT_TRUE(display->log.isEmpty());
    EXPECT_TRUE(TheModel().ListKas.empty());
}

TEST_F(NetworkPayment, ACancelledPaymentGivesItsClaimBack) {
    TheSettings().IspSposOpl = true;
    dialogs->dialogHandlers = {[](QDialog&) { return int(QDialog::Rejected); }};
    PayOrder(4, 0, {});
    EXPECT_TRUE(TheModel().ListKas.empty());
    EXPECT_EQ(One("select OPL_COMP from STOL where ID=" + SqlInt(key), "OPL_COMP"), "");
    EXPECT_EQ(ClaimOrderPayment(key, 2, ServerNow()), PaymentClaim::Ours);
}

TEST_F(NetworkPayment, APaymentWritesThePaidRowTheClosedLinesAndTheCardHolder) {
    PayOrder(4, 0, {});
    ASSERT_EQ(TheModel().ListKas.size(), 1u);
    EXPECT_EQ(TheModel().ListKas[0]->ID, key);
    EXPECT_TRUE(TheModel().CurZakaz->PLStol.empty());
    DbQuery q("select * from STOL where ID=" + SqlInt(key));
    ASSERT_TRUE(q.execFirst());
    EXPECT_FALSE(q.isNull("DAT_OPL"));
    EXPECT_EQ(q.intField("COMP"), 1);
    EXPECT_DOUBLE_EQ(q.realField("SUMMA"), 300);
    EXPECT_DOUBLE_EQ(q.realField("SUM_ITOGO"), 300);
    EXPECT_DOUBLE_EQ(q.realField("AVANS"), 50);
    EXPECT_DOUBLE_EQ(q.realField("NAL"), 250);
    EXPECT_EQ(q.intField("NCHET"), 17);
    EXPECT_EQ(q.intField("IDKL"), 9);
    EXPECT_EQ(q.intField("OPL_COMP"), 1);
    q.finish();
    EXPECT_EQ(Count("select count(*) from STOLB where ID_STOL=" + SqlInt(key)), 0);
    EXPECT_EQ(Count("select count(*) from STOLBARH where ID_STOL=" + SqlInt(key)), 1);
    DbQuery h("select AVANS, SUMMA from KLSKID where ID=9");
    ASSERT_TRUE(h.execFirst());
    EXPECT_DOUBLE_EQ(h.realField("AVANS"), 0);
    EXPECT_DOUBLE_EQ(h.realField("SUMMA"), 400);
    h.finish();
    EXPECT_FALSE(One("select DATDK from IZMEN where ID=1", "DATDK").isEmpty());
}

// Another workstation's payment with the same card while the payment dialog
// is open: both payments reach the card holder's row.
TEST_F(NetworkPayment, TwoWorkstationsPayingWithOneCardBothReachTheHolder) {
    TheSettings().IspSposOpl = true;
    dialogs->dialogHandlers = {[](QDialog& d) {
        // The other workstation: 80 paid and a bonus of 20 put on the card.
        Sql("update KLSKID set SUMMA=SUMMA+80, UTOGSM=UTOGSM+80, AVANS=AVANS+20 where ID=9");
        d.findChild<QLineEdit*>(QStringLiteral("Edit_Nal"))->setText(QStringLiteral("250"));
        d.findChild<QPushButton*>(QStringLiteral("Button_Opl"))->click();
        return d.result();
    }};
    PayOrder(4, 0, {});
    ASSERT_EQ(TheModel().ListKas.size(), 1u);
    EXPECT_DOUBLE_EQ(TheModel().ListKas[0]->Avans, 50);
    DbQuery h("select AVANS, SUMMA, UTOGSM from KLSKID where ID=9");
    ASSERT_TRUE(h.execFirst());
    EXPECT_DOUBLE_EQ(h.realField("AVANS"), 20);
    EXPECT_DOUBLE_EQ(h.realField("SUMMA"), 100 + 80 + 300);
    EXPECT_DOUBLE_EQ(h.realField("UTOGSM"), 100 + 80 + 300);
    h.finish();
}

// Money was taken (the fiscal receipt printed) but the server did not take
// the paid state: the payment stays recorded here, the paid state waits in
// its file, survives a restart and reaches the server exactly once when it
// is back; meanwhile no other workstation can pay the order.
TEST_F(NetworkPayment, APaidStateTheServerDidNotTakeReachesItOnceAfterARestart) {
    enum class Failure { Refused, ServerGone };
    for (const Failure failure : {Failure::Refused, Failure::ServerGone}) {
        SCOPED_TRACE(failure == Failure::Refused ? "refused" : "server gone");
        if (failure == Failure::ServerGone) {
            // A second order on a fresh place for the second round.
            TheModel().CurStol = 6;
            LocateCurrentOrder();
            auto line = std::make_unique<AListStolB>();
            InitOrderLine(*line);
            line->ID = 100;
            line->Cena = 90;
            TheModel().CurZakaz->PLStol.push_back(std::move(line));
            TheModel().CurZakaz->NChek = 18;
            TheModel().CurZakaz->DAT_SOZD = TheModel().CurZakaz->DAT_IZM = ServerNow();
            ASSERT_EQ(SaveOrderToDb(6, 0, false).status, SaveStatus::Saved);
            key = GetOrderDbId(6, 0);
            TheModel().ListKas.clear();
            dialogs->messages.clear();
        }
        const qint32 table = TheModel().CurStol;
        Settings& s = TheSettings();
        s.IspFisReg = true;
        s.VibFisReg = 0;
        TheDeviceDrivers().AtolDriver = std::make_unique<RecordingDevice>("AddIn.FprnM45");
        const int realPort = s.ServerPort;
        if (failure == Failure::Refused) {
            RefusePaidStates();
        } else {
            SetPaymentStepHook([](PaymentStep step) {
                if (step != PaymentStep::TicketsPrinted)
                    return;
                CloseDatabase();
                TheSettings().ServerPort = 1; // nothing answers there
            });
        }
        PayOrder(table, 0, {});
        SetPaymentStepHook({});
        ASSERT_EQ(TheModel().ListKas.size(), 1u);
        EXPECT_TRUE(TheModel().CurZakaz->PLStol.empty());
        EXPECT_TRUE(HasPendingPaidWrite(key));
        ASSERT_EQ(dialogs->messages.size(), 1);
        EXPECT_TRUE(dialogs->messages[0].text.contains(QStringLiteral("повторяться")));

        // Another workstation, on a link of its own that still works.
        const QString other = QStringLiteral("other_ws");
        ASSERT_TRUE(testsupport::OpenWorkstationConnection(other, dbFile, realPort));
        const TDateTime now = NowDateTime();
        EXPECT_EQ(ClaimOrderPayment(key, 2, now, other), PaymentClaim::BeingPaid);

        // The program starts again: the hall comes from the server, which still
        // holds the order open; a refresh neither brings it back nor loses it.
        ResetModel();
        ResetSyncState();
        s.WorkMode = 1;
        s.ObnovDanBO = true;
        testsupport::RunRefreshPass();
        testsupport::RunRefreshPass();
        EXPECT_TRUE(TheModel().ListStolK[size_t(table)]->PLStol[0]->PLStol.empty());
        EXPECT_TRUE(HasPendingPaidWrite(key));
        EXPECT_EQ(ClaimOrderPayment(key, 2, now, other), PaymentClaim::BeingPaid);
        EXPECT_EQ(dialogs->messages.size(), 1);

        // The server takes it again.
        if (failure == Failure::Refused) {
            AcceptPaidStates();
        } else {
            s.ServerPort = realPort;
            ASSERT_TRUE(ReconnectDatabaseFromSettings());
        }
        testsupport::RunRefreshPass();
        testsupport::RunRefreshPass();
        EXPECT_FALSE(HasPendingPaidWrite(key));
        EXPECT_EQ(Count("select count(*) from STOL where DAT_OPL is not null and COMP=1 and ID=" + SqlInt(key)), 1);
        EXPECT_EQ(Count("select count(*) from STOLBARH where ID_STOL=" + SqlInt(key)), 1);
        EXPECT_EQ(Count("select count(*) from STOLB where ID_STOL=" + SqlInt(key)), 0);
        EXPECT_EQ(ClaimOrderPayment(key, 2, now, other), PaymentClaim::AlreadyPaid);
        EXPECT_TRUE(TheModel().ListStolK[size_t(table)]->PLStol[0]->PLStol.empty());
        QSqlDatabase::database(other, false).close();
        QSqlDatabase::removeDatabase(other);
        ReleaseDeviceDriversAtClose();
    }
}

// A check paid while the server went away: the cashier is told the payment
// is kept on this workstation. The day close first offers its paid state to
// the server once more, so a server that answers again holds it before the
// shift closes; one that still refuses it leaves it counted as this
// workstation's. Either way the close counts it once, and once the server
// has it, no count and no close counts it again.
class PendingPaidAtTheClose : public NetworkPayment {
protected:
    enum class AtTheClose { ServerTakesIt, ServerStillRefusesIt };
    void PayWhileTheServerIsGoneThenClose(AtTheClose atClose);
};

void PendingPaidAtTheClose::PayWhileTheServerIsGoneThenClose(AtTheClose atClose) {
    Settings& s = TheSettings();
    // The fiscal receipt takes the money: from then on the payment is this
    // workstation's whatever the server says.
    s.IspFisReg = true;
    s.VibFisReg = 0;
    TheDeviceDrivers().AtolDriver = std::make_unique<RecordingDevice>("AddIn.FprnM45");
    s.NapomPerdZD = false;
    s.ZaprZakPustKas = true;
    s.IspSposOpl = false;
    s.Pok_Predupr = false;
    TheModel().CurZakaz->Kod.clear();
    // The closes save their workbooks in a home folder of the test's own.
    DocumentsHome home;
    ASSERT_TRUE(home.isValid());
    // Another check of the shift that the server holds paid.
    PaidCheck other;
    other.nchet = 5;
    other.nom = 2;
    other.datOpl = ServerNow() - 0.05;
    other.nal = 10;
    other.lines = {{100, 1, 10, 0}};
    InsertPaidCheck(other);

    // The server goes away once the money is taken: nothing answers at its
    // port any more.
    const int realPort = s.ServerPort;
    SetPaymentStepHook([](PaymentStep step) {
        if (step != PaymentStep::TicketsPrinted)
            return;
        testsupport::SetOutageDbBounds();
        CloseDatabase();
        TheSettings().ServerPort = 1;
    });
    PayOrder(4, 0, {});
    SetPaymentStepHook({});
    ASSERT_TRUE(HasPendingPaidWrite(key));
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_TRUE(dialogs->messages[0].text.contains(QStringLiteral("повторяться")));
    // The server is back; the refresh has not written the paid state yet.
    testsupport::SetProgramDbBounds();
    s.ServerPort = realPort;
    ASSERT_TRUE(ReconnectDatabaseFromSettings());
    if (atClose == AtTheClose::ServerStillRefusesIt)
        RefusePaidStates();
    dialogs->messages.clear();
    s.WorkMode = 3;

    TAForm1 form;
    BuildCashClosePage(form);
    auto click = [&](const char* name) {
        auto* b = form.findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        b->click();
    };
    // "Подсчитать кассу": its box says the shift's total.
    auto counts = [&](double total) {
        dialogs->messages.clear();
        click("Podsc_Kass");
        const QString text = dialogs->messages.isEmpty() ? QString() : dialogs->messages.last().text;
        return text.contains(QStringLiteral("  ") + RoundMoneyDotText(total) + QLatin1Char(' '));
    };
    // "Закрыть кассу": whether its dialog came.
    auto closeDay = [&](int shift) {
        bool shown = false;
        dialogs->messages.clear();
        dialogs->answers = {MsgAnswer::Yes};
        dialogs->dialogHandlers = {[shift, &shown](QDialog& dlg) {
            shown = true;
            auto& f = static_cast<TAForm13&>(dlg);
            f.Edit1->setText(QStringLiteral("Ольга"));
            f.DateEditZD->setText(FormatDateDMY(std::floor(ServerNow())));
            f.Combo_Smena->setCurrentIndex(shift - 1);
            f.findChild<QPushButton*>(QStringLiteral("Button_OK"))->click();
            return f.result();
        }};
        click("Zakrit_Kassa");
        return shown;
    };
    EXPECT_TRUE(counts(310)) << "the check waiting for the server is in the count";
    EXPECT_TRUE(closeDay(1));
    ASSERT_EQ(Count("select count(*) from ZAKDEN where COMP=1"), 1);
    EXPECT_EQ(One("select SUMMA from ZAKDEN where COMP=1", "SUMMA"), QStringLiteral("310"));
    EXPECT_EQ(One("select CHEKOV from ZAKDEN where COMP=1", "CHEKOV"), QStringLiteral("2"));
    EXPECT_TRUE(counts(0)) << "counted once";
    const QString paidOnServer = "select count(*) from STOL where DAT_OPL is not null and COMP=1 and ID=" + SqlInt(key);
    if (atClose == AtTheClose::ServerTakesIt) {
        // The close wrote it before it counted: the server holds it.
        EXPECT_FALSE(HasPendingPaidWrite(key));
        EXPECT_EQ(Count(paidOnServer), 1);
        EXPECT_EQ(Count("select count(*) from STOLBARH where ID_STOL=" + SqlInt(key)), 1);
    } else {
        EXPECT_TRUE(HasPendingPaidWrite(key));
        EXPECT_EQ(Count(paidOnServer), 0);
        AcceptPaidStates();
    }

    // The refresh writes what still waits; it is then paid at its own time,
    // inside the shift that is closed already.
    s.WorkMode = 1;
    testsupport::RunRefreshPass();
    testsupport::RunRefreshPass();
    ASSERT_FALSE(HasPendingPaidWrite(key));
    ASSERT_EQ(Count(paidOnServer), 1);
    s.WorkMode = 3;
    EXPECT_TRUE(counts(0)) << "never again once the server has it";
    EXPECT_FALSE(closeDay(2)) << "the shift is empty";
    EXPECT_EQ(Count("select count(*) from ZAKDEN where COMP=1"), 1);
    ReleaseDeviceDriversAtClose();
}

TEST_F(PendingPaidAtTheClose, AServerThatIsBackTakesItBeforeTheCount) {
    PayWhileTheServerIsGoneThenClose(AtTheClose::ServerTakesIt);
}
TEST_F(PendingPaidAtTheClose, AServerThatStillRefusesItLeavesItCountedHere) {
    PayWhileTheServerIsGoneThenClose(AtTheClose::ServerStillRefusesIt);
}

// "Оплачено" while the server is gone, from the start or from just after the
// claim: the program goes on with the server's message, the order stays open
// and its claim is given back (once the server is back, when it was gone by
// then), so any workstation can pay it.
TEST_F(NetworkPayment, PayingWhileTheServerIsDownLeavesTheOrderOpenAndUnclaimed) {
    enum class Gone { BeforeTheClick, AfterTheClaim };
    TAForm1 window;
    window.show();
    auto* pay = window.findChild<QPushButton*>(QStringLiteral("ButtonLabel_Oplat"));
    ASSERT_NE(pay, nullptr);
    Settings& s = TheSettings();
    const int realPort = s.ServerPort;
    auto serverGone = [] {
        CloseDatabase();
        TheSettings().ServerPort = 1; // nothing answers there
    };
    for (const Gone gone : {Gone::BeforeTheClick, Gone::AfterTheClaim}) {
        SCOPED_TRACE(gone == Gone::BeforeTheClick ? "before the click" : "after the claim");
        dialogs->messages.clear();
        if (gone == Gone::BeforeTheClick)
            serverGone();
        else
            SetPaymentStepHook([&](PaymentStep step) {
                if (step == PaymentStep::Started)
                    serverGone();
            });
        TheModel().CurStol = 4;
        TheModel().CurZak = 0;
        LocateCurrentOrder();
        pay->click();
        SetPaymentStepHook({});
        EXPECT_TRUE(TheModel().ListKas.empty());
        EXPECT_EQ(TheModel().ListStolK[4]->PLStol[0]->PLStol.size(), 1u);
        EXPECT_DOUBLE_EQ(TheModel().ListKlSkid[0]->Avans, 50);
        QStringList texts;
        for (const MessageRequest& m : dialogs->messages)
            texts << m.text;
        EXPECT_TRUE(texts.join('|').contains(DbErrorStaffText(DbErrorKind::Connection)))
            << texts.join('|').toStdString();
        EXPECT_FALSE(HasPendingPaidWrite(key));

        // The server is back: the next refresh gives back a claim still owed.
        s.ServerPort = realPort;
        ASSERT_TRUE(ReconnectDatabaseFromSettings());
        testsupport::RunRefreshPass();
        EXPECT_FALSE(HasUnreleasedClaim(key, 1));
        EXPECT_EQ(One("select OPL_COMP from STOL where ID=" + SqlInt(key), "OPL_COMP"), "");
        EXPECT_EQ(Count("select count(*) from STOL where DAT_OPL is null and ID=" + SqlInt(key)), 1);
        EXPECT_EQ(Count("select count(*) from STOLB where ID_STOL=" + SqlInt(key)), 1);
    }
    // Paid at last, once.
    TheModel().CurStol = 4;
    LocateCurrentOrder();
    pay->click();
    EXPECT_EQ(TheModel().ListKas.size(), 1u);
    EXPECT_EQ(Count("select count(*) from STOL where DAT_OPL is not null and ID=" + SqlInt(key)), 1);
}

// Two cashiers pay the same order within the same second: the other
// workstation wins, and the refresh that starts this payment takes the order
// off this hall. The cashier here is told where it went, and nothing is paid.
TEST_F(NetworkPayment, TheCashierWhoseOrderWasClosedElsewhereAtTheSameMomentIsTold) {
    struct Case {
        const char* what;
        QString close; // what the other workstation wrote
        ProgramTextId told;
    };
    const TDateTime now = ServerNow();
    const std::vector<Case> cases = {
        {"paid elsewhere",
         "update STOL set DAT_OPL=" + SqlReal(now) + ", DAT_IZM=" + SqlReal(now) + ", OPL_COMP=2 where ID=",
         ProgramTextId::PaidElsewhere},
        {"deleted elsewhere", "update STOL set UDAL_DT=" + SqlReal(now) + ", DAT_IZM=" + SqlReal(now) + " where ID=",
         ProgramTextId::PaidOrDeletedElsewhere},
    };
    TheSettings().ObnovDanBO = true;
    TAForm1 window;
    window.show();
    auto* pay = window.findChild<QPushButton*>(QStringLiteral("ButtonLabel_Oplat"));
    ASSERT_NE(pay, nullptr);
    testsupport::SecondWorkstation other(dbFile);
    qint32 table = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (table != 4) {
            // The next round's order, stored here and shown.
            TheModel().CurStol = table;
            LocateCurrentOrder();
            auto line = std::make_unique<AListStolB>();
            InitOrderLine(*line);
            line->ID = 100;
            line->Kol = 1;
            line->Cena = 90;
            TheModel().CurZakaz->PLStol.push_back(std::move(line));
            TheModel().CurZakaz->DAT_SOZD = TheModel().CurZakaz->DAT_IZM = ServerNow();
            ASSERT_EQ(SaveOrderToDb(table, 0, false).status, SaveStatus::Saved);
            key = GetOrderDbId(table, 0);
        }
        ASSERT_GT(key, 0);
        dialogs->messages.clear();
        ASSERT_TRUE(other.write({c.close + SqlInt(key)}));
        TheModel().CurStol = table;
        TheModel().CurZak = 0;
        LocateCurrentOrder();
        pay->click();
        // The refresh the payment started lets the closed order go.
        testsupport::WaitForRefreshPass();
        QStringList told;
        for (const MessageRequest& m : dialogs->messages)
            told << m.text.trimmed();
        EXPECT_EQ(told, QStringList{ProgramTextIn(QStringLiteral("ru"), c.told)});
        EXPECT_TRUE(TheModel().ListKas.empty());
        EXPECT_TRUE(TheModel().ListStolK[size_t(table)]->PLStol[0]->PLStol.empty());
        EXPECT_EQ(One("select OPL_COMP from STOL where ID=" + SqlInt(key), "OPL_COMP"),
                  c.told == ProgramTextId::PaidElsewhere ? "2" : "");
        table = 5;
    }
}

} // namespace
