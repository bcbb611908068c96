// The puts and calls each register operation sends, through the recording
// double, against the sequences the registers expect.
#include "shell/lang/program_texts.h"
#include "device_test_base.h"
#include "core/text/ui_line_ids.h"

#include "cashdesk/devices/fiscal_register.h"
#include "core/text/dates.h"

#include <functional>

namespace {

// Expected opening of an ATOL session: enable the device, read its result, query status, then set
// password and mode. The tests use mode 1 with password "1" for sales, returns and cash movements,
// mode 2 with "29" for the X report and mode 3 with "30" for the Z report, unless the workstation
// configuration gives other passwords.
QStringList AtolOpen(int mode, const QString& password) {
    return {"DeviceEnabled=true",
            "ResultCode",
            "GetStatus",
            "Password=" + password,
            "Mode=" + QString::number(mode),
            "SetMode"};
}
// One printed text line on ATOL. Bold and centred travel together in every use here: headers and
// the closing text are bold and centred, while the date and blank lines are plain and left-aligned
// (Alignment 0).
QStringList AtolText(const QString& text, bool bold, bool centred) {
    return {QStringLiteral("FontBold=") + (bold ? "true" : "false"),
            "FontUnderline=false",
            QStringLiteral("Alignment=") + (centred ? "1" : "0"),
            "Caption=" + text,
            "AddField",
            "PrintField"};
}
// A position; a discount goes as its amount in money.
QStringList AtolItem(const QString& method, const QString& name, const QString& price, const QString& qty, int dept,
                     const QString& discount = {}) {
    // With no discount the position carries DiscountType=1 and value 0. With one it carries
    // DiscountType=0 and the discount in money, not in percent. For example, soup 250 x 2 at 10 %
    // goes as "50".
    return {"TextWrap=1",
            "Name=" + name,
            "Price=" + price,
            "Quantity=" + qty,
            "Department=" + QString::number(dept),
            discount.isEmpty() ? "DiscountType=1" : "DiscountType=0",
            "DiscountValue=" + (discount.isEmpty() ? QStringLiteral("0") : discount),
            method};
}
// One payment entry. The tests use type 0 for cash, 1 for card and 2 for the card advance. A
// receipt may carry several of these before CloseCheck.
QStringList AtolPay(const QString& sum, int type) {
    return {"Summ=" + sum, "TypeClose=" + QString::number(type), "Payment"};
}
// Ends every ATOL session: the device is disabled and the result read, after success as well as
// after a cancel.
const QStringList kAtolFinish = {"DeviceEnabled=false", "ResultCode"};

// Each Shtrih-M text line is sent to both the receipt and the journal ribbon before PrintString.
QStringList ShtrihText(const QString& text) {
    return {"UseReceiptRibbon=1", "UseJournalRibbon=1", "StringForPrinting=" + text, "PrintString"};
}
// All four tax groups are zero in every Shtrih-M position, discount, charge and close that these
// tests expect.
const QStringList kTaxes = {"Tax1=0", "Tax2=0", "Tax3=0", "Tax4=0"};
// Unlike ATOL, a Shtrih-M position has no discount fields. Its discount follows as a separate
// Discount command, and each command is followed by a ResultCode read.
QStringList ShtrihItem(const QString& method, const QString& name, const QString& price, const QString& qty, int dept) {
    return QStringList{"Price=" + price, "Quantity=" + qty, "StringForPrinting=" + name,
                       "Department=" + QString::number(dept)} +
           kTaxes + QStringList{method, "ResultCode"};
}
// Discount in money with the percent in its caption. For example, 10 % of 250 x 2 goes as Summ1=50
// with "Скидка 10%".
QStringList ShtrihDiscount(const QString& sum, int percent) {
    return QStringList{"Summ1=" + sum} + kTaxes +
           QStringList{"StringForPrinting=Скидка " + QString::number(percent) + "%", "Discount", "ResultCode"};
}
// Summ1 is cash, Summ2 is card and Summ3 is the advance; Summ4 stays 0. The advance case shows
// Summ3=100 next to Summ1=200.
QStringList ShtrihClose(const QString& s1, const QString& s2, const QString& s3 = "0") {
    return QStringList{"Summ1=" + s1, "Summ2=" + s2, "Summ3=" + s3, "Summ4=0"} + kTaxes +
           QStringList{"DiscountOnCheck=0", "StringForPrinting=", "CloseCheck", "ResultCode"};
}

} // namespace

