/*
 * Screen-free rules of the discount-card page, working directly on the model's holder list
 * ListKlSkid and step list ListNarSkid. A holder entry is checked in a fixed order (name, then
 * code, then a code held by someone else), and the first refusal is returned with its UI line. A
 * step is added or changed and then the list is re-sorted by threshold, so its new row is found
 * afterwards by pointer. The search and column-sort memory lives in one static CardPageState,
 * which ResetCardPageState replaces with defaults.
 */
#include "admin/cards/card_rules.h"

#include "core/base/program_state.h"
#include "core/base/paths.h"
#include "core/db/db_common.h"
#include "core/model/model.h"
#include "core/settings/settings.h"
#include "core/text/card_codes.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

CardPageState& TheCardPageState() {
    static CardPageState state;
    return state;
}
KAVIO_PROGRAM_STATE_BY(state, ResetCardPageState);

void ResetCardPageState() { TheCardPageState() = CardPageState{}; }

QString CardCodeInUseMessage(const QString& holderName) {
    // UI line 456: "Данный код уже используется…"
    return UiLine(UiLineId::CodeUsedForClient) + QStringLiteral(" ") + holderName + QStringLiteral(".");
}

CardHolderCheck CheckCardHolderEntry(const QString& typedName, const QString& typedCode, int skip) {
    CardHolderCheck r;
    r.name = SanitizeSqlText(typedName);
    // Names of two characters or fewer after sanitizing are refused before the code is looked at.
    if (r.name.size() <= 2) {
        r.uiLine = 451;
        r.message = UiLine(451); // "ФИО клиента отсутствует или…"
        return r;
    }
    r.code = DigitsOnly(typedCode);
    // Only the digits count: "12-34" becomes "1234", four digits, and is refused; five digits
    // pass.
    if (r.code.size() <= 4) {
        r.uiLine = 455;
        r.message = UiLine(UiLineId::CardCodeTooShort);
        return r;
    }
    const auto& holders = TheModel().ListKlSkid;
    for (int i = 0; i < int(holders.size()); ++i) {
        // The holder being saved is left out, so keeping its own code is not a clash; with skip -1
        // every holder is compared.
        if (i == skip)
            continue;
        if (holders[size_t(i)]->Kod == r.code) {
            r.uiLine = 456;
            r.message = CardCodeInUseMessage(holders[size_t(i)]->FIO);
            return r;
        }
    }
    return r;
}

namespace {

void SortSteps() {
    auto& steps = TheModel().ListNarSkid;
    std::stable_sort(steps.begin(), steps.end(), [](const auto& a, const auto& b) { return a->SUMMA < b->SUMMA; });
}

int RowOf(const NarSkidStep* step) {
    const auto& steps = TheModel().ListNarSkid;
    for (int i = 0; i < int(steps.size()); ++i)
        if (steps[size_t(i)].get() == step)
            return i;
    return -1;
}

// Exact equality works because every stored threshold is a truncated whole number.
bool ThresholdTaken(double sum, const NarSkidStep* except) {
    for (const auto& s : TheModel().ListNarSkid)
        if (s.get() != except && s->SUMMA == sum)
            return true;
    return false;
}

} // namespace

int AddCardStep(double sum, int percent) {
    // Cents are dropped before the clash check: 1999.99 becomes 1999 and clashes with an existing
    // 1999 step.
    const double threshold = std::trunc(sum);
    if (ThresholdTaken(threshold, nullptr))
        return -1;
    auto step = std::make_unique<NarSkidStep>();
    step->ID = 0;
    step->SUMMA = threshold;
    // The percent is clamped before the narrowing cast: 150 stores 100, -5 stores 0.
    step->SKIDKA = quint8(std::clamp(percent, 0, 100));
    step->Izm = true;
    NarSkidStep* added = step.get();
    TheModel().ListNarSkid.push_back(std::move(step));
    SortSteps();
    // The sort may move the new step, so its row is searched by pointer rather than taken as the
    // last index.
    return RowOf(added);
}

int SaveCardStep(int index, double sum, int percent) {
    auto& steps = TheModel().ListNarSkid;
    if (index < 0 || index >= int(steps.size()))
        return -1;
    NarSkidStep* step = steps[size_t(index)].get();
    const double threshold = std::trunc(sum);
    // The step itself is excluded, so saving it with an unchanged threshold is allowed.
    if (ThresholdTaken(threshold, step))
        return -1;
    step->SUMMA = threshold;
    step->SKIDKA = quint8(std::clamp(percent, 0, 100));
    step->Izm = true;
    // The payment takes the last step the sum passes: the list stays in
    // threshold order.
    SortSteps();
    return RowOf(step);
}

