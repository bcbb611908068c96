// The ATOL register ("AddIn.FprnM45"): its sequences of puts and calls.
#include "cashdesk/devices/device_drivers.h"
#include "cashdesk/devices/fiscal_register_steps.h"
#include "core/settings/local_config.h"
#include "core/settings/settings.h"
#include "core/storage/eventlog.h"
#include "core/text/numbers.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "platform/devices/device_factory.h"
#include "shell/messages.h"

namespace {

// Reading the description can itself throw; an empty text is returned then, so reporting an error
// never raises a second one.
QString Description(AutomationObject& d) {
    try {
        return d.getString(QStringLiteral("ResultDescription"));
    } catch (const AutomationError&) {
        return {};
    }
}

// The error as the cashier sees it; an open receipt is cancelled first, so
// the register is not left holding half a receipt.
void Fail(AutomationObject& d, int code, bool receiptOpen) {
    // Read before the cancel and the disabling below, because those are further calls on the same
    // driver.
    const QString description = Description(d);
    if (receiptOpen) {
        try {
            d.call(QStringLiteral("CancelCheck"));
        } catch (const AutomationError&) {}
    }
    // Logged with no table and a record ID of 0; only the driver's description is kept.
    WriteLog(LogEvent::FiscalRegisterError, LogTable::None, 0, description);
    try {
        // The device is disabled on every failure path, and errors from these cleanup calls are
        // swallowed so that the message still reaches ReportFiscalError.
        d.put(QStringLiteral("DeviceEnabled"), false);
    } catch (const AutomationError&) {}
    fiscal::ReportFiscalError(UiLine(UiLineId::RegisterError) + QStringLiteral(": ") + QString::number(code) +
                              QStringLiteral(" - ") + description);
}

// Only codes -3 and -14 lead to the retry loop; any other code, 0 included, is returned unchanged.
int Retry(AutomationObject& d, int code) {
    if (code != -3 && code != -14)
        return code;
    d.put(QStringLiteral("DeviceEnabled"), false);
    // Loops until the port answers or the cashier says No. The wait grows with each round:
    // DeviceWait gets 10, then 1010, then 2010, and so on.
    for (int attempt = 0;; ++attempt) {
        DeviceWait(attempt * 1000 + 10);
        if (!ConfirmYesNo(UiLine(1370))) // "Порт недоступен или занят…"
            return code;
        d.put(QStringLiteral("DeviceEnabled"), true);
        code = d.getInt(QStringLiteral("ResultCode"));
        if (code == 0)
            return 0;
        // Disabled again, so that the next attempt enables the device from a closed state.
        d.put(QStringLiteral("DeviceEnabled"), false);
    }
}

// Opens the register in the mode with the password; false after the error
// was shown.
bool Open(AutomationObject& d, int mode, const QString& password) {
    d.put(QStringLiteral("DeviceEnabled"), true);
    int code = Retry(d, d.getInt(QStringLiteral("ResultCode")));
    if (code != 0) {
        Fail(d, code, false);
        return false;
    }
    if ((code = d.callInt(QStringLiteral("GetStatus"))) != 0) {
        Fail(d, code, false);
        return false;
    }
    // Password and Mode must be put before SetMode, which takes them.
    d.put(QStringLiteral("Password"), password);
    d.put(QStringLiteral("Mode"), mode);
    if ((code = d.callInt(QStringLiteral("SetMode"))) != 0) {
        Fail(d, code, false);
        return false;
    }
    return true;
}

// Disabling the device is the last step of every operation, and its ResultCode decides whether the
// operation counts as done.
bool Finish(AutomationObject& d) {
    d.put(QStringLiteral("DeviceEnabled"), false);
    const int code = d.getInt(QStringLiteral("ResultCode"));
    if (code != 0) {
        Fail(d, code, false);
        return false;
    }
    return true;
}

// Font and alignment are put again for every line, so nothing from an earlier line carries over.
// PrintField runs only after AddField returned 0, and the first nonzero code is returned.
int PrintText(AutomationObject& d, const QString& text, bool bold, bool centred) {
    d.put(QStringLiteral("FontBold"), bold);
    d.put(QStringLiteral("FontUnderline"), false);
    d.put(QStringLiteral("Alignment"), centred ? 1 : 0);
    d.put(QStringLiteral("Caption"), text);
    int code = d.callInt(QStringLiteral("AddField"));
    if (code == 0)
        code = d.callInt(QStringLiteral("PrintField"));
    return code;
}

// One position of a receipt; the method is Registration or Return. A
// discount goes as its amount in money (DiscountType 0): the register's own
// rounding of a percent can differ from the check's by a kopeck.
int Item(AutomationObject& d, const QString& method, const QString& name, double price, double quantity,
         qint32 department, double discount) {
    d.put(QStringLiteral("TextWrap"), 1);
    d.put(QStringLiteral("Name"), name);
    d.put(QStringLiteral("Price"), price);
    d.put(QStringLiteral("Quantity"), quantity);
    d.put(QStringLiteral("Department"), department);
    // A discount under 0.01 counts as none and goes as DiscountType 1 with value 0. For example,
    // 0.004 sends type 1 with value 0, while 12.50 sends type 0 with value 12.50.
    const bool money = discount >= 0.01;
    d.put(QStringLiteral("DiscountType"), money ? 0 : 1);
    if (money)
        d.put(QStringLiteral("DiscountValue"), discount);
    else
        d.put(QStringLiteral("DiscountValue"), 0);
    // The method name is called as given, so the same puts serve both Registration and Return.
    return d.callInt(method);
}

int Item(AutomationObject& d, const QString& method, const FiscalLine& l, qint32 department) {
    // The discount comes from LineDiscount: the line's gross amount minus its line sum.
    return Item(d, method, l.Naim, l.Cena, l.Kol, department, fiscal::LineDiscount(l));
}

int Pay(AutomationObject& d, double amount, int type) {
    d.put(QStringLiteral("Summ"), amount);
    d.put(QStringLiteral("TypeClose"), type);
    return d.callInt(QStringLiteral("Payment"));
}

} // namespace

