/*
 * Parses report expressions into ExprNode trees and evaluates them against the callbacks of an
 * ExprContext. Parser is a recursive descent: sums of products of factors, where a factor is a
 * signed factor, a parenthesised sum, a quoted string, a number, a <name> or <DataSet."field">
 * reference, a bare name or a function call. Eval walks the tree, asks the context for variables,
 * fields and page built-ins, and runs a fixed set of functions. MemoTemplate splits memo text once
 * into literal pieces and bracketed expressions, then joins their text on each evaluate call.
 */
#include "platform/report/report_expression.h"

#include "core/base/clock.h"
#include "platform/report/amount_words.h"

#include <QDate>
#include <QLocale>
#include <QTime>

#include <cmath>

// One parsed node. Unary holds one argument, Binary holds two (left, right), and Call holds one
// per argument in order.
struct ExprNode {
    enum Kind { Literal, Variable, Field, BuiltIn, Call, Unary, Binary } kind = Literal;
    QVariant value; // Literal
    QString name;   // Variable, BuiltIn, Call; the data set of a Field
    QString field;  // Field
    QChar op;       // Unary, Binary
    std::vector<std::unique_ptr<ExprNode>> args;
};

namespace {

// Nesting depth of a parsed expression and of variables naming variables.
constexpr int kMaxDepth = 32;

// Expects an already lowercased name; these names parse as BuiltIn, and any other name parses as
// Variable.
bool IsBuiltInName(const QString& lower) {
    return lower == u"date" || lower == u"time" || lower == u"page" || lower == u"page#" || lower == u"totalpages" ||
           lower == u"totalpages#" || lower == u"line" || lower == u"line#";
}

class Parser {
public:
    // Keeps a reference to text, which must outlive the parser; Expression's constructor uses it
    // within a single statement.
    explicit Parser(const QString& text) : s_(text) {}

    // The whole text must be consumed: "1 2" parses 1, stops before "2" and is rejected, as is an
    // empty text.
    std::unique_ptr<ExprNode> parse() {
        auto node = parseSum(0);
        skipBlanks();
        if (!node || pos_ != s_.size())
            return nullptr;
        return node;
    }

private:
    const QString& s_;
    qsizetype pos_ = 0;

    void skipBlanks() {
        while (pos_ < s_.size() && s_[pos_].isSpace())
            ++pos_;
    }
    bool take(QChar c) {
        skipBlanks();
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    // '#' counts as a name character, so "Page#" and "Line#" read as single names.
    static bool IsNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'#'; }

    QString name() {
        skipBlanks();
        const qsizetype start = pos_;
        while (pos_ < s_.size() && IsNameChar(s_[pos_]))
            ++pos_;
        return s_.mid(start, pos_ - start);
    }

    // Left-associative, so "8-3-2" builds (8-3)-2 = 3, and a dangling operator such as "1+" fails
    // the whole parse. depth rises only at parentheses, signs and call arguments, not per
    // operator.
    std::unique_ptr<ExprNode> parseSum(int depth) {
        if (depth > kMaxDepth)
            return nullptr;
        auto left = parseProduct(depth);
        while (left) {
            skipBlanks();
            if (pos_ >= s_.size() || (s_[pos_] != u'+' && s_[pos_] != u'-'))
                break;
            const QChar op = s_[pos_++];
            auto right = parseProduct(depth);
            if (!right)
                return nullptr;
            left = binary(op, std::move(left), std::move(right));
        }
        return left;
    }

    // Binds tighter than parseSum, so "1+2*3" parses as 1+(2*3).
    std::unique_ptr<ExprNode> parseProduct(int depth) {
        auto left = parseFactor(depth);
        while (left) {
            skipBlanks();
            if (pos_ >= s_.size() || (s_[pos_] != u'*' && s_[pos_] != u'/'))
                break;
            const QChar op = s_[pos_++];
            auto right = parseFactor(depth);
            if (!right)
                return nullptr;
            left = binary(op, std::move(left), std::move(right));
        }
        return left;
    }

