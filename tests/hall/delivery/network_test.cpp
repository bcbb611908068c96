// Deliveries and reservations in network mode, against the real server: the
// order is stored before it is linked, every key is its own insert's.
#include "core/db/db_fixture.h"

#include "core/model/records_ops.h"
#include "core/storage/storage_hooks.h"
#include "core/text/ui_text.h"
#include "delivery_fixture.h"
#include "hall/delivery/delivery_report.h"
#include "hall/reservations/reservations.h"
#include "hall/hall_state.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "shell/main_window.h"

namespace {

class NetworkHall : public dbtest::DbTest {
protected:
    // Runs before each test against the database. It inserts one ZAVED row and makes the dialog
    // service and main window itself, since this fixture has no hall base class.
    void SetUpDatabase() override {
        TheSettings().IspolZvuk = false;
        SetUiLineProvider([](int n) { return n == 858 ? QStringLiteral("Доставка") : QString(); });
        Sql("insert into ZAVED (ID, ZAVED) values (1, 'Кафе')");
        dialogs = std::make_unique<ScriptedDialogService>();
        form = std::make_unique<TAForm1>();
        // As in DeliveryFixture, the current report service is kept for TearDown to restore.
        previous = HallReportsService();
        InstallHallReports(&reports);
        TheSettings().IspDostavka = true;
        TheSettings().WorkMode = 1;
        TheSettings().KolStolik = 10;
        TheSettings().AvtoDobav = false;
        CreateTableButtons();
    }
    // The form is destroyed before the dialog service, and both before the database fixture tears
    // down.
    void TearDown() override {
        InstallHallReports(previous);
        form.reset();
        dialogs.reset();
        DbTest::TearDown();
    }
    // Indexes without bounds checks. The tables exist only once CreateTableButtons has built them.
    AListStol& order(int t, int o) { return *TheModel().ListStolK[size_t(t)]->PLStol[size_t(o)]; }
    void addLine(int t, const QString& name) { AddOrderLine(order(t, 0), name, 100); }
    void answerDialog(const DeliveryEntry& e) { AnswerDeliveryDialog(*dialogs, e); }

    std::unique_ptr<ScriptedDialogService> dialogs;
    std::unique_ptr<TAForm1> form;
    RecordingHallReports reports;
    HallReports* previous = nullptr;
};

TEST_F(NetworkHall, AnOrderNotStoredYetIsStoredAndLinkedToItsDelivery) {
    Sql("insert into DOSTKL (TEL, FIO, ADR) values ('5551234', 'Иванов', 'Мира, 5')");
    // Moving the delivery generator 11 ahead means a delivery ID above 11 can only come from the
    // server's insert, not from a count kept in memory.
    Sql("select GEN_ID(GEN_DOST_ID, 11) from RDB$DATABASE"); // another workstation's deliveries
    std::vector<EventLogEntry> events;
    GetStorageHooks().WriteLogRow = [&](const EventLogEntry& e) { events.push_back(e); };
    TheModel().CurStol = 2;
    order(2, 0).NChek = 17;
    addLine(2, "Борщ");
    // A zero database ID means the order is not stored yet, so the click must store it before
    // linking the delivery.
    ASSERT_EQ(GetOrderDbId(2, 0), 0);
    answerDialog({"5551234", "", "Лесная, 1", "курьер", ""});
    ButtonLabel_DostavkaClick();
    ASSERT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages[0].text.toStdString();

    const qint32 key = GetOrderDbId(2, 0);
    ASSERT_GT(key, 0);
    const qint32 dost = order(2, 0).ID_Dost;
    EXPECT_GT(dost, 11);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().Code, 34);     // LogEvent::CheckPrinted
    EXPECT_EQ(events.back().TableCode, 9); // LogTable::STOL
    EXPECT_EQ(events.back().ObjectId, key);
    // The log text combines check number 17 with the 123.45 that RecordingHallReports returns for
    // every print.
    EXPECT_EQ(events.back().Text, "№17 - 123.45");
    EXPECT_EQ(One(QStringLiteral("select ID_DOST from STOL where ID=%1").arg(key), "ID_DOST"), QString::number(dost));
    EXPECT_EQ(One(QStringLiteral("select SPDOST from DOST where ID=%1").arg(dost), "SPDOST"), "курьер");
    // The known customer: the stored name stays, the new address is taken.
    EXPECT_EQ(Count("select count(*) from DOSTKL"), 1);
    EXPECT_EQ(One("select FIO from DOSTKL", "FIO"), "Иванов");
    EXPECT_EQ(One("select ADR from DOSTKL", "ADR"), "Лесная, 1");

    QString text;
    ASSERT_TRUE(DeliveryInfoText(2, dost, text));
    // The fields are joined by carriage returns, and the empty note leaves a trailing one.
    EXPECT_EQ(text, "5551234\rИванов\rЛесная, 1\rкурьер\r");
}

TEST_F(NetworkHall, ANewCustomerAndAReservationTakeTheKeysTheirInsertsReturned) {
    // Both generators are pushed ahead, so IDs above 20 and 30 show that the keys came back from
    // the inserts.
    Sql("select GEN_ID(GEN_DOSTKL_ID, 20) from RDB$DATABASE");
    Sql("select GEN_ID(GEN_BRON_ID, 30) from RDB$DATABASE");
    ASSERT_TRUE(ApplyDeliveryEntry({"5559999", "Петров", "", "", ""}));
    ASSERT_EQ(TheModel().ListDostKl.size(), 1u);
    EXPECT_EQ(QString::number(TheModel().ListDostKl[0]->ID), One("select ID from DOSTKL where TEL='5559999'", "ID"));
    EXPECT_GT(TheModel().ListDostKl[0]->ID, 20);

    const AListBron* added = AddReservation(279, 46371.75, 2, 0, "окно");
    ASSERT_NE(added, nullptr);
    const AListBron& b = *added;
    EXPECT_GT(b.ID, 30);
    // The first argument of AddReservation is what lands in the STOL column.
    EXPECT_EQ(One(QStringLiteral("select STOL from BRON where ID=%1").arg(b.ID), "STOL"), "279");
    ASSERT_EQ(DeleteReservation(b.ID), ReservationDeleted::Deleted);
    EXPECT_EQ(Count("select count(*) from BRON"), 0);
}

TEST_F(NetworkHall, TheReportGroupsByTheCustomersOfTheDeliveryRows) {
    Sql("insert into DOSTKL (ID, TEL, FIO, ADR) values (1, '111111', 'Анна', 'Мира, 5')");
    Sql("insert into DOST (ID, ID_KL) values (1, 1)");
    Sql("insert into DOST (ID, ID_KL) values (2, 1)");
    // Delivery 3 has no customer, so its check forms a row with an empty phone. It ranks after
    // customer 1's two checks.
    Sql("insert into DOST (ID) values (3)");
    TheDialogExchange().PeriodStart = 46000;
    TheDialogExchange().PeriodEnd = 46001;
    for (qint32 dost : {1, 2, 3}) {
        auto k = std::make_unique<AListKas>();
        k->ID_Dost = dost;
        k->Dat = 46000.5;
        k->Sum_Itg = 10;
        TheModel().ListKasPeriod.push_back(std::move(k));
    }
    BuildDeliveryReportRows(TheModel().ListKasPeriod);
    const auto& rows = TheModel().ListOtch;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->PokV[1] + "|" + rows[0]->PokV[2] + "|" + rows[0]->PokV[3], "111111|Анна|Мира, 5");
    EXPECT_EQ(rows[0]->Kol, 2);
    EXPECT_EQ(rows[1]->PokV[1], "");
}

} // namespace
