// Finishing a payment from its journal at start, for each state the kill
// left the files in: the order emptied only when it still holds the paid
// lines, the check in the shift and the history exactly once, the journal
// gone once both files hold it.
#include "core/storage/payment_journal.h"

#include "core/model/records_ops.h"
#include "core/storage/historyfile.h"
#include "core/storage/pending_paid_writes.h"
#include "core/storage/statefile.h"
#include "core/storage/storage_hooks.h"
#include "storage_fixture.h"

namespace {

// Each test starts from a fresh program state with DbMode 0 and both the history and cash-keeping
// settings on. Start() stands in for a restart: it resets that state, reloads the history and
// state files from disk, and then finishes whatever journal is there.
class PaymentJournalTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        Fresh();
    }
    // This is called again before each case and each simulated start, so nothing left in the
    // running model can reach what a restart reads back from disk.
    void Fresh() {
        ResetProgramState();
        TheSettings().DbMode = 0;
        TheSettings().IstorZakz = TheSettings().HranKas = true;
    }
    // The order at index 1 of table index 3. Journal() and Check() use the same table 3, order 1
    // and check 12, so the journal always points at this order.
    AListStol& Order() { return *TheModel().ListStolK[3]->PLStol[1]; }
    // Line(7, 2) is the line the check carries, 2 at 250 each. An order line with any other id
    // marks an order that is not the paid one.
    static std::unique_ptr<AListStolB> Line(qint32 id, double kol) {
        auto l = std::make_unique<AListStolB>();
        InitOrderLine(*l);
        l->ID = id;
        l->Naim = l->Naim_nBl = QStringLiteral("Борщ");
        l->Kol = kol;
        l->Cena = 250;
        return l;
    }
    // Its sum of 500 is the 2 × 250 of Line(7, 2). Each call builds a new check because the
    // journal's shift and history entries and the model lists each hold their own.
    std::unique_ptr<AListKas> Check() const {
        auto k = std::make_unique<AListKas>();
        k->Dat = now;
        k->NStol = 3;
        k->NChek = 12;
        k->Summa = k->Sum_Itg = 500;
        k->PLStol.push_back(Line(7, 2));
        return k;
    }
    // The journal of the check of order 2 on table 4.
    static PaymentJournal Journal(std::unique_ptr<AListKas> shift, std::unique_ptr<AListKas> history) {
        PaymentJournal j;
        j.table = 3;
        j.order = 1;
        j.nchek = 12;
        j.shift = std::move(shift);
        j.history = std::move(history);
        return j;
    }
    // Restarts from the files and finishes the journal.
    bool Start() {
        Fresh();
        LoadHistoryFile();
        LoadStateFile();
        // Returns what FinishPaymentJournal reports: true when a payment was finished from the
        // journal, false when there was none to finish.
        return FinishPaymentJournal();
    }
};