// Installs recording doubles in both driver slots, so each operation's calls can be compared with
// the expected lists. TheSettings().VibFisReg picks the family: tests that leave it unset are
// checked against the ATOL double, and 1 selects Shtrih-M.
class FiscalSequenceTest : public DeviceTestBase {
protected:
    void SetUp() override {
        DeviceTestBase::SetUp();
        TheSettings().IspFisReg = true;
        TheSettings().Name_Zavd = "Кафе Ромашка";
        TheSettings().INN_Zavd = "7701";
        // The closing line "Спасибо" is part of every sale sequence here; SaleTable turns it off
        // so its slices stay short.
        TheSettings().PoslNadpB = true;
        TheSettings().PoslNadp = "Спасибо";
        // Each Install puts a recording double into the driver slot and returns it. The tests read
        // its log and script its answers through the pointers kept below.
        atol = Install(TheDeviceDrivers().AtolDriver, "AddIn.FprnM45");
        shtrih = Install(TheDeviceDrivers().FDriver, "Addin.DrvFR");
    }

    // An order of two lines: soup 250 x 2 and tea 80 x 1, discount 10 %.
    FiscalSaleData Sale() {
        FiscalSaleData s;
        // Check 42 appears as "Счёт № 42" in both registers' headers.
        s.NChek = 42;
        // Table 4 prints as "Столик № 5" on both registers, one above the stored value.
        s.NStol = 4;
        // Two visitors are printed only on Shtrih-M, and only when TheSettings().Klient is set.
        s.Klient = 2;
        s.Lines = {{"Борщ", 250, 2, 10, 2}, {"Чай", 80, 1, 10, 3}};
        // 522 = (250 x 2 − 50) + (80 − 8), the two lines after the 10 % discount. Cash equal to
        // the total gives a single cash payment.
        s.OplSumma = 522;
        s.OplNalich = 522;
        return s;
    }

    RecordingDevice* atol = nullptr;
    RecordingDevice* shtrih = nullptr;
};

// With no worker ID set, both positions go to department 1 (compare the Shtrih-M test with ID 7).
TEST_F(FiscalSequenceTest, AtolSaleSendsTheWholeReceiptInOrder) {
    EXPECT_EQ(FiscalSale(Sale()), FiscalOutcome::Done);
    QStringList expected = AtolOpen(1, "1");
    // An empty attribute value follows OpenCheck because the sale has no customer contact of five
    // or more characters.
    expected << "OpenCheck"
             << "AttrValue=";
    expected << AtolText("Кафе Ромашка", true, true) << AtolText("ИНН 7701", true, true)
             << AtolText("Счёт № 42", true, true) << AtolText("Столик № 5", true, true)
             << AtolText(FormatDateTimeDMYHMS(kNow), false, false) << AtolText(" ", false, false);
    expected << AtolItem("Registration", "Борщ", "250", "2", 1, "50")
             << AtolItem("Registration", "Чай", "80", "1", 1, "8");
    expected << AtolPay("522", 0);
    // The closing text is framed by blank lines, and the session closes only after it.
    expected << AtolText(" ", false, false) << AtolText("Спасибо", true, true) << AtolText(" ", false, false);
    expected << "CloseCheck" << kAtolFinish;
    EXPECT_EQ(atol->log, expected);
    EXPECT_TRUE(Messages().isEmpty());
}

// Shtrih-M opens no session the way ATOL does: it starts with password 30 and an empty customer
// e-mail, and the worker ID 7 becomes the department of both positions.
TEST_F(FiscalSequenceTest, ShtrihSaleSendsTheWholeReceiptInOrder) {
    TheSettings().VibFisReg = 1;
    TheSettings().Klient = true;
    FiscalSaleData sale = Sale();
    sale.ID_OB = 7;
    EXPECT_EQ(FiscalSale(sale), FiscalOutcome::Done);
    QStringList expected = {"Password=30", "CustomerEmail="};
    expected << ShtrihText("Кафе Ромашка") << ShtrihText("ИНН 7701") << ShtrihText("Счёт № 42")
             << ShtrihText("Столик № 5") << ShtrihText("Кол. посетителей 2") << ShtrihText(FormatDateTimeDMYHMS(kNow));
    expected << ShtrihItem("Sale", "Борщ", "250", "2", 7) << ShtrihDiscount("50", 10)
             << ShtrihItem("Sale", "Чай", "80", "1", 7) << ShtrihDiscount("8", 10);
    // No blank lines frame the closing text here. The close then puts 522 as cash and 0 as card.
    expected << ShtrihText("Спасибо") << ShtrihClose("522", "0");
    EXPECT_EQ(shtrih->log, expected);
}

// From the first position to the close: discounts, service charge, advance,
// cash and card parts, change, cashier-only lines.
struct SaleCase {
    const char* name;
    std::function<void(FiscalSaleData&)> setup;
    QStringList atol;   // from the first "TextWrap=1" to "CloseCheck"
    QStringList shtrih; // from the first "Price=" to "CloseCheck"
};

