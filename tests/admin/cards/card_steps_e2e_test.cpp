// A holder entered on the card page reaches the next accumulative step by a
// payment and gets the higher discount when the card is applied to the next
// order (the card dialog, then "Оплачено").
#include "card_fixture.h"

#include "cashdesk/payment/bill_payment.h"
#include "core/model/records_ops.h"
#include "hall/entry/card_to_order.h"
#include "hall/entry/discount_card_dialog.h"
#include "shell/services.h"

#include <QAbstractButton>

namespace {

class CardStepsEndToEnd : public CardPageTest {
protected:
    static constexpr int kTable = 2;

    void SetUp() override {
        CardPageTest::SetUp();
        Settings& s = TheSettings();
        s.DbMode = 0;
        s.VestiLog = false;
        s.IstorZakz = true;
        s.HranKas = true;
        s.COb = s.COb2 = false;
        s.IspSposOpl = false;
        s.Klient = false;
        s.IspDanBO = false;
        s.NadbObsluz = false;
        s.AutEntrDK = false;
        s.ZakrDanDK = false;
        s.PokDanDK = true;
    }
    AListStol& order() { return *TheModel().ListStolK[size_t(kTable)]->PLStol[0]; }
    void orderOf(double price, double qty) {
        TheModel().CurStol = kTable;
        TheModel().CurZak = 0;
        LocateCurrentOrder();
        auto l = std::make_unique<AListStolB>();
        InitOrderLine(*l);
        l->ID = 100;
        l->Naim = l->Naim_nBl = QStringLiteral("Стейк");
        l->Cena = price;
        l->Kol = qty;
        l->NotSkid = false;
        order().PLStol.push_back(std::move(l));
        order().NChek = ++TheModel().NomCheta;
    }
    // The card dialog with the code typed and OK.
    void applyCard(const QString& code) {
        dialogs->dialogHandlers.push_back([code](QDialog& d) {
            auto& card = static_cast<TAForm12&>(d);
            card.FormShow();
            card.PasswordEdit_KodDK->setText(code);
            card.Button_OK->click();
            return card.result();
        });
        // The hall, where the card button is.
        TheSettings().WorkMode = 1;
        form->PageControl1->setCurrentIndex(TAForm1::PageHall);
        auto* button = form->findChild<QAbstractButton*>(QStringLiteral("ButtonLabel_DK"));
        ASSERT_NE(button, nullptr);
        button->click();
    }
};

TEST_F(CardStepsEndToEnd, APaymentRaisesTheStepAndTheNextOrderGetsIt) {
    tick("RadioBox_SkidDK2");
    RunCardsHandlers(root);
    addStep(3000, 10);
    addStep(1000, 5);
    addHolder(QStringLiteral("Постоянный Гость"), QStringLiteral("4000 1234 5678"));
    ASSERT_EQ(TheModel().ListKlSkid.size(), 1u);
    const AListKlSkid& h = *TheModel().ListKlSkid[0];
    EXPECT_EQ(h.Skidka, 0);

    orderOf(600, 2); // 1200 with no discount yet
    applyCard(QStringLiteral("400012345678"));
    ASSERT_EQ(order().Kod, "400012345678");
    EXPECT_EQ(order().Skidka, 0);
    PayOrder(kTable, 0, {});
    ASSERT_TRUE(order().PLStol.empty()) << messageTexts().join('|').toStdString();
    EXPECT_DOUBLE_EQ(h.Summa, 1200);
    EXPECT_EQ(h.Skidka, 5); // past 1000

    orderOf(1000, 2); // 2000 at 5 %: 1900
    applyCard(QStringLiteral("400012345678"));
    EXPECT_EQ(order().Skidka, 5);
    PayOrder(kTable, 0, {});
    ASSERT_TRUE(order().PLStol.empty());
    EXPECT_DOUBLE_EQ(h.Summa, 3100);
    EXPECT_EQ(h.Skidka, 10); // past 3000

    orderOf(100, 1);
    applyCard(QStringLiteral("400012345678"));
    EXPECT_EQ(order().Skidka, 10);
    // The page shows the holder's new sums.
    FillCardHolderList(root);
    EXPECT_EQ(holders->topLevelItem(0)->text(9), "10");
}

} // namespace
