#pragma once
// What the line data set of checks and tickets (frxUserDataSet_Chek) gives a
// layout: the value of one field of a row (of ListZakPr or of a ticket), and
// the note-state text of a line that the kitchen screen, the tickets and the
// client check show alike.
#include "core/base/types.h"

#include <QString>

#include <utility>
#include <vector>

struct AListZakPr;

// "Подано" and two blanks when the dish was served (bit 2), then "Попозже"
// (bit 0), "На вынос" (bit 1), or both joined by " / ".
QString KitchenStateText(quint8 prim);

// The value of `field` (compared without regard to case) of a row:
// nam_bludo, porc_bludo, edizm_bludo, kol_bludo (a quantity with a dot),
// summa, cena, and modif (a carriage return before the note-state text and
// before the modifier, each when not empty). An unknown field gives
// an empty text.
QString CheckRowValue(const AListZakPr& row, const QString& field);
// The same of row `recNo` of ListZakPr; a row past the list gives an empty
// text.
QString CheckRowValue(int recNo, const QString& field);

// The captions of the built-in client check and kitchen ticket, as report
// variables (name, text): each the UI language's line, or the layout's own
// Russian wording while that line reads as in Russian. A user's template
// that does not name them keeps its own texts.
std::vector<std::pair<const char*, QString>> LayoutCaptions();
