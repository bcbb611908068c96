#pragma once
// The two text rules that every password and card-code entry goes through
// before it is compared with a stored code.
#include <QString>
#include <QtGlobal>

// The characters "0" to "9" of the text, in order; everything else is dropped.
QString DigitsOnly(const QString& text);

// The card-code rule: every capital letter "A".."Z" becomes its position in
// the alphabet counted from 0 ("A" -> "0", "Z" -> "25"), then only the digits
// are kept. Small letters are dropped, not converted.
QString CardCodeToDigits(const QString& text);

// The card code of a serial as the reader library returns it: the first
// `count` elements written as upper-case hexadecimal, at least two digits
// each, joined, then turned into digits by CardCodeToDigits.
QString SerialToCardCode(const quint16* elements, int count);

// True when a code entered (already digits only, or a card code) matches a
// stored password: the stored one is compared in capital letters, the entered
// one as it is; an empty stored code never matches.
bool CodeMatches(const QString& entered, const QString& stored);