void ResetCardSums(TDateTime now) {
    for (auto& h : TheModel().ListKlSkid) {
        h->Skidka = 0;
        h->Summa = 0;
        h->Izm = true;
    }
    TheSettings().SbosNarDat = now;
}

bool CardHolderMatches(const AListKlSkid& h, const QString& text) {
    for (const QString* field : {&h.FIO, &h.Adres, &h.Tel, &h.Email, &h.Kod})
        if (field->contains(text, Qt::CaseInsensitive))
            return true;
    return false;
}

int SearchCardHolder(const QString& text, int from) {
    const auto& holders = TheModel().ListKlSkid;
    for (int i = std::max(0, from); i < int(holders.size()); ++i)
        if (CardHolderMatches(*holders[size_t(i)], text))
            return i;
    return -1;
}

bool SortCardHolders(int column) {
    auto& holders = TheModel().ListKlSkid;
    if (holders.empty() || column < 1 || column > 12)
        return false;
    CardPageState& st = TheCardPageState();
    // Clicking columns 2, 2, 5 sorts ascending, then descending, then ascending again.
    st.SortDescending = column == st.SortColumn ? !st.SortDescending : false;
    st.SortColumn = column;
    auto value = [column](const AListKlSkid& h) -> double {
        switch (column) {
        case 1: return h.DatS;
        case 4: return h.DR;
        case 9: return h.Skidka;
        case 10: return h.Avans;
        case 11: return h.Summa;
        case 12: return h.UtogSm;
        default: return 0;
        }
    };
    auto text = [column](const AListKlSkid& h) -> QString {
        switch (column) {
        case 2: return h.FIO.toUpper();
        case 3: return h.Foto.toUpper();
        case 5: return h.Adres.toUpper();
        case 6: return h.Tel.toUpper();
        case 7: return h.Email.toUpper();
        case 8: return h.Kod.toUpper();
        default: return {};
        }
    };
    // Columns 1, 4 and 9 to 12 compare numbers; the others compare upper-cased text with
    // QString::compare, which orders by code units.
    const bool byValue = column == 1 || column == 4 || column >= 9;
    const bool down = st.SortDescending;
    std::stable_sort(holders.begin(), holders.end(), [&](const auto& a, const auto& b) {
        if (byValue)
            return down ? value(*a) > value(*b) : value(*a) < value(*b);
        const int c = text(*a).compare(text(*b));
        return down ? c > 0 : c < 0;
    });
    return true;
}

// The month is clamped but the day is not: (3, 1) gives 31 + 28 + 1 = 60, and (13, 1) counts as
// December, giving 335.
int DayOfYear(int month, int day) {
    static const int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int n = 0;
    for (int m = 1; m < std::clamp(month, 1, 12); ++m)
        n += kLengths[m - 1];
    return n + day;
}

// floor rounds toward earlier days, so -0.5 gives -1, not 0.
qint32 WholeDay(TDateTime t) { return qint32(std::floor(t)); }

void DeleteCardHolderPhoto(const AListKlSkid& removed) {
    const QString bare = BareFileName(removed.Foto);
    // Bare names of four characters or fewer are never deleted.
    if (bare.size() <= 4)
        return;
    for (const auto& h : TheModel().ListKlSkid)
        if (h.get() != &removed && BareFileName(h->Foto).compare(bare, Qt::CaseInsensitive) == 0)
            return;
    // A photo shared with any ListOB entry is kept as well.
    for (const auto& ob : TheModel().ListOB)
        if (BareFileName(ob->Foto).compare(bare, Qt::CaseInsensitive) == 0)
            return;
    const QString path = StoredNameToPath(ThePaths().FotoDir, bare);
    // The file is removed only when the stored name resolves to an existing regular file.
    if (!path.isEmpty() && QFileInfo(path).isFile())
        QFile::remove(path);
}

bool IsSingleMailAddress(const QString& address) {
    const QString a = address.trimmed();
    if (a.isEmpty())
        return false;
    // A single blank, comma, semicolon or control character anywhere refuses the whole address.
    for (const QChar c : a)
        if (c.category() == QChar::Other_Control || c == u',' || c == u';' || c.isSpace())
            return false;
    const int at = a.indexOf(u'@');
    // Exactly one '@', neither first nor last: "a@b" passes, while "@b", "a@" and "a@b@c" fail.
    return at > 0 && at == a.lastIndexOf(u'@') && at < a.size() - 1;
}
