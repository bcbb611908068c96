// Every built-in UI table against the Russian one: the same shape, every line
// the program uses present and within its room, the counter captions split
// into the same parts, and a caption pass that runs to its end.
#include "support/reset_state.h"
#include "shell/lang/caption_pass.h"
#include "shell/lang/lang.h"

#include "core/model/exchange.h"
#include "core/settings/settings.h"
#include "platform/dialogs/scripted_dialogs.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QSet>
#include <QStringList>

namespace {

// Unused lines of a table hold this placeholder.
const QString kUnused = QStringLiteral("-");
// The year word that follows a long date; a language that writes none keeps a blank.
constexpr int kYearWordLine = 276;
constexpr int kCounterLines[] = {51, 52, 53, 54, 493};

// Room of every line the program uses (-1: a message text with no room limit),
// from the fixture, tightened by the caption table and the lines that
// ApplyLanguage checks for the dish and type dialogs.
QMap<int, int> UsedLineMaxima() {
    QMap<int, int> maxima;
    auto tighten = [&maxima](int line, int max) {
        auto it = maxima.find(line);
        if (it == maxima.end())
            maxima.insert(line, max);
        else if (max >= 0 && (*it < 0 || max < *it))
            *it = max;
    };
    QFile f(QStringLiteral(KAVIO_SOURCE_DIR "/tests/fixtures/lang/used-lines.tsv"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    for (const QString& row : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        if (row.isEmpty() || row.startsWith(QLatin1Char('#')))
            continue;
        const QStringList cells = row.split(QLatin1Char('\t'));
        tighten(cells.value(0).toInt(), cells.value(1).toInt());
    }
    for (const CaptionRow& row : CaptionTable())
        tighten(row.line, row.max);
    for (auto [line, max] : {std::pair{265, 20},
                             {260, 40},
                             {141, 20},
                             {46, 15},
                             {142, 20},
                             {261, 12},
                             {262, 12},
                             {266, 25},
                             {263, 35},
                             {264, 30}})
        tighten(line, max);
    tighten(kYearWordLine, 8);
    return maxima;
}

int LeadingBlanks(const QString& s) {
    int n = 0;
    while (n < s.size() && s[n] == QLatin1Char(' '))
        ++n;
    return n;
}

int TrailingBlanks(const QString& s) {
    int n = 0;
    while (n < s.size() && s[s.size() - 1 - n] == QLatin1Char(' '))
        ++n;
    return n;
}

QList<int> TablesPresent() {
    QList<int> present;
    for (int i = 0; i < kLangBuiltInCount; ++i)
        if (!BuiltInLangTable(i).isEmpty())
            present << i;
    return present;
}

class AllTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        SetLanguageRoot(nullptr);
    }
    void TearDown() override { ResetProgramState(); }
    ScriptedDialogService dialogs;
};

} // namespace

// The same lines in use as in Russian, the same blanks at their ends (texts
// are composed with them), and nothing a language file would refuse.
TEST_F(AllTablesTest, EveryTableHasTheShapeOfTheRussianOne) {
    const QStringList ru = BuiltInLangTable(0);
    ASSERT_EQ(ru.size(), kLangLineCount);
    QSet<QString> languageNames;
    for (int index : TablesPresent()) {
        SCOPED_TRACE("table " + BuiltInLangCode(index).toStdString());
        const QStringList t = BuiltInLangTable(index);
        ASSERT_EQ(t.size(), kLangLineCount);
        for (int n = 0; n < kLangLineCount; ++n) {
            const std::string where = "line " + std::to_string(n) + ": [" + t[n].toStdString() + "]";
            EXPECT_EQ(t[n] == kUnused, ru[n] == kUnused) << where;
            EXPECT_FALSE(t[n].isEmpty()) << where;
            EXPECT_LE(t[n].size(), kLangFileMaxLine) << where;
            EXPECT_FALSE(t[n].contains(QLatin1Char('\t'))) << where;
            if (n == kYearWordLine && t[n].trimmed().isEmpty())
                continue;
            EXPECT_EQ(LeadingBlanks(t[n]), LeadingBlanks(ru[n])) << where;
            EXPECT_EQ(TrailingBlanks(t[n]), TrailingBlanks(ru[n])) << where;
        }
        // Line 0 names the language, so no table is a copy of another.
        EXPECT_FALSE(languageNames.contains(t[0])) << t[0].toStdString();
        languageNames.insert(t[0]);
    }
}

