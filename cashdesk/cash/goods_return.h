#pragma once
// Returns of goods: a paid check is found by its number (and date), the
// quantities returned are chosen, and the return is registered: the stock,
// the returned lines (ListVozvBl or VOZVTOV), the reduced check (in the
// shift list and the history alike in local mode, its rows in one
// transaction in network mode), then the fiscal return (hall mode) or the
// returns receipt.
#include "core/model/records.h"

#include <QString>
#include <functional>

// The check found (a record of ListKasPeriod), or nullptr.
AListKas*& VozvrChek();

// The refund: what the check's sum drops by when the lines of ListVozvrChek
// come back (ReturnLineSums).
double PerechSumVozv();

// Finds the check (Button_PokZakazClick without the screen). Outside hall
// mode ListKasPeriod is refilled from the history (local mode: checks of
// earlier shifts) or the database. `day` is a whole day number or 0. Fills
// VozvrChek and ListVozvrChek (BilPet: the dish's remainder, -1 not
// counted); false when there is no such check. In network mode the reads run
// on the database thread behind a wait the cashier may give up: false then,
// with `cancelled` set.
bool FindReturnCheck(qint32 number, qint32 day, bool hallMode, bool* cancelled = nullptr);

// Lowers the quantity to return of row `row` to `quantity` (rounded); only a
// value from 0 up to below the current one is taken.
bool LowerReturnQuantity(size_t row, double quantity);

// The values of the returns receipt for the refund `s`.
struct ReturnsReceiptValues {
    QString VozvrTov;       // the returned dishes, ", " between them
    QString SumVozvr;       // s as a number
    QString SumVozvrRubKop; // "150-5": whole roubles, a hyphen, the kopecks
    QString SumVozvrKop;    // the kopecks
};
ReturnsReceiptValues ReturnsReceipt(double s);

// Registers the return of ListVozvrChek against VozvrChek (Button_OformVozvClick
// without the screen): asks the confirmation; in hall mode splits the refund
// (the payment dialog) and checks the drawer. In network mode the return is
// then stored, before any money goes back: dishes another workstation
// returned meanwhile are refused with nothing paid out. Then, in hall mode,
// the card part is refunded and the fiscal return made; a return the
// register refused is recorded only when the cashier, shown the register's
// reason, says so, and is otherwise taken out of the database again.
// Outside hall mode the returns receipt is printed. True when the return was
// registered (DialogOk).
bool RegisterReturn(bool hallMode);

// The payment dialog of a refund in hall mode (installed by the payment
// side): shown with OplSumma and OplNalich (the cash part it starts with),
// it leaves the cash part in OplNalich and the change in OplSdacha, asks
// `accepted` about that split before the card part goes back through the
// terminal, and answers true when confirmed. Without one the whole refund is
// in cash.
void SetRefundPaymentDialog(std::function<bool(const std::function<bool()>& accepted)> dialog);

// The entry points: the hall's order menu (checks of the current shift) and
// the cash desk's button (checks of earlier shifts).
void OpenGoodsReturn();
void Vozvrat_BlClick();
// The returns dialog TAForm51 modally.
void ShowReturnsDialog(bool hallMode);
