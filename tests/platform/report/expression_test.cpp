// The expression language of memos and variables: literals and quoting,
// variables and fields, functions, and that bad input gives empty values
// instead of failing.
#include "platform/report/report_expression.h"

#include <gtest/gtest.h>

#include <QHash>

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

TEST(ReportExpression, QuotingAndDepthLimits) {
    EXPECT_EQ(QuoteExprString(QStringLiteral("a'b")), QStringLiteral("'a''b'"));
    Env e;
    // Very deep nesting is refused, not a stack overflow.
    const QString deep = QString(5000, u'(') + u'1' + QString(5000, u')');
    EXPECT_FALSE(Expression(deep).valid());
    EXPECT_EQ(ExprValueText(Expression(QStringLiteral("((2))")).evaluate(e.ctx)), QStringLiteral("2"));
    EXPECT_EQ(ExprValueText(Expression(QStringLiteral("-(-3.5)")).evaluate(e.ctx)), QStringLiteral("3.5"));
}
