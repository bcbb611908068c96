#pragma once
// The rules of the discount-card holders and the accumulative steps that
// need no screen: the checks of a new or changed holder, the steps kept in
// threshold order, the manual reset, the search, the column sort by value,
// the holder's photo in the picture folder, and the day of the year the
// birthday greetings count with.
#include "core/base/types.h"

#include <QString>

struct AListKlSkid;

// What the card page remembers between clicks: the search and the sort.
struct CardPageState {
    QString SearchText;  // the last search text
    int SearchPos = 0;   // where the next search continues (0: a new search)
    int SortColumn = -1; // the column sorted last
    bool SortDescending = false;
};
CardPageState& TheCardPageState();
void ResetCardPageState();

// The checks of adding (skip -1) and of saving the holder at `skip`: the UI
// line of the refusal (451 name, 455 code, 456 a code in use) or 0, the text
// to show, and the values to store (sanitized name, digits of the code).
struct CardHolderCheck {
    int uiLine = 0;
    QString message;
    QString name;
    QString code;
};
CardHolderCheck CheckCardHolderEntry(const QString& typedName, const QString& typedCode, int skip);
// The refusal of a card code that the holder of that name has already.
QString CardCodeInUseMessage(const QString& holderName);

// A step with threshold `sum` (its whole part) and `percent`: added (the
// list sorted by threshold, ascending) or, at `index`, changed (the list
// sorted again). The row of the step afterwards, or -1 when another step has
// that threshold (UI line 464).
int AddCardStep(double sum, int percent);
int SaveCardStep(int index, double sum, int percent);

// Every holder's discount and accumulated purchases to 0 (advances and the
// sums after discounts stay); SbosNarDat := `now`.
void ResetCardSums(TDateTime now);

// Whether the holder's name, address, phone, e-mail or card code contains
// the text, ignoring case.
bool CardHolderMatches(const AListKlSkid& holder, const QString& text);
// The first holder from `from` on that matches, or -1.
int SearchCardHolder(const QString& text, int from);

// A header click on column 1..12 of ListView_DK: dates, discounts and money
// compared as values, texts upper-cased; the same column again reverses,
// another starts ascending. False when nothing was sorted.
bool SortCardHolders(int column);

// The day of the year from the month and the day alone, every February of
// 28 days (1 January is 1; 29 February counts as 1 March).
int DayOfYear(int month, int day);
// The whole day number of a moment.
qint32 WholeDay(TDateTime t);

// The photo of a deleted holder: its bare file name in the picture folder is
// removed when no other holder and no worker refers to it. `removed` is the
// holder being taken out (still in the list, or already out).
void DeleteCardHolderPhoto(const AListKlSkid& removed);

// Whether an e-mail address may be handed to the mail sender as one
// recipient: no control characters, commas or semicolons, one '@' with text
// on both sides, no blanks.
bool IsSingleMailAddress(const QString& address);
