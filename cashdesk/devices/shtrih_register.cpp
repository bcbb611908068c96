// The Shtrih-M register ("Addin.DrvFR"): its sequences of puts and calls.
#include "cashdesk/devices/device_drivers.h"
#include "cashdesk/devices/fiscal_register_steps.h"
#include "core/settings/local_config.h"
#include "core/settings/settings.h"
#include "core/storage/eventlog.h"
#include "core/text/numbers.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "shell/messages.h"
#include "core/settings/money.h"

namespace {

// Reads the result and its description, cancels an open receipt, logs and
// shows the error.
void Fail(AutomationObject& d, bool receiptOpen) {
    // The code stays 0 and the text is cleared when reading the result throws, so the log entry
    // and the message still go out, with "0 - " and no description.
    int code = 0;
    QString text;
    try {
        code = d.getInt(QStringLiteral("ResultCode"));
        text = QStringLiteral("(%1) %2").arg(code).arg(d.getString(QStringLiteral("ResultCodeDescription")));
    } catch (const AutomationError&) {
        text.clear();
    }
    // The cancel is tried only when the caller says a receipt is open. Its own failure is
    // swallowed, so the error reported is the one that made the sequence stop.
    if (receiptOpen) {
        try {
            d.call(QStringLiteral("CancelCheck"));
        } catch (const AutomationError&) {}
    }
    // The log entry is written first. ReportFiscalError then either shows the message or keeps it
    // for a FiscalErrorToCaller, and the log gets it in both cases.
    WriteLog(LogEvent::FiscalRegisterError, LogTable::None, 0, text);
    fiscal::ReportFiscalError(UiLine(UiLineId::RegisterError) + QStringLiteral(": ") + QString::number(code) +
                              QStringLiteral(" - ") + text);
}

// The check reads the ResultCode left by the last put or call, so it has to come right after the
// call it checks. Any nonzero code counts as a failure.
bool Failed(AutomationObject& d) { return d.getInt(QStringLiteral("ResultCode")) != 0; }

// Both ribbons are switched on for each line, so the text goes to the receipt and to the journal.
void PrintText(AutomationObject& d, const QString& text) {
    d.put(QStringLiteral("UseReceiptRibbon"), 1);
    d.put(QStringLiteral("UseJournalRibbon"), 1);
    d.put(QStringLiteral("StringForPrinting"), text);
    d.call(QStringLiteral("PrintString"));
}

// The four tax groups are set to 0 before each position, discount, charge and close. No operation
// on this register carries a tax group.
void ZeroTaxes(AutomationObject& d) {
    for (const char* tax : {"Tax1", "Tax2", "Tax3", "Tax4"})
        d.put(QString::fromLatin1(tax), 0);
}

// One position; the method is Sale or ReturnSale. A discount of its own
// follows it as a discount operation on that position's amount.
bool Item(AutomationObject& d, const QString& method, const FiscalLine& l, qint32 department) {
    d.put(QStringLiteral("Price"), l.Cena);
    d.put(QStringLiteral("Quantity"), l.Kol);
    d.put(QStringLiteral("StringForPrinting"), l.Naim);
    d.put(QStringLiteral("Department"), department);
    ZeroTaxes(d);
    d.call(method);
    if (Failed(d))
        return false;
    // A Discount operation is sent only for a discount of 0.01 or more, so a line without one
    // prints no extra row. The label shows the line's own percent, while the money comes from
    // LineDiscount.
    const double discount = fiscal::LineDiscount(l);
    if (discount >= 0.01) {
        d.put(QStringLiteral("Summ1"), discount);
        ZeroTaxes(d);
        d.put(QStringLiteral("StringForPrinting"),
              UiLine(UiLineId::Discount) + QStringLiteral(" ") + QString::number(l.Discount) + QStringLiteral("%"));
        d.call(QStringLiteral("Discount"));
        if (Failed(d))
            return false;
    }
    return true;
}

// Closes the receipt with the cash, the cashless and the advance sums.
bool Close(AutomationObject& d, double cash, double card, double advance) {
    // Slot 0 is unused. Summ1 is the cash and Summ2 the cashless part. The advance is added to the
    // slot named by AvansSummShtrih, which may be one already holding money. Example:
    // AvansSummShtrih 2, card 300, advance 50 gives Summ2 = 350.
    double sums[5] = {0, cash, card, 0, 0};
    const int advanceSumm = DevCfg().AvansSummShtrih;
    if (advance >= 0.01)
        sums[advanceSumm] = Round2(sums[advanceSumm] + advance);
    for (int i = 1; i <= 4; ++i)
        d.put(QStringLiteral("Summ%1").arg(i), sums[i]);
    ZeroTaxes(d);
    // Discounts were already sent per position, so the receipt as a whole gets none.
    d.put(QStringLiteral("DiscountOnCheck"), 0);
    d.put(QStringLiteral("StringForPrinting"), QString());
    d.call(QStringLiteral("CloseCheck"));
    return !Failed(d);
}

} // namespace

