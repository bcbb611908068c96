// Cash in and out (records, limits, voucher) and returns of goods (finding
// the check, quantities, the refund, the drawer, the reduced check, the
// receipt).
#include "shell/lang/program_texts.h"
#include "cash_fixture.h"

#include "cashdesk/cash/cash_movements.h"
#include "cashdesk/cash/goods_return.h"
#include "cashdesk/cash/returns_dialog.h"
#include "cashdesk/cash/cash_page.h"
#include "cashdesk/devices/device_drivers.h"
#include "platform/devices/recording_device.h"
#include "cashdesk/reports/report_links.h"
#include "core/text/numbers.h"
#include "core/settings/money.h"
#include "core/storage/historyfile.h"
#include "platform/report/amount_words.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <cmath>

namespace {

using MovementsTest = CashTest;
using ReturnsTest = CashTest;

TEST_F(MovementsTest, WithdrawalUpToTheCashInTheDrawer) {
    TheSettings().Pok_Predupr = false;
    TheModel().ListKas.push_back(Check(1, now - 0.1, {{1, 700}}, 0, 0, 1000, 300));
    struct Case {
        const char* typed;
        bool taken;
    } cases[] = {{"700.01", false}, {"0", false}, {"abc", false}, {"700", true}};
    // The cases run in order against the same drawer. Each one queues one typed answer and taps
    // once. A refused entry appends nothing to ListKas, so a growing list tells a taken withdrawal
    // from a refused one.
    for (const Case& c : cases) {
        dialogs.inputs.push_back(QString::fromLatin1(c.typed));
        const size_t before = TheModel().ListKas.size();
        Izyat_DenegSredstvClick();
        EXPECT_EQ(TheModel().ListKas.size() > before, c.taken) << c.typed;
    }
    EXPECT_EQ(messages().count(GetLangLine(1028)), 3);
    const AListKas& w = *TheModel().ListKas.back();
    EXPECT_EQ(w.NStol, -1);
    EXPECT_EQ(w.NChek, 0);
    EXPECT_DOUBLE_EQ(w.Nalich, -700);
    EXPECT_DOUBLE_EQ(w.Sum_Itg, -700);
    EXPECT_EQ(w.Naim_OB, GetLangLine(1027));
    // Taking 700 leaves the shift's cash at 0. Since "700.01" was refused, 700 is exactly what the
    // drawer held.
    EXPECT_DOUBLE_EQ(CashTotals().cash, 0);
    // The history copy, saved.
    ASSERT_EQ(TheModel().ListKasIstr.size(), 1u);
    EXPECT_DOUBLE_EQ(TheModel().ListKasIstr[0]->Nalich, -700);
    EXPECT_EQ(TheModel().ListKasIstr[0]->PLStol[0]->Porc, 0);
    EXPECT_TRUE(QFileInfo::exists(HistoryFilePath()));
}

TEST_F(MovementsTest, DepositHasNoUpperLimitAndRefusesNothing) {
    TheSettings().Pok_Predupr = false;
    dialogs.inputs = {QStringLiteral("0"), QStringLiteral("1e6"), std::nullopt};
    Vnesen_DenegSredstvClick();
    Vnesen_DenegSredstvClick();
    Vnesen_DenegSredstvClick(); // cancelled
    EXPECT_EQ(messages(), QStringList{GetLangLine(1064)});
    ASSERT_EQ(TheModel().ListKas.size(), 1u);
    EXPECT_DOUBLE_EQ(TheModel().ListKas[0]->Nalich, 1e6);
}

TEST_F(MovementsTest, VoucherShowsTheMovementAndNothingOfTheLastCheck) {
    // The variables set here mimic a guest check printed earlier on the same report component,
    // which the cash voucher must not reuse.
    Report& r = TheReportComponents().frxReport_ChekZal;
    // What the last guest's check left in the report.
    SetReportVariable(QStringLiteral("KodDK"), QStringLiteral("4444"), r);
    SetReportVariable(QStringLiteral("Nstol"), QStringLiteral("12"), r);
    SetReportVariable(QStringLiteral("Nal"), QStringLiteral("999"), r);
    TheSettings().IspSposOpl = true;
    AListKas* rec = nullptr;
    BuildCashSlipRecord(GetLangLine(1027), rec, -500);
    PrintCashSlip(*rec);
    ASSERT_EQ(sink.jobs.size(), 1u);
    // The movement's sum reaches the report as a quoted string, '-500'.
    EXPECT_EQ(r.variable(QStringLiteral("summa1")), QStringLiteral("'-500'"));
    // Each variable left over from the guest check is reset to an empty quoted string, so no card
    // code, table or cash figure of the earlier check appears on the voucher.
    for (const char* cleared : {"KodDK", "Nstol", "Nal"})
        EXPECT_EQ(r.variable(QString::fromLatin1(cleared)), QStringLiteral("''")) << cleared;
    const QStringList texts = sink.jobs[0].textList();
    EXPECT_TRUE(texts.join(u' ').contains(GetLangLine(1027)));
    EXPECT_FALSE(texts.join(u' ').contains(QStringLiteral("4444")));
    // Printing a voucher adds no order lines.
    EXPECT_TRUE(TheModel().ListZakPr.empty());
}

// Three lines on a check of 10 %: soup 2 x 150, tea 1 x 50 (exempt), pie 3 x 40.
std::unique_ptr<AListKas> ThreeLines(qint32 number, TDateTime dat) {
    // Worked sums at 10 %: soup 2 x 150 = 300 less 30 = 270, tea 50 exempt stays 50, and pie 3 x
    // 40 = 120 less 12 = 108. The check totals 428. The sixth field of each line (11, 12, 13)
    // reappears later as IDBL in the return records.
    auto k = CashTest::Check(
        number, dat,
        {{2, 150, 0, false, 0, 11, "Суп"}, {1, 50, 1, true, 0, 12, "Чай"}, {3, 40, 0, false, 0, 13, "Пирог"}}, 10, 0, 0,
        0);
    // Setting the cash equal to the total makes the check paid wholly in cash, so a return may
    // refund all 428 from the drawer.
    k->Nalich = k->Sum_Itg;
    return k;
}

TEST_F(ReturnsTest, QuantitiesSumsAndWords) {
    Model& m = TheModel();
    m.ListKasPeriod.push_back(ThreeLines(5, now - 0.1));
    ASSERT_TRUE(FindReturnCheck(5, 0, true));
    // Once the check is found, every line is marked to go back whole, so the refund starts at the
    // full 428.
    EXPECT_DOUBLE_EQ(PerechSumVozv(), 270 + 50 + 108);
    struct Case {
        size_t row;
        double typed;
        bool taken;
    } cases[] = {{0, 2, false}, {0, 3, false},  {0, -1, false}, {0, 1, true},
                 {1, 0, true},  {2, 2.5, true}, {5, 0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(LowerReturnQuantity(c.row, c.typed), c.taken) << c.row << " " << c.typed;
    // The refund is now 1 soup = 135, plus 2.5 pies x 40 less 10 % = 90, giving 225. The tea adds
    // nothing.
    EXPECT_DOUBLE_EQ(PerechSumVozv(), 135 + 90);

    const ReturnsReceiptValues v = ReturnsReceipt(150.05);
    // In the rubles-kopecks form the kopecks are not zero-padded ("150-5"). The amount in words
    // pads them ("05").
    EXPECT_EQ(v.SumVozvrRubKop, QStringLiteral("150-5"));
    EXPECT_EQ(v.SumVozvrKop, QStringLiteral("5"));
    EXPECT_EQ(v.SumVozvr, QStringLiteral("150.05"));
    // Only lines still being returned are named, so the tea at quantity 0 is left out.
    EXPECT_EQ(v.VozvrTov, QStringLiteral("Суп, Пирог"));
    EXPECT_EQ(SummaToTextRubKop(150.05), QStringLiteral("Сто пятьдесят рублей 05 копеек"));
}

TEST_F(ReturnsTest, LocalReturnReducesTheShiftCheckAndItsHistoryCopy) {
    Model& m = TheModel();
    TheSettings().Pok_Predupr = false;
    // Check number 5 twice: an older one of an earlier day and today's.
    m.ListKas.push_back(ThreeLines(5, now - 3));
    m.ListKas.push_back(ThreeLines(5, now - 0.1));
    // Each check gets its own history copy, so both lists hold the pair in the same order, with
    // today's at index 1.
    for (const auto& k : m.ListKas) {
        auto copy = std::make_unique<AListKas>();
        CopyCashRecord(*copy, *k);
        m.ListKasIstr.push_back(std::move(copy));
    }
    m.ListKasPeriod.clear();
    // Only checks from the last day are copied into the period, so the three-day-old check of the
    // same number cannot be picked.
    CopyChecksForPeriod(m.ListKas, now - 1, now, true, QString());
    // The day is passed as a whole day number, the floor of the check's date.
    ASSERT_TRUE(FindReturnCheck(5, qint32(std::floor(now - 0.1)), true));
    LowerReturnQuantity(1, 0); // the tea stays with the guest
    dialogs.answers = {MsgAnswer::Yes};
    ASSERT_TRUE(RegisterReturn(true));

    // The same reduction must land on the shift list and on the history copy. Soup and pie fall to
    // 0 and the tea stays, so 50 remains in the total and in cash.
    for (OwnedList<AListKas>* list : {&m.ListKas, &HistoryChecks()}) {
        const AListKas& today = *(*list)[1];
        EXPECT_DOUBLE_EQ(today.PLStol[0]->Kol, 0);
        EXPECT_DOUBLE_EQ(today.PLStol[1]->Kol, 1);
        EXPECT_DOUBLE_EQ(today.PLStol[2]->Kol, 0);
        EXPECT_DOUBLE_EQ(today.Sum_Itg, 50);
        EXPECT_DOUBLE_EQ(today.Nalich, 50);
        EXPECT_DOUBLE_EQ((*list)[0]->PLStol[0]->Kol, 2); // the older check of that number is untouched
    }
    // There is one return record per returned line, soup then pie. CENA holds a line's whole
    // refund (soup 2 x 150 less 10 % = 270), not a unit price.
    ASSERT_EQ(m.ListVozvBl.size(), 2u);
    EXPECT_EQ(m.ListVozvBl[0]->IDBL, 11);
    EXPECT_DOUBLE_EQ(m.ListVozvBl[0]->CENA, 270);
    // Both fields equal the check's number, 5, in this case.
    EXPECT_EQ(m.ListVozvBl[1]->KASS, 5);
    EXPECT_EQ(m.ListVozvBl[1]->NDOC, QStringLiteral("5"));

    // The same dishes cannot come back twice.
    m.ListKasPeriod.clear();
    // The period is rebuilt from the now-reduced shift list. With the tea left out again, nothing
    // remains to return, so the refund is 0 and registering is refused.
    CopyChecksForPeriod(m.ListKas, now - 1, now, true, QString());
    ASSERT_TRUE(FindReturnCheck(5, 0, true));
    LowerReturnQuantity(1, 0);
    EXPECT_DOUBLE_EQ(PerechSumVozv(), 0);
    EXPECT_FALSE(RegisterReturn(true));
}

TEST_F(ReturnsTest, HallModeChecksTheDrawerAndACardCheckKeepsItsCash) {
    Model& m = TheModel();
    // Paid by card: no cash was taken.
    auto card = ThreeLines(8, now - 0.2);
    // Zero cash marks the check as paid by card, while its total stays 428.
    card->Nalich = 0;
    m.ListKas.push_back(std::move(card));
    CopyChecksForPeriod(m.ListKas, now - 1, now, true, QString());
    ASSERT_TRUE(FindReturnCheck(8, 0, true));
    dialogs.answers = {MsgAnswer::Yes};
    EXPECT_FALSE(RegisterReturn(true)); // 428 in cash, the drawer holds nothing
    EXPECT_TRUE(messages().contains(GetLangLine(1458)));

    // Outside the hall the drawer is not checked; the card check's cash stays 0.
    dialogs.answers = {MsgAnswer::Yes};
    // With the hall flag false the drawer is not checked. The return registers, the total drops to
    // 0 and the cash stays 0, because none was taken.
    ASSERT_TRUE(RegisterReturn(false));
    EXPECT_DOUBLE_EQ(m.ListKas[0]->Nalich, 0);
    EXPECT_DOUBLE_EQ(m.ListKas[0]->Sum_Itg, 0);
}

TEST_F(ReturnsTest, ThePaymentDialogSplitsTheRefund) {
    TheSettings().IspSposOpl = true;
    struct Case {
        bool confirmed;
        double cash, change;
        bool registered;
        double checkCash; // the check's cash afterwards (it took 428)
    } cases[] = {
        {false, 428, 0, false, 428}, {true, 500, 72, false, 428}, {true, 100, 0, true, 328}, {true, 0, 0, true, 428}};
    for (const Case& c : cases) {
        ResetModel();
        TheModel().ListKas.push_back(ThreeLines(9, now - 0.1));
        CopyChecksForPeriod(TheModel().ListKas, now - 1, now, true, QString());
        ASSERT_TRUE(FindReturnCheck(9, 0, true));
        SetRefundPaymentDialog([&](const std::function<bool()>&) {
            EXPECT_DOUBLE_EQ(TheDialogExchange().OplSumma, 428);
            TheDialogExchange().OplNalich = c.cash;
            TheDialogExchange().OplSdacha = c.change;
            return c.confirmed;
        });
        dialogs.answers = {MsgAnswer::Yes};
        EXPECT_EQ(RegisterReturn(true), c.registered) << c.cash;
        EXPECT_DOUBLE_EQ(TheModel().ListKas[0]->Nalich, c.checkCash) << c.cash;
    }
    // Clearing the hook keeps later tests from inheriting this scripted dialog.
    SetRefundPaymentDialog({});
}

TEST_F(ReturnsTest, APartReturnedRefundsItsOwnSumAndTheLastLinesWhatTheCheckHolds) {
    // Pieces at 125.05 less 10 %: each 112.545 before rounding; the check of
    // two holds 225.09, of three 337.63.
    const double piece = RoundMoney(125.05 - 12.505);
    struct Case {
        double pieces, back;
        double refund, left;
    } const cases[] = {{2, 1, piece, piece}, {2, 2, 225.09, 0}, {3, 1, piece, 225.09}, {3, 3, 337.63, 0}};
    for (const Case& c : cases) {
        ResetModel();
        auto k = Check(6, now - 0.1, {{c.pieces, 125.05, 0, false, 0, 11, "Суп"}}, 10);
        // The total is rounded to kopecks and taken wholly in cash, so the check holds a real
        // payable sum.
        k->Nalich = k->Sum_Itg = RoundMoney(k->Sum_Itg);
        TheModel().ListKas.push_back(std::move(k));
        CopyChecksForPeriod(TheModel().ListKas, now - 1, now, true, QString());
        ASSERT_TRUE(FindReturnCheck(6, 0, true));
        LowerReturnQuantity(0, c.back);
        EXPECT_DOUBLE_EQ(PerechSumVozv(), c.refund) << c.pieces << " " << c.back;
        dialogs.answers = {MsgAnswer::Yes};
        ASSERT_TRUE(RegisterReturn(true));
        const AListKas& after = *TheModel().ListKas[0];
        EXPECT_DOUBLE_EQ(after.Sum_Itg, c.left) << c.pieces << " " << c.back;
        EXPECT_DOUBLE_EQ(TheModel().ListVozvBl.back()->CENA, c.refund);
    }
}

// Three ducks at 150 less 10 % beside a line with half a kopeck: one duck
// returned refunds 135.00, and the register gets 15.00 off it; the return of
// the rest refunds what the check still holds, and leaves it at 0. Both
// register families.
TEST_F(ReturnsTest, OneDishRefundIsItsOwnSumOnBothRegisters) {
    // Family 0 drives an ATOL register through AtolDriver, and family 1 a Shtrih-M through
    // FDriver. The same return is checked on each.
    for (const quint8 family : {quint8(0), quint8(1)}) {
        SCOPED_TRACE(family == 0 ? "ATOL" : "Shtrih-M");
        ResetModel();
        ReleaseDeviceDriversAtClose();
        TheSettings().IspFisReg = true;
        TheSettings().VibFisReg = family;
        auto device = std::make_unique<RecordingDevice>(family == 0 ? "AddIn.FprnM45" : "Addin.DrvFR");
        // The raw pointer keeps the register's log readable after ownership moves into the driver
        // slot.
        RecordingDevice* reg = device.get();
        (family == 0 ? TheDeviceDrivers().AtolDriver : TheDeviceDrivers().FDriver) = std::move(device);
        // The ducks come to 3 x 150 less 10 % = 405, and the bread to 10.05 less 10 % = 9.045, the
        // half kopeck. The check is rounded as a whole.
        auto k = Check(7, now - 0.1, {{3, 150, 0, false, 0, 11, "Утка"}, {1, 10.05, 0, false, 0, 12, "Хлеб"}}, 10);
        k->Nalich = k->Sum_Itg = RoundMoney(k->Sum_Itg);
        TheModel().ListKas.push_back(std::move(k));
        CopyChecksForPeriod(TheModel().ListKas, now - 1, now, true, QString());
        ASSERT_TRUE(FindReturnCheck(7, 0, true));
        LowerReturnQuantity(0, 1);
        LowerReturnQuantity(1, 0);
        // One duck refunds 150 less 15 = 135, and the bread at 0 adds nothing.
        EXPECT_DOUBLE_EQ(PerechSumVozv(), 135);
        dialogs.answers = {MsgAnswer::Yes};
        ASSERT_TRUE(RegisterReturn(true));
        EXPECT_DOUBLE_EQ(TheModel().ListVozvBl.back()->CENA, 135);
        // The register receives the 15 as a discount. ATOL logs it as DiscountValue and Shtrih-M
        // as Summ1.
        if (family == 0)
            EXPECT_TRUE(reg->log.contains("DiscountValue=15")) << reg->log.join(u' ').toStdString();
        else
            EXPECT_TRUE(reg->log.contains("Summ1=15")) << reg->log.join(u' ').toStdString();

        // The rest: what the check holds, to the kopeck.
        const double holds = TheModel().ListKas[0]->Sum_Itg;
        TheModel().ListKasPeriod.clear();
        CopyChecksForPeriod(TheModel().ListKas, now - 1, now, true, QString());
        ASSERT_TRUE(FindReturnCheck(7, 0, true));
        EXPECT_DOUBLE_EQ(PerechSumVozv(), holds);
        dialogs.answers = {MsgAnswer::Yes};
        ASSERT_TRUE(RegisterReturn(true));
        EXPECT_DOUBLE_EQ(TheModel().ListKas[0]->Sum_Itg, 0);
        EXPECT_DOUBLE_EQ(TheModel().ListKas[0]->Nalich, 0);
        TheModel().ListKasPeriod.clear();
    }
    ReleaseDeviceDriversAtClose();
}

TEST_F(ReturnsTest, CashDeskFindsOnlyEarlierShiftsByNumberAndDate) {
    Model& m = TheModel();
    auto close = std::make_unique<AListZDen>();
    // The recorded close at now - 0.5 divides closed shifts (before it) from the open one (after
    // it).
    close->VremZkr = now - 0.5;
    m.ListZDen.push_back(std::move(close));
    m.ListKasIstr.push_back(ThreeLines(3, now - 2));
    m.ListKasIstr.push_back(ThreeLines(3, now - 1));
    m.ListKasIstr.push_back(ThreeLines(4, now - 0.1)); // this shift
    const qint32 day = qint32(std::floor(now - 2));
    struct Case {
        qint32 number, day;
        bool found;
        TDateTime dat;
    } cases[] = {
        {3, 0, true, now - 1}, {3, day, true, now - 2}, {4, 0, false, 0}, {3, day - 1, false, 0}, {0, 0, false, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(FindReturnCheck(c.number, c.day, false), c.found) << c.number << " " << c.day;
        if (c.found) {
            EXPECT_DOUBLE_EQ(VozvrChek()->Dat, c.dat);
        }
    }
}

TEST_F(ReturnsTest, TheDialogSaysWhenItFindsNoCheckAndWhereTheOpenShiftsAreReturned) {
    Model& m = TheModel();
    auto close = std::make_unique<AListZDen>();
    close->VremZkr = now - 0.5;
    m.ListZDen.push_back(std::move(close));
    m.ListKasIstr.push_back(ThreeLines(3, now - 2));
    m.ListKasIstr.push_back(ThreeLines(4, now - 0.1)); // this shift
    TAForm51 dialog(false);
    const struct {
        const char* number;
        QStringList said;
    } cases[] = {
        {"3", {}},
        {"4", {ProgramText(ProgramTextId::ReturnNoCheck).arg(4) + u'\n' + ProgramText(ProgramTextId::ReturnOpenShift)}},
        {"0", {}}, // nothing typed yet
    };
    for (const auto& c : cases) {
        dialogs.messages.clear();
        dialog.Edit_NChek->setText(QString::fromLatin1(c.number));
        dialog.Button_PokZakaz->click();
        QStringList said;
        for (const MessageRequest& r : dialogs.messages) {
            // The message lines are padded for centring, so each is trimmed before comparing.
            QStringList lines = r.text.split(u'\n'); // each line centred
            for (QString& l : lines)
                l = l.trimmed();
            said << lines.join(u'\n');
        }
        EXPECT_EQ(said, c.said) << c.number;
    }
}

TEST_F(ReturnsTest, ReceiptOfTheCashDeskCarriesTheRefundInWords) {
    Model& m = TheModel();
    m.ListKasIstr.push_back(ThreeLines(3, now - 2));
    TheSettings().Name_Zavd = QStringLiteral("Кафе «Ромашка»");
    TAForm51 dialog(false);
    dialog.Edit_NChek->setText(QStringLiteral("3"));
    dialog.Button_PokZakazClick();
    ASSERT_EQ(dialog.ListView_Tov->topLevelItemCount(), 3);
    EXPECT_EQ(dialog.ListView_Tov->topLevelItem(2)->text(1), QStringLiteral("Пирог"));
    dialog.ListView_Tov->setCurrentItem(dialog.ListView_Tov->topLevelItem(0));
    // Each tap takes the current row's quantity out of the return. Soup and tea go, so only the
    // pies, 108, go back.
    dialog.UdalKolVTMClick();
    dialog.ListView_Tov->setCurrentItem(dialog.ListView_Tov->topLevelItem(1));
    dialog.UdalKolVTMClick();
    dialogs.answers = {MsgAnswer::Yes};
    dialog.Button_OformVozvClick();
    ASSERT_TRUE(TheDialogExchange().DialogOk);
    ASSERT_EQ(sink.jobs.size(), 1u);
    EXPECT_EQ(sink.jobs[0].pages, 2);
    const QString all = sink.jobs[0].textList().join(u'\n');
    // The printed receipt carries the refund as "108-0" and in words with zero-padded kopecks.
    EXPECT_TRUE(all.contains(QStringLiteral("108-0"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Сто восемь рублей 00 копеек"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Пирог")));
    EXPECT_TRUE(all.contains(QStringLiteral("0310002")));
    // The history check drops from 428 to 428 - 108 = 320.
    EXPECT_DOUBLE_EQ(m.ListKasIstr[0]->Sum_Itg, 320);
}

// A return made at the cash desk, then the returns report of the link bar:
// the row shows the price of one item and the refund of them all.
TEST_F(ReturnsTest, TheReturnsReportShowsWhatTheReturnRefunded) {
    Model& m = TheModel();
    m.ListKasIstr.push_back(ThreeLines(3, now - 2));
    TAForm1 form;
    BuildCashClosePage(form);
    BuildReportLinkBars(form);
    auto* returns = form.findChild<QAbstractButton*>(QStringLiteral("Vozvrat_Bl"));
    ASSERT_NE(returns, nullptr);
    dialogs.dialogHandlers.push_back([](QDialog& d) {
        auto& f = static_cast<TAForm51&>(d);
        f.Edit_NChek->setText(QStringLiteral("3"));
        f.Button_PokZakaz->click();
        // Only the pies go back: 3 x 40 less 10 % = 108.
        for (int row : {0, 1}) { // the pies alone go back: 3 x 40 at 10 %
            f.ListView_Tov->setCurrentItem(f.ListView_Tov->topLevelItem(row));
            f.UdalKolVTM->trigger();
        }
        f.Button_OformVozv->click();
        return f.result();
    });
    dialogs.answers = {MsgAnswer::Yes};
    returns->click();
    ASSERT_EQ(m.ListVozvBl.size(), 1u);
    // As in the local return, CENA holds the line's whole refund.
    EXPECT_DOUBLE_EQ(m.ListVozvBl[0]->CENA, 108);

    // The period around now is read by the report's period dialog, which the next handler simply
    // accepts.
    TheDialogExchange().PeriodStart = now - 1;
    TheDialogExchange().PeriodEnd = now + 1;
    dialogs.dialogHandlers.push_back([](QDialog& d) {
        d.findChild<QPushButton*>(QStringLiteral("Button_OK"))->click();
        return d.result();
    });
    auto* bar = form.findChild<QListWidget*>(QStringLiteral("LinkBar_ZakPoBl"));
    ASSERT_NE(bar, nullptr);
    const QList<QListWidgetItem*> item = bar->findItems(UiLine(1453), Qt::MatchExactly); // "Возврат блюд"
    ASSERT_EQ(item.size(), 1);
    sink.jobs.clear();
    emit bar->itemClicked(item[0]);
    ASSERT_EQ(m.ListOtch.size(), 1u);
    // The report row shows quantity 3, the price of one pie after the discount (40 less 10 % = 36)
    // and the refund 108.
    EXPECT_EQ(m.ListOtch[0]->PokV[4], QtyTextOf(3));
    EXPECT_EQ(m.ListOtch[0]->PokV[6], RoundMoneyDotText(36));
    EXPECT_EQ(m.ListOtch[0]->PokV[7], RoundMoneyDotText(108));
    ASSERT_EQ(sink.jobs.size(), 1u);
    const QString printed = sink.jobs[0].textList().join(u'\n');
    EXPECT_TRUE(printed.contains(RoundMoneyDotText(108))) << printed.toStdString();
    // 324 would be 3 x 108, the quantity times the whole refund, and must not appear on the page.
    EXPECT_FALSE(printed.contains(RoundMoneyDotText(324))) << printed.toStdString();
}

} // namespace

namespace {

using HistoryTest = CashTest;

TEST_F(HistoryTest, TheHistoryFileKeepsReturnsClosesAndMovementsWhole) {
    Model& m = TheModel();
    TheSettings().IstorZakz = true;
    auto v = std::make_unique<AListVozvBl>();
    // The seven-digit document number and the fractional KOL and CENA test that text and
    // non-integer values survive the file.
    v->NDOC = QStringLiteral("1000000");
    v->DAT = now - 0.5;
    v->IDBL = 77;
    v->KOL = 1.25;
    v->CENA = 150.05;
    v->KASS = 301;
    m.ListVozvBl.push_back(std::move(v));
    auto z = std::make_unique<AListZDen>();
    qint32 n = 1;
    for (auto f : {&AListZDen::Chekov, &AListZDen::Gostey, &AListZDen::ChekSkid, &AListZDen::GostSkid,
                   &AListZDen::ChekObsl, &AListZDen::GostObsl, &AListZDen::ChekVnes, &AListZDen::ChekIzyt})
        (*z).*f = n++;
    double x = 0.5;
    for (auto f : {&AListZDen::SummSkid, &AListZDen::SummObsl, &AListZDen::Summa, &AListZDen::Nalich, &AListZDen::Avans,
                   &AListZDen::CeniK, &AListZDen::CeniB, &AListZDen::CeniO, &AListZDen::CeniKs, &AListZDen::SummaZkr,
                   &AListZDen::VnesenDn, &AListZDen::IzyatDn})
        (*z).*f = (x += 1.01);
    z->KasDen = qint32(now);
    z->Smena = 4;
    z->VremNach = now - 0.9;
    z->VremZkr = now - 0.1;
    z->Zakril = QStringLiteral("Ольга");
    // The snapshot is taken before the record is moved into the model, so the loaded values have
    // something to be compared against.
    const AListZDen saved = *z;
    m.ListZDen.push_back(std::move(z));
    m.ListKasIstr.push_back(Movement(now - 0.2, -500));
    ASSERT_TRUE(SaveHistoryFile().ok());

    // The model is cleared, so everything checked after this comes from the file alone.
    ResetModel();
    ASSERT_EQ(LoadHistoryFile(), FileLoadResult::Loaded);
    ASSERT_EQ(m.ListVozvBl.size(), 1u);
    const AListVozvBl& r = *m.ListVozvBl[0];
    EXPECT_EQ(r.NDOC, QStringLiteral("1000000"));
    EXPECT_EQ(r.IDBL, 77);
    EXPECT_DOUBLE_EQ(r.KOL, 1.25);
    EXPECT_DOUBLE_EQ(r.CENA, 150.05);
    EXPECT_EQ(r.KASS, 301);
    ASSERT_EQ(m.ListZDen.size(), 1u);
    const AListZDen& l = *m.ListZDen[0];
    for (auto f :
         {&AListZDen::KasDen, &AListZDen::Chekov, &AListZDen::Gostey, &AListZDen::ChekSkid, &AListZDen::GostSkid,
          &AListZDen::ChekObsl, &AListZDen::GostObsl, &AListZDen::ChekVnes, &AListZDen::ChekIzyt})
        EXPECT_EQ(l.*f, saved.*f);
    for (auto f : {&AListZDen::SummSkid, &AListZDen::SummObsl, &AListZDen::Summa, &AListZDen::Nalich, &AListZDen::Avans,
                   &AListZDen::CeniK, &AListZDen::CeniB, &AListZDen::CeniO, &AListZDen::CeniKs, &AListZDen::SummaZkr,
                   &AListZDen::VnesenDn, &AListZDen::IzyatDn, &AListZDen::VremNach, &AListZDen::VremZkr})
        EXPECT_DOUBLE_EQ(l.*f, saved.*f);
    EXPECT_EQ(l.Smena, 4);
    EXPECT_EQ(l.Zakril, QStringLiteral("Ольга"));
    ASSERT_EQ(m.ListKasIstr.size(), 1u);
    EXPECT_EQ(m.ListKasIstr[0]->NStol, -1);
    EXPECT_DOUBLE_EQ(m.ListKasIstr[0]->Nalich, -500);
    // The cash movement reloads as a table -1 record with a single line priced at its -500.
    ASSERT_EQ(m.ListKasIstr[0]->PLStol.size(), 1u);
    EXPECT_DOUBLE_EQ(m.ListKasIstr[0]->PLStol[0]->Cena, -500);
}

} // namespace
