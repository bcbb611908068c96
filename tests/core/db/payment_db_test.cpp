// The bill and the paid state of orders in the database, on the test server:
// the rows the closed-check readers find, the claim of a payment, and two
// workstations paying one order at the same instant.
#include "db_fixture.h"

#include "core/db/network_start.h"
#include "core/db/order_db.h"
#include "core/db/payment_db.h"
#include "core/model/records_ops.h"
#include "support/second_workstation.h"

#include <QSqlError>
#include <QSqlQuery>

#include <QFile>

#include <atomic>
#include <barrier>
#include <memory>
#include <set>
#include <thread>
#include <tuple>

using namespace dbtest;

namespace {

// Seeds the two dishes that StoreOrder puts on every order.
class PaymentDb : public DbTest {
protected:
    void SetUpDatabase() override {
        InstallDatabaseLayer();
        Sql("insert into BLUDO (ID, NAZVA) values (100, 'Борщ')");
        Sql("insert into BLUDO (ID, NAZVA) values (101, 'Чай')");
    }

    // An open order with two lines, stored as the hall stores it; its key.
    qint32 StoreOrder(qint32 table = 4, qint32 order = 0) {
        // Adds the two lines, 2 × 150 and 1 × 40, to the model order. It then saves the order and
        // returns the key found by table and order. That lookup gives whatever the server holds,
        // so callers that rely on the key check it with ASSERT_GT.
        AListStol& o = *TheModel().ListStolK[size_t(table)]->PLStol[size_t(order)];
        for (auto [id, kol, cena] : {std::tuple{100, 2.0, 150.0}, std::tuple{101, 1.0, 40.0}}) {
            auto line = std::make_unique<AListStolB>();
            InitOrderLine(*line);
            line->ID = id;
            line->Kol = kol;
            line->Cena = cena;
            line->DAT_IZM = 46000.5;
            o.PLStol.push_back(std::move(line));
        }
        // Both times and bill 17 are fixed, so every stored order and Row agree on them.
        o.DAT_SOZD = o.DAT_IZM = 46000.5;
        o.NChek = 17;
        const OrderSaveResult r = SaveOrderToDb(table, order, false);
        EXPECT_EQ(r.status, SaveStatus::Saved) << r.reason.toStdString();
        return GetOrderDbId(table, order);
    }

