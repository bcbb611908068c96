// Date and time texts of stored day numbers.
#include "core/text/dates.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>

namespace {

TDateTime Day(int y, int m, int d, int hh = 0, int nn = 0, int ss = 0) {
    return double(QDate(1899, 12, 30).daysTo(QDate(y, m, d))) + (hh * 3600 + nn * 60 + ss) / 86400.0;
}

class DatesTest : public ::testing::TestWithParam<QLocale::Language> {
protected:
    void SetUp() override {
        saved_ = QLocale();
        QLocale::setDefault(QLocale(GetParam()));
        SetUiLineProvider({});
    }
    void TearDown() override {
        QLocale::setDefault(saved_);
        SetUiLineProvider({});
    }
    QLocale saved_;
};

INSTANTIATE_TEST_SUITE_P(Locales, DatesTest, ::testing::Values(QLocale::Russian, QLocale::English));

TEST_P(DatesTest, FixedFormats) {
    const TDateTime t = Day(2025, 3, 5, 14, 7, 9);
    EXPECT_EQ(FormatDateDMY(t), "05.03.2025");
    EXPECT_EQ(FormatTimeHMS(t), "14:07:09");
    EXPECT_EQ(FormatTimeHM(t), "14:07");
    EXPECT_EQ(FormatDateTimeDMYHMS(t), "05.03.2025  14:07:09");
    EXPECT_STREQ(DateTimeFmt, "dd.mm.yyyy  hh:nn:ss");

    EXPECT_EQ(FormatDateTimeDMYHMS(0), "30.12.1899  00:00:00");
    EXPECT_EQ(FormatDateDMY(Day(2024, 12, 31, 23, 59, 59)), "31.12.2024");
    // The whole part counts toward zero; the fraction is the time of day.
    EXPECT_EQ(FormatDateTimeDMYHMS(-1.25), "29.12.1899  06:00:00");
    // A time that rounds up to midnight moves to the next day, never "24:00".
    EXPECT_EQ(FormatDateTimeDMYHMS(Day(2025, 3, 5) + 0.9999999999), "06.03.2025  00:00:00");
}

TEST_P(DatesTest, LongDateWithMonthNameAndYearWord) {
    EXPECT_EQ(FormatDateLong(Day(2025, 3, 5, 10)), QStringLiteral(u"05 марта 2025 года"));
    EXPECT_EQ(FormatDateLong(Day(2024, 12, 31)), QStringLiteral(u"31 декабря 2024 года"));
    EXPECT_EQ(FormatDateLong(Day(2025, 1, 1)), QStringLiteral(u"01 января 2025 года"));

    // The language system's lines replace the built-in ones.
    SetUiLineProvider([](int n) {
        if (n == 24)
            return QStringLiteral("March");
        if (n == 276)
            return QStringLiteral("year");
        return QString();
    });
    EXPECT_EQ(FormatDateLong(Day(2025, 3, 5)), "05 March 2025 year");

    // A year word of 9 characters is left out; the text ends with the blank.
    SetUiLineProvider([](int n) { return n == 276 ? QStringLiteral("123456789") : QStringLiteral("M"); });
    EXPECT_EQ(FormatDateLong(Day(2025, 3, 5)), "05 M 2025 ");
    SetUiLineProvider([](int n) { return n == 276 ? QStringLiteral("12345678") : QStringLiteral("M"); });
    EXPECT_EQ(FormatDateLong(Day(2025, 3, 5)), "05 M 2025 12345678");
}

TEST(UiText, FallbackOnlyWithoutProvider) {
    SetUiLineProvider({});
    EXPECT_FALSE(HasUiLineProvider());
    EXPECT_EQ(UiLine(UiLineId::NewDish), QStringLiteral(u"Новое блюдо"));
    EXPECT_EQ(UiLine(UiLineId::Cashier), QStringLiteral(u"Кассир"));
    EXPECT_EQ(UiLine(UiLineId::ClosedBy), "");
    EXPECT_EQ(MonthName(5), QStringLiteral(u"мая"));
    EXPECT_EQ(MonthName(13), "");
    SetUiLineProvider([](int) { return QString(); });
    EXPECT_TRUE(HasUiLineProvider());
    EXPECT_EQ(UiLine(UiLineId::NewDish), ""); // a language without the line gives an empty text
    SetUiLineProvider({});
}

} // namespace
