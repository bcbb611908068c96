/*
 * Prepares sale and return receipts from orders and checks, and sends them to the register that
 * VibFisReg chooses: 1 goes to the Shtrih-M steps through GetShtrihDriver, any other value to the
 * ATOL steps. The fiscal helpers decide which lines are registered, each line's sum and discount,
 * the header and how a payment splits into advance, card and cash; both registers' steps read
 * these. An AutomationError from an unreachable driver is caught at the entry points, which show
 * the no-driver message and return Unreachable. FiscalErrorToCaller scopes keep the error text
 * instead of showing it.
 */
#include "cashdesk/devices/fiscal_register.h"

#include "core/base/program_state.h"
#include "cashdesk/devices/device_drivers.h"
#include "cashdesk/devices/fiscal_register_steps.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/local_config.h"
#include "core/settings/settings.h"
#include "core/storage/storage_hooks.h"
#include "core/text/dates.h"
#include "core/text/numbers.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "shell/messages.h"
#include "shell/services.h"
#include "core/settings/money.h"

#include <QAbstractButton>

#include <algorithm>

namespace fiscal {

std::vector<const FiscalLine*> RegisteredLines(const FiscalSaleData& sale) {
    std::vector<const FiscalLine*> lines;
    for (const FiscalLine& l : sale.Lines)
        if (!TheSettings().PechFisRegKasir || l.Otvets == 3)
            lines.push_back(&l);
    return lines;
}

bool ServiceRegistered(const FiscalSaleData& sale) {
    // No service position is registered while PechFisRegKasir is on, nor for a charge under 0.01.
    return TheSettings().NadbObsluz && !TheSettings().PechFisRegKasir && sale.ServiceCharge >= 0.01;
}

double LineSum(const FiscalLine& line) {
    const double gross = Round2(line.Kol * line.Cena);
    // A given Sum wins, clamped to the range 0 to gross. For example, Kol 2 and Cena 150 give
    // gross 300; a Sum of 320 becomes 300 and a Sum of -5 becomes 0. When gross is 0 or below, Sum
    // is ignored.
    if (line.Sum && gross > 0)
        return std::clamp(Round2(*line.Sum), 0.0, gross);
    if (line.Discount <= 0)
        return gross;
    // Otherwise the percent discount applies: gross 300 with Discount 10 gives 300 - 30 = 270.
    return Round2(gross - Round2(gross * line.Discount / 100.0));
}

// The line sum 270 on a gross of 300 gives 30. While gross is above 0 the result is not negative.
double LineDiscount(const FiscalLine& line) { return Round2(Round2(line.Kol * line.Cena) - LineSum(line)); }

std::vector<HeaderLine> SaleHeader(const FiscalSaleData& sale) {
    const Settings& s = TheSettings();
    std::vector<HeaderLine> h;
    if (!s.Name_Zavd.isEmpty())
        h.push_back({s.Name_Zavd, true, true});
    if (!s.INN_Zavd.isEmpty())
        h.push_back({UiLine(1244) + u' ' + s.INN_Zavd, true, true}); // "ИНН"
    if (!s.Adr_Zavd.isEmpty())
        h.push_back({s.Adr_Zavd, true, true});
    h.push_back({UiLine(UiLineId::CheckNo) + u' ' + QString::number(sale.NChek), true, true});
    // The table prints one-based: NStol 0 shows as 1.
    h.push_back({UiLine(UiLineId::TableNo) + u' ' + QString::number(sale.NStol + 1), true, true});
    if (s.Klient)
        h.push_back({UiLine(922) + u' ' + QString::number(sale.Klient), false, true}); // "Кол. посетителей"
    h.push_back({FormatDateTimeDMYHMS(StorageServerNow()), false, false});
    if (s.IspDanBO && !sale.Naim_OB.trimmed().isEmpty()) {
        const auto& roles = TheModel().RoleNames;
        // An Otvets beyond RoleNames gives an empty role before the colon.
        const QString role = sale.Otvets < roles.size() ? roles[sale.Otvets] : QString();
        h.push_back({role + QStringLiteral(": ") + sale.Naim_OB, false, false});
    }
    return h;
}

// The advance is taken first, then the card part, and cash gets the rest. For example, total 1000,
// Avans 200, OplSumma 800 and OplNalich 300 give advance 200, card 500 and cash 300. With total
// 1000, OplSumma 1200 and OplNalich 1200, card is 0 and cash is max(1200, 1000) = 1200, so the
// register gets all the cash handed over and works out the change itself.
Payments SplitPayments(const FiscalSaleData& sale, double total) {
    Payments p;
    double rest = total;
    p.advance = std::min(Round2(std::max(sale.Avans, 0.0)), rest);
    rest = Round2(rest - p.advance);
    const double card = RoundMoney(sale.OplSumma - sale.OplNalich);
    p.card = card >= 0.01 ? std::min(card, rest) : 0;
    rest = Round2(rest - p.card);
    const bool wholeOrder = RegisteredLines(sale).size() == sale.Lines.size();
    if (wholeOrder && sale.OplNalich >= 0.01)
        p.cash = std::max(Round2(sale.OplNalich), rest);
    else
        p.cash = rest;
    // Parts under 0.01 become 0, so the register steps skip them.
    if (p.advance < 0.01)
        p.advance = 0;
    if (p.card < 0.01)
        p.card = 0;
    if (p.cash < 0.01)
        p.cash = 0;
    return p;
}

// Worker IDs outside the range 1 to MaxDepartment fall back to department 1.
qint32 Department(qint32 workerId) { return workerId >= 1 && workerId <= DevCfg().MaxDepartment ? workerId : 1; }

namespace {
int g_keepErrors = 0;
QString g_keptError;
KAVIO_PROGRAM_STATE_KEPT(g_keepErrors, "a scope's own: open scopes on the stack; each closes its own");
KAVIO_PROGRAM_STATE_KEPT(g_keptError, "a scope's own: the error a scope keeps, taken when it closes");
} // namespace

void ReportFiscalError(const QString& text) {
    // While a scope is open, each new error replaces the earlier one instead of being shown.
    if (g_keepErrors > 0)
        g_keptError = text;
    else
        ShowInfo(text);
}

void ShowNoDriver(bool returnText) {
    // The ATOL driver is made at the start; the Shtrih-M one on first use.
    // The return keeps its own text.
    if (returnText)
        ReportFiscalError(
            QStringLiteral("Драйвер не установлен. Где взять и какой драйвер описано в инструкции к программе."));
    else if (TheSettings().VibFisReg != 1 && !TheDeviceDrivers().AtolDriver)
        ShowDeviceUnreachable(false, 1056);
    else
        ReportFiscalError(UiLine(UiLineId::DriverNotInstalled));
}

} // namespace fiscal