    static std::unique_ptr<ExprNode> binary(QChar op, std::unique_ptr<ExprNode> l, std::unique_ptr<ExprNode> r) {
        auto n = std::make_unique<ExprNode>();
        n->kind = ExprNode::Binary;
        n->op = op;
        n->args.push_back(std::move(l));
        n->args.push_back(std::move(r));
        return n;
    }

    // name or DataSet."field", after the optional '<'.
    std::unique_ptr<ExprNode> reference(const QString& first) {
        // A '.' directly followed by '"', with no blanks between, makes a field reference. The
        // field name runs to the next quote and may hold any other character; a missing closing
        // quote fails the parse.
        auto n = std::make_unique<ExprNode>();
        if (pos_ + 1 < s_.size() && s_[pos_] == u'.' && s_[pos_ + 1] == u'"') {
            pos_ += 2;
            const qsizetype end = s_.indexOf(u'"', pos_);
            if (end < 0)
                return nullptr;
            n->kind = ExprNode::Field;
            n->name = first;
            n->field = s_.mid(pos_, end - pos_);
            pos_ = end + 1;
            return n;
        }
        // Built-in names match in any case but keep their spelling in name; Eval lowercases them
        // again.
        n->kind = IsBuiltInName(first.toLower()) ? ExprNode::BuiltIn : ExprNode::Variable;
        n->name = first;
        return n;
    }

