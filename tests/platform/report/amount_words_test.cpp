// Amounts in Russian words: the rouble and kopeck endings, the feminine
// thousands, zero, negative amounts and rounding to kopecks.
#include "platform/report/amount_words.h"

#include <gtest/gtest.h>

// Each row gives an amount, the expected text of SummaToTextRub (roubles only) and that of
// SummaToTextRubKop (roubles and two-digit kopecks).
struct AmountCase {
    double amount;
    const char* rub;
    const char* rubKop;
};

TEST(AmountWords, TableOfAmounts) {
    // Kopecks are rounded from the fraction: 12.34 gives 34, 0.01 gives 01. The roubles-only text
    // ignores the fraction, so 0.01 still reads as zero roubles. -0.001 rounds to zero kopecks and
    // gets no minus.
    const AmountCase cases[] = {
        {0, "Ноль рублей", "Ноль рублей 00 копеек"},
        {1, "Один рубль", "Один рубль 00 копеек"},
        {2, "Два рубля", "Два рубля 00 копеек"},
        {5, "Пять рублей", "Пять рублей 00 копеек"},
        {11, "Одиннадцать рублей", "Одиннадцать рублей 00 копеек"},
        {21, "Двадцать один рубль", "Двадцать один рубль 00 копеек"},
        {1000, "Одна тысяча рублей", "Одна тысяча рублей 00 копеек"},
        {2001, "Две тысячи один рубль", "Две тысячи один рубль 00 копеек"},
        {1000000, "Один миллион рублей", "Один миллион рублей 00 копеек"},
        {-5, "Минус пять рублей", "Минус пять рублей 00 копеек"},
        {12.34, "Двенадцать рублей", "Двенадцать рублей 34 копейки"},
        {0.01, "Ноль рублей", "Ноль рублей 01 копейка"},
        {3.11, "Три рубля", "Три рубля 11 копеек"},
        {114.21, "Сто четырнадцать рублей", "Сто четырнадцать рублей 21 копейка"},
        {25512.5, "Двадцать пять тысяч пятьсот двенадцать рублей",
         "Двадцать пять тысяч пятьсот двенадцать рублей 50 копеек"},
        {2222222, "Два миллиона двести двадцать две тысячи двести двадцать два рубля",
         "Два миллиона двести двадцать две тысячи двести двадцать два рубля 00 копеек"},
        {-0.001, "Ноль рублей", "Ноль рублей 00 копеек"}, // no minus before a zero amount
    };
    for (const auto& c : cases) {
        // The amount is printed with a failure to tell the rows apart.
        EXPECT_EQ(SummaToTextRub(c.amount).toStdString(), c.rub) << c.amount;
        EXPECT_EQ(SummaToTextRubKop(c.amount).toStdString(), c.rubKop) << c.amount;
    }
}

TEST(AmountWords, SixGroupsAndBeyond) {
    // 1e15 is still written in words, while 1e18 is only checked to start with its digits.
    EXPECT_EQ(SummaToTextRub(1e15).toStdString(), "Один квадриллион рублей");
    // Past six groups of three digits the amount is written in digits.
    EXPECT_TRUE(SummaToTextRub(1e18).startsWith(QStringLiteral("1000000000000000000")));
}