    // The sums agree with StoreOrder's lines: 340 less 10 percent is 306, plus 15.3 service is
    // 321.3. Cash of 500 less 200 change is 300, and with the 21.3 advance that makes 321.3.
    static PaidOrderRow Row(qint32 key, qint32 comp) {
        PaidOrderRow r;
        r.key = key;
        r.comp = comp;
        r.paidAt = 46000.75;
        r.nchek = 17;
        r.klient = 3;
        r.skidka = 10;
        r.summa = 340;
        r.sumSkid = 34;
        r.obsluz = 15.3;
        r.sumItogo = 321.3;
        r.avans = 21.3;
        r.nal = 500;
        r.sdacha = 200;
        r.idkl = 9;
        return r;
    }
    // The in-memory lines of a model order. MarkOrderPaidInDb copies them into STOLBARH.
    const StolBList& Lines(qint32 table = 4, qint32 order = 0) {
        return TheModel().ListStolK[size_t(table)]->PLStol[size_t(order)]->PLStol;
    }
};

TEST_F(PaymentDb, APaidOrderHasItsSumsAndClosedLinesWhereTheClosedCheckReadersLook) {
    const qint32 key = StoreOrder();
    ASSERT_GT(key, 0);
    // The bill stamp goes onto the open order first, so the test can show that paying it leaves
    // DAT_CHEK alone.
    StampBillInDb(key, 46000.6);
    EXPECT_EQ(One("select DAT_CHEK from STOL where ID=" + SqlInt(key), "DAT_CHEK").toDouble(), 46000.6);

    ASSERT_TRUE(MarkOrderPaidInDb(Row(key, 7), Lines()));
    // Mirrors the closed-check reader: the order is not deleted, was paid on workstation 7 and was
    // paid after 46000.7. Each field must carry Row's value, and DAT_IZM must carry the payment
    // time.
    DbQuery q("select STOL.*, OB.NAME from STOL left join OB on STOL.ID_OB=OB.ID where (STOL.UDAL_DT is null) and "
              "STOL.COMP=7 and STOL.DAT_OPL>46000.7");
    ASSERT_TRUE(q.execFirst());
    struct Field {
        const char* name;
        double value;
    };
    for (const Field& f : {Field{"DAT_OPL", 46000.75}, Field{"DAT_IZM", 46000.75}, Field{"NCHET", 17},
                           Field{"KLIENT", 3}, Field{"SKIDKA", 10}, Field{"SUMMA", 340}, Field{"SUM_SKID", 34},
                           Field{"OBSLUZ", 15.3}, Field{"SUM_ITOGO", 321.3}, Field{"AVANS", 21.3}, Field{"NAL", 500},
                           Field{"SDACHA", 200}, Field{"IDKL", 9}, Field{"NOM", 4}, Field{"ZAK", 0}})
        EXPECT_DOUBLE_EQ(q.realField(f.name), f.value) << f.name;
    q.finish();
    EXPECT_EQ(Count("select count(*) from STOLB where ID_STOL=" + SqlInt(key)), 0);
    StolBList closed;
    LoadOrderLines("STOLBARH", closed, key);
    ASSERT_EQ(closed.size(), 2u);
    EXPECT_EQ(closed[0]->ID, 100);
    EXPECT_DOUBLE_EQ(closed[0]->Kol, 2);
    EXPECT_DOUBLE_EQ(closed[1]->Cena, 40);
    // The refresh of every other workstation drops it; nobody finds it open.
    EXPECT_EQ(Count("select count(*) from STOL where DAT_IZM>=46000.7 and ID_ZAV=1 and "
                    "((DAT_OPL is not null) or (UDAL_DT is not null))"),
              1);
    EXPECT_EQ(GetOrderDbId(4, 0), 0);
    // The bill stamp leaves a paid order alone.
    StampBillInDb(key, 46001);
    // The stamp at 46001 is ignored because the order is already paid.
    EXPECT_EQ(One("select DAT_CHEK from STOL where ID=" + SqlInt(key), "DAT_CHEK").toDouble(), 46000.6);
}

TEST_F(PaymentDb, ASecondPaymentOfTheSameOrderChangesNothing) {
    const qint32 key = StoreOrder();
    ASSERT_TRUE(MarkOrderPaidInDb(Row(key, 7), Lines()));
    // Workstation 8 tries again with different cash. It gets false, and COMP, NAL and the two
    // archive lines stay as the first payment wrote them, with nothing doubled.
    PaidOrderRow again = Row(key, 8);
    again.nal = 999;
    EXPECT_FALSE(MarkOrderPaidInDb(again, Lines()));
    EXPECT_EQ(One("select NAL, COMP from STOL where ID=" + SqlInt(key), "COMP"), "7");
    EXPECT_EQ(One("select NAL from STOL where ID=" + SqlInt(key), "NAL").toDouble(), 500);
    EXPECT_EQ(Count("select count(*) from STOLBARH where ID_STOL=" + SqlInt(key)), 2);
    // A deleted order cannot be paid either.
    const qint32 other = StoreOrder(5, 1);
    // A deleted order refuses payment and gets no archive lines.
    MarkOrderDeletedInDb(other, 46000.7);
    EXPECT_FALSE(MarkOrderPaidInDb(Row(other, 7), Lines(5, 1)));
    EXPECT_EQ(Count("select count(*) from STOLBARH where ID_STOL=" + SqlInt(other)), 0);
}

TEST_F(PaymentDb, TheClaimGoesToOneWorkstationUntilReleasedPaidOrStale) {
    const qint32 key = StoreOrder();
    const TDateTime now = 46000.5;
    const double stale = kPaymentClaimStaleDays;
    struct Case {
        const char* what;
        qint32 comp;
        TDateTime at;
        PaymentClaim expected;
    };
    // The stale test measures from workstation 1's renewed claim at now + 0.0001. That claim is
    // stale after 1.01 times kPaymentClaimStaleDays, so workstation 2 takes it over. Workstation
    // 1, coming back only 0.01 of that span later, is refused.
    const Case cases[] = {
        {"free order", 1, now, PaymentClaim::Ours},
        {"the same workstation again", 1, now + 0.0001, PaymentClaim::Ours},
        {"another workstation meanwhile", 2, now + 0.0002, PaymentClaim::BeingPaid},
        {"another workstation after the claim went stale", 2, now + 0.0001 + stale * 1.01, PaymentClaim::Ours},
        {"the first one now", 1, now + 0.0001 + stale * 1.02, PaymentClaim::BeingPaid},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClaimOrderPayment(key, c.comp, c.at), c.expected) << c.what;
    // Only the workstation holding the claim can release it. Workstation 1's call changes nothing,
    // and workstation 2's call frees the order.
    ReleaseOrderPayment(key, 1); // not the holder: nothing happens
    EXPECT_EQ(ClaimOrderPayment(key, 1, now + 0.0001 + stale * 1.03), PaymentClaim::BeingPaid);
    ReleaseOrderPayment(key, 2);
    EXPECT_EQ(ClaimOrderPayment(key, 1, now + 0.0001 + stale * 1.04), PaymentClaim::Ours);
    ASSERT_TRUE(MarkOrderPaidInDb(Row(key, 1), Lines()));
    // A paid order reports AlreadyPaid to any workstation. A key with no row reports Missing.
    EXPECT_EQ(ClaimOrderPayment(key, 2, now + 1), PaymentClaim::AlreadyPaid);
    EXPECT_EQ(ClaimOrderPayment(key + 1000, 2, now), PaymentClaim::Missing);
}

TEST_F(PaymentDb, TwoWorkstationsPayingOneOrderAtTheSameInstantRecordItOnce) {
    constexpr int kRuns = 15;
    int won[2] = {0, 0};
    for (int run = 0; run < kRuns; ++run) {
        // Fifteen runs use tables 0 to 14 with order 0, so every run pays a fresh order.
        const qint32 table = run % 20, order = run / 20;
        const qint32 key = StoreOrder(table, order);
        ASSERT_GT(key, 0);
        std::barrier start(2);
        std::atomic<int> winners = 0;
        std::atomic<int> failures = 0;
        auto workstation = [&](int comp) {
            const QString name = QStringLiteral("ws%1_%2").arg(comp).arg(run);
            {
                // A thread that cannot open its connection leaves the barrier with
                // arrive_and_drop. The other thread then does not wait forever.
                if (!testsupport::OpenWorkstationConnection(name, dbFile)) {
                    ++failures;
                    start.arrive_and_drop();
                } else {
                    // The barrier releases both threads together. Each one calls MarkOrderPaidInDb
                    // on its own named connection, and each thread writes only its own slot of
                    // won.
                    start.arrive_and_wait();
                    try {
                        if (MarkOrderPaidInDb(Row(key, comp), Lines(table, order), name)) {
                            ++winners;
                            ++won[comp - 1];
                        }
                    } catch (const DbError& e) {
                        ++failures;
                        ADD_FAILURE() << e.detail().toStdString();
                    }
                    QSqlDatabase::database(name, false).close();
                }
            }
            // removeDatabase runs after the block, once the connection has been closed.
            QSqlDatabase::removeDatabase(name);
        };
        std::thread a(workstation, 1), b(workstation, 2);
        a.join();
        b.join();
        ASSERT_EQ(failures, 0);
        // In every run exactly one workstation wins, the order is paid once and its two lines are
        // archived once.
        EXPECT_EQ(winners, 1) << "run " << run;
        EXPECT_EQ(Count("select count(*) from STOLBARH where ID_STOL=" + SqlInt(key)), 2) << "run " << run;
        EXPECT_EQ(Count("select count(*) from STOL where DAT_OPL is not null and ID=" + SqlInt(key)), 1);
    }
    EXPECT_EQ(won[0] + won[1], kRuns);
}

TEST_F(PaymentDb, APendingPaidStateHoldsItsClaimUntilTheServerTakesIt) {
    const qint32 key = StoreOrder();
    const TDateTime claimed = 46000.7;
    // Times here are in days, so one minute is 1 / 1440.
    const double minute = 1.0 / (24 * 60);
    ASSERT_EQ(ClaimOrderPayment(key, 1, claimed), PaymentClaim::Ours);
    PendingPaidWrite w;
    w.row = Row(key, 1);
    for (const auto& l : Lines())
        w.lines.push_back(std::make_unique<AListStolB>(*l));
    ASSERT_TRUE(AddPendingPaidWrite(std::move(w)));

    // While the server refuses paid states, the retries at 8, 16 and 24 minutes write nothing and
    // keep the write pending.
    RefusePaidStates();
    for (int tick = 1; tick <= 3; ++tick) {
        const PendingPaidRetry r = RetryPendingPaidWrites(1, claimed + tick * 8 * minute);
        EXPECT_EQ(std::tie(r.written, r.closedElsewhere, r.left), std::make_tuple(0, 0, 1)) << tick;
    }
    // 29 minutes after the payment the claim is 5 minutes old: still held.
    EXPECT_EQ(ClaimOrderPayment(key, 2, claimed + 29 * minute), PaymentClaim::BeingPaid);
    EXPECT_EQ(Count("select count(*) from STOL where DAT_OPL is null and ID=" + SqlInt(key)), 1);
    EXPECT_TRUE(HasPendingPaidWrite(key));

    // Once the server accepts, one retry writes the payment and removes the pending file. A
    // further retry then has nothing left to write.
    AcceptPaidStates();
    const PendingPaidRetry r = RetryPendingPaidWrites(1, claimed + 30 * minute);
    EXPECT_EQ(std::tie(r.written, r.closedElsewhere, r.left), std::make_tuple(1, 0, 0));
    EXPECT_FALSE(QFile::exists(PendingPaidWritesPath()));
    EXPECT_EQ(RetryPendingPaidWrites(1, claimed + 31 * minute).written, 0);
    EXPECT_EQ(One("select NAL from STOL where ID=" + SqlInt(key), "NAL").toDouble(), 500);
    EXPECT_EQ(Count("select count(*) from STOLBARH where ID_STOL=" + SqlInt(key)), 2);
    EXPECT_EQ(Count("select count(*) from STOLB where ID_STOL=" + SqlInt(key)), 0);
    EXPECT_EQ(ClaimOrderPayment(key, 2, claimed + 40 * minute), PaymentClaim::AlreadyPaid);
}

// The attempt in its three steps, as the refresh runs them: a paid state
// filed while the statements run stays filed; an attempt given up before its
// statements ran commits nothing when they run after all, and what it took
// stays pending for the next one.
TEST_F(PaymentDb, APendingPaidAttemptLosesNothingFiledMeanwhileAndCommitsNothingOnceGivenUp) {
    // Two orders are stored. file queues a pending paid write of either one under workstation 1.
    const qint32 first = StoreOrder(4, 0), second = StoreOrder(5, 0);
    const auto file = [this, first](qint32 key) {
        PendingPaidWrite w;
        w.row = Row(key, 1);
        for (const auto& l : Lines(key == first ? 4 : 5, 0))
            w.lines.push_back(std::make_unique<AListStolB>(*l));
        ASSERT_TRUE(AddPendingPaidWrite(std::move(w)));
    };
    const QString paid = "select count(*) from STOL where DAT_OPL is not null and ID=";

    file(first);
    // The attempt takes only what is filed at that moment, here the first order.
    const std::shared_ptr<PendingPaidWork> attempt = TakePendingPaidRetry(1, 46000.8);
    ASSERT_NE(attempt, nullptr);
    file(second); // a payment while the attempt is on its way
    RunPendingPaidRetry(*attempt);
    // The first order is written, and the attempt reports nothing left of its own. The second
    // order, filed meanwhile, stays pending.
    PendingPaidRetry r = ApplyPendingPaidRetry(*attempt);
    EXPECT_EQ(std::tie(r.written, r.closedElsewhere, r.left), std::make_tuple(1, 0, 0));
    EXPECT_EQ(PendingPaidKeys(), std::set<qint32>{second});
    EXPECT_EQ(Count(paid + SqlInt(first)), 1);

    const std::shared_ptr<PendingPaidWork> givenUp = TakePendingPaidRetry(1, 46000.8);
    ASSERT_NE(givenUp, nullptr);
    r = ApplyPendingPaidRetry(*givenUp); // its answer did not come in time
    EXPECT_EQ(std::tie(r.written, r.closedElsewhere, r.left), std::make_tuple(0, 0, 1));
    RunPendingPaidRetry(*givenUp); // the statements run late all the same
    EXPECT_EQ(Count(paid + SqlInt(second)), 0) << "nothing committed once given up";
    EXPECT_EQ(PendingPaidKeys(), std::set<qint32>{second});
    // A second apply of the given-up attempt does not put the second order back a second time.
    r = ApplyPendingPaidRetry(*givenUp);
    EXPECT_EQ(r.left, 1) << "put back once";

    r = RetryPendingPaidWrites(1, 46000.9);
    EXPECT_EQ(std::tie(r.written, r.closedElsewhere, r.left), std::make_tuple(1, 0, 0));
    EXPECT_TRUE(PendingPaidKeys().empty());
    EXPECT_EQ(Count("select count(*) from STOLBARH where ID_STOL=" + SqlInt(second)), 2);
}

// Both pending writes carry cash of 1. Each order is then closed another way: one is paid by
// workstation 2 and the other is deleted.
TEST_F(PaymentDb, APendingPaidStateOfAnOrderClosedElsewhereIsDropped) {
    const qint32 paid = StoreOrder(4, 0), deleted = StoreOrder(5, 0);
    for (qint32 key : {paid, deleted}) {
        PendingPaidWrite w;
        w.row = Row(key, 1);
        w.row.nal = 1;
        ASSERT_TRUE(AddPendingPaidWrite(std::move(w)));
    }
    ASSERT_TRUE(MarkOrderPaidInDb(Row(paid, 2), Lines(4, 0)));
    MarkOrderDeletedInDb(deleted, 46000.7);
    // Both pending writes are dropped as closed elsewhere. The payment made by workstation 2 keeps
    // its COMP and its two archive lines.
    const PendingPaidRetry r = RetryPendingPaidWrites(1, 46000.8);
    EXPECT_EQ(std::tie(r.written, r.closedElsewhere, r.left), std::make_tuple(0, 2, 0));
    EXPECT_TRUE(PendingPaidKeys().empty());
    EXPECT_EQ(One("select COMP from STOL where ID=" + SqlInt(paid), "COMP"), "2");
    EXPECT_EQ(Count("select count(*) from STOLBARH where ID_STOL=" + SqlInt(paid)), 2);
}

TEST_F(PaymentDb, TheCardHolderGoesBackWithTheChangeStamp) {
    // The stored holder starts with SUMMA 100 and AVANS 50. These are replaced by the in-memory
    // values.
    Sql("insert into KLSKID (ID, ID_ZAVED, KOD, SUMMA, AVANS) values (9, 1, '777', 100, 50)");
    AListKlSkid h;
    h.ID = 9;
    h.Kod = "777";
    h.Skidka = 7;
    h.Avans = 0;
    h.Summa = 421.3;
    h.UtogSm = 400.1;
    WriteCardHolderToDb(h, 46000.8);
    DbQuery q("select * from KLSKID where ID=9");
    ASSERT_TRUE(q.execFirst());
    EXPECT_EQ(q.intField("SKIDKA"), 7);
    EXPECT_DOUBLE_EQ(q.realField("AVANS"), 0);
    EXPECT_DOUBLE_EQ(q.realField("SUMMA"), 421.3);
    EXPECT_DOUBLE_EQ(q.realField("UTOGSM"), 400.1);
    EXPECT_DOUBLE_EQ(q.realField("DAT_IZM"), 46000.8);
    q.finish();
    // The same stamp 46000.8 also goes into DATDK of IZMEN row 1.
    EXPECT_EQ(One("select DATDK from IZMEN where ID=1", "DATDK").toDouble(), 46000.8);
}

} // namespace