    std::unique_ptr<ExprNode> parseFactor(int depth) {
        if (depth > kMaxDepth)
            return nullptr;
        skipBlanks();
        if (pos_ >= s_.size())
            return nullptr;
        const QChar c = s_[pos_];
        // A leading '+' is dropped and a '-' wraps the factor, so "--2" is Unary(Unary(2)); each
        // sign counts one level of depth.
        if (c == u'-' || c == u'+') {
            ++pos_;
            auto inner = parseFactor(depth + 1);
            if (!inner)
                return nullptr;
            if (c == u'+')
                return inner;
            auto n = std::make_unique<ExprNode>();
            n->kind = ExprNode::Unary;
            n->op = c;
            n->args.push_back(std::move(inner));
            return n;
        }
        if (c == u'(') {
            ++pos_;
            auto inner = parseSum(depth + 1);
            if (!inner || !take(u')'))
                return nullptr;
            return inner;
        }
        // Quotes inside a string are doubled, so 'it''s' gives it's; an unterminated string fails
        // the parse.
        if (c == u'\'') {
            QString text;
            ++pos_;
            for (;;) {
                if (pos_ >= s_.size())
                    return nullptr;
                if (s_[pos_] == u'\'') {
                    if (pos_ + 1 < s_.size() && s_[pos_ + 1] == u'\'') {
                        text += u'\'';
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    break;
                }
                text += s_[pos_++];
            }
            auto n = std::make_unique<ExprNode>();
            n->value = text;
            return n;
        }
        if (c.isDigit() || c == u'.') {
            const qsizetype start = pos_;
            while (pos_ < s_.size() && (s_[pos_].isDigit() || s_[pos_] == u'.'))
                ++pos_;
            if (pos_ < s_.size() && (s_[pos_] == u'e' || s_[pos_] == u'E')) {
                qsizetype p = pos_ + 1;
                if (p < s_.size() && (s_[p] == u'+' || s_[p] == u'-'))
                    ++p;
                if (p < s_.size() && s_[p].isDigit()) {
                    pos_ = p;
                    while (pos_ < s_.size() && s_[pos_].isDigit())
                        ++pos_;
                }
            }
            bool ok = false;
            const double v = s_.mid(start, pos_ - start).toDouble(&ok);
            if (!ok)
                return nullptr;
            auto n = std::make_unique<ExprNode>();
            n->value = v;
            return n;
        }
        // The angle-bracket form, as in <Items."Price">, needs a closing '>' after the reference.
        if (c == u'<') {
            ++pos_;
            const QString first = name();
            if (first.isEmpty())
                return nullptr;
            auto n = reference(first);
            if (!n || !take(u'>'))
                return nullptr;
            return n;
        }
        const QString first = name();
        if (first.isEmpty())
            return nullptr;
        skipBlanks();
        // A name followed by '(' is a call, and its name is lowercased so function names match in
        // any case. "f()" has no arguments, and "f(1,)" fails.
        if (pos_ < s_.size() && s_[pos_] == u'(') {
            ++pos_;
            auto n = std::make_unique<ExprNode>();
            n->kind = ExprNode::Call;
            n->name = first.toLower();
            if (!take(u')')) {
                for (;;) {
                    auto arg = parseSum(depth + 1);
                    if (!arg)
                        return nullptr;
                    n->args.push_back(std::move(arg));
                    if (take(u')'))
                        break;
                    if (!take(u','))
                        return nullptr;
                }
            }
            return n;
        }
        return reference(first);
    }
};

// Only numeric meta types count; a string holding "5" is not a number here, which decides how '+'
// behaves in Eval.
bool IsNumber(const QVariant& v) {
    const auto t = v.typeId();
    return t == QMetaType::Double || t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Float ||
           t == QMetaType::UInt || t == QMetaType::ULongLong;
}

// The number a value holds; a text is read with a dot or a comma.
double ToNumber(const QVariant& v, bool* ok = nullptr) {
    if (IsNumber(v)) {
        if (ok)
            *ok = true;
        return v.toDouble();
    }
    // A comma is read as a decimal point: "1,5" gives 1.5, but "1,234.5" becomes "1.234.5" and
    // fails, giving 0 with ok false.
    QString t = v.toString().trimmed();
    t.replace(u',', u'.');
    bool good = false;
    const double d = t.toDouble(&good);
    if (ok)
        *ok = good;
    return good ? d : 0.0;
}

QString FormatFloatText(const QString& format, double x) {
    // Decimals: the digits after the point of the format ("0.00", "#,##0.00").
    const qsizetype dot = format.indexOf(u'.');
    int decimals = 0;
    if (dot >= 0)
        for (qsizetype i = dot + 1; i < format.size() && (format[i] == u'0' || format[i] == u'#'); ++i)
            ++decimals;
    // Grouping uses a space whatever separator the format shows. With "#,##0.00" and 1234567.891:
    // 2 decimals give "1234567.89", then spaces go in at 4 and 1, giving "1 234 567.89". The sign
    // stays outside the grouping.
    QString text = QString::number(x, 'f', decimals);
    if (format.contains(u',')) {
        const QString sign = text.startsWith(u'-') ? QStringLiteral("-") : QString();
        QString body = sign.isEmpty() ? text : text.mid(1);
        const qsizetype p = body.indexOf(u'.');
        QString whole = p >= 0 ? body.left(p) : body;
        const QString frac = p >= 0 ? body.mid(p) : QString();
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, u' ');
        text = sign + whole + frac;
    }
    return text;
}

QVariant Eval(const ExprNode& n, const ExprContext& ctx, int depth);

// Every argument is evaluated before the name is checked; an unknown name or a wrong argument
// count returns an invalid value, which shows as empty text.
QVariant CallFunction(const ExprNode& n, const ExprContext& ctx, int depth) {
    std::vector<QVariant> a;
    a.reserve(n.args.size());
    for (const auto& arg : n.args)
        a.push_back(Eval(*arg, ctx, depth + 1));
    const QString& f = n.name;
    auto argc = a.size();
    if (f == u"getsummatotextrub" && argc == 1)
        return SummaToTextRub(ToNumber(a[0]));
    if (f == u"getsummatotextrubkop" && argc == 1)
        return SummaToTextRubKop(ToNumber(a[0]));
    if (f == u"trim" && argc == 1)
        return a[0].toString().trimmed();
    if (f == u"uppercase" && argc == 1)
        return a[0].toString().toUpper();
    if (f == u"lowercase" && argc == 1)
        return a[0].toString().toLower();
    // The cast truncates toward zero: 2.7 gives "2" and -2.7 gives "-2".
    if (f == u"inttostr" && argc == 1)
        return QString::number(qint64(ToNumber(a[0])));
    if (f == u"floattostr" && argc == 1)
        return ExprValueText(ToNumber(a[0]));
    if (f == u"formatfloat" && argc == 2)
        return FormatFloatText(a[0].toString(), ToNumber(a[1]));
    if (f == u"length" && argc == 1)
        return double(a[0].toString().size());
    // Positions are 1-based: copy('abcdef', 2, 3) starts at index 1 and gives "bcd". A start below
    // 1 or a count of zero or less gives an empty text.
    if (f == u"copy" && argc == 3) {
        const QString s = a[0].toString();
        const qsizetype from = qsizetype(ToNumber(a[1])) - 1, count = qsizetype(ToNumber(a[2]));
        if (from < 0 || count <= 0)
            return QString();
        return s.mid(from, count);
    }
    return QVariant();
}

QVariant Eval(const ExprNode& n, const ExprContext& ctx, int depth) {
    // depth grows by one per nested node, so a tree deeper than kMaxDepth yields an invalid value
    // at that level.
    if (depth > kMaxDepth)
        return QVariant();
    switch (n.kind) {
    case ExprNode::Literal: return n.value;
    // A missing callback, or one that returns false, gives an invalid value.
    case ExprNode::Variable: {
        QVariant v;
        if (ctx.variable && ctx.variable(n.name, v))
            return v;
        return QVariant();
    }
    case ExprNode::Field: {
        QVariant v;
        if (ctx.field && ctx.field(n.name, n.field, v))
            return v;
        return QVariant();
    }
    case ExprNode::BuiltIn: {
        const QString lower = n.name.toLower();
        // Date and time come from TheClock and are formatted here; the other built-ins go to the
        // context under their lowercased name.
        if (lower == u"date")
            return TheClock().currentDateTime().date().toString(QStringLiteral("dd.MM.yyyy"));
        if (lower == u"time")
            return TheClock().currentDateTime().time().toString(QStringLiteral("HH:mm:ss"));
        return ctx.builtIn ? ctx.builtIn(lower) : QVariant();
    }
    case ExprNode::Call: return CallFunction(n, ctx, depth);
    case ExprNode::Unary: {
        const QVariant v = Eval(*n.args[0], ctx, depth + 1);
        // Negation goes through ToNumber, so a non-numeric text gives -0, which ExprValueText
        // prints as "0".
        return -ToNumber(v);
    }
    case ExprNode::Binary: {
        const QVariant l = Eval(*n.args[0], ctx, depth + 1);
        const QVariant r = Eval(*n.args[1], ctx, depth + 1);
        // '+' joins text whenever either side is not a number. 'Total: ' + 5 gives "Total: 5", and
        // a missing variable plus 1 gives the text "1", since the invalid side turns into empty
        // text.
        if (n.op == u'+' && (!IsNumber(l) || !IsNumber(r)))
            return ExprValueText(l) + ExprValueText(r);
        const double x = ToNumber(l), y = ToNumber(r);
        switch (n.op.unicode()) {
        case u'+': return x + y;
        case u'-': return x - y;
        case u'*': return x * y;
        // Division by zero returns an invalid value, shown as empty text rather than infinity.
        case u'/': return y == 0 ? QVariant() : QVariant(x / y);
        }
        return QVariant();
    }
    }
    return QVariant();
}

} // namespace

