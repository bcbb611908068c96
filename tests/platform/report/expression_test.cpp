// The expression language of memos and variables: literals and quoting,
// variables and fields, functions, and that bad input gives empty values
// instead of failing.
#include "platform/report/report_expression.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QTextLayout>

namespace {

struct Env {
    QHash<QString, QString> vars;   // lower-case name -> expression
    QHash<QString, QString> fields; // "ds.field" lower-case -> value
    ExprContext ctx;
    int depth = 0;
    Env() {
        ctx.variable = [this](const QString& name, QVariant& v) {
            auto it = vars.constFind(name.toLower());
            if (it == vars.constEnd() || depth > 16)
                return false;
            ++depth;
            v = Expression(*it).evaluate(ctx);
            --depth;
            return true;
        };
        ctx.field = [this](const QString& ds, const QString& f, QVariant& v) {
            auto it = fields.constFind((ds + u'.' + f).toLower());
            if (it == fields.constEnd())
                return false;
            v = *it;
            return true;
        };
        ctx.builtIn = [](const QString& n) -> QVariant { return n == u"line#" ? QVariant(7.0) : QVariant(); };
    }
    QString memo(const QString& text) { return MemoTemplate(text).evaluate(ctx); }
};

} // namespace

TEST(ReportExpression, MemoTexts) {
    Env e;
    e.vars.insert(QStringLiteral("nstol"), QuoteExprString(QStringLiteral("5")));
    e.vars.insert(QStringLiteral("quoted"), QuoteExprString(QStringLiteral("it's [x]")));
    e.vars.insert(QStringLiteral("sumvozvr"), QStringLiteral("12.34"));
    e.vars.insert(QStringLiteral("self"), QStringLiteral("self"));
    e.fields.insert(QStringLiteral("ds.nam_bludo"), QStringLiteral("Суп"));
    const std::pair<const char*, const char*> cases[] = {
        {"Столик № [Nstol] - гости", "Столик № 5 - гости"},
        {"[NSTOL]", "5"},         // names without case
        {"[quoted]", "it's [x]"}, // quotes and brackets survive the round trip
        {"[ds.\"nam_bludo\"], [<ds.\"NAM_BLUDO\">]", "Суп, Суп"},
        {"[<SumVozvr> * 2]", "24.68"},
        {"[1 + 2] [ 'a' + 1 ]", "3 a1"},
        {"[GetSummaToTextRubKop(<SumVozvr>)]", "Двенадцать рублей 34 копейки"},
        {"[FormatFloat('0.00', 2.5)] [IntToStr(7.9)] [UpperCase('ab')]", "2.50 7 AB"},
        {"[Copy('abcdef', 2, 3)] [Length('abc')] [Line#]", "bcd 3 7"},
        {"[unknown][ds.\"nofield\"][nods.\"x\"]", ""}, // unknown names: empty
        {"[1/0]", ""},
        {"[self]", ""},                                     // a variable naming itself ends empty
        {"[not an expression] [", "[not an expression] ["}, // no valid expression: text stays
        {"[ 'unterminated ]", "[ 'unterminated ]"},
        {"a [Date", "a [Date"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(e.memo(QString::fromUtf8(text)).toStdString(), expected) << text;
}

// A name from the data that holds a right-to-left override (or letters of a
// right-to-left script) cannot reorder the figures printed beside it: on
// the line as it is laid out, the sum reads left to right after the name.
TEST(ReportExpression, ANameCannotReorderTheFiguresBesideIt) {
    const QString names[] = {QStringLiteral("xyz, \u202Eабвг"), QStringLiteral("\u05E9\u05DC\u05D5\u05DD"),
                             QStringLiteral("a\u2067b\u2069\u202Ec"), QStringLiteral("Борщ")};
    for (const QString& name : names) {
        Env e;
        e.fields.insert(QStringLiteral("ds.nam_bludo"), name);
        const QString line = e.memo(QStringLiteral("[ds.\"nam_bludo\"] 250 x 2"));
        QTextLayout layout(line);
        layout.setTextOption(QTextOption(Qt::AlignLeft));
        layout.beginLayout();
        QTextLine l = layout.createLine();
        layout.endLayout();
        const qsizetype at = line.lastIndexOf(QStringLiteral("250"));
        ASSERT_GE(at, 0);
        const qreal x2 = l.cursorToX(int(at)), x5 = l.cursorToX(int(at + 1)), x0 = l.cursorToX(int(at + 2));
        EXPECT_LT(x2, x5) << line.toStdString();
        EXPECT_LT(x5, x0) << line.toStdString();
        // And it stands to the right of all of the name.
        for (int i = 0; i < int(at); ++i)
            EXPECT_LE(l.cursorToX(i), x2 + 0.01) << line.toStdString() << " at " << i;
        // The name's own text is all there; a plain name is left as it is.
        QString shown = line;
        shown.remove(QChar(0x2068)).remove(QChar(0x2069));
        QString bare = name;
        EXPECT_TRUE(shown.startsWith(bare.remove(QChar(0x2069)))) << line.toStdString();
        if (name == QStringLiteral("Борщ")) {
            EXPECT_EQ(line, QStringLiteral("Борщ 250 x 2"));
        }
    }
}

TEST(ReportExpression, QuotingAndDepthLimits) {
    EXPECT_EQ(QuoteExprString(QStringLiteral("a'b")), QStringLiteral("'a''b'"));
    Env e;
    // Very deep nesting is refused, not a stack overflow.
    const QString deep = QString(5000, u'(') + u'1' + QString(5000, u')');
    EXPECT_FALSE(Expression(deep).valid());
    EXPECT_EQ(ExprValueText(Expression(QStringLiteral("((2))")).evaluate(e.ctx)), QStringLiteral("2"));
    EXPECT_EQ(ExprValueText(Expression(QStringLiteral("-(-3.5)")).evaluate(e.ctx)), QStringLiteral("3.5"));
}