namespace fiscal {

// A contact shorter than 5 characters counts as none, and CustomerEmail is put empty. A longer one
// is put and sent with FNSendCustomerEmail before any position.
FiscalOutcome ShtrihSale(AutomationObject& d, const FiscalSaleData& sale) {
    const Settings& s = TheSettings();
    d.put(QStringLiteral("Password"), DevCfg().ParolShtrih);
    if (sale.ChekKontakt.size() < 5) {
        d.put(QStringLiteral("CustomerEmail"), QString());
    } else {
        d.put(QStringLiteral("CustomerEmail"), sale.ChekKontakt);
        d.call(QStringLiteral("FNSendCustomerEmail"));
    }
    for (const HeaderLine& h : SaleHeader(sale))
        PrintText(d, h.text);

    // This records whether at least one position was registered, so a failed service charge
    // cancels a receipt only when one was opened.
    bool opened = false;
    for (const FiscalLine* l : RegisteredLines(sale)) {
        if (!Item(d, QStringLiteral("Sale"), *l, Department(sale.ID_OB))) {
            Fail(d, true);
            return FiscalOutcome::Failed;
        }
        opened = true;
    }
    // The service charge goes in as a Charge operation on the receipt, not as a position. Its
    // label gets the configured percent, rounded, only when the charge was not changed by hand and
    // NadbRub is 1.
    if (ServiceRegistered(sale)) {
        d.put(QStringLiteral("Summ1"), sale.ServiceCharge);
        ZeroTaxes(d);
        QString text = UiLine(UiLineId::Service);
        if (!sale.IzmObsl && s.NadbRub == 1)
            text += u' ' + QString::number(RoundHalfUp(s.NadbObsluzVel)) + u'%';
        d.put(QStringLiteral("StringForPrinting"), text);
        d.call(QStringLiteral("Charge"));
        if (Failed(d)) {
            Fail(d, opened);
            return FiscalOutcome::Failed;
        }
    }
    if (s.PoslNadpB && !s.PoslNadp.isEmpty())
        PrintText(d, s.PoslNadp);

    // The total counts only the registered lines and, when registered, the service charge. A
    // receipt of cashier-only lines is therefore paid for just its part.
    const Payments p = SplitPayments(sale, FiscalReceiptTotal(sale));
    if (!Close(d, p.cash, p.card, p.advance)) {
        Fail(d, true);
        return FiscalOutcome::Failed;
    }
    return FiscalOutcome::Done;
}

// Every returned line goes to the department of the check's worker. The total is accumulated with
// Round2 from LineSum, so the close pays exactly what the positions add up to.
FiscalOutcome ShtrihReturn(AutomationObject& d, const FiscalReturnData& ret) {
    d.put(QStringLiteral("Password"), DevCfg().ParolShtrih);
    const qint32 department = Department(ret.ID_OB);
    double total = 0;
    for (const FiscalLine& l : ret.Lines) {
        if (!Item(d, QStringLiteral("ReturnSale"), l, department)) {
            Fail(d, true);
            return FiscalOutcome::Failed;
        }
        total = Round2(total + LineSum(l));
    }
    // The service charge comes back as a position of its own at quantity 1, with no discount
    // percent.
    if (ret.ServiceCharge >= 0.01) {
        FiscalLine service;
        service.Naim = QStringLiteral("Обслуживание");
        service.Cena = ret.ServiceCharge;
        service.Kol = 1;
        if (!Item(d, QStringLiteral("ReturnSale"), service, department)) {
            Fail(d, true);
            return FiscalOutcome::Failed;
        }
        total = Round2(total + Round2(ret.ServiceCharge));
    }
    // The cashless part is the refund minus its cash part, kept between 0 and the total, and the
    // rest is cash. Example: total 500, OplSumma 500, OplNalich 200 gives card 300 and cash 200.
    // With OplNalich above OplSumma it gives card 0 and cash 500.
    const double card = std::min(std::max(RoundMoney(ret.OplSumma - ret.OplNalich), 0.0), total);
    const double cash = Round2(total - card);
    if (!Close(d, cash, card, 0)) {
        Fail(d, true);
        return FiscalOutcome::Failed;
    }
    return FiscalOutcome::Done;
}

// No receipt is open here, so a failure cancels nothing. The beep sounds only on success.
FiscalOutcome ShtrihCash(AutomationObject& d, double amount, bool income) {
    d.put(QStringLiteral("Password"), DevCfg().ParolShtrih);
    d.put(QStringLiteral("Summ1"), amount);
    d.call(income ? QStringLiteral("CashInCome") : QStringLiteral("CashOutCome"));
    if (Failed(d)) {
        Fail(d, false);
        return FiscalOutcome::Failed;
    }
    ClickBeep();
    return FiscalOutcome::Done;
}

// With clearing the report closes the shift, without it the report leaves the totals as they are.
FiscalOutcome ShtrihReport(AutomationObject& d, bool clearing) {
    d.put(QStringLiteral("Password"), DevCfg().ParolShtrih);
    d.call(clearing ? QStringLiteral("PrintReportWithCleaning") : QStringLiteral("PrintReportWithoutCleaning"));
    if (Failed(d)) {
        Fail(d, false);
        return FiscalOutcome::Failed;
    }
    return FiscalOutcome::Done;
}

} // namespace fiscal

// Reports whatever result the driver holds now. An AutomationError while getting the driver leaves
// nothing shown.
void ShowShtrihError() {
    try {
        Fail(GetShtrihDriver(), false);
    } catch (const AutomationError&) {}
}
