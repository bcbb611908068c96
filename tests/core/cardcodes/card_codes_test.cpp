#include "core/text/card_codes.h"

#include <gtest/gtest.h>
#include <array>

namespace {

struct TextCase {
    const char* in;
    const char* out;
};

TEST(CardCodes, DigitsOnlyKeepsDigitsInOrder) {
    const TextCase cases[] = {
        {"12-34 ab5", "12345"},
        {"", ""},
        {"abc", ""},
        {"007", "007"},
        {"\xD0\xBF\xD0\xB0\xD1\x80\xD0\xBE\xD0\xBB\xD1\x8C 9", "9"}, // Cyrillic letters dropped
        {"\xD9\xA3", ""},                                            // an Arabic-Indic three is no "0".."9"
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(DigitsOnly(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(CardCodes, CardCodeToDigitsTurnsCapitalsIntoAlphabetPositions) {
    const TextCase cases[] = {
        {"1A2B", "1021"}, {"ZZ", "2525"}, {"x9y", "9"}, {"", ""}, {"04A31F5B000000", "04031551000000"},
        {"AFZ", "0525"},  {"a-F", "5"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(CardCodeToDigits(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST(CardCodes, SerialIsWrittenInHexThenTurnedIntoDigits) {
    struct SerialCase {
        std::array<quint16, 7> serial;
        const char* code;
    };
    const SerialCase cases[] = {
        {{0x04, 0xA3, 0x1F, 0x5B, 0, 0, 0}, "04031551000000"},
        {{32, 32, 32, 32, 32, 32, 32}, "20202020202020"},  // still blanks after a read
        {{0x1FF, 0, 0, 0, 0, 0, 0x0A}, "155000000000000"}, // 1FF -> 3 digits; 0A -> "00"
        {{0xFF, 0xFF, 0, 0, 0, 0, 0}, "55550000000000"},
    };
    for (const SerialCase& c : cases)
        EXPECT_EQ(SerialToCardCode(c.serial.data(), 7), QString::fromLatin1(c.code));
}

TEST(CardCodes, CodeMatchesComparesStoredCodeInCapitals) {
    struct MatchCase {
        const char* entered;
        const char* stored;
        bool match;
    };
    const MatchCase cases[] = {
        {"123", "123", true},  {"124", "123", false},
        {"", "", false}, // an empty code never matches, not even an empty one
        {"", "123", false},    {"123", "", false},
        {"AB1", "ab1", true},  // stored in small letters matches a code read in capitals
        {"ab1", "ab1", false}, // a code read in small letters never matches letters
        {"ab1", "AB1", false},
    };
    for (const MatchCase& c : cases)
        EXPECT_EQ(CodeMatches(QString::fromLatin1(c.entered), QString::fromLatin1(c.stored)), c.match)
            << c.entered << " vs " << c.stored;
}

} // namespace
