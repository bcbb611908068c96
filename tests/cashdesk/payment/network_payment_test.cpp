// The payment in network mode against the test server: an order another
// workstation is paying is refused before any device is used; a payment
// writes the paid row, the closed lines and the card holder.
#include "../../core/db/db_fixture.h"

#include "cashdesk/devices/device_drivers.h"
#include "cashdesk/payment/bill_payment.h"
#include "core/db/network_start.h"
#include "core/db/order_db.h"
#include "core/db/payment_db.h"
#include "core/model/exchange.h"
#include "core/model/records_ops.h"
#include "core/storage/storage_hooks.h"
#include "core/text/ui_text.h"
#include "platform/devices/device_factory.h"
#include "platform/devices/recording_device.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "shell/lang/lang.h"
#include "shell/services.h"

#include <QDialog>

using namespace dbtest;

namespace {

class NetworkPayment : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        InstallDatabaseLayer();
        const QStringList table = BuiltInLangTable(0);
        SetUiLineProvider([table](int n) { return n >= 0 && n < table.size() ? table[n] : QString(); });
        dialogs = std::make_unique<ScriptedDialogService>();
        Settings& s = S();
        s.WorkMode = 1;
        s.IspolZvuk = false;
        s.COb = s.COb2 = false;
        s.IspDispPok = true;
        s.IspDK = true;
        auto dev = std::make_unique<RecordingDevice>("AddIn.Line45");
        display = dev.get();
        DV().DisplayDriver = std::move(dev);
        DBG().CompId = 1;
        Sql("insert into BLUDO (ID, NAZVA) values (100, 'Борщ')");
        Sql("insert into KLSKID (ID, ID_ZAVED, KOD, SUMMA, UTOGSM, AVANS) values (9, 1, '777', 100, 100, 50)");
        auto holder = std::make_unique<AListKlSkid>();
        holder->ID = 9;
        holder->Kod = "777";
        holder->Summa = holder->UtogSm = 100;
        holder->Avans = 50;
        M().ListKlSkid.push_back(std::move(holder));

        M().CurStol = 4;
        M().CurZak = 0;
        LocateCurrentOrder();
        AListStol& o = *M().CurZakaz;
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
        SetUiLineProvider({});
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
    EXPECT_TRUE(M().ListKas.empty());
    EXPECT_EQ(M().CurZakaz->PLStol.size(), 1u);
    EXPECT_DOUBLE_EQ(M().ListKlSkid[0]->Avans, 50);
    EXPECT_EQ(Count("select count(*) from STOL where DAT_OPL is null and ID=" + SqlInt(key)), 1);

    // Paid at the other workstation meanwhile: refused as well.
    Sql("update STOL set DAT_OPL=" + SqlReal(ServerNow()) + " where ID=" + SqlInt(key));
    PayOrder(4, 0, {});
    EXPECT_TRUE(display->log.isEmpty());
    EXPECT_TRUE(M().ListKas.empty());
}

TEST_F(NetworkPayment, ACancelledPaymentGivesItsClaimBack) {
    S().IspSposOpl = true;
    dialogs->dialogHandlers = {[](QDialog&) { return int(QDialog::Rejected); }};
    PayOrder(4, 0, {});
    EXPECT_TRUE(M().ListKas.empty());
    EXPECT_EQ(One("select OPL_COMP from STOL where ID=" + SqlInt(key), "OPL_COMP"), "");
    EXPECT_EQ(ClaimOrderPayment(key, 2, ServerNow()), PaymentClaim::Ours);
}

TEST_F(NetworkPayment, APaymentWritesThePaidRowTheClosedLinesAndTheCardHolder) {
    PayOrder(4, 0, {});
    ASSERT_EQ(M().ListKas.size(), 1u);
    EXPECT_EQ(M().ListKas[0]->ID, key);
    EXPECT_TRUE(M().CurZakaz->PLStol.empty());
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

}  // namespace
