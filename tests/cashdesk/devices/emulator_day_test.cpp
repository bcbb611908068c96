// A day at the cash desk on the emulated registers, driven through the
// program's own entry points: the register's journal and its Z report must
// hold exactly what the program took.
#include "device_test_base.h"

#include "cashdesk/devices/card_terminal.h"
#include "cashdesk/devices/customer_display.h"
#include "cashdesk/devices/fiscal_register.h"
#include "core/base/paths.h"
#include "core/text/numbers.h"
#include "platform/devices/emulators/emulator_journal.h"
#include "platform/devices/emulators/terminal_display_emulators.h"
#include "core/settings/money.h"
#include "core/storage/safe_file.h"
#include "support/planted_names.h"

#include <QDialog>
#include <algorithm>
#include <cmath>
#include <random>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

namespace {

struct Check {
    std::vector<std::unique_ptr<AListStolB>> lines;
    quint8 discount = 0;
    double advance = 0;
    double cash = 0; // handed over; the rest of what is due goes by card
};

// What the program itself counts for a paid check: net with the service
// charge (before the advance), cash kept, card, advance.
struct Taken {
    double net = 0, cash = 0, card = 0, advance = 0, change = 0;
};

} // namespace

class EmulatorDayTest : public DeviceTestBase, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        DeviceTestBase::SetUp();
        SetExeDir(dir.path());
        ResetLocalConfig();
        DeviceConfig cfg;
        cfg.DeviceEmulators = "all";
        cfg.DeviceJournalDir = QDir(dir.path()).filePath("journal");
        SetDeviceConfig(cfg);
        TheSettings().IspFisReg = true;
        TheSettings().VibFisReg = quint8(GetParam());
        TheSettings().NadbObsluz = true;
        TheSettings().NadbRub = 1;
        TheSettings().NadbObsluzVel = 10;
        TheSettings().Name_Zavd = "Кафе";
        CreateDeviceDriversAtFirstShow(1);
        ASSERT_TRUE(TheSettings().IspFisReg);
    }
    void TearDown() override {
        DeviceTestBase::TearDown();
        SetExeDir({});
    }

    // Pays one check through PrintFiscalCheck as the payment does.
    Taken Pay(Check c) {
        AListStol* order = TheModel().CurZakaz;
        order->PLStol.clear();
        for (auto& l : c.lines)
            order->PLStol.push_back(std::move(l));
        order->Skidka = c.discount;
        order->NChek = ++checkNumber;
        double net = 0;
        for (const auto& l : order->PLStol)
            net = RoundMoney(net + LineSumWithDiscount(*l, order->Skidka));
        const double service = RoundMoney(TheSettings().NadbObsluzVel * net / 100);
        net = RoundMoney(net + service);
        order->Avans = c.advance;
        TheDialogExchange().OplSumma = RoundMoney(net - c.advance);
        TheDialogExchange().OplNalich = c.cash;
        TheDialogExchange().OplSdacha = std::max(0.0, RoundMoney(c.cash - TheDialogExchange().OplSumma));
        PrintFiscalCheck(service);
        Taken t;
        t.net = net;
        t.advance = c.advance;
        t.change = TheDialogExchange().OplSdacha;
        t.cash = RoundMoney(TheDialogExchange().OplNalich - TheDialogExchange().OplSdacha); // cash less change
        t.card = std::max(0.0, RoundMoney(TheDialogExchange().OplSumma - TheDialogExchange().OplNalich));
        // Cash records keep the change; nothing zeroes it behind the payment.
        EXPECT_DOUBLE_EQ(TheDialogExchange().OplSdacha, t.change);
        return t;
    }

    QTemporaryDir dir;
    qint32 checkNumber = 0;
};

