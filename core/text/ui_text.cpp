#include "core/text/ui_text.h"

#include "core/base/program_state.h"

namespace {
UiLineProvider& Provider() {
    static UiLineProvider provider;
    return provider;
}
// Back to the built-in lines, after the shell's language reset.
void ResetUiLineProvider() { Provider() = {}; }
KAVIO_PROGRAM_RESET(ResetUiLineProvider, kResetRankShell + 40);
KAVIO_PROGRAM_STATE_BY(provider, ResetUiLineProvider);

const char16_t* const kMonths[12] = {u"января", u"февраля", u"марта",    u"апреля",  u"мая",    u"июня",
                                     u"июля",   u"августа", u"сентября", u"октября", u"ноября", u"декабря"};
} // namespace

void SetUiLineProvider(UiLineProvider provider) { Provider() = std::move(provider); }

bool HasUiLineProvider() { return bool(Provider()); }

QString UiLineFallback(int n) {
    if (n >= 22 && n <= 33)
        return QString::fromUtf16(kMonths[n - 22]);
    switch (n) {
    case 41: return QStringLiteral(u"Кухня");
    case 42: return QStringLiteral(u"Бармен");
    case 43: return QStringLiteral(u"Официант");
    case 88: return QStringLiteral(u"Новое блюдо");
    case 276: return QStringLiteral(u"года");
    case 843: return QStringLiteral(u"Кассир");
    default: return {};
    }
}

QString UiLine(int n) {
    const UiLineProvider& p = Provider();
    // An installed provider answers every line, even with an empty text.
    return p ? p(n) : UiLineFallback(n);
}

QString MonthName(int month) {
    if (month < 1 || month > 12)
        return {};
    return UiLine(21 + month);
}
