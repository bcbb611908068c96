// A payment soon after a start, while the history file's checks are still
// kept packed (none read yet) or being made on the worker a painted window
// started: the paid check joins every stored one, in memory and in the file.
#include "payment_fixture.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace {

using StoredHistoryPayment = PaymentTest;

TEST_F(StoredHistoryPayment, APaymentBeforeTheHistoryIsReadKeepsEveryCheck) {
    for (const bool windowPainted : {false, true}) {
        Reset();
        // Earlier days' checks, written by the program.
        constexpr int kStored = 2000;
        for (int n = 0; n < kStored; ++n) {
            auto k = std::make_unique<AListKas>();
            k->Dat = kNow - 1 - double(n) / kStored * 5;
            k->NChek = n + 1;
            k->NStol = n % 30;
            k->Naim_OB = QStringLiteral("Анна");
            auto l = std::make_unique<AListStolB>();
            InitOrderLine(*l);
            l->ID = 100;
            l->Naim = l->Naim_nBl = QStringLiteral("Борщ");
            l->Kol = 1;
            l->Cena = k->Summa = k->Sum_Itg = k->Nalich = 150 + n % 50;
            k->PLStol.push_back(std::move(l));
            TheModel().ListKasIstr.push_back(std::move(k));
        }
        ASSERT_TRUE(SaveHistoryFile().ok());

        Restart();
        ASSERT_FALSE(HistoryChecksMade());
        std::unique_ptr<QWidget> window;
        if (windowPainted) {
            window = std::make_unique<QWidget>();
            window->resize(200, 100);
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
            QApplication::processEvents(); // the worker starts after the paint
        }
        StandardOrder();
        Pay();
        ASSERT_TRUE(Order().PLStol.empty()) << windowPainted;

        auto expectEveryCheck = [&](const char* where) {
            const OwnedList<AListKas>& history = HistoryChecks();
            ASSERT_EQ(history.size(), size_t(kStored + 1)) << where << " " << windowPainted;
            for (int n = 0; n < kStored; ++n)
                ASSERT_EQ(history[size_t(n)]->NChek, n + 1) << where << " " << n;
            EXPECT_EQ(history.back()->NChek, 17) << where;
            EXPECT_DOUBLE_EQ(history.back()->Sum_Itg, 340) << where;
            ASSERT_EQ(history.back()->PLStol.size(), 2u) << where;
            EXPECT_EQ(history.back()->PLStol[0]->Naim_nBl, QStringLiteral("Борщ")) << where;
        };
        expectEveryCheck("in memory");
        // The program starts again: the file holds them all.
        Restart();
        expectEveryCheck("in the file");
    }
}

} // namespace
