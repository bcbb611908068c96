#pragma once
// The fiscal register: every sale, return, cash movement and shift report
// registered on the chosen register (VibFisReg: 0 ATOL "AddIn.FprnM45",
// 1 Shtrih-M "Addin.DrvFR"), with its error reporting and the port retry.
//
// The payment, the returns, the cash movements and the day close call the
// entry points below with the data they hold; PrintFiscalCheck and
// PrintFiscalReturn build that data from the current order and the exchange
// values for callers that work on the program's globals.
#include "core/model/records.h"

#include <QString>

#include <optional>
#include <vector>

// One line as the register gets it.
struct FiscalLine {
    QString Naim;
    double Cena = 0;
    double Kol = 0;
    qint32 Discount = 0; // the line's own percent: 0 for a line exempt from discounts
    quint8 Otvets = 0;   // responsible role (3 = cashier)
    // The amount after the discount as the check counts it; without one, the
    // percent off the line's own amount.
    std::optional<double> Sum = std::nullopt;
};

struct FiscalSaleData {
    qint32 NChek = 0;
    qint32 NStol = 0;  // table index, 0-based
    quint8 Klient = 0; // guests
    QString Naim_OB;   // worker
    quint8 Otvets = 0; // the worker's role
    qint32 ID_OB = 0;  // worker ID (the Shtrih-M department)
    std::vector<FiscalLine> Lines;
    double ServiceCharge = 0;
    bool IzmObsl = false; // service charge changed by hand
    double Avans = 0;     // paid from the discount card's advance
    double OplSumma = 0;  // due after the advance
    double OplNalich = 0; // cash handed over
    double OplSdacha = 0; // change given back
    QString ChekKontakt;  // customer's phone or e-mail
};

struct FiscalReturnData {
    qint32 NChek = 0;              // the check returned
    qint32 ID_OB = 0;              // its worker (the department)
    std::vector<FiscalLine> Lines; // Kol: the quantity returned
    double ServiceCharge = 0;
    double OplSumma = 0;  // refund
    double OplNalich = 0; // its cash part
};

enum class FiscalOutcome {
    Done,        // registered
    Skipped,     // nothing to register (cashier-only lines and none in the order)
    Failed,      // the register answered with an error, shown and logged
    Unreachable, // the driver could not be reached, shown
};

// The lines of an order as the register gets them, each with its effective
// discount (the order's percent, the permanent discount of a line that has
// one, 0 for a line exempt from discounts) and its amount as the check
// counts it, so the receipt's total is the check's.
std::vector<FiscalLine> FiscalLinesOf(const StolBList& lines, qint32 orderDiscount);
// The sale of an order: its header and lines, the service charge given, and
// the payment of the exchange values (OplSumma, OplNalich, OplSdacha,
// ChekKontakt).
FiscalSaleData FiscalSaleFromOrder(const AListStol& order, qint32 table, double serviceCharge);
// The return of `lines` (Kol the quantity returned) of a paid check, each at
// its refund (ReturnLineSums), with the refund of the exchange values.
FiscalReturnData FiscalReturnFromCheck(const AListKas& check, const StolBList& lines, double serviceCharge);

// The register's receipt total: the registered lines' amounts and the
// service charge when it is registered.
double FiscalReceiptTotal(const FiscalSaleData& sale);

FiscalOutcome FiscalSale(const FiscalSaleData& sale);
FiscalOutcome FiscalReturn(const FiscalReturnData& ret);
FiscalOutcome FiscalCashIn(double amount);
FiscalOutcome FiscalCashOut(double amount);
FiscalOutcome FiscalXReport();
FiscalOutcome FiscalZReport();

// The sale receipt of the current order (CurStol, CurZak) and the exchange
// values, then a click beep. The change handed back stays in OplSdacha.
FiscalOutcome PrintFiscalCheck(double serviceCharge);
// The return receipt of ListVozvrChek against its paid check, then a click beep.
void PrintFiscalReturn(double serviceCharge, const AListKas& check);

// While one lives, a register error of the operations run is logged but not
// shown: the caller takes its text, as the cashier would have seen it, from
// error() and puts it in front of him with its own question.
class FiscalErrorToCaller {
public:
    FiscalErrorToCaller();
    ~FiscalErrorToCaller();
    FiscalErrorToCaller(const FiscalErrorToCaller&) = delete;
    FiscalErrorToCaller& operator=(const FiscalErrorToCaller&) = delete;
    QString error() const;
};

// Error reporting and the port retry of the ATOL register (on TheDeviceDrivers().AtolDriver).
void ShowAtolError(int code);
void ShowShtrihError();
int RetryAtolPort(int code);

// The register's controls of the settings pages enabled by its use box and
// the ignore permission (shell/services.h, DeviceControls). A click on
// Check_IspFisReg or Check_RazrIgnorFisReg runs it.
struct DeviceControls;
void Check_IspFisRegClick(const DeviceControls& controls);
// The driver's own settings dialog.
void Button_NastrDriverClick();