// Every case runs on both families with a fresh fixture. Only the slice from the first position to
// the close is compared, so the shared header and opening stay out of each case.
TEST_F(FiscalSequenceTest, SaleTable) {
    const std::vector<SaleCase> cases = {
        {"exempt and permanent-discount lines keep their own discount",
         [](FiscalSaleData& s) {
             // The 10 % order discount applies to the soup (10). The water line has discount 0 and
             // stays whole, and the pie keeps its own 5 % (10 of 200). 90 + 100 + 190 = 380.
             s.Lines = {{"Борщ", 100, 1, 10, 2}, {"Вода", 50, 2, 0, 2}, {"Пирог", 200, 1, 5, 2}};
             s.OplSumma = s.OplNalich = 380;
         },
         AtolItem("Registration", "Борщ", "100", "1", 1, "10") + AtolItem("Registration", "Вода", "50", "2", 1) +
             AtolItem("Registration", "Пирог", "200", "1", 1, "10") + AtolPay("380", 0),
         ShtrihItem("Sale", "Борщ", "100", "1", 1) + ShtrihDiscount("10", 10) +
             ShtrihItem("Sale", "Вода", "50", "2", 1) + ShtrihItem("Sale", "Пирог", "200", "1", 1) +
             ShtrihDiscount("10", 5) + ShtrihClose("380", "0")},
        {"service charge as a percent line",
         [](FiscalSaleData& s) {
             TheSettings().NadbObsluz = true;
             TheSettings().NadbRub = 1;
             TheSettings().NadbObsluzVel = 10;
             s.Lines = {{"Борщ", 100, 1, 0, 2}};
             // ATOL gets a separate "Обслуживание" position priced at the charge; Shtrih-M gets a
             // Charge command whose caption includes the configured percent.
             s.ServiceCharge = 10;
             s.OplSumma = s.OplNalich = 110;
         },
         AtolItem("Registration", "Борщ", "100", "1", 1) + AtolItem("Registration", "Обслуживание", "10", "1", 1) +
             AtolPay("110", 0),
         ShtrihItem("Sale", "Борщ", "100", "1", 1) + QStringList{"Summ1=10"} + kTaxes +
             QStringList{"StringForPrinting=Обслуживание 10%", "Charge", "ResultCode"} + ShtrihClose("110", "0")},
        {"service charge changed by hand: the caption alone",
         [](FiscalSaleData& s) {
             TheSettings().NadbObsluz = true;
             TheSettings().NadbRub = 1;
             TheSettings().NadbObsluzVel = 10;
             s.Lines = {{"Борщ", 100, 1, 0, 2}};
             s.ServiceCharge = 15;
             // A charge changed by hand (15 rather than 10 % of 100) drops the percent from the
             // Shtrih-M caption; the amount is sent as it stands.
             s.IzmObsl = true;
             s.OplSumma = s.OplNalich = 115;
         },
         AtolItem("Registration", "Борщ", "100", "1", 1) + AtolItem("Registration", "Обслуживание", "15", "1", 1) +
             AtolPay("115", 0),
         ShtrihItem("Sale", "Борщ", "100", "1", 1) + QStringList{"Summ1=15"} + kTaxes +
             QStringList{"StringForPrinting=Обслуживание", "Charge", "ResultCode"} + ShtrihClose("115", "0")},
        {"card advance is a payment of its own, before the cash",
         [](FiscalSaleData& s) {
             s.Lines = {{"Борщ", 300, 1, 0, 2}};
             s.Avans = 100;
             // OplSumma is what remains after the advance (300 − 100). ATOL pays the advance first
             // as type 2; Shtrih-M puts it in Summ3.
             s.OplSumma = 200;
             s.OplNalich = 200;
         },
         AtolItem("Registration", "Борщ", "300", "1", 1) + AtolPay("100", 2) + AtolPay("200", 0),
         ShtrihItem("Sale", "Борщ", "300", "1", 1) + ShtrihClose("200", "0", "100")},
        {"cash and card parts",
         [](FiscalSaleData& s) {
             s.Lines = {{"Борщ", 300, 1, 0, 2}};
             s.OplSumma = 300;
             // The card part is OplSumma less cash: ATOL sends 120 as cash and then 180 as card;
             // Shtrih-M sends Summ1 120 and Summ2 180.
             s.OplNalich = 120;
         },
         AtolItem("Registration", "Борщ", "300", "1", 1) + AtolPay("120", 0) + AtolPay("180", 1),
         ShtrihItem("Sale", "Борщ", "300", "1", 1) + ShtrihClose("120", "180")},
        {"card only",
         [](FiscalSaleData& s) {
             s.Lines = {{"Борщ", 300, 1, 0, 2}};
             s.OplSumma = 300;
             s.OplNalich = 0;
         },
         AtolItem("Registration", "Борщ", "300", "1", 1) + AtolPay("300", 1),
         ShtrihItem("Sale", "Борщ", "300", "1", 1) + ShtrihClose("0", "300")},
        {"cash handed over beyond the total: the register prints the change",
         [](FiscalSaleData& s) {
             s.Lines = {{"Борщ", 300, 1, 0, 2}};
             s.OplSumma = 300;
             // The whole 500 handed over goes as cash, and the register works out the 200 change
             // itself.
             s.OplNalich = 500;
             s.OplSdacha = 200;
         },
         AtolItem("Registration", "Борщ", "300", "1", 1) + AtolPay("500", 0),
         ShtrihItem("Sale", "Борщ", "300", "1", 1) + ShtrihClose("500", "0")},
        {"cashier-only lines: the other lines and the service stay out, the payment fits",
         [](FiscalSaleData& s) {
             // With PechFisRegKasir, only the line whose last field is 3 (the wine) is registered.
             // The service charge stays out, and the payment shrinks to that line's 400 even
             // though 1000 was handed over.
             TheSettings().PechFisRegKasir = true;
             TheSettings().NadbObsluz = true;
             s.Lines = {{"Борщ", 300, 1, 0, 2}, {"Вино", 400, 1, 0, 3}};
             s.ServiceCharge = 70;
             s.OplSumma = 770;
             s.OplNalich = 1000;
         },
         AtolItem("Registration", "Вино", "400", "1", 1) + AtolPay("400", 0),
         ShtrihItem("Sale", "Вино", "400", "1", 1) + ShtrihClose("400", "0")},
        {"a worker ID above the register's departments falls back to 1",
         [](FiscalSaleData& s) {
             s.Lines = {{"Борщ", 300, 1, 0, 2}};
             // Worker IDs up to 16 become the department (see ReturnSequences); 17 falls back to
             // department 1.
             s.ID_OB = 17;
             s.OplSumma = s.OplNalich = 300;
         },
         AtolItem("Registration", "Борщ", "300", "1", 1) + AtolPay("300", 0),
         ShtrihItem("Sale", "Борщ", "300", "1", 1) + ShtrihClose("300", "0")},
    };
    for (const SaleCase& c : cases) {
        for (int family : {0, 1}) {
            SetUp();
            TheSettings().VibFisReg = quint8(family);
            // Without the closing text, the slice up to CloseCheck holds only positions,
            // discounts, charges and payments.
            TheSettings().PoslNadpB = false;
            FiscalSaleData sale = Sale();
            c.setup(sale);
            EXPECT_EQ(FiscalSale(sale), FiscalOutcome::Done) << c.name;
            RecordingDevice* d = family == 0 ? atol : shtrih;
            // The Shtrih-M start is found by regex because the "Price=" entry carries its value.
            // value(0) gives an empty string if no position was logged.
            QStringList got =
                d->logFrom(family == 0 ? "TextWrap=1" : d->log.filter(QRegularExpression("^Price=")).value(0));
            // ATOL's slice stops before CloseCheck, while Shtrih-M keeps CloseCheck and its
            // ResultCode, as ShtrihClose lists them. If CloseCheck is missing, indexOf gives −1:
            // ATOL keeps the whole tail and Shtrih-M keeps only its first entry, so the comparison
            // fails.
            const qsizetype close = got.indexOf("CloseCheck");
            if (family == 0)
                got = got.mid(0, close);
            else
                got = got.mid(0, close + 2);
            EXPECT_EQ(got, family == 0 ? c.atol : c.shtrih) << c.name << (family == 0 ? " (ATOL)" : " (Shtrih-M)");
            TearDown();
        }
    }
}