TEST_F(AllTablesTest, EveryUsedLineFitsItsRoom) {
    const QMap<int, int> maxima = UsedLineMaxima();
    ASSERT_GT(maxima.size(), 700);
    for (int index : TablesPresent()) {
        SCOPED_TRACE("table " + BuiltInLangCode(index).toStdString());
        const QStringList t = BuiltInLangTable(index);
        ASSERT_EQ(t.size(), kLangLineCount);
        for (auto it = maxima.begin(); it != maxima.end(); ++it) {
            const QString& line = t[it.key()];
            const std::string where = "line " + std::to_string(it.key()) + ": [" + line.toStdString() + "]";
            EXPECT_NE(line, kUnused) << where;
            if (it.key() != kYearWordLine) {
                EXPECT_FALSE(line.trimmed().isEmpty()) << where;
            }
            if (it.value() >= 0) {
                EXPECT_LE(line.size(), it.value()) << where;
            }
        }
    }
}

// Loading each table as the UI language: the counters come apart into a word
// and an "of" text that give the line back, the name arrays are filled, and
// the caption pass of the main window runs to its end without an error.
TEST_F(AllTablesTest, EveryTableLoadsAndSplitsItsCounters) {
    for (int index : TablesPresent()) {
        SCOPED_TRACE("table " + BuiltInLangCode(index).toStdString());
        const QStringList t = BuiltInLangTable(index);
        ResetLangState();
        TheSettings().LangIndex = quint8(index);
        ApplyLanguage(nullptr);
        ASSERT_EQ(TheLangState().Memo1, t);
        EXPECT_EQ(ApplyCaptionPass(nullptr), int(CaptionTable().size()));
        EXPECT_EQ(TheDialogExchange().LangError, 0);
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.value(0).text.toStdString();
        dialogs.messages.clear();

        for (int i = 0; i < 5; ++i) {
            const QString& line = t[kCounterLines[i]];
            SCOPED_TRACE("counter line " + std::to_string(kCounterLines[i]) + ": [" + line.toStdString() + "]");
            EXPECT_EQ(CounterText(i, 1, 5), line);
            EXPECT_FALSE(TheLangState().CountWord[i].trimmed().isEmpty());
            EXPECT_TRUE(TheLangState().CountWord[i].endsWith(QLatin1Char(' ')));
            EXPECT_FALSE(TheLangState().CountOf[i].trimmed().isEmpty());
            // Blanks (or a comma) keep the numbers off the words.
            EXPECT_FALSE(!TheLangState().CountOf[i].isEmpty() && TheLangState().CountOf[i].front().isLetterOrNumber());
            EXPECT_TRUE(TheLangState().CountOf[i].endsWith(QLatin1Char(' ')));
        }
        for (const QStringList* names :
             {&TheLangState().MonthNames, &TheLangState().DayNames, &TheLangState().RoleNames})
            for (const QString& name : *names)
                EXPECT_FALSE(name.trimmed().isEmpty());
        EXPECT_EQ(TheLangState().MonthNames.size(), 12);
        EXPECT_EQ(TheLangState().YearWord, t[kYearWordLine]);
    }
}

// Enabled once all twelve tables are built in.
TEST_F(AllTablesTest, AllTwelveTablesAreBuiltIn) {
    for (int index = 0; index < kLangBuiltInCount; ++index) {
        SCOPED_TRACE("index " + std::to_string(index) + " " + BuiltInLangCode(index).toStdString());
        EXPECT_EQ(BuiltInLangTable(index).size(), kLangLineCount);
    }
    EXPECT_EQ(TablesPresent().size(), kLangBuiltInCount);
}