TEST_P(EmulatorDayTest, JournalAndZReportAgreeWithTheProgram) {
    std::vector<Taken> taken;
    {
        Check c; // discount with an exempt and a permanent-discount line; change from cash
        c.discount = 10;
        c.lines.push_back(OrderLine("Борщ", 250, 2));
        c.lines.push_back(OrderLine("Вода", 55.5, 1, 2, true));
        c.lines.push_back(OrderLine("Пирог", 120, 1, 2, false, 5));
        c.cash = 1000;
        taken.push_back(Pay(std::move(c)));
    }
    {
        Check c; // cash and card parts
        c.lines.push_back(OrderLine("Стейк", 890, 1));
        c.lines.push_back(OrderLine("Чай", 80, 1.5));
        c.cash = 400;
        taken.push_back(Pay(std::move(c)));
    }
    {
        Check c; // the discount card's advance, the rest in cash with change
        c.lines.push_back(OrderLine("Салат", 310, 1));
        c.advance = 100;
        c.cash = 300;
        taken.push_back(Pay(std::move(c)));
    }
    // A return of one soup of the first check, in cash.
    AListKas paid;
    paid.NChek = 1;
    paid.Skidka = 10;
    TheModel().ListVozvrChek.clear();
    TheModel().ListVozvrChek.push_back(OrderLine("Борщ", 250, 1));
    const double refund = RoundMoney(LineSumWithDiscount(*TheModel().ListVozvrChek[0], 10));
    TheDialogExchange().OplSumma = TheDialogExchange().OplNalich = refund;
    PrintFiscalReturn(0, paid);
    EXPECT_EQ(FiscalCashIn(2000), FiscalOutcome::Done);
    EXPECT_EQ(FiscalCashOut(500), FiscalOutcome::Done);
    EXPECT_EQ(FiscalXReport(), FiscalOutcome::Done);
    EXPECT_EQ(FiscalZReport(), FiscalOutcome::Done);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(" | ").toStdString();

    const QString base = GetParam() == 0 ? "atol-register" : "shtrih-register";
    const QString journalPath = QDir(dir.path()).filePath("journal/" + base + ".journal");
    const auto journal = ReadEmulatorJournal(journalPath);
    // A copy of the day's journal for a person to read (KAVIO_SCREENSHOT_DIR).
    if (const QString keep = qEnvironmentVariable("KAVIO_SCREENSHOT_DIR"); !keep.isEmpty()) {
        QDir().mkpath(keep);
        QFile::remove(QDir(keep).filePath(base + ".journal"));
        QFile::copy(journalPath, QDir(keep).filePath(base + ".journal"));
    }
    QStringList docs;
    for (const QJsonObject& e : journal)
        docs << e["doc"].toString();
    EXPECT_EQ(docs, (QStringList{"sale", "sale", "sale", "return", "cashIn", "cashOut", "X", "Z"}));

    Taken sum;
    for (size_t i = 0; i < taken.size(); ++i) {
        // Each receipt's total is the check's total, its change the change handed back.
        EXPECT_DOUBLE_EQ(journal[i]["total"].toDouble(), taken[i].net) << i;
        EXPECT_DOUBLE_EQ(journal[i]["change"].toDouble(), taken[i].change) << i;
        sum.net = RoundMoney(sum.net + taken[i].net);
        sum.cash = RoundMoney(sum.cash + taken[i].cash);
        sum.card = RoundMoney(sum.card + taken[i].card);
        sum.advance = RoundMoney(sum.advance + taken[i].advance);
    }
    EXPECT_DOUBLE_EQ(journal[3]["total"].toDouble(), refund);

    const QJsonObject z = journal[7]["counters"].toObject();
    const QJsonObject byType = z["salesByType"].toObject();
    EXPECT_DOUBLE_EQ(z["salesTotal"].toDouble(), sum.net);
    EXPECT_DOUBLE_EQ(byType["0"].toDouble(), sum.cash);
    EXPECT_DOUBLE_EQ(byType["1"].toDouble(), sum.card);
    EXPECT_DOUBLE_EQ(byType["2"].toDouble(), sum.advance);
    EXPECT_DOUBLE_EQ(z["returnsTotal"].toDouble(), refund);
    EXPECT_DOUBLE_EQ(z["cashIn"].toDouble(), 2000);
    EXPECT_DOUBLE_EQ(z["cashOut"].toDouble(), 500);
    EXPECT_DOUBLE_EQ(z["drawer"].toDouble(), RoundMoney(sum.cash - refund + 2000 - 500));
    // The X report saw the same figures before the Z report cleared them.
    EXPECT_EQ(journal[6]["counters"].toObject()["salesTotal"], z["salesTotal"]);
}

