// Money, quantity and number texts under a comma and a dot locale.
#include "core/settings/settings.h"
#include "core/text/numbers.h"
#include "core/text/strings.h"
#include "core/settings/money.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <cmath>
#include <limits>

namespace {

// The decimal separator the system uses; texts for the screen follow it.
class LocaleTest : public ::testing::TestWithParam<char> {
protected:
    // Saves the current default locale before switching so TearDown can restore it; the parameter
    // picks a Russian locale for a comma or a US English one for a dot. ResetSettings runs on
    // every setup, so a setting changed by one case, such as RoundingMode, cannot leak into the
    // next.
    void SetUp() override {
        saved_ = QLocale();
        QLocale::setDefault(GetParam() == ',' ? QLocale(QLocale::Russian, QLocale::Russia)
                                              : QLocale(QLocale::English, QLocale::UnitedStates));
        ResetSettings();
    }
    // Restores the saved locale and resets settings again, so tests that follow in the same binary
    // see neither the locale nor the settings under test.
    void TearDown() override {
        QLocale::setDefault(saved_);
        ResetSettings();
    }
    // An expected screen text written with a dot, in the separator under test.
    static QString Sys(const char* text) {
        QString s = QString::fromUtf8(text);
        // Every dot is replaced, so "2.35" becomes "2,35" under the comma locale; an expected text
        // may therefore hold no dot other than the decimal one.
        s.replace(QLatin1Char('.'), QLatin1Char(GetParam()));
        return s;
    }
    QLocale saved_;
};

// Each LocaleTest test runs twice, once per separator; the lambda names the instances Comma and
// Dot instead of numeric indices.
INSTANTIATE_TEST_SUITE_P(Separators, LocaleTest, ::testing::Values(',', '.'),
                         [](const auto& info) { return info.param == ',' ? "Comma" : "Dot"; });

// x rounded to `decimals` places must give `text`, written with a dot.
struct DecimalCase {
    double x;
    int decimals;
    const char* text;
};

TEST_P(LocaleTest, DecimalRoundingCutsOneDecimalBelowAndMirrorsNegativeMoney) {
    // Checked first so that a locale switch that did not take effect fails here, not as a
    // confusing mismatch in every case below.
    ASSERT_EQ(DecimalSeparator(), QLatin1Char(GetParam()));
    // The cases pin rounding to the stored binary value rather than the decimal literal: 2.675
    // gives 2.67 while 2.345 gives 2.35. Small negatives such as -0.001 and -0.0005 must print
    // without a minus sign.
    const DecimalCase cases[] = {
        {2.3449, 2, "2.34"}, // cut to 2.344 first
        {2.345, 2, "2.35"},  // stored just above 2.345
        {2.675, 2, "2.67"},  // stored just below 2.675
        {2.125, 2, "2.13"},  // exact in binary
        {1.005, 2, "1.00"},
        {0.05, 2, "0.05"},
        {5, 2, "5.00"},
        {0, 2, "0.00"},
        {-2.555, 2, "-2.56"}, // stored just beyond -2.555
        {-2.559, 2, "-2.56"},
        {-12.34, 2, "-12.34"}, // stored just above -12.34
        {-0.001, 2, "0.00"},
        {-0.05, 2, "-0.05"},
        {10000000000.125, 2, "10000000000.13"}, // needs 64-bit intermediates
        {0.15, 1, "0.1"},                       // stored just below 0.15
        {2.345, 1, "2.3"},
        {-1.26, 1, "-1.3"},
        {0.96, 1, "1.0"},
        {1.23456, 3, "1.235"},
        {2.0004, 3, "2.000"},
        {-0.0005, 3, "0.000"}, // quantities: a negative value is cut toward zero
        {-1.2349, 3, "-1.234"},
    };
    for (const auto& c : cases) {
        // Decimals 1 and 2 pick their own function and any other count falls to RoundTo3Text, so a
        // case with 4 decimals would still test three.
        const QString got = c.decimals == 1   ? RoundTo1Text(c.x)
                            : c.decimals == 2 ? RoundTo2Text(c.x)
                                              : RoundTo3Text(c.x);
        // The streamed value and decimals appear only on failure and name the case that broke
        // inside the loop.
        EXPECT_EQ(got, Sys(c.text)) << c.x << " to " << c.decimals;
    }
}

TEST_P(LocaleTest, DecimalRoundingOfValuesOutOfRangeGivesZero) {
    // Out-of-range, infinite and NaN inputs print a bare "0" with no decimals, unlike a real zero,
    // which the table above expects as "0.00".
    EXPECT_EQ(RoundTo2Text(1e17), "0");
    EXPECT_EQ(RoundTo2Text(std::numeric_limits<double>::infinity()), "0");
    EXPECT_EQ(RoundTo2Text(std::nan("")), "0");
    EXPECT_EQ(RoundMoney(std::nan(""), 1), 0.0);
}

TEST(WholeRounding, HalfUpAtTheStepAndNegativesAsTheirAmount) {
    struct Case {
        qint64 (*fn)(double);
        double x;
        qint64 expected;
    } const cases[] = {
        {RoundHalfUp, 2.5, 3},          {RoundHalfUp, 2.4999, 2},
        {RoundHalfUp, -2.7, -3},        {RoundHalfUp, -2.5, -3},
        {RoundHalfUp, 0.5, 1},          {RoundHalfUp, 5e12 + 0.5, 5000000000001},
        {RoundToTens, 25, 30},          {RoundToTens, 24.9, 20},
        {RoundToTens, -25, -30},        {RoundToTens, -24, -20},
        {RoundToHundreds, 1250, 1300},  {RoundToHundreds, 149.9, 100},
        {RoundToHundreds, -150, -200},  {RoundToThousands, 1499, 1000},
        {RoundToThousands, 1500, 2000}, {RoundToThousands, 7e12, 7000000000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.fn(c.x), c.expected) << c.x;
    // 1e300 does not fit in qint64, and the expected result is 0.
    EXPECT_EQ(RoundHalfUp(1e300), 0); // out of range
}

// mode is the rounding mode; value is RoundMoney's number and text the expected output written
// with a dot.
struct MoneyCase {
    double x;
    int mode;
    double value;
    const char* text;
};

TEST_P(LocaleTest, MoneyFollowsTheRoundingMode) {
    // By these cases mode 1 rounds to hundredths, 2 to tenths, 3 to units, 4 to tens, 5 to
    // hundreds and 6 to thousands; modes 0 and 7 give 0. Only mode 1 keeps trailing zeros
    // ("1.00"); mode 2 prints "2.3", not "2.30".
    const MoneyCase cases[] = {
        {2.345, 1, 2.35, "2.35"},
        {2.345, 2, 2.3, "2.3"},
        {2.345, 3, 2, "2"},
        {2.5, 3, 3, "3"},
        {25, 4, 30, "30"},
        {1250, 5, 1300, "1300"},
        {1499, 6, 1000, "1000"},
        {2.675, 1, 2.67, "2.67"},
        {1.005, 1, 1.0, "1.00"},
        {-2.559, 1, -2.56, "-2.56"},
        {-27, 4, -30, "-30"},
        {-12.34, 1, -12.34, "-12.34"},
        {3000000000.25, 1, 3000000000.25, "3000000000.25"},
        {2.345, 7, 0, "0"},
        {2.345, 0, 0, "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RoundMoney(c.x, c.mode), c.value) << c.x << " mode " << c.mode;
        // RoundMoneyText follows the locale separator while RoundMoneyDotText always uses a dot,
        // so one case text is checked both through Sys and as written.
        EXPECT_EQ(RoundMoneyText(c.x, c.mode), Sys(c.text)) << c.x << " mode " << c.mode;
        EXPECT_EQ(RoundMoneyDotText(c.x, c.mode), QString::fromUtf8(c.text)) << c.x << " mode " << c.mode;
    }
}

TEST(MoneyRounding, ANegativeAmountRoundsAsItsPositiveAmount) {
    // Every kopeck amount and the half-kopeck values between them, in all modes.
    for (int mode = 1; mode <= 6; ++mode)
        for (qint64 k = 0; k <= 200000; k += 7) {
            // k steps by 7 up to 200000 to keep the run short; k = 7 checks 0.07 and 0.075, so
            // every mode meets both whole and half hundredths.
            for (const double x : {double(k) / 100.0, (double(k) + 0.5) / 100.0}) {
                EXPECT_EQ(RoundMoney(-x, mode), -RoundMoney(x, mode)) << x << " mode " << mode;
                // The text check is skipped when the rounded value is zero, since zero is printed
                // without a minus sign.
                if (RoundMoney(x, mode) != 0) {
                    EXPECT_EQ(RoundMoneyDotText(-x, mode), QLatin1Char('-') + RoundMoneyDotText(x, mode)) << x;
                }
            }
        }
}

TEST_P(LocaleTest, MoneyReadsTheSetting) {
    // Calls without a mode read TheSettings().RoundingMode; the value 9 lies outside 1 to 6 and
    // yields "0", as modes 0 and 7 do in the table above.
    EXPECT_EQ(RoundMoney(2.345), 2.35); // mode 1 by default
    TheSettings().RoundingMode = 2;
    EXPECT_EQ(RoundMoney(2.345), 2.3);
    EXPECT_EQ(RoundMoneyText(2.345), Sys("2.3"));
    EXPECT_EQ(RoundMoneyDotText(2.345), "2.3");
    TheSettings().RoundingMode = 5;
    EXPECT_EQ(RoundMoney(1250), 1300);
    TheSettings().RoundingMode = 9;
    EXPECT_EQ(RoundMoneyText(12), "0");
}

TEST_P(LocaleTest, TwoAndThreeDecimals) {
    // Round2 and Round3 round the stored value like the text functions: 2.675 gives 2.67 and
    // -1.2349 gives -1.234. Round2DotText keeps two decimals even for a whole value ("7.00").
    EXPECT_EQ(Round2(2.675), 2.67);
    EXPECT_EQ(Round2(-1.239), -1.24);
    EXPECT_EQ(Round2DotText(2.345), "2.35");
    EXPECT_EQ(Round2DotText(7), "7.00");
    EXPECT_EQ(Round3(1.23456), 1.235);
    EXPECT_EQ(Round3(-1.2349), -1.234);
}

struct QtyCase {
    double x;
    const char* text;
    double after; // the value QtyText leaves in x
};

TEST_P(LocaleTest, QuantityTextAndItsWriteBack) {
    // Whole results print with no decimals and others with three. QtyText also writes the rounded
    // value back into its argument, so 1.9999 prints "2" and leaves x at 2. The other three calls
    // take the unchanged case value and must agree with it.
    const QtyCase cases[] = {
        {3, "3", 3},
        {0.25, "0.250", 0.25},
        {1.9999, "2", 2},
        {2.5, "2.500", 2.5},
        {2.0004, "2", 2},
        {2.9996, "3", 3},
        {-1.5, "-1.500", -1.5},
        {-2.0004, "-2", -2},
        {0.0004, "0", 0},
        {1234567.125, "1234567.125", 1234567.125},
        {1e15, "1000000000000000", 1e15},
    };
    for (const auto& c : cases) {
        double x = c.x;
        EXPECT_EQ(QtyText(x), Sys(c.text)) << c.x;
        EXPECT_EQ(x, c.after) << c.x;
        EXPECT_EQ(QtyTextOf(c.x), Sys(c.text)) << c.x;
        EXPECT_EQ(QtyDotText(c.x), QString::fromUtf8(c.text)) << c.x;
        EXPECT_EQ(RoundQty(c.x), c.after) << c.x;
    }
    // Values off the three-decimal grid: 1.23456 rounds up to 1.235, and -0.1237 rounds by its
    // amount to -0.123.
    EXPECT_EQ(RoundQty(1.23456), 1.235);
    EXPECT_EQ(RoundQty(-0.1237), -0.123);
}

TEST_P(LocaleTest, ParseFloatLenientTakesCommaOrDotAndNothingElse) {
    struct Case {
        const char* text;
        double value;
    } const cases[] = {
        {"12,5", 12.5},
        {"12.5", 12.5},
        {"-3", 3},
        {"+2,5", 2.5},
        {" 7 ", 7},
        {"12.", 12},
        {",5", 0.5},
        {"1e3", 1000},
        {"2,5E-1", 0.25},
        {"0", 0},
        {"-0,0", 0},
        {"abc", -1},
        {"", -1},
        {"   ", -1},
        {"inf", -1},
        {"-INF", -1},
        {"nan", -1},
        {"NaN", -1},
        {"infinity", -1},
        {"0x1A", -1},
        {"0x1p3", -1},
        {"1,234.5", -1},
        {"1.5.5", -1},
        {"1 000", -1},
        {"12a", -1},
        {"e5", -1},
        {"1e", -1},
        {"1e+", -1},
        {"--1", -1},
        {"1e400", -1},
        {".", -1},
        {",", -1},
        // Nothing a user types reaches the sums beyond ten billion.
        {"9999999999,99", 9999999999.99},
        {"-9999999999.99", 9999999999.99},
        {"10000000000", -1},
        {"1e10", -1},
        {"1e300", -1},
        {"123456789012345678901234567890", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseFloatLenient(QString::fromUtf8(c.text)), c.value) << c.text;
    EXPECT_EQ(ParseFloatLenient(QStringLiteral(u"\u0661\u0662")), -1); // other digit scripts
}

TEST_P(LocaleTest, FloatToDotTextIsShortestWithADot) {
    struct Case {
        double x;
        const char* text;
    } const cases[] = {
        {0.5, "0.5"},
        {45640.53, "45640.53"},
        {100, "100"},
        {-2.25, "-2.25"},
        {0, "0"},
        {1.0 / 3.0, "0.333333333333333"},
        {0.00001, "0.00001"},
        {0.000001, "1E-6"},
        {1.5e-7, "1.5E-7"},
        {1e20, "1E20"},
        {123456789012345678.0, "1.23456789012346E17"},
        {999999999999999.0, "999999999999999"},
        {45640.999999999999, "45641"},
    };
    // Both functions must give the same text: at most 15 significant digits, plain notation down
    // to 0.00001, and an "E" exponent below that or for large values such as 1e20.
    // 45640.999999999999 rounds to "45641" at 15 digits.
    for (const auto& c : cases) {
        EXPECT_EQ(FloatToDotText(c.x), c.text) << c.x;
        EXPECT_EQ(FloatToDotTextNoTrim(c.x), c.text) << c.x;
    }
}

TEST(TextHelpers, FirstCommaAndBits) {
    // Only the first comma turns into a dot; text without a comma comes back unchanged.
    EXPECT_EQ(FirstCommaToDot("1,2,3"), "1.2,3");
    EXPECT_EQ(FirstCommaToDot("12"), "12");
    struct Case {
        qint32 value;
        int n;
        const char* text;
    } const cases[] = {
        {5, 3, "101"}, {0, 3, "000"},  {6, 3, "110"}, {1, 1, "1"},
        {8, 3, "000"}, {-1, 3, "111"}, {5, 0, ""},    {0x40000000, 32, "01000000000000000000000000000000"}};
    // BitsText gives the lowest n bits, most significant first: 8 with n = 3 gives "000" because
    // bit 3 falls outside, -1 gives all ones, and n = 0 gives an empty text.
    for (const auto& c : cases)
        EXPECT_EQ(BitsText(c.value, c.n), c.text) << c.value << "/" << c.n;
}

TEST(TextHelpers, IncludeBackslash) {
    // The backslash is added only when missing; an empty path stays empty instead of becoming a
    // lone backslash.
    EXPECT_EQ(IncludeBackslash("C:\\x"), "C:\\x\\");
    EXPECT_EQ(IncludeBackslash("C:\\x\\"), "C:\\x\\");
    EXPECT_EQ(IncludeBackslash(""), "");
}

TEST_P(LocaleTest, CurrencyUnitOnlyWhenSwitchedOn) {
    // With Dob_DE off the text is left as it is; once it is on, a space and the unit are appended,
    // " руб." until Dob_DE_Text is set.
    QString text = RoundMoneyText(12.5);
    AppendCurrencyUnit(text);
    EXPECT_EQ(text, Sys("12.50"));
    TheSettings().Dob_DE = true;
    AppendCurrencyUnit(text);
    EXPECT_EQ(text, Sys("12.50") + QStringLiteral(u" руб."));
    TheSettings().Dob_DE_Text = "EUR";
    // A fresh text keeps the suffix already appended to `text` out of this comparison; the new
    // unit is read on this call.
    QString other = "3";
    AppendCurrencyUnit(other);
    EXPECT_EQ(other, "3 EUR");
}

} // namespace
