#pragma once
// What the editing handlers share: the passwords of the order actions, the
// lines selected in the order view, strict reading of typed numbers, the
// "table.order" text of the event log and the hall's return to the first
// check with lines when the current one runs empty.
#include "shell/lang/program_texts.h"

#include <QString>
#include <optional>
#include <vector>

struct AListStol;
struct AListStolB;
struct OrderActionOptions;

// True when refused. The order password is asked only when workers do not
// log in with their own passwords (not both IspDanBO and IspCvOfPar).
bool OrderPasswordDenied();
// With IspParolUdalBl on and something printed: the removal password; else
// the order password.
bool RemovalPasswordDenied(bool printed);
// With IspParolPerenosBl on and something printed: the move password; else
// the order password.
bool MovePasswordDenied(bool printed);
// With IspParolSkidkObsl on its password, else the order password.
bool DiscountPasswordDenied();
// With IspParolUstPrim on its password, else the order password.
bool NotePasswordDenied();

// A typed number: blanks trimmed, a comma read as the decimal point. Text
// that is not a number, or a number beyond what can be typed
// (kTypedAmountLimit), gives nullopt.
std::optional<double> ParseNumberStrict(const QString& text);
// A quantity text: "+N" adds N to `old`, "-N" subtracts it, anything else is
// the new quantity; nullopt when the number part is not a number.
std::optional<double> ParseQuantityChange(const QString& text, double old);

// The lines of the current order selected in the order view, top to bottom
// (special rows left out).
std::vector<AListStolB*> SelectedOrderLines();
// The row of the order view that is current (or the first selected), -1 none.
int CurrentOrderRow();

// The line has a printed quantity (at least 0.001) or the order's bill was printed.
bool LinePrinted(const AListStolB& line, const AListStol& order);

// Something of the order was printed: its lines' printed quantities come to
// at least 0.001, or its bill was printed.
bool OrderPrinted(const AListStol& order);

// table + 1 "." order + 1, as the event log writes an order's place.
QString OrderPlaceText(int table, int order);

// The current order when it has lines (nullptr otherwise).
AListStol* CurrentOrderWithLines();

// The password of a removal or a move (RemovalPasswordDenied,
// MovePasswordDenied), asked by whether something was printed.
using PasswordCheck = bool (*)(bool printed);
// The lines selected in the current order, or none when nothing is selected,
// there is no current order, or `denied` refuses for them (something printed
// when one of them was).
std::vector<AListStolB*> SelectedLinesAllowed(PasswordCheck denied);
// The current order with lines, or nullptr when there is none or `denied`
// refuses for it; `printed` (when given) tells whether something of it was
// printed.
AListStol* CurrentOrderAllowed(PasswordCheck denied, bool* printed = nullptr);
// `op` run as an order action with `options`; once it reports a change, one
// network refresh.
void RunThenSync(const OrderActionOptions& options, bool (*op)());
// The order at `table`, `order` (nullptr outside the hall).
AListStol* OrderAt(int table, int order);
// The first order of a table that has lines, 0 when none.
int FirstOrderWithLines(int table);

// The current order ran empty: the first order of the table with lines
// becomes current (and the table's PozZak), the emptied order's tab goes,
// the tab control hides when one tab is left and the table buttons are
// repainted.
void LeaveEmptiedOrder();
// Network mode: the stored row of an order gone from here (`key` above 0)
// marked deleted at `time`, in the wait of shell/db_wait.h, so that no
// workstation shows its lines again. A failure is told with `told` (a text
// with one argument) and `action`, also when the waiter stopped waiting.
void MarkStoredOrderDeleted(qint32 key, double time, ProgramTextId told, const char* action);

// An order whose last line went starts clean, as a deleted one does: its
// stored row (network mode) is marked deleted, its lines are freed and it
// loses its number, card, discount, advance, service charge and guests; only
// its worker stays for the next guest at that place.
void ResetEmptiedOrder(AListStol& order, double time);
// Repaints the list and scheme buttons of a table by its first busy order.
void RepaintTableButtons(int table);

// A service charge in percent (NadbRub 1): a change of the order clears IzmObsl.
bool ServiceIsPercent();