TEST_P(EmulatorDayTest, RandomDiscountedChecksAndReturnsRegisterToTheKopeck) {
    // 125.05 at 10 % first (the check 112.55: the register's own percent
    // gives 112.54), then random discounted orders paid in cash (with and
    // without change), by card and in both ways, each followed now and then
    // by a return of part of it.
    std::mt19937 random(20261215);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    Taken sum;
    double returned = 0, returnedCash = 0;
    std::vector<double> totals, changes;
    for (int n = 0; n < 400; ++n) {
        Check c;
        c.discount = n == 0 ? 10 : quint8(pick(1, 35));
        const int lines = n == 0 ? 1 : pick(1, 5);
        for (int i = 0; i < lines; ++i) {
            const double price = n == 0 ? 125.05 : pick(100, 99999) / 100.0;
            const double qty = n == 0 ? 1 : (pick(0, 3) == 0 ? pick(1, 8) / 4.0 : pick(1, 3));
            const bool exempt = n != 0 && pick(0, 6) == 0;
            c.lines.push_back(OrderLine("Блюдо", price, qty, 2, exempt, n != 0 && pick(0, 8) == 0 ? 5 : 0));
        }
        // The check's lines, for a return of some of them.
        std::vector<std::unique_ptr<AListStolB>> back;
        for (const auto& l : c.lines)
            back.push_back(OrderLine("Блюдо", l->Cena, l->Kol, 2, l->NotSkid, l->PostSkid));
        const int way = n == 0 ? 0 : pick(0, 3); // exact cash, cash with change, card, both
        // What is due, as the payment computes it.
        StolBList due;
        for (const auto& l : c.lines)
            due.push_back(OrderLine("Блюдо", l->Cena, l->Kol, 2, l->NotSkid, l->PostSkid));
        double net = CheckLinesTotal(due, c.discount);
        net = RoundMoney(net + RoundMoney(TheSettings().NadbObsluzVel * net / 100));
        c.cash = way == 0 ? net : way == 1 ? std::ceil(net / 100) * 100 + 100 : way == 2 ? 0 : RoundMoney(net / 3);
        const quint8 discount = c.discount;
        const Taken t = Pay(std::move(c));
        ASSERT_DOUBLE_EQ(t.net, net) << n;
        totals.push_back(t.net);
        changes.push_back(t.change);
        sum.net = RoundMoney(sum.net + t.net);
        sum.cash = RoundMoney(sum.cash + t.cash);
        sum.card = RoundMoney(sum.card + t.card);
        if (n % 3 != 1)
            continue;
        // A return of one piece of the first line (or all of it): the refund
        // is that piece's own amount after the discount, or, when nothing is
        // left on the check, what the check holds; its cash part at most what
        // the check took in cash.
        AListKas paid;
        paid.NChek = checkNumber;
        paid.Skidka = discount;
        StolBList kept;
        TheModel().ListVozvrChek.clear();
        for (size_t i = 0; i < back.size(); ++i) {
            const AListStolB& l = *back[i];
            paid.PLStol.push_back(OrderLine("Блюдо", l.Cena, l.Kol, 2, l.NotSkid, l.PostSkid));
            const double qty = i == 0 ? std::min(1.0, l.Kol) : 0;
            TheModel().ListVozvrChek.push_back(OrderLine("Блюдо", l.Cena, qty, 2, l.NotSkid, l.PostSkid));
            kept.push_back(OrderLine("Блюдо", l.Cena, RoundQty(l.Kol - qty), 2, l.NotSkid, l.PostSkid));
        }
        const bool left = std::any_of(kept.begin(), kept.end(), [](const auto& l) { return l->Kol >= 0.001; });
        const double refund = left ? RoundMoney(LineSumWithDiscount(*TheModel().ListVozvrChek[0], discount))
                                   : CheckLinesTotal(paid.PLStol, discount);
        TheDialogExchange().OplSumma = refund;
        TheDialogExchange().OplNalich = std::min(refund, t.cash);
        PrintFiscalReturn(0, paid);
        totals.push_back(-refund);
        changes.push_back(0);
        returned = RoundMoney(returned + refund);
        returnedCash = RoundMoney(returnedCash + TheDialogExchange().OplNalich);
    }
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(" | ").toStdString();
    EXPECT_EQ(FiscalZReport(), FiscalOutcome::Done);

    const QString base = GetParam() == 0 ? "atol-register" : "shtrih-register";
    const auto journal = ReadEmulatorJournal(QDir(dir.path()).filePath("journal/" + base + ".journal"));
    ASSERT_EQ(journal.size(), totals.size() + 1);
    int off = 0;
    for (size_t i = 0; i < totals.size(); ++i) {
        const double total = journal[i]["total"].toDouble() * (journal[i]["doc"] == "return" ? -1 : 1);
        if (total != totals[i] || journal[i]["change"].toDouble() != changes[i])
            ++off;
    }
    EXPECT_EQ(off, 0) << "receipts off the check";
    EXPECT_DOUBLE_EQ(journal[0]["total"].toDouble(), 123.81); // 112.55 and the service charge 11.26
    const QJsonObject z = journal.back()["counters"].toObject();
    EXPECT_DOUBLE_EQ(z["salesTotal"].toDouble(), sum.net);
    EXPECT_DOUBLE_EQ(z["salesByType"].toObject()["0"].toDouble(), sum.cash);
    EXPECT_DOUBLE_EQ(z["salesByType"].toObject()["1"].toDouble(), sum.card);
    EXPECT_DOUBLE_EQ(z["returnsTotal"].toDouble(), returned);
    EXPECT_DOUBLE_EQ(z["drawer"].toDouble(), RoundMoney(sum.cash - returnedCash));
}