Expression::Expression() = default;
// A parse failure leaves root_ null, so valid() is false and evaluate returns an invalid value.
Expression::Expression(const QString& text) : root_(Parser(text).parse()) {}
Expression::~Expression() = default;
Expression::Expression(Expression&&) noexcept = default;
Expression& Expression::operator=(Expression&&) noexcept = default;

bool Expression::valid() const { return root_ != nullptr; }

QVariant Expression::evaluate(const ExprContext& context) const {
    return root_ ? Eval(*root_, context, 0) : QVariant();
}

// "Sum: [<Total>] rub" gives a literal "Sum: ", an expression piece and a literal " rub". Text is
// gathered in literal and flushed only before an expression or at the end.
MemoTemplate::MemoTemplate(const QString& text) {
    QString literal;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == u'[') {
            // The matching ']' outside quotes.
            qsizetype j = i + 1;
            bool inQuote = false;
            int nested = 0;
            for (; j < text.size(); ++j) {
                const QChar d = text[j];
                // An apostrophe toggles quoting, so brackets inside a string such as '[x]' neither
                // open nor close; unquoted inner brackets nest.
                if (d == u'\'')
                    inQuote = !inQuote;
                else if (!inQuote && d == u'[')
                    ++nested;
                else if (!inQuote && d == u']') {
                    if (nested == 0)
                        break;
                    --nested;
                }
            }
            // An unmatched '[' turns everything from it to the end into literal text.
            if (j >= text.size()) {
                literal += text.mid(i);
                break;
            }
            const QString body = text.mid(i + 1, j - i - 1);
            auto expr = std::make_shared<Expression>(body);
            // A body that does not parse, such as "[]" or "[1 2]", keeps its brackets in the
            // literal text.
            if (expr->valid()) {
                if (!literal.isEmpty())
                    pieces_.push_back({literal, nullptr});
                literal.clear();
                pieces_.push_back({QString(), expr});
                hasExpressions_ = true;
                // The check is a plain substring test on the lowercased body, so totalpages inside
                // a quoted string also sets the flag.
                const QString lower = body.trimmed().toLower();
                if (lower.contains(u"totalpages"))
                    usesTotalPages_ = true;
            } else {
                // Not an expression: the brackets stay as text.
                literal += text.mid(i, j - i + 1);
            }
            i = j + 1;
            continue;
        }
        literal += c;
        ++i;
    }
    if (!literal.isEmpty())
        pieces_.push_back({literal, nullptr});
}

