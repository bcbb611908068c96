#pragma once
// "Ценники" (Cenniki_Tip) of the type list's pop-up menu: price tags for the
// dishes of the selected type that are on sale, n copies asked first (0 to
// 99), printed as n passes over the type's dishes through the price-tag
// report (frxReport_Cenniki, template Cenik).
#include "core/model/records.h"

#include <QString>
#include <QVariant>

// The price-tag rows of the last command, one per tag.
OwnedList<AListOtch>& PriceTagRows();
// Appends the tag of one dish: ID the dish; p1 name, p2 barcode, p3 the
// portion cut to a whole number, p4 unit, p5 the whole roubles, p6 the
// kopecks, p7 discounts allowed ("Да"/"Нет"), p8 the permanent discount;
// Cena the price, Kol the stop-list remainder.
void PriceTagRow(const AListBl& dish);
// The price's kopecks as two digits, of the price rounded to whole kopecks
// (10.29 gives "29", 12.05 "05", 10.999 "00" with 11 roubles).
QString KopecksText(double price);
// The whole roubles of the same rounded price.
qint64 RoublesOf(double price);
// The value of a variable of tag `row` (names without case: ID, Naim_Blud,
// StrihKod, Porciy, Naim_ED, Cena, CenaRUB, CenaKOP, KolSL, NotSkid,
// PostSkid); any other name, or a row outside the list, gives no value.
QVariant PriceTagValue(int row, const QString& name);
// The copies typed into the question: 0 to 99, or -1 for anything else
// (a sign, a word, 100 and more).
int PriceTagCopies(const QString& typed);

void Cenniki_TipClick();
