// The built-in UI tables: their size, the Russian texts the program quotes,
// and that every line the program uses is there and fits its controls.
#include "shell/lang/caption_pass.h"
#include "shell/lang/lang.h"
#include "shell/lang/program_texts.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace {

QString Fixture(const char* name) {
    return QStringLiteral(KAVIO_SOURCE_DIR "/tests/fixtures/lang/") + QLatin1String(name);
}

// "number TAB text" lines, '#' lines skipped.
QMap<int, QString> ReadTsv(const QString& path) {
    QMap<int, QString> rows;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        rows.insert(line.left(tab).toInt(), line.mid(tab + 1));
    }
    return rows;
}

// Room of each used line: the fixture's (-1: no limit), tightened by the caption pass.
QMap<int, int> UsedLineMaxima() {
    QMap<int, int> maxima;
    const QMap<int, QString> used = ReadTsv(Fixture("used-lines.tsv"));
    for (auto it = used.begin(); it != used.end(); ++it)
        maxima.insert(it.key(), it.value().toInt());
    for (const CaptionRow& row : CaptionTable()) {
        EXPECT_TRUE(maxima.contains(row.line)) << "caption line " << row.line << " not listed as used";
        int& m = maxima[row.line];
        if (m < 0 || row.max < m)
            m = row.max;
    }
    return maxima;
}

QList<int> TablesPresent() {
    QList<int> present;
    for (int i = 0; i < kLangBuiltInCount; ++i)
        if (!BuiltInLangTable(i).isEmpty())
            present << i;
    return present;
}

} // namespace

TEST(LangTables, RussianAndEnglishAreBuiltIn) {
    const QList<int> present = TablesPresent();
    EXPECT_TRUE(present.contains(0));
    EXPECT_TRUE(present.contains(1));
    EXPECT_TRUE(BuiltInLangTable(12).isEmpty());
    EXPECT_TRUE(BuiltInLangTable(-1).isEmpty());
}

// Every table present (Russian, English and any added later) is checked alike.
TEST(LangTables, EveryLineIsThereAndFitsItsControls) {
    const QMap<int, int> maxima = UsedLineMaxima();
    ASSERT_GT(maxima.size(), 700);
    for (int index : TablesPresent()) {
        SCOPED_TRACE("table " + BuiltInLangCode(index).toStdString());
        const QStringList table = BuiltInLangTable(index);
        ASSERT_EQ(table.size(), kLangLineCount);
        for (int n = 0; n < table.size(); ++n) {
            EXPECT_FALSE(table[n].isEmpty()) << "line " << n;
            EXPECT_LE(table[n].size(), kLangFileMaxLine) << "line " << n;
            const int m = maxima.value(n, -1);
            if (m >= 0) {
                EXPECT_LE(table[n].size(), m) << "line " << n << ": " << table[n].toStdString();
            }
        }
        // The counter captions: a word, 1, a second word, 5.
        for (int n : {51, 52, 53, 54, 493}) {
            const qsizetype one = table[n].indexOf(QLatin1Char('1'));
            EXPECT_GE(one, 0) << "line " << n;
            EXPECT_GT(table[n].indexOf(QLatin1Char('5'), one + 1), one) << "line " << n;
        }
        // A file of the same lines would be accepted as a language file.
        EXPECT_EQ(table.indexOf(QString()), -1);
    }
}

TEST(LangTables, RussianTakesEveryQuotedLineAsQuoted) {
    const QStringList ru = BuiltInLangTable(0);
    ASSERT_EQ(ru.size(), kLangLineCount);
    const QMap<int, QString> quoted = ReadTsv(Fixture("quoted-ru.tsv"));
    ASSERT_GT(quoted.size(), 400);
    for (auto it = quoted.begin(); it != quoted.end(); ++it) {
        // Two forms quoted for one line: either is the line.
        const QStringList forms = it.value().split(QStringLiteral(" || "));
        EXPECT_TRUE(forms.contains(ru[it.key()])) << "line " << it.key() << ": [" << ru[it.key()].toStdString() << "]";
    }
    // Blanks at the ends are part of the text.
    EXPECT_EQ(ru[92], QStringLiteral(u"Вы хотите удалить из заказа "));
    EXPECT_EQ(ru[15], QStringLiteral(u"Внимание"));
    EXPECT_EQ(ru[51], QStringLiteral(u"Блюдо 1 из 5"));
}

TEST(LangTables, EnglishKeepsTheEdgesThatTextsAreComposedWith) {
    const QStringList ru = BuiltInLangTable(0);
    const QStringList en = BuiltInLangTable(1);
    ASSERT_EQ(en.size(), kLangLineCount);
    EXPECT_EQ(en[0], QStringLiteral("English ( English )"));
    EXPECT_EQ(en[51], QStringLiteral("Dish 1 of 5"));
    // Lines followed by a name keep their trailing blank.
    for (int n : {92, 109})
        EXPECT_TRUE(ru[n].endsWith(QLatin1Char(' ')) && en[n].endsWith(QLatin1Char(' '))) << n;
    // The hot-key items end with "F" and get the key number appended.
    EXPECT_TRUE(en[83].endsWith(QLatin1Char('F')));
}

// Every program text in every language with a table of its own is there, is
// not the Russian one left over, and keeps the placeholders of the Russian.
TEST(LangTables, EveryProgramTextIsInEveryLanguageWithItsPlaceholders) {
    const QRegularExpression placeholder(QStringLiteral("%[0-9]"));
    const auto placeholders = [&](const QString& text) {
        QSet<QString> found;
        for (auto it = placeholder.globalMatch(text); it.hasNext();)
            found.insert(it.next().captured());
        return found;
    };
    for (int id = 0; id <= int(ProgramTextId::MessageNotSentYet); ++id) {
        const QString russian = ProgramTextIn(QStringLiteral("ru"), ProgramTextId(id));
        EXPECT_FALSE(russian.trimmed().isEmpty()) << "text " << id;
        for (const char* code : {"en", "uk", "be", "pl", "bg"}) {
            SCOPED_TRACE(code);
            const QString text = ProgramTextIn(QLatin1String(code), ProgramTextId(id));
            EXPECT_FALSE(text.trimmed().isEmpty()) << "text " << id;
            EXPECT_NE(text, russian) << "text " << id;
            EXPECT_EQ(placeholders(text), placeholders(russian)) << "text " << id << ": " << text.toStdString();
        }
    }
}
