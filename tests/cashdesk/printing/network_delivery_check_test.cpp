// The delivery check in network mode: the customer's phone, name and
// address and the delivery's way and note come from the delivery rows on the
// test server, so the courier's check carries the address.
#include "printing_fixture.h"

#include "../../core/db/db_fixture.h"

#include "core/db/delivery_db.h"

namespace {

// Printing fixture with a fresh database on the server for each test. KAVIO_REQUIRE_DB_SERVER is
// checked after the base SetUp and before the connection is made.
class NetworkDeliveryCheck : public PrintingTest {
protected:
    void SetUp() override {
        PrintingTest::SetUp();
        KAVIO_REQUIRE_DB_SERVER();
        // ConnectFreshDatabase signals success with an empty string; any other text fails the
        // assertion and is printed as the reason.
        ASSERT_EQ(dbtest::ConnectFreshDatabase(dbFile), QString());
    }
    void TearDown() override {
        // The database is closed before the base fixture is torn down and before its file is
        // removed.
        CloseDatabase();
        PrintingTest::TearDown();
        // dbFile stays empty when nothing filled it, and then no file is removed.
        if (!dbFile.isEmpty())
            QFile::remove(dbFile);
    }
    QString dbFile;
};

TEST_F(NetworkDeliveryCheck, TheCourierCheckCarriesTheCustomerFromTheDeliveryRows) {
    const qint32 customer =
        InsertDeliveryCustomer(46371.5, QStringLiteral("+7 900 123-45-67"), QStringLiteral("Петров Пётр"),
                               QStringLiteral("ул. Садовая, 5, кв. 7"));
    // One delivery row with both the way of delivery and the note, and one with neither, for the
    // same customer.
    const qint32 full = InsertDeliveryRow(customer, QStringLiteral("Наличными курьеру"), QStringLiteral("Домофон 12"));
    const qint32 bare = InsertDeliveryRow(customer, QString(), QString());
    struct Case {
        const char* what;
        qint32 delivery;
        std::vector<const char*> shown; // texts on the printed check
        const char* way;
    };
    // The third case uses an id no row was given, so nothing of the customer may reach the check.
    const Case cases[] = {
        {"with way and note",
         full,
         {"Петров Пётр", "ул. Садовая, 5, кв. 7", "+7 900 123-45-67", "Домофон 12"},
         "Наличными курьеру"},
        {"without way and note", bare, {"Петров Пётр", "ул. Садовая, 5, кв. 7", "+7 900 123-45-67"}, ""},
        {"a delivery that is gone", full + 100, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // FullOrder appends its three lines to table index 4, order 0 on every call. Clearing
        // first keeps each case at three lines instead of adding three more per pass, which would
        // change the 646 total.
        TheModel().ListStolK[4]->PLStol[0]->PLStol.clear();
        AListStol& o = FullOrder();
        o.ID_Dost = c.delivery;
        TheSettings().KolCopChek = 0; // the delivery check is forced
        // Turns off FullOrder's second check printer, matching the single job asserted below.
        TheSettings().COb2 = false;
        sink.jobs.clear();
        Report& r = TheReportComponents().frxReport_ChekDost;
        EXPECT_DOUBLE_EQ(FillCheckReport(o, r, true, true), 646);
        EXPECT_EQ(Var(r, "SpDost"), Q(c.way));
        ASSERT_EQ(sink.jobs.size(), 1u);
        const QStringList t = sink.jobs[0].textList();
        // QStringList::contains matches whole items, so each text must be a printed text of its
        // own, not part of a longer one.
        for (const char* s : c.shown)
            EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;
        // Only the missing delivery shows nothing, and its address variable is then the quoted
        // empty string ''.
        if (c.shown.empty()) {
            EXPECT_EQ(Var(r, "AdresDostav"), Q(""));
        }
    }
}

} // namespace