INSTANTIATE_TEST_SUITE_P(BothRegisters, EmulatorDayTest, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "Atol" : "Shtrih"; });

TEST_P(EmulatorDayTest, ARefusedPositionLeavesNoHalfReceiptBehind) {
    {
        Check c; // a line of quantity 0 is refused by the register
        c.lines.push_back(OrderLine("Борщ", 250, 1));
        c.lines.push_back(OrderLine("Ошибка", 10, 0));
        c.cash = 500;
        Pay(std::move(c));
    }
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].startsWith("Ошибка ККМ: ")) << Messages()[0].toStdString();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().code, 71); // LogEvent::FiscalRegisterError
    // The next check registers normally: nothing of the refused one is left open.
    Taken next;
    {
        Check c;
        c.lines.push_back(OrderLine("Чай", 80, 1));
        c.cash = 88;
        next = Pay(std::move(c));
    }
    EXPECT_EQ(Messages().size(), 1);
    const QString base = GetParam() == 0 ? "atol-register" : "shtrih-register";
    const auto journal = ReadEmulatorJournal(QDir(dir.path()).filePath("journal/" + base + ".journal"));
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[0]["doc"].toString(), "cancelled");
    EXPECT_EQ(journal[1]["doc"].toString(), "sale");
    EXPECT_DOUBLE_EQ(journal[1]["total"].toDouble(), next.net);
    // The tea and the service charge (a position on ATOL, a charge on Shtrih-M).
    EXPECT_EQ(journal[1]["lines"].toArray().size() + journal[1]["adjustments"].toArray().size(), 2);
}

