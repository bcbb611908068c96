#pragma once
// What the line data set of checks and tickets (frxUserDataSet_Chek) gives a
// layout: the value of one field of a row of ListZakPr, and the note-state
// text of a line that the kitchen screen, the tickets and the client check
// show alike.
#include "core/base/types.h"

#include <QString>

// "Подано" and two blanks when the dish was served (bit 2), then "Попозже"
// (bit 0), "На вынос" (bit 1), or both joined by " / ".
QString KitchenStateText(quint8 prim);

// The value of `field` (compared without regard to case) of row `recNo` of
// ListZakPr: nam_bludo, porc_bludo, edizm_bludo, kol_bludo (a quantity with
// a dot), summa, cena, and modif (a carriage return before the note-state
// text and before the modifier, each when not empty). A row past the list or
// an unknown field gives an empty text.
QString CheckRowValue(int recNo, const QString& field);