// An order with no line marked 3 gets no receipt at all in cashier-only mode: Skipped, nothing
// reaches either driver, and no message is shown.
TEST_F(FiscalSequenceTest, CashierOnlyOrderWithoutCashierLinesGetsNoReceipt) {
    TheSettings().PechFisRegKasir = true;
    FiscalSaleData sale = Sale();
    sale.Lines = {{"Борщ", 300, 1, 0, 2}};
    for (int family : {0, 1}) {
        TheSettings().VibFisReg = quint8(family);
        EXPECT_EQ(FiscalSale(sale), FiscalOutcome::Skipped);
    }
    EXPECT_TRUE(atol->log.isEmpty());
    EXPECT_TRUE(shtrih->log.isEmpty());
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(FiscalSequenceTest, CustomerContactFromFiveCharacters) {
    struct Case {
        const char* contact;
        QStringList atol;
        QStringList shtrih;
    };
    const std::vector<Case> cases = {
        {"1234", {"OpenCheck", "AttrValue=", "FontBold=true"}, {"Password=30", "CustomerEmail=", "UseReceiptRibbon=1"}},
        {"a@b.c",
         {"OpenCheck", "AttrNumber=1008", "AttrValue=a@b.c", "WriteAttribute", "FontBold=true"},
         {"Password=30", "CustomerEmail=a@b.c", "FNSendCustomerEmail", "UseReceiptRibbon=1"}},
    };
    for (const Case& c : cases) {
        for (int family : {0, 1}) {
            SetUp();
            TheSettings().VibFisReg = quint8(family);
            FiscalSaleData sale = Sale();
            sale.ChekKontakt = c.contact;
            FiscalSale(sale);
            if (family == 0)
                EXPECT_EQ(atol->logFrom("OpenCheck").mid(0, c.atol.size()), c.atol) << c.contact;
            else
                EXPECT_EQ(shtrih->log.mid(0, c.shtrih.size()), c.shtrih) << c.contact;
            TearDown();
        }
    }
}

TEST_F(FiscalSequenceTest, RefusedStepAfterTheReceiptOpenedCancelsItThenReports) {
    // ATOL: the second position is refused.
    atol->script("Registration", {0, -3807});
    atol->script("ResultDescription", {"Неверный номер секции"});
    EXPECT_EQ(FiscalSale(Sale()), FiscalOutcome::Failed);
    // Skipping the first Registration and then finding the second leaves exactly what follows the
    // refusal: the description, the cancel and the disable, with no payment.
    const QStringList tail = atol->logFrom("Registration").mid(1);
    EXPECT_EQ(tail.mid(tail.indexOf("Registration") + 1),
              (QStringList{"ResultDescription", "CancelCheck", "DeviceEnabled=false"}));
    EXPECT_FALSE(atol->log.contains("Payment"));
    ASSERT_EQ(Messages().size(), 1);
    // The message joins the code and the register's description. Event 71 keeps the description
    // alone.
    EXPECT_EQ(Messages()[0], "Ошибка ККМ: -3807 - Неверный номер секции");
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().code, 71); // LogEvent::FiscalRegisterError
    EXPECT_EQ(events.back().text, "Неверный номер секции");

    // Shtrih-M: the first position is refused.
    SetUp();
    TheSettings().VibFisReg = 1;
    // Both ResultCode reads after the first Sale answer 0x33. The message shows it as 51 and the
    // description prefixed with "(51)".
    shtrih->script("ResultCode", {0x33, 0x33});
    shtrih->script("ResultCodeDescription", {"Некорректные параметры в команде"});
    EXPECT_EQ(FiscalSale(Sale()), FiscalOutcome::Failed);
    EXPECT_EQ(shtrih->logFrom("Sale"),
              (QStringList{"Sale", "ResultCode", "ResultCode", "ResultCodeDescription", "CancelCheck"}));
    EXPECT_EQ(Messages().value(0), "Ошибка ККМ: 51 - (51) Некорректные параметры в команде");
}

