#pragma once
// Amounts in Russian words, as the cash documents write them.
#include <QString>

// The whole roubles of the amount (rounded to kopecks first) in words with
// the rouble word: "Двадцать один рубль", "Одна тысяча рублей", "Минус пять
// рублей". The thousands take the feminine forms; at most six groups of
// three digits (a larger amount is written in digits). First letter upper.
QString SummaToTextRub(double amount);
// The same followed by a blank, the two kopeck digits and the kopeck word:
// "Двенадцать рублей 34 копейки".
QString SummaToTextRubKop(double amount);
