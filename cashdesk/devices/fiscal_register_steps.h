#pragma once
// What the two register families share inside the cash desk: the receipt's
// text lines, the department rule and how the payment is split.
#include "cashdesk/devices/fiscal_register.h"

#include <QStringList>

class AutomationObject;

namespace fiscal {

// The lines the register gets (with PechFisRegKasir only the cashier's).
std::vector<const FiscalLine*> RegisteredLines(const FiscalSaleData& sale);
// True when the service charge gets a line of its own.
bool ServiceRegistered(const FiscalSaleData& sale);
// A line's amount after its discount (never above its own amount), and the
// discount in money that the register gets for it.
double LineSum(const FiscalLine& line);
double LineDiscount(const FiscalLine& line);

struct HeaderLine {
    QString text;
    bool bold = false;
    bool centred = false;
};
// The header of a sale receipt: establishment, taxpayer number, address,
// check, table, guests, time, worker.
std::vector<HeaderLine> SaleHeader(const FiscalSaleData& sale);

// The payments of a receipt of `total`: the advance, the cashless part and
// the cash. A receipt of the whole order gets the cash handed over (the
// register prints the change); a receipt of a part of it (cashier-only lines)
// gets exactly its total.
struct Payments {
    double advance = 0;
    double card = 0;
    double cash = 0;
};
Payments SplitPayments(const FiscalSaleData& sale, double total);

// A worker ID as the register's department: 1 unless it is 1 to MaxDepartment.
qint32 Department(qint32 workerId);

// The sequences of each family.
FiscalOutcome AtolSale(AutomationObject& d, const FiscalSaleData& sale);
FiscalOutcome AtolReturn(AutomationObject& d, const FiscalReturnData& ret);
FiscalOutcome AtolCash(AutomationObject& d, double amount, bool income);
FiscalOutcome AtolReport(AutomationObject& d, bool clearing);
FiscalOutcome ShtrihSale(AutomationObject& d, const FiscalSaleData& sale);
FiscalOutcome ShtrihReturn(AutomationObject& d, const FiscalReturnData& ret);
FiscalOutcome ShtrihCash(AutomationObject& d, double amount, bool income);
FiscalOutcome ShtrihReport(AutomationObject& d, bool clearing);

// Shows UI line 1058 (no driver); the return has its own fixed text. Else an
// ATOL register switched on after the start says that it needs a new start.
void ShowNoDriver(bool returnText = false);
// Shows a register error, or keeps it for the caller (FiscalErrorToCaller).
void ReportFiscalError(const QString& text);

} // namespace fiscal