TEST_F(FiscalSequenceTest, FailedCloseIsReadCancelledAndReported) {
    // A close refused with −3835 is handled like a refused position: the description is read, the
    // receipt is cancelled and the device is disabled.
    atol->script("CloseCheck", {-3835});
    atol->script("ResultDescription", {"Сумма оплаты меньше итога чека"});
    EXPECT_EQ(FiscalSale(Sale()), FiscalOutcome::Failed);
    EXPECT_EQ(atol->logFrom("CloseCheck"),
              (QStringList{"CloseCheck", "ResultDescription", "CancelCheck", "DeviceEnabled=false"}));
    EXPECT_EQ(Messages().value(0), "Ошибка ККМ: -3835 - Сумма оплаты меньше итога чека");

    SetUp();
    TheSettings().VibFisReg = 1;
    // Two positions and their discounts answer 0; the close answers 69.
    shtrih->script("ResultCode", {0, 0, 0, 0, 69, 69});
    EXPECT_EQ(FiscalSale(Sale()), FiscalOutcome::Failed);
    EXPECT_EQ(shtrih->logFrom("CloseCheck"),
              (QStringList{"CloseCheck", "ResultCode", "ResultCode", "ResultCodeDescription", "CancelCheck"}));
    EXPECT_EQ(Messages().size(), 1);
}