FiscalErrorToCaller::FiscalErrorToCaller() {
    // Only the outermost scope clears the kept text; nested scopes share it, so an inner scope's
    // error is still there for the outer one.
    if (fiscal::g_keepErrors++ == 0)
        fiscal::g_keptError.clear();
}

// The kept text is not cleared here; it stays until the next outermost scope opens.
FiscalErrorToCaller::~FiscalErrorToCaller() { --fiscal::g_keepErrors; }

QString FiscalErrorToCaller::error() const { return fiscal::g_keptError; }

using namespace fiscal;

std::vector<FiscalLine> FiscalLinesOf(const StolBList& lines, qint32 orderDiscount) {
    std::vector<FiscalLine> out;
    out.reserve(lines.size());
    const std::vector<double> sums = CheckLineSums(lines, orderDiscount);
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto& line = lines[i];
        FiscalLine f;
        // Sum is always set here, so LineSum uses the check's own sum whenever gross is above 0.
        f.Sum = sums[i];
        f.Naim = line->Naim;
        f.Cena = line->Cena;
        f.Kol = line->Kol;
        // The line's PostSkid is used when it is nonzero or the line is marked NotSkid, in which
        // case it can be 0; otherwise the order discount applies.
        f.Discount = (line->PostSkid != 0 || line->NotSkid) ? line->PostSkid : orderDiscount;
        f.Otvets = line->Otvets;
        out.push_back(f);
    }
    return out;
}

FiscalSaleData FiscalSaleFromOrder(const AListStol& order, qint32 table, double serviceCharge) {
    FiscalSaleData s;
    s.NChek = order.NChek;
    s.NStol = table;
    s.Klient = order.Klient;
    s.Naim_OB = order.Naim_OB;
    s.Otvets = order.Otvets;
    s.ID_OB = order.ID_OB;
    s.Lines = FiscalLinesOf(order.PLStol, order.Skidka);
    s.ServiceCharge = serviceCharge;
    s.IzmObsl = order.IzmObsl;
    s.Avans = order.Avans;
    const DialogExchange& d = TheDialogExchange();
    s.OplSumma = d.OplSumma;
    s.OplNalich = d.OplNalich;
    s.OplSdacha = d.OplSdacha;
    s.ChekKontakt = d.ChekKontakt;
    return s;
}

FiscalReturnData FiscalReturnFromCheck(const AListKas& check, const StolBList& lines, double serviceCharge) {
    FiscalReturnData r;
    r.NChek = check.NChek;
    r.ID_OB = check.ID_OB;
    std::vector<FiscalLine> all = FiscalLinesOf(lines, check.Skidka);
    // The refund sums replace the sale sums, and lines with a quantity under 0.001 are left out of
    // the return.
    const std::vector<double> refunds = ReturnLineSums(check, lines);
    for (size_t i = 0; i < all.size(); ++i) {
        all[i].Sum = refunds[i];
        if (all[i].Kol >= 0.001)
            r.Lines.push_back(all[i]);
    }
    r.ServiceCharge = serviceCharge;
    r.OplSumma = TheDialogExchange().OplSumma;
    r.OplNalich = TheDialogExchange().OplNalich;
    return r;
}