namespace {

// Whether a text can change the direction of what stands around it: a
// right-to-left letter or a direction control.
bool TurnsDirection(const QString& text) {
    // Checks the Unicode bidirectional class of every character; left-to-right letters, digits and
    // neutrals do not count.
    for (const QChar c : text) {
        switch (c.direction()) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirPDF:
        case QChar::DirRLI:
        case QChar::DirLRI:
        case QChar::DirFSI:
        case QChar::DirPDI: return true;
        default: break;
        }
    }
    return false;
}

} // namespace

QString IsolateDirection(const QString& text) {
    // Text with no such character is returned unchanged, so plain left-to-right names are not
    // wrapped.
    if (!TurnsDirection(text))
        return text;
    // An isolate of its own, which also ends every override the text opens;
    // a closing mark inside it could end the isolate early, so it goes.
    QString inner = text;
    inner.remove(QChar(0x2069));
    return QChar(0x2068) + inner + QChar(0x2069);
}

QString MemoTemplate::evaluate(const ExprContext& context) const {
    // A template of one literal piece returns it directly; an empty template has no pieces and
    // yields an empty text.
    if (pieces_.size() == 1 && !pieces_[0].expression)
        return pieces_[0].literal;
    QString out;
    for (const Piece& p : pieces_) {
        if (p.expression) {
            // A name from the data (a dish, a worker, the establishment) is
            // shown with its direction isolated: a right-to-left override in
            // it cannot move the figures next to it.
            const QVariant value = p.expression->evaluate(context);
            const QString text = ExprValueText(value);
            // Only string values are isolated; numbers and other types are written as
            // ExprValueText gives them.
            out += value.typeId() == QMetaType::QString ? IsolateDirection(text) : text;
        } else {
            out += p.literal;
        }
    }
    return out;
}

QString ExprValueText(const QVariant& value) {
    // Invalid, null, NaN and infinite values all give empty text.
    if (!value.isValid() || value.isNull())
        return QString();
    if (IsNumber(value)) {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return QString();
        // Whole numbers below 1e15 print without a fraction, so 3.0 gives "3". Other numbers get
        // 15 significant digits, so 0.1+0.2 prints "0.3" and 1e15 prints "1e+15".
        if (d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    return value.toString();
}

// Wraps text as a string literal that the parser reads back unchanged: it's becomes 'it''s'.
QString QuoteExprString(const QString& text) {
    QString s = text;
    s.replace(QLatin1String("'"), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}