TEST_F(FiscalSequenceTest, MissingDriverShowsTheDriverMessageAndKeepsTheChange) {
    // No driver object: the register was switched on after the start.
    TheDeviceDrivers().AtolDriver.reset();
    // The change set before the call must survive a sale that never reached a register.
    TheDialogExchange().OplSdacha = 150;
    EXPECT_EQ(FiscalSale(Sale()), FiscalOutcome::Unreachable);
    // A missing driver object gives the restart text with the register's caption, not a register
    // error, and the outcome is Unreachable.
    EXPECT_EQ(Messages().value(0),
              ProgramText(ProgramTextId::DeviceAfterRestart).arg(UiLine(UiLineId::UseFiscalRegister).trimmed()));
    EXPECT_EQ(TheDialogExchange().OplSdacha, 150);

    // A driver that raises in the middle of the receipt: the same message.
    SetUp();
    // A driver that raises mid-receipt is also Unreachable, but its message is the "driver not
    // installed" line.
    atol->failOn("Registration");
    EXPECT_EQ(FiscalSale(Sale()), FiscalOutcome::Unreachable);
    EXPECT_EQ(Messages().value(0), UiLine(UiLineId::DriverNotInstalled).trimmed());
}

// PrintFiscalCheck builds the sale from the current order and the payment exchange. The 10 %
// discount gives 20 on the soup and nothing on the exempt water, and the full 500 in cash goes to
// the register.
TEST_F(FiscalSequenceTest, PrintFiscalCheckTakesTheCurrentOrderAndKeepsTheChange) {
    AListStol* order = TheModel().CurZakaz;
    order->NChek = 9;
    order->Skidka = 10;
    order->PLStol.push_back(OrderLine("Борщ", 200, 1));
    order->PLStol.push_back(OrderLine("Вода", 50, 1, 2, true));
    TheDialogExchange().OplSumma = 230;
    TheDialogExchange().OplNalich = 500;
    TheDialogExchange().OplSdacha = 270;
    PrintFiscalCheck(0);
    // The first 16 entries are the two positions of 8 entries each.
    EXPECT_EQ(atol->logFrom("TextWrap=1").mid(0, 16),
              AtolItem("Registration", "Борщ", "200", "1", 1, "20") + AtolItem("Registration", "Вода", "50", "1", 1));
    EXPECT_TRUE(atol->log.contains("Summ=500"));
    EXPECT_EQ(TheDialogExchange().OplSdacha, 270);
}

// answers are the cashier's replies to the port question, codes are one ResultCode after each
// enabling attempt, and waits are the sleeps the test clock recorded.
struct PortCase {
    const char* name;
    std::vector<MsgAnswer> answers;
    std::vector<QVariant> codes; // ResultCode after each DeviceEnabled=true
    std::vector<int> waits;
    FiscalOutcome outcome;
};

// Codes −3 and −14 ask whether to try again. Each Yes waits and retries, the waits growing by
// 1000: 10, 1010, 2010. No ends as Failed with the last code in the message, and any other code
// fails without asking.
TEST_F(FiscalSequenceTest, PortBusyIsAskedAgainWithGrowingWaits) {
    const std::vector<PortCase> cases = {
        {"free at once", {}, {0}, {}, FiscalOutcome::Done},
        {"busy, then free", {MsgAnswer::Yes}, {-3, 0}, {10}, FiscalOutcome::Done},
        {"busy three times",
         {MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::Yes},
         {-14, -14, -14, 0},
         {10, 1010, 2010},
         FiscalOutcome::Done},
        {"busy and the cashier gives up", {MsgAnswer::Yes, MsgAnswer::No}, {-3, -3}, {10, 1010}, FiscalOutcome::Failed},
        {"another error is no port question", {}, {-1}, {}, FiscalOutcome::Failed},
    };
    for (const PortCase& c : cases) {
        SetUp();
        for (MsgAnswer a : c.answers)
            dialogs->answers.push_back(a);
        // Each script call queues one ResultCode answer, consumed one per attempt in order.
        for (const QVariant& code : c.codes)
            atol->script("ResultCode", {code});
        EXPECT_EQ(FiscalXReport(), c.outcome) << c.name;
        EXPECT_EQ(clock.sleeps(), c.waits) << c.name;
        const QStringList questions = Messages().filter("Порт недоступен или занят");
        EXPECT_EQ(questions.size(), qsizetype(c.answers.size())) << c.name;
        if (c.outcome == FiscalOutcome::Failed)
            EXPECT_TRUE(Messages().last().startsWith("Ошибка ККМ: " + c.codes.back().toString())) << c.name;
        else
            EXPECT_TRUE(atol->log.contains("Report")) << c.name;
        TearDown();
    }
}

struct OperationCase {
    const char* name;
    int family;
    std::function<FiscalOutcome()> run;
    QStringList log;
    int clicks; // click beeps after success
};

