// The bill of an order, and what the register, the terminal and the customer
// display receive during a payment.
#include "payment_fixture.h"

#include "core/db/order_db.h"
#include "hall/orderview/order_totals.h"
#include "shell/order_panel_events.h"

#include <QLineEdit>

namespace {

// With no check number (0), the bill takes the model's last number plus one: 5 gives 6, and 999999
// gives 1000000. After 1000000 it starts again at 1. A kept number is not replaced. The number is
// assigned even when a missing worker or guest count stops the printing. The guest count is the
// selected index plus one (2 gives 3), and the worker caption is stored trimmed.
TEST_F(PaymentTest, TheBillGivesTheCheckNumberWorkerAndGuests) {
    struct Case {
        const char* what;
        qint32 nchek, nomCheta;
        bool danBO, klient;
        OrderPanel panel;
        qint32 expectedNChek;
        bool printed;
        QString message;
        QString worker;
        quint8 guests;
    };
    OrderPanel anna;
    anna.workerSelected = true;
    anna.workerCaption = QStringLiteral(" Анна ");
    anna.workerRole = 2;
    anna.guestIndex = 2;
    const Case cases[] = {
        {"next number", 0, 5, false, false, {}, 6, true, {}, {}, 1},
        {"the last number", 0, 999999, false, false, {}, 1000000, true, {}, {}, 1},
        {"after the last number", 0, 1000000, false, false, {}, 1, true, {}, {}, 1},
        {"a number is kept", 42, 5, false, false, {}, 42, true, {}, {}, 1},
        {"worker and guests", 0, 5, true, true, anna, 6, true, {}, QStringLiteral("Анна"), 3},
        {"no worker", 0, 5, true, false, {}, 6, false, QStringLiteral("Укажите работника"), {}, 1},
        {"no guest count", 0, 5, false, true, {}, 6, false, QStringLiteral("Укажите количество клиентов"), {}, 1},
    };
    for (const Case& c : cases) {
        Reset();
        dialogs->messages.clear();
        StandardOrder();
        Order().NChek = c.nchek;
        TheModel().NomCheta = c.nomCheta;
        TheSettings().IspDanBO = c.danBO;
        TheSettings().Klient = c.klient;
        bool redrawn = false;
        OrderPanel p = c.panel;
        OrderPanelEvents events;
        // The billPrinted signal stands in for the order panel's redraw. It is emitted only when
        // the bill is marked printed.
        QObject::connect(&events, &OrderPanelEvents::billPrinted, [&] { redrawn = true; });
        p.events = &events;
        PrintBill(p);
        EXPECT_EQ(Order().NChek, c.expectedNChek) << c.what;
        EXPECT_EQ(Order().BPChek, c.printed) << c.what;
        EXPECT_EQ(Order().BPChekR, c.printed) << c.what;
        EXPECT_EQ(redrawn, c.printed) << c.what;
        EXPECT_EQ(Messages(), c.message.isEmpty() ? QStringList{} : QStringList{c.message}) << c.what;
        if (c.printed) {
            EXPECT_EQ(Order().Naim_OB, c.worker) << c.what;
            EXPECT_EQ(Order().Klient, c.guests) << c.what;
        }
    }
    // An order without lines: nothing happens.
    Reset();
    TheModel().NomCheta = 5;
    PrintBill({});
    EXPECT_EQ(Order().NChek, 0);
    EXPECT_FALSE(Order().BPChek);
}

TEST_F(PaymentTest, TheSecondBillAsksThePasswordOnlyWhenTheBillWasPrinted) {
    TheSettings().IspParolPetChek = TheSettings().VtorPechParol = true;
    TheSettings().ParolPetChek = "77";
    StandardOrder();
    // The first bill asks nothing. It sets the reprint flag, which is kept when BPChek is cleared.
    PrintBill({});
    EXPECT_TRUE(dialogs->prompts.isEmpty());
    EXPECT_TRUE(Order().BPChekR);
    Order().BPChek = false;
    // With the reprint flag set, printing again asks once. The wrong answer ("12" against "77")
    // leaves the bill unprinted.
    dialogs->inputs = {QString("12")};
    PrintBill({});
    EXPECT_EQ(dialogs->prompts.size(), 1);
    EXPECT_FALSE(Order().BPChek);
}

TEST_F(PaymentTest, TheRegisterTheTerminalAndTheDisplayReceiveThePayment) {
    Settings& s = TheSettings();
    s.IspFisReg = true;
    s.VibFisReg = 0;
    s.IspSposOpl = s.IspPayCARD = true;
    s.IspDispPok = true;
    s.VibDispPok = 0;
    auto atol = std::make_unique<RecordingDevice>("AddIn.FprnM45");
    RecordingDevice* reg = atol.get();
    TheDeviceDrivers().AtolDriver = std::move(atol);
    auto card = std::make_unique<RecordingDevice>("AddIn.PayCARD");
    RecordingDevice* terminal = card.get();
    TheDeviceDrivers().PayCardDriver = std::move(card);
    auto line = std::make_unique<RecordingDevice>("AddIn.Line45");
    RecordingDevice* display = line.get();
    TheDeviceDrivers().DisplayDriver = std::move(line);
    StandardOrder();
    // 200 by card; the cash field follows with 140.
    dialogs->dialogHandlers = {[](QDialog& d) {
        auto& f = static_cast<TAForm14&>(d);
        f.FormShow();
        f.Edit_ElektrClick();
        f.Edit_Elektr->setText("200");
        f.Button_OplClick();
        return f.result();
    }};
    Pay();
    ASSERT_EQ(TheModel().ListKas.size(), 1u);
    EXPECT_DOUBLE_EQ(TheModel().ListKas[0]->Nalich, 140);
    EXPECT_DOUBLE_EQ(TheModel().ListKas[0]->Sdacha, 0);
    QStringList sums;
    // Only one amount is sent to the terminal, which means the card part is authorised once and
    // not the whole total.
    for (const QString& e : terminal->log)
        if (e.startsWith("Sum="))
            sums << e;
    EXPECT_EQ(sums, QStringList{"Sum=200"});
    // The register gets both lines, then the cash and the card part.
    const QStringList log = reg->log;
    EXPECT_TRUE(log.contains("Name=Борщ")) << log.join(' ').toStdString();
    EXPECT_TRUE(log.contains("Name=Чай"));
    EXPECT_GE(log.count("Payment"), 1);
    // The display shows the total, then the change in cash.
    const QString shown = display->log.join('|');
    EXPECT_TRUE(shown.contains("340")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Наличные"))) << shown.toStdString();
}

// The service charge the order view shows, the payment takes and the
// database stores is one and the same to the cent, also where a percent of
// the sum falls on half a cent.
TEST_F(PaymentTest, ServiceChargeIsTheSameInTheViewThePaymentAndTheDatabase) {
    // Prices run from 0.01 to 49.99 in steps of 7 cents. This includes 0.50, where 5% falls on
    // half a cent (0.025). The exact equality of the doubles requires all three computations to
    // round that half cent the same way.
    for (int percent : {5, 10, 12, 15}) {
        for (int cents = 1; cents <= 5000; cents += 7) {
            Reset();
            AddLine(QStringLiteral("Борщ"), cents / 100.0, 1);
            TheSettings().NadbObsluz = true;
            TheSettings().NadbRub = 1;
            TheSettings().NadbObsluzVel = percent;
            const double view = ComputeOrderViewTotals(Order(), TheSettings()).service;
            ASSERT_EQ(ComputePaymentSums(Order()).service, view) << percent << "% of " << cents;
            ASSERT_EQ(ComputeOrderTotals(Order()).Service, view) << percent << "% of " << cents;
        }
    }
}

} // namespace
