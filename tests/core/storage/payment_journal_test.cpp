// Finishing a payment from its journal at start, for each state the kill
// left the files in: the order emptied only when it still holds the paid
// lines, the check in the shift and the history exactly once, the journal
// gone once both files hold it.
#include "core/storage/payment_journal.h"

#include "core/model/records_ops.h"
#include "core/storage/historyfile.h"
#include "core/storage/statefile.h"
#include "storage_fixture.h"

namespace {

class PaymentJournalTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        Fresh();
    }
    void Fresh() {
        ResetModel();
        ResetSettings();
        TheSettings().DbMode = 0;
        TheSettings().IstorZakz = TheSettings().HranKas = true;
    }
    AListStol& Order() { return *TheModel().ListStolK[3]->PLStol[1]; }
    static std::unique_ptr<AListStolB> Line(qint32 id, double kol) {
        auto l = std::make_unique<AListStolB>();
        InitOrderLine(*l);
        l->ID = id;
        l->Naim = l->Naim_nBl = QStringLiteral("Борщ");
        l->Kol = kol;
        l->Cena = 250;
        return l;
    }
    std::unique_ptr<AListKas> Check() const {
        auto k = std::make_unique<AListKas>();
        k->Dat = now;
        k->NStol = 3;
        k->NChek = 12;
        k->Summa = k->Sum_Itg = 500;
        k->PLStol.push_back(Line(7, 2));
        return k;
    }
    // Restarts from the files and finishes the journal.
    bool Start() {
        Fresh();
        LoadHistoryFile();
        LoadStateFile();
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
        for (const QString& f : Entries())
            QFile::remove(Path(f));
        Fresh();
        Order().NChek = 12;
        if (c.orderOpen)
            Order().PLStol.push_back(Line(c.lineId, 2));
        if (c.inShift)
            TheModel().ListKas.push_back(Check());
        if (c.inHistory)
            TheModel().ListKasIstr.push_back(Check());
        ASSERT_TRUE(SaveStateFileNow().ok());
        ASSERT_TRUE(SaveHistoryFile().ok());
        PaymentJournal j{3, 1, 12, 0, Check(), Check()};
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

} // namespace