// Cash movements use the sale session; the X and Z reports use their own modes and passwords. Only
// the cash movements beep once when IspolZvuk is on.
TEST_F(FiscalSequenceTest, CashMovementsAndReports) {
    const std::vector<OperationCase> cases = {
        {"ATOL cash in", 0, [] { return FiscalCashIn(500); },
         AtolOpen(1, "1") + QStringList{"Summ=500", "CashIncome"} + kAtolFinish, 1},
        {"ATOL cash out", 0, [] { return FiscalCashOut(300); },
         AtolOpen(1, "1") + QStringList{"Summ=300", "CashOutcome"} + kAtolFinish, 1},
        {"ATOL X report", 0, [] { return FiscalXReport(); },
         AtolOpen(2, "29") + QStringList{"ReportType=2", "Report"} + kAtolFinish, 0},
        {"ATOL Z report", 0, [] { return FiscalZReport(); },
         AtolOpen(3, "30") + QStringList{"ReportType=1", "Report"} + kAtolFinish, 0},
        {"Shtrih-M cash in",
         1,
         [] { return FiscalCashIn(500); },
         {"Password=30", "Summ1=500", "CashInCome", "ResultCode"},
         1},
        {"Shtrih-M cash out",
         1,
         [] { return FiscalCashOut(300); },
         {"Password=30", "Summ1=300", "CashOutCome", "ResultCode"},
         1},
        {"Shtrih-M X report",
         1,
         [] { return FiscalXReport(); },
         {"Password=30", "PrintReportWithoutCleaning", "ResultCode"},
         0},
        {"Shtrih-M Z report",
         1,
         [] { return FiscalZReport(); },
         {"Password=30", "PrintReportWithCleaning", "ResultCode"},
         0},
    };
    for (const OperationCase& c : cases) {
        SetUp();
        TheSettings().VibFisReg = quint8(c.family);
        TheSettings().IspolZvuk = true;
        EXPECT_EQ(c.run(), FiscalOutcome::Done) << c.name;
        EXPECT_EQ((c.family == 0 ? atol : shtrih)->log, c.log) << c.name;
        EXPECT_EQ(dialogs->beeps.size(), c.clicks) << c.name;
        TearDown();
    }
}

// Cash in uses the cashier password (7), the X report the admin password (8) and the Z report the
// system administrator password (9). Shtrih-M takes its own number, 11.
TEST_F(FiscalSequenceTest, PasswordsComeFromTheWorkstationConfiguration) {
    DeviceConfig cfg;
    cfg.ParolKKMKassir = "7";
    cfg.ParolKKMAdmin = "8";
    cfg.ParolKKMSysAdmin = "9";
    cfg.ParolShtrih = 11;
    SetDeviceConfig(cfg);
    FiscalCashIn(1);
    FiscalXReport();
    FiscalZReport();
    const QStringList passwords = {"Password=7", "Password=8", "Password=9"};
    EXPECT_EQ(atol->log.filter("Password="), passwords);
    TheSettings().VibFisReg = 1;
    FiscalZReport();
    EXPECT_EQ(shtrih->log, (QStringList{"Password=11", "PrintReportWithCleaning", "ResultCode"}));
}

// A register's refusal code gives Failed with "Ошибка ККМ" and the code (0x4F shows as 79). A
// missing or raising driver gives Unreachable.
TEST_F(FiscalSequenceTest, FailuresOfCashAndReportsAreReportedAsSuch) {
    struct Case {
        const char* name;
        int family;
        std::function<void()> script;
        std::function<FiscalOutcome()> run;
        FiscalOutcome outcome;
        QString message;
    };
    const std::vector<Case> cases = {
        {"ATOL Z refused", 0, [this] { atol->script("Report", {-3800}); }, [] { return FiscalZReport(); },
         FiscalOutcome::Failed, "Ошибка ККМ: -3800"},
        {"ATOL cash in without driver", 0, [] { TheDeviceDrivers().AtolDriver.reset(); },
         [] { return FiscalCashIn(5); }, FiscalOutcome::Unreachable,
         ProgramText(ProgramTextId::DeviceAfterRestart).arg(UiLine(UiLineId::UseFiscalRegister).trimmed())},
        {"ATOL X raising", 0, [this] { atol->failOn("Report"); }, [] { return FiscalXReport(); },
         FiscalOutcome::Unreachable, "Драйвер не установлен"},
        {"Shtrih-M Z refused", 1,
         [this] {
             shtrih->script("ResultCode", {0x4F, 0x4F});
         },
         [] { return FiscalZReport(); }, FiscalOutcome::Failed, "Ошибка ККМ: 79"},
        {"Shtrih-M cash in raising", 1, [this] { shtrih->failOn("CashInCome"); }, [] { return FiscalCashIn(5); },
         FiscalOutcome::Unreachable, "Драйвер не установлен"},
    };
    for (const Case& c : cases) {
        SetUp();
        TheSettings().VibFisReg = quint8(c.family);
        c.script();
        EXPECT_EQ(c.run(), c.outcome) << c.name;
        EXPECT_TRUE(Messages().value(0).startsWith(c.message))
            << c.name << ": " << Messages().value(0).toStdString() << " / " << c.message.toStdString();
        TearDown();
    }
}

