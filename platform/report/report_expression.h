#pragma once
// The expressions of memo texts and report variables. Plain evaluation of a
// small fixed language, never code:
//   'text' (quotes doubled inside), numbers, ( ), + - * /, unary minus,
//   a report variable by name or as <name>, a data field as
//   DataSet."field" or <DataSet."field">, the built-in names Date, Time,
//   Page, Page#, TotalPages, TotalPages#, Line, Line#, and the functions
//   GetSummaToTextRub, GetSummaToTextRubKop, Trim, UpperCase, LowerCase,
//   IntToStr, FloatToStr, FormatFloat, Copy, Length.
// An unknown name, a bad expression or a division by zero gives an empty
// value; nothing throws out of evaluation.
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

struct ExprNode;

// What an expression may look up.
struct ExprContext {
    std::function<bool(const QString& name, QVariant& value)> variable;
    std::function<bool(const QString& dataSet, const QString& field, QVariant& value)> field;
    std::function<QVariant(const QString& name)> builtIn; // Date, Page, Line ...
};

class Expression {
public:
    Expression();
    explicit Expression(const QString& text);
    ~Expression();
    Expression(Expression&&) noexcept;
    Expression& operator=(Expression&&) noexcept;

    bool valid() const;
    QVariant evaluate(const ExprContext& context) const;

private:
    std::unique_ptr<ExprNode> root_;
};

// A memo text split into literal pieces and [expressions], parsed once.
class MemoTemplate {
public:
    explicit MemoTemplate(const QString& text = {});
    QString evaluate(const ExprContext& context) const;
    bool hasExpressions() const { return hasExpressions_; }
    // Whether the text names the page total (filled in after the pages are made).
    bool usesTotalPages() const { return usesTotalPages_; }

private:
    struct Piece {
        QString literal;
        std::shared_ptr<Expression> expression;
    };
    std::vector<Piece> pieces_;
    bool hasExpressions_ = false;
    bool usesTotalPages_ = false;
};

// A value as a memo shows it: numbers in their shortest form with a dot.
QString ExprValueText(const QVariant& value);

// A text from the data as a printed document shows it: when it holds a
// right-to-left letter or a direction control, within a first-strong
// isolate (U+2068 ... U+2069), so that it cannot reorder what stands beside
// it; otherwise as it is.
QString IsolateDirection(const QString& text);

// Quotes a text as a string literal of the expressions: single quotes, inner
// quotes doubled.
QString QuoteExprString(const QString& text);

// The markers that stand for the page number and the page total until the
// band's page is known and the pages are counted.
inline constexpr char16_t kTotalPagesMarker = u'\uE000';
inline constexpr char16_t kPageMarker = u'\uE001';
