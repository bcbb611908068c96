// The payment of an order: the sums, the card's discount and advance, the
// payment dialog's split, every stop putting everything back, the history
// failure, the e-receipt, and faults at each step followed by a restart.
#include "payment_fixture.h"
#include "core/text/ui_line_ids.h"

#include "platform/mail/mail_sender.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <QFileInfo>

#include <map>
#include <mutex>
#include <stdexcept>
#include <string>

namespace {

// The files replaced and removed, by name (the workers write too).
std::mutex g_fileMutex;
// Counts of replacements and of removals for each file, keyed by the bare file name. g_fileMutex
// guards them because the writes may arrive from more than one thread.
std::map<std::string, int> g_replaced, g_removed;
// Installed as the file event hook. Events other than Replaced and Removed are ignored, and a file
// written twice counts 2.
void CountFileChange(FileEvent event, const QString& path) {
    std::lock_guard<std::mutex> lock(g_fileMutex);
    if (event == FileEvent::Replaced)
        ++g_replaced[QFileInfo(path).fileName().toStdString()];
    else if (event == FileEvent::Removed)
        ++g_removed[QFileInfo(path).fileName().toStdString()];
}

// oplSumma is compared with the dialog exchange. The other four fields are compared with the cash
// record's Summa, SumSkid, Sum_Itg and Avans.
struct PaidFigures {
    double oplSumma, summa, sumSkid, sumItg, avans;
};

TEST_F(PaymentTest, TheCashRecordHoldsTheSumsDiscountServiceAndAdvance) {
    struct Case {
        const char* what;
        quint8 skidka;
        int service;        // NadbRub 1 percent; 0 none
        double holderAvans; // -1: no card
        bool discountToCard;
        PaidFigures expected;
        double holderAvansAfter;
    };
    // Worked on the 340 order. A 10% discount takes off 34 and leaves 306. A 5% service charge on
    // 306 adds 15.3, giving 321.3. An advance of 100 leaves 240 to pay and takes 100 from the
    // card. An advance of 500 covers all 340, so nothing is left to pay and 160 stays on the card.
    // When the discount goes onto the card, 5 plus 34 makes 39 on the card and the order is
    // charged the full 340.
    const Case cases[] = {
        {"plain", 0, 0, -1, false, {340, 340, 0, 340, 0}, 0},
        {"discount 10%", 10, 0, -1, false, {306, 340, 34, 306, 0}, 0},
        {"service 5% of the net", 10, 5, -1, false, {321.3, 340, 34, 321.3, 0}, 0},
        {"card advance below the net", 0, 0, 100, false, {240, 340, 0, 340, 100}, 0},
        {"card advance covers the order", 0, 0, 500, false, {0, 340, 0, 340, 340}, 160},
        {"discount onto the card", 10, 0, 5, true, {340, 340, 0, 340, 0}, 39},
    };
    for (const Case& c : cases) {
        // Reset runs at the top of each case, so the settings and the card holder of an earlier
        // case do not carry over.
        Reset();
        StandardOrder();
        Order().Skidka = c.skidka;
        if (c.service) {
            TheSettings().NadbObsluz = true;
            TheSettings().NadbRub = 1;
            TheSettings().NadbObsluzVel = c.service;
        }
        if (c.holderAvans >= 0) {
            TheSettings().IspDK = true;
            TheSettings().SkidLozNaAvans = c.discountToCard;
            Order().Kod = QStringLiteral("777");
            AddHolder(QStringLiteral("777"), c.holderAvans, 1000);
        }
        // Answers Yes to the one question the payment may ask.
        dialogs->answers = {MsgAnswer::Yes};
        Pay();
        ASSERT_EQ(TheModel().ListKas.size(), 1u) << c.what;
        const AListKas& k = *TheModel().ListKas[0];
        EXPECT_DOUBLE_EQ(TheDialogExchange().OplSumma, c.expected.oplSumma) << c.what;
        EXPECT_DOUBLE_EQ(k.Summa, c.expected.summa) << c.what;
        EXPECT_DOUBLE_EQ(k.SumSkid, c.expected.sumSkid) << c.what;
        EXPECT_DOUBLE_EQ(k.Sum_Itg, c.expected.sumItg) << c.what;
        EXPECT_DOUBLE_EQ(k.Avans, c.expected.avans) << c.what;
        EXPECT_EQ(k.NChek, 17) << c.what;
        EXPECT_EQ(k.NStol, kTable) << c.what;
        // KolBl is the sum of the line quantities, 2 borscht plus 1 tea, while PLStol holds the
        // two lines themselves.
        EXPECT_DOUBLE_EQ(k.KolBl, 3) << c.what;
        EXPECT_EQ(k.PLStol.size(), 2u) << c.what;
        // The paid order on the table is emptied and its check number set back to 0.
        EXPECT_TRUE(Order().PLStol.empty()) << c.what;
        EXPECT_EQ(Order().NChek, 0) << c.what;
        if (c.holderAvans >= 0) {
            const AListKlSkid& h = *TheModel().ListKlSkid[0];
            EXPECT_DOUBLE_EQ(h.Avans, c.holderAvansAfter) << c.what;
            // The card counts the net the order came to before the offer.
            EXPECT_DOUBLE_EQ(h.Summa, 1000 + (c.discountToCard ? 306 : c.expected.sumItg)) << c.what;
        }
        // Each case, whichever one it is, also leaves exactly one history record.
        ASSERT_EQ(TheModel().ListKasIstr.size(), 1u) << c.what;
    }
}

TEST_F(PaymentTest, TheAccumulatedSumLiftsTheCardToItsStep) {
    TheSettings().IspDK = TheSettings().SkidDK = true;
    for (auto [sum, pct] : {std::pair{500.0, quint8(3)}, std::pair{1000.0, quint8(5)}, std::pair{5000.0, quint8(10)}}) {
        auto step = std::make_unique<NarSkidStep>();
        step->SUMMA = sum;
        step->SKIDKA = pct;
        TheModel().ListNarSkid.push_back(std::move(step));
    }
    StandardOrder();
    Order().Kod = QStringLiteral("777");
    AddHolder(QStringLiteral("777"), 0, 800); // 800 + 340 passes 500 and 1000
    Pay();
    // The highest step the sum reaches decides the discount: 1140 is below 5000, so the card gets
    // 5 and not 10.
    EXPECT_EQ(TheModel().ListKlSkid[0]->Skidka, 5);
    EXPECT_DOUBLE_EQ(TheModel().ListKlSkid[0]->Summa, 1140);
}

// The dialog's fields as the cashier fills them, then "Оплатить".
std::function<int(QDialog&)> FillDialog(const QString& cash, const QString& cashless, int active) {
    // Used as a dialog handler. It calls FormShow itself before touching the fields, presses pay,
    // and returns the dialog's result so that the payment sees whether the dialog was accepted.
    // With active 1 only cash is entered. Otherwise the cashless field is chosen and filled, and
    // cash is entered as well only when the string is not null.
    return [=](QDialog& dialog) {
        auto& f = static_cast<TAForm14&>(dialog);
        f.FormShow();
        if (active == 1) {
            f.Edit_NalClick();
            f.Edit_Nal->setText(cash);
        } else {
            f.Edit_ElektrClick();
            f.Edit_Elektr->setText(cashless);
            if (!cash.isNull())
                f.Edit_Nal->setText(cash);
        }
        f.Button_OplClick();
        return f.result();
    };
}

TEST_F(PaymentTest, CashCardAndMixedPaymentsThroughTheDialog) {
    struct Case {
        const char* what;
        QString cash, cashless;
        int active;
        bool terminal;
        double nalich, sdacha;
        QStringList terminalSum; // what the terminal was asked for
    };
    // Worked on 340. Paying 500 in cash gives 160 change. Paying 340 cashless asks the terminal
    // for 340 and records no cash. The mixed case enters only 100 cashless, leaves cash null, and
    // expects the 240 remainder to be recorded as cash.
    const Case cases[] = {
        {"cash with change", "500", {}, 1, false, 500, 160, {}},
        {"card", {}, "340", 2, true, 0, 0, {"Sum=340"}},
        {"mixed", {}, "100", 2, true, 240, 0, {"Sum=100"}},
    };
    for (const Case& c : cases) {
        Reset();
        StandardOrder();
        TheSettings().IspSposOpl = true;
        RecordingDevice* terminal = nullptr;
        // A recording driver takes the place of the terminal, so the case can read the amounts it
        // was sent. Only the log entries that start with Sum= are compared.
        if (c.terminal) {
            TheSettings().IspPayCARD = true;
            auto dev = std::make_unique<RecordingDevice>("AddIn.PayCARD");
            terminal = dev.get();
            TheDeviceDrivers().PayCardDriver = std::move(dev);
        }
        dialogs->dialogHandlers = {FillDialog(c.cash, c.cashless, c.active)};
        Pay();
        ASSERT_EQ(TheModel().ListKas.size(), 1u) << c.what;
        EXPECT_DOUBLE_EQ(TheModel().ListKas[0]->Nalich, c.nalich) << c.what;
        EXPECT_DOUBLE_EQ(TheModel().ListKas[0]->Sdacha, c.sdacha) << c.what;
        if (terminal) {
            QStringList sums;
            for (const QString& e : terminal->log)
                if (e.startsWith("Sum="))
                    sums << e;
            EXPECT_EQ(sums, c.terminalSum) << c.what;
        }
    }
}

// Every case starts from an order with a 10% discount and BPChek set, and a card with an advance
// of 20 and a sum of 1000, with the discount going onto the card. The case then stops the payment
// in its own way. Afterwards there must be no cash or history record, the order must keep its
// lines, discount, check number and flags with no advance or cash on it, and the card must be
// exactly as before.
TEST_F(PaymentTest, EveryStopBeforeTheCashRecordPutsTheOrderAndTheCardBack) {
    struct Case {
        const char* what;
        std::function<void(ScriptedDialogService&)> arrange;
    };
    const Case cases[] = {
        {"password refused",
         [](ScriptedDialogService& t) {
             TheSettings().IspParolOpZak = true;
             TheSettings().ParolOpZak = "1234";
             t.inputs = {QString("99")};
         }},
        {"empty password never matches",
         [](ScriptedDialogService& t) {
             TheSettings().IspParolOpZak = true;
             t.inputs = {QString("")};
         }},
        {"order locked", [](ScriptedDialogService&) { SetOrderLockHook([](qint32, qint32) { return true; }); }},
        {"no worker chosen", [](ScriptedDialogService&) { TheSettings().IspDanBO = true; }},
        {"dialog closed",
         [](ScriptedDialogService& t) {
             TheSettings().IspSposOpl = true;
             t.dialogHandlers = {[](QDialog&) { return int(QDialog::Rejected); }};
         }},
        {"card refused keeps the dialog open, then closed",
         [](ScriptedDialogService& t) {
             TheSettings().IspSposOpl = TheSettings().IspPayCARD = true;
             auto dev = std::make_unique<RecordingDevice>("AddIn.PayCARD");
             dev->script("OnLineAuthorization", {-1});
             TheDeviceDrivers().PayCardDriver = std::move(dev);
             // The card is chosen and pay is pressed once while the terminal's authorization is
             // scripted to return -1. The handler returns whatever result the dialog then has, and
             // the case expects that result to stop the payment.
             t.dialogHandlers = {[](QDialog& d) {
                 auto& f = static_cast<TAForm14&>(d);
                 f.Button_ElektrClick();
                 f.Button_OplClick();
                 return f.result();
             }};
         }},
        {"cancel at the check question",
         [](ScriptedDialogService& t) {
             TheSettings().COb = true;
             // The first Yes answers the question asked before the check question, and Cancel
             // answers the check question.
             t.answers = {MsgAnswer::Yes, MsgAnswer::Cancel};
         }},
    };
    for (const Case& c : cases) {
        Reset();
        StandardOrder();
        TheSettings().IspDK = TheSettings().SkidLozNaAvans = true;
        Order().Skidka = 10;
        Order().Kod = QStringLiteral("777");
        Order().BPChek = true;
        AListKlSkid& h = AddHolder(QStringLiteral("777"), 20, 1000);
        c.arrange(*dialogs);
        Pay();
        // The lock hook is cleared after each case, because Reset does not clear it.
        SetOrderLockHook({});
        EXPECT_TRUE(TheModel().ListKas.empty()) << c.what;
        EXPECT_TRUE(TheModel().ListKasIstr.empty()) << c.what;
        EXPECT_EQ(Order().PLStol.size(), 2u) << c.what;
        EXPECT_EQ(Order().Skidka, 10) << c.what;
        EXPECT_DOUBLE_EQ(Order().Avans, 0) << c.what;
        EXPECT_DOUBLE_EQ(Order().Nalich, 0) << c.what;
        EXPECT_TRUE(Order().BPChek) << c.what;
        EXPECT_EQ(Order().NChek, 17) << c.what;
        EXPECT_DOUBLE_EQ(h.Avans, 20) << c.what;
        EXPECT_DOUBLE_EQ(h.Summa, 1000) << c.what;
        EXPECT_DOUBLE_EQ(h.UtogSm, 1000) << c.what;
        EXPECT_EQ(h.Skidka, 0) << c.what;
    }
}

// A failed history write must undo everything: the DataNotSaved line is shown, no cash or history
// record remains, and the order keeps its lines and its check number. After Restart, which reads
// only the files, the same must hold.
TEST_F(PaymentTest, AFailedHistoryWriteTakesThePaymentBack) {
    StandardOrder();
    // A folder where the history file belongs: it cannot be written.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Istr.kv9")));
    Pay();
    EXPECT_TRUE(Messages().contains(UiLine(UiLineId::DataNotSaved)));
    EXPECT_TRUE(TheModel().ListKas.empty());
    EXPECT_TRUE(TheModel().ListKasIstr.empty());
    EXPECT_EQ(Order().PLStol.size(), 2u);
    EXPECT_EQ(Order().NChek, 17);
    Restart();
    EXPECT_TRUE(TheModel().ListKas.empty());
    EXPECT_EQ(Order().PLStol.size(), 2u);
}

// A local payment writes the data file once, when it ends (the order's
// amounts and the stop list's remainders reach it there), the state file
// twice (the order as it is paid, then the check), the history and the
// journal once each, and removes the journal.
TEST_F(PaymentTest, ALocalPaymentWritesEachFileOnceButTheStateFileTwice) {
    for (const bool stopList : {false, true}) {
        SCOPED_TRACE(stopList ? "stop list on" : "stop list off");
        Reset();
        TheSettings().IspStopList = stopList;
        TheSettings().StopListBl = 1;
        StandardOrder();
        g_replaced.clear();
        g_removed.clear();
        // The hook is set only around Pay, so the counts hold the payment's own writes and none
        // made while the order was prepared.
        SetFileEventHook(&CountFileChange);
        Pay();
        SetFileEventHook(nullptr);
        EXPECT_EQ(TheModel().ListKasIstr.size(), 1u);
        const std::map<std::string, int> replaced{
            {"Posl.kv9", 1}, {"Stol.kv9", 2}, {"Istr.kv9", 1}, {"pay_journal.kv9", 1}};
        EXPECT_EQ(g_replaced, replaced);
        EXPECT_EQ(g_removed, (std::map<std::string, int>{{"pay_journal.kv9", 1}}));
        // After Restart the files alone give one check in the history and one in the cash list,
        // and an empty order.
        Restart();
        EXPECT_EQ(TheModel().ListKasIstr.size(), 1u);
        EXPECT_EQ(TheModel().ListKas.size(), 1u);
        EXPECT_TRUE(Order().PLStol.empty());
    }
}

// Keeps the last sender, recipients and message it is handed and counts each call. Every call
// reports success.
class RecordingTransport : public MailTransport {
public:
    MailResult send(const MailServer&, const QString& sender, const QStringList& recipients,
                    const QByteArray& message) override {
        this->sender = sender;
        this->recipients = recipients;
        this->message = message;
        ++count;
        return {true, {}};
    }
    QString sender;
    QStringList recipients;
    QByteArray message;
    int count = 0;
};

// The mail settings are filled in and the holder has an address, so exactly one mail must go out.
// That mail must use CRLF line ends and must not contain the mail password's value.
TEST_F(PaymentTest, TheCardHolderGetsTheReceiptByMail) {
    RecordingTransport transport;
    SetMailTransport(&transport);
    Settings& s = TheSettings();
    s.IspDK = s.OtprEmailIspDK = true;
    s.PNLogin = "kassa";
    s.PNParol = "secret";
    s.PNEmail = "kassa@cafe.example";
    s.PNHost = "smtp.cafe.example";
    s.Name_Zavd = QStringLiteral("Кафе Ромашка");
    s.PoslNadp = QStringLiteral("Спасибо!");
    StandardOrder();
    Order().Skidka = 10;
    Order().Kod = "777";
    AddHolder("777", 0, 0, "guest@mail.example");
    Pay();
    SetMailTransport(nullptr);
    ASSERT_EQ(transport.count, 1);
    EXPECT_EQ(transport.recipients, QStringList{"guest@mail.example"});
    EXPECT_TRUE(transport.message.contains("\r\n"));
    EXPECT_FALSE(transport.message.contains("secret"));

    // The receipt itself, line by line.
    StolBList lines;
    // The receipt is built again straight from separate lines and a separate order carrying the
    // same figures, because the paid order on the table has already been emptied.
    for (auto [n, p, q] : {std::tuple{"Борщ", 150.0, 2.0}, std::tuple{"Чай", 40.0, 1.0}}) {
        auto l = std::make_unique<AListStolB>();
        InitOrderLine(*l);
        l->Naim = QString::fromUtf8(n);
        l->Cena = p;
        l->Kol = q;
        l->Porc = 0;
        lines.push_back(std::move(l));
    }
    AListStol order;
    order.NChek = 17;
    order.Skidka = 10;
    order.Kod = "777";
    PaymentSums sums{340, 306, 306, 34, 0, 0, 3};
    // The figures of the 340 order with 10% off, plus 500 and 194, which differ by the 306 net.
    const QString receipt = TextReceipt({kTable, &order, &lines, sums, 0, kNow, 500, 194});
    const QStringList got = receipt.split('\r');
    const QStringList expected = {
        QStringLiteral("Кафе Ромашка"),
        QStringLiteral("Столик № 3"),
        QStringLiteral("Счёт № 17"),
        got.value(3),
        "",
        QStringLiteral("Борщ  |  2  |  150.00  |  300.00"),
        QStringLiteral("Чай  |  1  |  40.00  |  40.00"),
        "",
    };
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(got.value(i), expected[i]) << i;
    EXPECT_TRUE(got.value(3).startsWith(QStringLiteral("12:30  ")));
    EXPECT_TRUE(receipt.contains(QStringLiteral("Дисконтная Карта  777")));
    EXPECT_TRUE(receipt.contains(QStringLiteral("Скидка (10%) 34")));
    EXPECT_TRUE(receipt.endsWith(QStringLiteral("\r\rСпасибо!")));
}

// PNHost is not set in this test, so the mail settings are incomplete. Nothing is sent, the
// receipt option is switched off in the settings, and the check is still recorded.
TEST_F(PaymentTest, WithoutTheMailSettingsTheReceiptOptionSwitchesOff) {
    RecordingTransport transport;
    SetMailTransport(&transport);
    TheSettings().IspDK = TheSettings().OtprEmailIspDK = true;
    TheSettings().PNLogin = "kassa";
    TheSettings().PNParol = "x";
    TheSettings().PNEmail = "kassa@cafe.example";
    StandardOrder();
    Order().Kod = "777";
    AddHolder("777", 0, 0, "guest@mail.example");
    Pay();
    SetMailTransport(nullptr);
    EXPECT_EQ(transport.count, 0);
    EXPECT_FALSE(TheSettings().OtprEmailIspDK);
    EXPECT_EQ(TheModel().ListKas.size(), 1u);
}

// A fault at each step of the payment, then the program starts again: the
// check is in the shift's cash list exactly once or not at all, and the
// order is open exactly when it is not there.
TEST_F(PaymentTest, AFaultAtAnyStepThenARestartLosesNothingAndDoublesNothing) {
    struct Case {
        PaymentStep step;
        bool fiscal; // a fiscal register takes the money first
        bool recorded;
    };
    // Each step gets two cases, one without and one with a fiscal register. Without a register the
    // check counts as recorded at FiscalPrinted and from HistoryWritten onward. With a register it
    // counts from FiscalPrinted onward.
    std::vector<Case> cases;
    for (int i = int(PaymentStep::Started); i <= int(PaymentStep::Finished); ++i) {
        const auto step = PaymentStep(i);
        const bool afterRecord = i >= int(PaymentStep::HistoryWritten);
        cases.push_back({step, false, afterRecord || step == PaymentStep::FiscalPrinted});
        cases.push_back({step, true, afterRecord || i >= int(PaymentStep::FiscalPrinted)});
    }
    for (const Case& c : cases) {
        Reset();
        StandardOrder();
        if (c.fiscal) {
            TheSettings().IspFisReg = true;
            TheSettings().VibFisReg = 0;
            TheDeviceDrivers().AtolDriver = std::make_unique<RecordingDevice>("AddIn.FprnM45");
        }
        // The state file is saved before paying, so Restart has the order to load even when the
        // fault strikes before the payment writes anything.
        TheModel().StolChanged = true;
        SaveStateFile();
        // The hook throws at the chosen step, and the throw is caught around Pay. Restart then
        // rebuilds the model from the files only.
        SetPaymentStepHook([&](PaymentStep s) {
            if (s == c.step)
                throw std::runtime_error("power cut");
        });
        try {
            Pay();
        } catch (const std::runtime_error&) {}
        SetPaymentStepHook({});
        Restart();
        // Numbers the cases in the order they run: twice the step, plus 1 with a register. For
        // example, step 3 with a register gives 7.
        const int label = int(c.step) * 2 + c.fiscal;
        EXPECT_EQ(TheModel().ListKas.size(), c.recorded ? 1u : 0u) << label;
        EXPECT_EQ(Order().PLStol.empty(), c.recorded) << label;
        // The history may hold fewer checks than the cash list, but never more.
        EXPECT_LE(TheModel().ListKasIstr.size(), TheModel().ListKas.size()) << label;
        // The cashier pays what is still open; the shift then holds it once.
        if (!c.recorded) {
            Pay();
            Restart();
        }
        EXPECT_EQ(TheModel().ListKas.size(), 1u) << label;
        EXPECT_TRUE(Order().PLStol.empty()) << label;
    }
}

} // namespace