double FiscalReceiptTotal(const FiscalSaleData& sale) {
    double total = 0;
    for (const FiscalLine* l : RegisteredLines(sale))
        total = Round2(total + LineSum(*l));
    if (ServiceRegistered(sale))
        total = Round2(total + Round2(sale.ServiceCharge));
    return total;
}

namespace {
bool Shtrih() { return TheSettings().VibFisReg == 1; }

AutomationObject& Atol() {
    if (!TheDeviceDrivers().AtolDriver)
        throw AutomationError(QStringLiteral("AddIn.FprnM45"), QStringLiteral("The driver was not created."));
    return *TheDeviceDrivers().AtolDriver;
}
} // namespace

FiscalOutcome FiscalSale(const FiscalSaleData& sale) {
    // With PechFisRegKasir on and no registered lines, the register is not touched at all.
    if (TheSettings().PechFisRegKasir && RegisteredLines(sale).empty())
        return FiscalOutcome::Skipped;
    try {
        return Shtrih() ? ShtrihSale(GetShtrihDriver(), sale) : AtolSale(Atol(), sale);
    } catch (const AutomationError&) {
        ShowNoDriver();
        return FiscalOutcome::Unreachable;
    }
}

FiscalOutcome FiscalReturn(const FiscalReturnData& ret) {
    try {
        return Shtrih() ? ShtrihReturn(GetShtrihDriver(), ret) : AtolReturn(Atol(), ret);
    } catch (const AutomationError&) {
        // Only the ATOL return gets the return's own no-driver text.
        ShowNoDriver(!Shtrih());
        return FiscalOutcome::Unreachable;
    }
}

namespace {
// Turns an AutomationError thrown anywhere in the step into the no-driver message and Unreachable.
FiscalOutcome Guarded(const std::function<FiscalOutcome()>& step) {
    try {
        return step();
    } catch (const AutomationError&) {
        ShowNoDriver();
        return FiscalOutcome::Unreachable;
    }
}
} // namespace

FiscalOutcome FiscalCashIn(double amount) {
    return Guarded(
        [&] { return Shtrih() ? ShtrihCash(GetShtrihDriver(), amount, true) : AtolCash(Atol(), amount, true); });
}

FiscalOutcome FiscalCashOut(double amount) {
    return Guarded(
        [&] { return Shtrih() ? ShtrihCash(GetShtrihDriver(), amount, false) : AtolCash(Atol(), amount, false); });
}

FiscalOutcome FiscalXReport() {
    return Guarded([&] { return Shtrih() ? ShtrihReport(GetShtrihDriver(), false) : AtolReport(Atol(), false); });
}

FiscalOutcome FiscalZReport() {
    return Guarded([&] { return Shtrih() ? ShtrihReport(GetShtrihDriver(), true) : AtolReport(Atol(), true); });
}

FiscalOutcome PrintFiscalCheck(double serviceCharge) {
    AListStolK* stolK = nullptr;
    StolBList* lines = nullptr;
    AListStol* order = nullptr;
    StolList* orders = nullptr;
    FiscalOutcome outcome = FiscalOutcome::Skipped;
    // If the current order is not found the outcome stays Skipped; the beep sounds either way.
    if (LocateOrder(TheModel().CurStol, TheModel().CurZak, stolK, lines, order, orders) && order)
        outcome = FiscalSale(FiscalSaleFromOrder(*order, TheModel().CurStol, serviceCharge));
    ClickBeep();
    return outcome;
}

void PrintFiscalReturn(double serviceCharge, const AListKas& check) {
    // The return's outcome is not passed on to the caller.
    FiscalReturn(FiscalReturnFromCheck(check, TheModel().ListVozvrChek, serviceCharge));
    ClickBeep();
}

// ---- Settings page ----

namespace {
bool Ticked(const QAbstractButton* box) { return box && box->isChecked(); }
void Enable(std::initializer_list<QWidget*> controls, bool on) {
    for (QWidget* w : controls)
        if (w)
            w->setEnabled(on);
}
} // namespace

void Check_IspFisRegClick(const DeviceControls& c) {
    Enable({c.Button_NastrDriver, c.Radio_VibFisReg0, c.Radio_VibFisReg1, c.Check_RazrIgnorFisReg,
            c.CheckBox_PechFisRegKasir},
           Ticked(c.Check_IspFisReg));
    // The ignore controls are enabled only while both the use box and the permission box are
    // ticked.
    Enable({c.Check_IgnorFisReg, c.Password_IgnorFisReg, c.Password_IgnorFisReg2},
           Ticked(c.Check_IspFisReg) && Ticked(c.Check_RazrIgnorFisReg));
}

void Button_NastrDriverClick() {
    try {
        if (Shtrih())
            GetShtrihDriver().call(QStringLiteral("ShowProperties"));
        else
            Atol().call(QStringLiteral("ShowProperties"));
    } catch (const AutomationError&) {
        // A missing ATOL object, or a Shtrih-M driver that cannot be made, shows the same message
        // as a failed sale.
        ShowNoDriver();
    }
}