// A FIFO or a link planted at the register's journal name: the receipt is
// refused with the register's word within seconds, nothing is written where
// the link points, and once the name is free again the next check registers.
TEST_P(EmulatorDayTest, AFifoOrALinkAtTheJournalsNameRefusesTheReceiptWithAWord) {
    const QString base = GetParam() == 0 ? "atol-register" : "shtrih-register";
    const QString journalPath = QDir(dir.path()).filePath("journal/" + base + ".journal");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(journalPath).absolutePath()));
    const QString outsideFile = dir.path() + "/outside.txt";
    const QString outsideFifo = dir.path() + "/outside.fifo";
    {
        QFile f(outsideFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kept\n");
    }
    ASSERT_EQ(::mkfifo(QFile::encodeName(outsideFifo).constData(), 0600), 0);
    auto tea = [] {
        Check c;
        c.lines.push_back(OrderLine("Чай", 80, 1));
        c.cash = 100;
        return c;
    };
    for (const testsupport::Planted planted : testsupport::kEveryPlanted) {
        SCOPED_TRACE(testsupport::PlantedText(planted));
        ASSERT_TRUE(testsupport::PlantAt(journalPath, planted, outsideFile, outsideFifo));
        dialogs->messages.clear();
        QElapsedTimer elapsed;
        elapsed.start();
        Pay(tea());
        EXPECT_LT(elapsed.elapsed(), 5000) << "a planted name never holds the payment";
        ASSERT_EQ(Messages().size(), 1);
        EXPECT_TRUE(Messages()[0].contains("Журнал устройства не записан")) << Messages()[0].toStdString();
        EXPECT_EQ(ReadWholeFile(outsideFile).value_or(""), QByteArray("kept\n"));
        EXPECT_TRUE(testsupport::IsFifo(outsideFifo));
    }
    QFile::remove(journalPath);
    dialogs->messages.clear();
    const Taken next = Pay(tea());
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(' ').toStdString();
    const auto journal = ReadEmulatorJournal(journalPath);
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0]["doc"].toString(), "sale");
    EXPECT_EQ(journal[0]["number"].toInt(), 1) << "no document was counted for a refused receipt";
    EXPECT_DOUBLE_EQ(journal[0]["total"].toDouble(), next.net);
}

class EmulatorPeripheralsTest : public DeviceTestBase {
protected:
    void SetUp() override {
        DeviceTestBase::SetUp();
        SetExeDir(dir.path());
        ResetLocalConfig();
        DeviceConfig cfg;
        cfg.DeviceEmulators = "AddIn.PayCARD; AddIn.Line45; DrvDspl.v1_2";
        SetDeviceConfig(cfg);
    }
    void TearDown() override {
        DeviceTestBase::TearDown();
        SetExeDir({});
    }
    QTemporaryDir dir;
};

TEST_F(EmulatorPeripheralsTest, TerminalAndBothDisplaysAnswerEveryMemberTheProgramUses) {
    TheSettings().IspSposOpl = TheSettings().IspPayCARD = TheSettings().IspDispPok = true;
    for (int display : {0, 1}) {
        TheSettings().VibDispPok = quint8(display);
        CreateDeviceDriversAtFirstShow(1);
        ASSERT_TRUE(TheSettings().IspPayCARD && TheSettings().IspDispPok);
        EXPECT_TRUE(AutorizacPC(true, 350));
        EXPECT_TRUE(AutorizacPC(false, 50));
        DisplayNamePriceLines("Сдача", "Наличные", "", 150);
        dialogs->dialogHandlers.push_back([](QDialog&) { return int(QDialog::Rejected); });
        dialogs->dialogHandlers.push_back([](QDialog&) { return int(QDialog::Rejected); });
        Button_PayCARDClick();
        Button_NastrDriverDPClick();
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join(" | ").toStdString();
        const auto* emulator = dynamic_cast<const DisplayEmulatorBase*>(
            display == 0 ? TheDeviceDrivers().DisplayDriver.get() : TheDeviceDrivers().DisplayDriver2.get());
        ASSERT_NE(emulator, nullptr);
        EXPECT_EQ(emulator->line(0), "Сдача       Наличные");
        EXPECT_EQ(emulator->window()->line(1), QString(14, u' ') + "150.00");
        ReleaseDeviceDriversAtClose();
    }
    EXPECT_EQ(dialogs->dialogs.size(), 4);
    const auto card = ReadEmulatorJournal(QDir(dir.path()).filePath("devices/card-terminal.journal"));
    ASSERT_EQ(card.size(), 4u);
    EXPECT_EQ(card[0]["operation"].toString(), "sale");
    EXPECT_EQ(card[1]["operation"].toString(), "refund");
    // Event 86 keeps both the preparation's and the authorisation's answers.
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const LoggedEvent& e) { return e.code == 86; }), 8);
}