TEST_F(PaymentJournalTest, AStartFinishesWhatTheKillLeftUndone) {
    struct Case {
        const char* what;
        bool orderOpen, inShift, inHistory; // what the files hold at the kill
        qint32 lineId;                      // of the open order
    };
    const Case cases[] = {
        {"before the state file", true, false, false, 7},
        {"after the state file", false, true, false, 7},
        {"after both files", false, true, true, 7},
        {"another order on the place", true, false, false, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every file is removed between cases so that a journal, state or set-aside copy from the
        // previous case is never read.
        for (const QString& f : Entries())
            QFile::remove(Path(f));
        Fresh();
        // The open order carries check number 12, the same as the journal's nchek.
        Order().NChek = 12;
        if (c.orderOpen)
            Order().PLStol.push_back(Line(c.lineId, 2));
        if (c.inShift)
            TheModel().ListKas.push_back(Check());
        if (c.inHistory)
            TheModel().ListKasIstr.push_back(Check());
        // Both files are saved before the journal is written, so the start sees exactly this
        // case's state beside a complete journal.
        ASSERT_TRUE(SaveStateFileNow().ok());
        ASSERT_TRUE(SaveHistoryFile().ok());
        PaymentJournal j = Journal(Check(), Check());
        ASSERT_TRUE(WritePaymentJournal(j));

        EXPECT_TRUE(Start());
        EXPECT_FALSE(QFile::exists(PaymentJournalPath()));
        const bool another = c.lineId != 7;
        EXPECT_EQ(Order().PLStol.empty(), !another);
        EXPECT_EQ(TheModel().ListKas.size(), 1u);
        EXPECT_EQ(TheModel().ListKasIstr.size(), 1u);
        // Nothing left to finish: a second start changes nothing.
        EXPECT_FALSE(Start());
        EXPECT_EQ(TheModel().ListKas.size(), 1u);
        EXPECT_EQ(TheModel().ListKasIstr.size(), 1u);
        EXPECT_EQ(Order().PLStol.empty(), !another);
    }
}

// The journal file holds 300 identical filler bytes and cannot be read as a journal. The start
// must leave the order and the shift as they were, set exactly one copy aside under the journal's
// name, and remove the journal.
TEST_F(PaymentJournalTest, AnUnreadableJournalIsSetAsideAndChangesNothing) {
    Order().PLStol.push_back(Line(7, 2));
    ASSERT_TRUE(SaveStateFileNow().ok());
    WriteBytes(QStringLiteral("pay_journal.kv9"), QByteArray(300, '\x5a'));
    EXPECT_FALSE(Start());
    EXPECT_EQ(Order().PLStol.size(), 1u);
    EXPECT_TRUE(TheModel().ListKas.empty());
    EXPECT_EQ(SetAside(QStringLiteral("pay_journal.kv9")).size(), 1);
    EXPECT_FALSE(QFile::exists(PaymentJournalPath()));
}

// Single-bit flips anywhere in the journal: a start either applies the
// payment exactly as it was written or applies none of it and tells the
// cashier where the journal's copy went; never a changed sum, never a check
// recorded beside its open order.
TEST_F(PaymentJournalTest, AFlippedBitIsNeverApplied) {
    Order().NChek = 12;
    Order().PLStol.push_back(Line(7, 2));
    ASSERT_TRUE(SaveStateFileNow().ok());
    ASSERT_TRUE(SaveHistoryFile().ok());
    const QByteArray state = FileBytes(QStringLiteral("Stol.kv9"));
    const QByteArray history = FileBytes(QStringLiteral("Istr.kv9"));
    auto check = Check();
    // A sum of 3141.49, unlike the 500 of Check(), shows that an applied payment carries the
    // journal's own figures and not ones rebuilt from the order.
    check->Summa = check->Sum_Itg = 3141.49;
    check->Nalich = 3141.49;
    PaymentJournal j = Journal(std::move(check), Check());
    j.history->Summa = j.history->Sum_Itg = 3141.49;
    ASSERT_TRUE(WritePaymentJournal(j));
    const QByteArray journal = FileBytes(QStringLiteral("pay_journal.kv9"));
    ASSERT_GT(journal.size(), 20);

    int applied = 0, refused = 0;
    const qsizetype bits = journal.size() * 8;
    // HasFailure() stops the loop at the first failed assertion instead of repeating it for all
    // 200 flips.
    for (int i = 0; i < 200 && !HasFailure(); ++i) {
        // Stepping by 7919 spreads the flips over the whole file. For example, with an 8000-bit
        // journal, case 2 flips bit 15838 % 8000 = 7838.
        const qsizetype bit = (qsizetype(i) * 7919) % bits;
        SCOPED_TRACE(testing::Message() << "bit " << bit);
        for (const QString& f : Entries())
            QFile::remove(Path(f));
        WriteBytes(QStringLiteral("Stol.kv9"), state);
        WriteBytes(QStringLiteral("Istr.kv9"), history);
        QByteArray damaged = journal;
        // This flips bit (bit % 8) of byte (bit / 8).
        damaged[bit / 8] = char(damaged[bit / 8] ^ (1 << (bit % 8)));
        WriteBytes(QStringLiteral("pay_journal.kv9"), damaged);
        std::vector<PaymentNoticeInfo> notices;
        Fresh();
        GetStorageHooks().ShowPaymentNotice = [&](const PaymentNoticeInfo& n) { notices.push_back(n); };
        LoadHistoryFile();
        LoadStateFile();
        FinishPaymentJournal();
        // The hook captures the local notices vector by reference, so it is cleared before that
        // vector goes out of scope.
        GetStorageHooks().ShowPaymentNotice = {};
        EXPECT_FALSE(QFile::exists(PaymentJournalPath()));
        // An emptied order means the payment went through, so the exact sums, the check number and
        // no notice are required. Otherwise nothing may be recorded, and the one notice must name
        // a copy whose bytes equal the damaged file.
        if (Order().PLStol.empty()) {
            ++applied;
            ASSERT_EQ(TheModel().ListKas.size(), 1u);
            ASSERT_EQ(TheModel().ListKasIstr.size(), 1u);
            EXPECT_DOUBLE_EQ(TheModel().ListKas[0]->Sum_Itg, 3141.49);
            EXPECT_DOUBLE_EQ(TheModel().ListKas[0]->Nalich, 3141.49);
            EXPECT_EQ(TheModel().ListKas[0]->NChek, 12);
            EXPECT_TRUE(notices.empty());
        } else {
            ++refused;
            EXPECT_TRUE(TheModel().ListKas.empty());
            EXPECT_TRUE(TheModel().ListKasIstr.empty());
            ASSERT_EQ(notices.size(), 1u);
            EXPECT_EQ(notices[0].what, PaymentNotice::JournalUnreadable);
            EXPECT_FALSE(notices[0].copy.isEmpty());
            QFile copy(notices[0].copy);
            ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
            EXPECT_EQ(copy.readAll(), damaged);
        }
    }
    EXPECT_EQ(applied + refused, 200);
    // More than 150 of the 200 flips must be refused, so the check on the journal has to catch
    // most damage and not only harmless flips.
    EXPECT_GT(refused, 150);
}

// How far the payment had come decides what a start does with it.
TEST_F(PaymentJournalTest, AStartFinishesOrTellsByHowFarThePaymentCame) {
    struct Case {
        const char* what;
        PaymentJournal::Stage stage;
        bool receiptDue, paidRow;
        bool finished;
        std::optional<PaymentNotice> notice;
    };
    const Case cases[] = {
        {"while the card was charged", PaymentJournal::Stage::Authorising, false, false, false,
         PaymentNotice::CardMayBeCharged},
        {"before a fiscal receipt", PaymentJournal::Stage::Paying, true, false, true,
         PaymentNotice::FinishedCheckReceipt},
        {"before the paid state on the server", PaymentJournal::Stage::Paying, false, true, true, std::nullopt},
        {"after receipt and paid state", PaymentJournal::Stage::Recorded, false, false, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& f : Entries())
            QFile::remove(Path(f));
        Fresh();
        Order().NChek = 12;
        Order().PLStol.push_back(Line(7, 2));
        ASSERT_TRUE(SaveStateFileNow().ok());
        ASSERT_TRUE(SaveHistoryFile().ok());
        PaymentJournal j;
        j.table = 3;
        j.order = 1;
        j.nchek = 12;
        j.stage = c.stage;
        j.due = 500;
        j.receiptDue = c.receiptDue;
        // An Authorising journal carries no shift or history check because the card charge had not
        // completed. Its case expects nothing finished and a CardMayBeCharged notice.
        if (c.stage != PaymentJournal::Stage::Authorising) {
            j.shift = Check();
            j.history = Check();
        }
        // The paid row (key 41) held in the journal must end up in the pending paid writes file
        // after the start, so the paid state is still owed to the server.
        if (c.paidRow) {
            PendingPaidWrite paid;
            paid.row.key = 41;
            paid.row.nchek = 12;
            paid.row.sumItogo = 500;
            paid.lines.push_back(Line(7, 2));
            j.paid = std::move(paid);
        }
        ASSERT_TRUE(WritePaymentJournal(j));
        std::vector<PaymentNoticeInfo> notices;
        Fresh();
        GetStorageHooks().ShowPaymentNotice = [&](const PaymentNoticeInfo& n) { notices.push_back(n); };
        LoadHistoryFile();
        LoadStateFile();
        EXPECT_EQ(FinishPaymentJournal(), c.finished);
        GetStorageHooks().ShowPaymentNotice = {};
        EXPECT_FALSE(QFile::exists(PaymentJournalPath()));
        EXPECT_EQ(Order().PLStol.empty(), c.finished);
        EXPECT_EQ(TheModel().ListKas.size(), c.finished ? 1u : 0u);
        EXPECT_EQ(TheModel().ListKasIstr.size(), c.finished ? 1u : 0u);
        // When a notice is expected, it must carry the journal's table, check number and due sum
        // of 500.
        ASSERT_EQ(notices.size(), c.notice ? 1u : 0u);
        if (c.notice) {
            EXPECT_EQ(notices[0].what, *c.notice);
            EXPECT_EQ(notices[0].table, 3);
            EXPECT_EQ(notices[0].nchek, 12);
            EXPECT_DOUBLE_EQ(notices[0].sum, 500);
        }
        const std::vector<PendingPaidWrite> pending = LoadPendingPaidWrites();
        ASSERT_EQ(pending.size(), c.paidRow ? 1u : 0u);
        if (c.paidRow) {
            EXPECT_EQ(pending[0].row.key, 41);
            EXPECT_EQ(pending[0].lines.size(), 1u);
        }
    }
}

} // namespace