// A return sends each line, and the service charge, as a Return position. The department is ID 5.
// There is no Payment entry when all is cash: TypeClose=0 and CloseCheck. 345 = 225 + 100 + 20.
TEST_F(FiscalSequenceTest, ReturnSequences) {
    FiscalReturnData ret;
    ret.NChek = 42;
    ret.ID_OB = 5;
    ret.Lines = {{"Борщ", 250, 1, 10, 2}, {"Вода", 50, 2, 0, 2}};
    ret.ServiceCharge = 20;
    ret.OplSumma = ret.OplNalich = 345;
    EXPECT_EQ(FiscalReturn(ret), FiscalOutcome::Done);
    EXPECT_EQ(atol->log, AtolOpen(1, "1") + AtolItem("Return", "Борщ", "250", "1", 5, "25") +
                             AtolItem("Return", "Вода", "50", "2", 5) +
                             AtolItem("Return", "Обслуживание", "20", "1", 5) +
                             (QStringList{"TypeClose=0", "CloseCheck"}) + kAtolFinish);

    struct Case {
        qint32 worker;
        double cash;
        QStringList atolPay;
        QStringList shtrihClose;
    };
    // Worker 0 falls back to department 1, all cash. Worker 17 also falls back, with no cash, so
    // the return closes as card. Worker 16 keeps department 16: 100 goes as a cash payment and the
    // other 245 closes as card.
    const std::vector<Case> cases = {
        {0, 345, {"TypeClose=0"}, ShtrihClose("345", "0")},
        {17, 0, {"TypeClose=1"}, ShtrihClose("0", "345")},
        {16, 100, AtolPay("100", 0) + QStringList{"TypeClose=1"}, ShtrihClose("100", "245")},
    };
    for (const Case& c : cases) {
        for (int family : {0, 1}) {
            SetUp();
            TheSettings().VibFisReg = quint8(family);
            ret.ID_OB = c.worker;
            ret.OplNalich = c.cash;
            EXPECT_EQ(FiscalReturn(ret), FiscalOutcome::Done);
            const QString dept = "Department=" + QString::number(c.worker == 16 ? 16 : 1);
            if (family == 0) {
                EXPECT_TRUE(atol->log.contains(dept)) << c.worker;
                // What follows the last Return position (the service charge) up to CloseCheck is
                // the payment part.
                QStringList got = atol->log.mid(atol->log.lastIndexOf("Return") + 1);
                got = got.mid(0, got.indexOf("CloseCheck"));
                EXPECT_EQ(got, c.atolPay) << c.worker;
            } else {
                EXPECT_TRUE(shtrih->log.contains(dept)) << c.worker;
                // The slice starts at the Summ1 entry carrying the case's cash amount, cut from
                // ShtrihClose's first entry after its six-character prefix.
                EXPECT_EQ(shtrih->logFrom("Summ1=" + c.shtrihClose[0].mid(6)).mid(0, c.shtrihClose.size()),
                          c.shtrihClose);
                // Two lines plus the service charge give three ReturnSale commands.
                EXPECT_EQ(shtrih->log.filter("ReturnSale").size(), 3);
            }
            TearDown();
        }
    }
}

// A return without a driver object shows its own full "driver not installed" text, not the restart
// text that a sale shows.
TEST_F(FiscalSequenceTest, ReturnWithoutDriverShowsItsOwnText) {
    TheDeviceDrivers().AtolDriver.reset();
    FiscalReturnData ret;
    ret.Lines = {{"Борщ", 250, 1, 0, 2}};
    EXPECT_EQ(FiscalReturn(ret), FiscalOutcome::Unreachable);
    EXPECT_EQ(Messages().value(0),
              "Драйвер не установлен. Где взять и какой драйвер описано в инструкции к программе.");
}

// The configured cashier password is sent to the register. When SetMode is refused, it must appear
// in no shown message and no logged event.
TEST_F(FiscalSequenceTest, SecretsAreNeitherLoggedNorShown) {
    DeviceConfig cfg;
    cfg.ParolKKMKassir = "s3cr3t";
    SetDeviceConfig(cfg);
    atol->script("SetMode", {-3801});
    atol->script("ResultDescription", {"Неверный пароль"});
    EXPECT_EQ(FiscalSale(Sale()), FiscalOutcome::Failed);
    for (const QString& m : Messages())
        EXPECT_FALSE(m.contains("s3cr3t"));
    for (const LoggedEvent& e : events)
        EXPECT_FALSE(e.text.contains("s3cr3t"));
}