namespace fiscal {

// The steps run in a fixed order: open in mode 1 with the cashier password, then OpenCheck, the
// optional contact attribute, the header and a blank line, the positions, the service charge, the
// payments, the closing inscription, CloseCheck and Finish.
FiscalOutcome AtolSale(AutomationObject& d, const FiscalSaleData& sale) {
    const Settings& s = TheSettings();
    if (!Open(d, 1, DevCfg().ParolKKMKassir))
        return FiscalOutcome::Failed;
    int code = d.callInt(QStringLiteral("OpenCheck"));
    if (code != 0) {
        Fail(d, code, false);
        return FiscalOutcome::Failed;
    }
    // From here on a refused step cancels the receipt before it is reported.
    auto failed = [&](int c) {
        Fail(d, c, true);
        return FiscalOutcome::Failed;
    };
    // A contact shorter than 5 characters is not written; AttrValue is only cleared.
    if (sale.ChekKontakt.size() < 5) {
        d.put(QStringLiteral("AttrValue"), QString());
    } else {
        d.put(QStringLiteral("AttrNumber"), 1008);
        d.put(QStringLiteral("AttrValue"), sale.ChekKontakt);
        if ((code = d.callInt(QStringLiteral("WriteAttribute"))) != 0)
            return failed(code);
    }
    for (const HeaderLine& h : SaleHeader(sale))
        if ((code = PrintText(d, h.text, h.bold, h.centred)) != 0)
            return failed(code);
    if ((code = PrintText(d, QStringLiteral(" "), false, false)) != 0)
        return failed(code);

    for (const FiscalLine* l : RegisteredLines(sale))
        if ((code = Item(d, QStringLiteral("Registration"), *l, 1)) != 0)
            return failed(code);
    // The service charge goes as one position of quantity 1, in department 1, with no discount.
    if (ServiceRegistered(sale))
        if ((code = Item(d, QStringLiteral("Registration"), UiLine(UiLineId::Service).trimmed(), sale.ServiceCharge, 1,
                         1, 0)) != 0)
            return failed(code);

    // The advance first, so that cash handed over beyond the rest is the
    // change the register prints.
    const Payments p = SplitPayments(sale, FiscalReceiptTotal(sale));
    // The advance closes with the configured AvansTypeCloseAtol, cash with type 0 and card with
    // type 1. Any part under 0.01 is not sent.
    if (p.advance >= 0.01 && (code = Pay(d, p.advance, DevCfg().AvansTypeCloseAtol)) != 0)
        return failed(code);
    if (p.cash >= 0.01 && (code = Pay(d, p.cash, 0)) != 0)
        return failed(code);
    if (p.card >= 0.01 && (code = Pay(d, p.card, 1)) != 0)
        return failed(code);

    // The inscription is printed only when it is switched on and not empty, in bold and centred,
    // between two blank lines.
    if (s.PoslNadpB && !s.PoslNadp.isEmpty()) {
        if ((code = PrintText(d, QStringLiteral(" "), false, false)) != 0 ||
            (code = PrintText(d, s.PoslNadp, true, true)) != 0 ||
            (code = PrintText(d, QStringLiteral(" "), false, false)) != 0)
            return failed(code);
    }
    if ((code = d.callInt(QStringLiteral("CloseCheck"))) != 0)
        return failed(code);
    // Even after CloseCheck succeeded, a failure in Finish makes the outcome Failed.
    return Finish(d) ? FiscalOutcome::Done : FiscalOutcome::Failed;
}

// No OpenCheck is called here. The positions go to the department of the order's worker
// (Department), whereas the sale always uses department 1.
FiscalOutcome AtolReturn(AutomationObject& d, const FiscalReturnData& ret) {
    if (!Open(d, 1, DevCfg().ParolKKMKassir))
        return FiscalOutcome::Failed;
    int code = 0;
    bool opened = false; // the first position opens the return receipt
    auto failed = [&](int c) {
        Fail(d, c, opened);
        return FiscalOutcome::Failed;
    };
    const qint32 department = Department(ret.ID_OB);
    for (const FiscalLine& l : ret.Lines) {
        code = Item(d, QStringLiteral("Return"), l, department);
        if (code != 0)
            return failed(code);
        opened = true;
    }
    if (ret.ServiceCharge >= 0.01) {
        // The service line uses a fixed name here, not the UI line the sale prints.
        code = Item(d, QStringLiteral("Return"), QStringLiteral("Обслуживание"), ret.ServiceCharge, 1, department, 0);
        if (code != 0)
            return failed(code);
        opened = true;
    }
    // Cash is OplNalich and card is the rest of OplSumma. For example, OplSumma 1000 and OplNalich
    // 400 give a cash payment of 400 with type 0, and the receipt closes with TypeClose 1 for the
    // 600 by card. If neither part is at least 0.01, TypeClose is not put.
    const bool cash = ret.OplNalich >= 0.01;
    const bool card = ret.OplSumma - ret.OplNalich >= 0.01;
    if (cash && card) {
        // A refund in both ways: the cash part as a payment, the rest by card.
        if ((code = Pay(d, ret.OplNalich, 0)) != 0)
            return failed(code);
    } else if (cash) {
        d.put(QStringLiteral("TypeClose"), 0);
    }
    if (card)
        d.put(QStringLiteral("TypeClose"), 1);
    // CloseCheck is called even when no position opened a receipt; a failure then goes to Fail
    // with opened false, so no cancel is tried.
    if ((code = d.callInt(QStringLiteral("CloseCheck"))) != 0)
        return failed(code);
    return Finish(d) ? FiscalOutcome::Done : FiscalOutcome::Failed;
}

// Opens the register, puts the amount and calls CashIncome or CashOutcome. The beep sounds only
// after Finish succeeded.
FiscalOutcome AtolCash(AutomationObject& d, double amount, bool income) {
    if (!Open(d, 1, DevCfg().ParolKKMKassir))
        return FiscalOutcome::Failed;
    d.put(QStringLiteral("Summ"), amount);
    const int code = d.callInt(income ? QStringLiteral("CashIncome") : QStringLiteral("CashOutcome"));
    if (code != 0) {
        Fail(d, code, false);
        return FiscalOutcome::Failed;
    }
    if (!Finish(d))
        return FiscalOutcome::Failed;
    ClickBeep();
    return FiscalOutcome::Done;
}

// A clearing report uses mode 3, the system administrator password and ReportType 1. Otherwise the
// report uses mode 2, the administrator password and ReportType 2.
FiscalOutcome AtolReport(AutomationObject& d, bool clearing) {
    if (!Open(d, clearing ? 3 : 2, clearing ? DevCfg().ParolKKMSysAdmin : DevCfg().ParolKKMAdmin))
        return FiscalOutcome::Failed;
    d.put(QStringLiteral("ReportType"), clearing ? 1 : 2);
    const int code = d.callInt(QStringLiteral("Report"));
    if (code != 0) {
        Fail(d, code, false);
        return FiscalOutcome::Failed;
    }
    return Finish(d) ? FiscalOutcome::Done : FiscalOutcome::Failed;
}

} // namespace fiscal

// Without an ATOL driver object the error is not shown at all.
void ShowAtolError(int code) {
    if (TheDeviceDrivers().AtolDriver)
        Fail(*TheDeviceDrivers().AtolDriver, code, false);
}

// Without the driver object the code is returned unchanged and no retry prompt appears.
int RetryAtolPort(int code) {
    if (!TheDeviceDrivers().AtolDriver)
        return code;
    return Retry(*TheDeviceDrivers().AtolDriver, code);
}
