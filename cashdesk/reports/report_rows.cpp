/*
 * Helpers shared by the report builders. The period tests read the period currently held in
 * DialogExchange, and the formatters turn dates and the amounts of AListOtch rows into report
 * texts. The comparers order rows for stable sorts, and MasterDetailCursor drives two
 * ReportDataSet objects as a linked pair. The cursor keeps pointers to the caller's lists and
 * references to the data sets and field tables given to bind, so all of them must outlive the
 * binding. reset must run before each report pass, because the detail position carries over from
 * one master row to the next.
 */
#include "cashdesk/reports/report_rows.h"

#include "cashdesk/printing/report_fields.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/settings/money.h"
#include "core/settings/settings.h"
#include "core/text/numbers.h"
#include "platform/report/report_dataset.h"
#include "shell/lang/lang.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>

// Both ends are inclusive and are read at every call, so the result follows the last period
// chosen.
bool InReportPeriod(TDateTime t) { return TheDialogExchange().PeriodStart <= t && t <= TheDialogExchange().PeriodEnd; }

// A record whose NChek is 0 or below never counts as a check, even inside the period.
bool IsCheckInPeriod(const AListKas& k) { return k.NChek > 0 && InReportPeriod(k.Dat); }

QString DateToStr(TDateTime t) { return FromDateTime(t).date().toString(QStringLiteral("dd.MM.yyyy")); }

QLocale ReportLocale() {
    // A language file is read like Russian, as the program's own texts are.
    const int index = TheSettings().LangIndex;
    // An index at or beyond the built-in count falls back to built-in index 0.
    return QLocale(BuiltInLangCode(index < kLangBuiltInCount ? index : 0));
}

QString ShortDayName(TDateTime t) {
    return ReportLocale().dayName(FromDateTime(t).date().dayOfWeek(), QLocale::ShortFormat);
}

QString LongDayName(TDateTime t) {
    return ReportLocale().dayName(FromDateTime(t).date().dayOfWeek(), QLocale::LongFormat);
}

QString MoneyText(double x) { return RoundMoneyDotText(x); }
QString QtyDot(double x) { return QtyDotText(x); }

// Amounts below 0.01, including negative ones, give an empty text, so zero cells stay blank.
QString IfCents(double x) { return x >= 0.01 ? MoneyText(x) : QString(); }

QString FirstText(const AListOtch& r) { return r.PokV[0]; }
QString KolQtyText(const AListOtch& r) { return QtyDot(r.Kol); }
// The quantity is cut toward zero, so 2.7 shows as 2.
QString KolWholeText(const AListOtch& r) { return QString::number(qint64(r.Kol)); }
QString CenaMoneyText(const AListOtch& r) { return MoneyText(r.Cena); }
QString ProfitText(const AListOtch& r) { return r.Obsluz >= 0.01 ? Round2DotText(r.Obsluz) : QString(); }

namespace {
// Maps each field name to its reader. The klient cell stays empty unless Otvets is positive.
constexpr ReportField<AListOtch> kWorkerFields[] = {
    {"naim", FirstText},
    {"kol", KolWholeText},
    {"klient", [](const AListOtch& r) { return r.Otvets > 0 ? QString::number(r.Otvets) : QString(); }},
    {"cena", CenaMoneyText},
};
constexpr ReportRowFields kWorkerRows{true, 12, kWorkerFields};
} // namespace

const ReportRowFields& WorkerRowFields() { return kWorkerRows; }

// Callers test only the sign or equality of the result.
int CompareInts(qint64 a, qint64 b) { return a == b ? 0 : (a > b ? 3 : -5); }
int CompareDoubles(double a, double b) { return a == b ? 0 : (a > b ? 3 : -5); }

// The text keys are compared after upper-casing both sides. descending negates the result, so a 3
// becomes -3 and that row sorts first.
int CompareReportRows(const AListOtch& a, const AListOtch& b, int sortKey, bool descending) {
    int r = 0;
    switch (sortKey) {
    case 1: r = a.PokV[0].toUpper().compare(b.PokV[0].toUpper()); break;
    case 2: r = a.PokV[1].toUpper().compare(b.PokV[1].toUpper()); break;
    case 8: r = CompareDoubles(a.Obsluz, b.Obsluz); break;
    case 16: r = CompareDoubles(a.Cena, b.Cena); break;
    case 17: r = CompareDoubles(a.Kol, b.Kol); break;
    default: r = CompareInts(a.ID, b.ID); break;
    }
    return descending ? -r : r;
}

// The sort is stable, so rows that compare equal keep their previous order and an earlier sort
// acts as the tie-breaker.
void SortReportRows(OwnedList<AListOtch>& rows, int sortKey, bool descending) {
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const auto& a, const auto& b) { return CompareReportRows(*a, *b, sortKey, descending) < 0; });
}

void SortByRoleAndStation(OwnedList<AListOtch>& rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        // Role and station are packed into one number, role times 1000000 plus station; role 1
        // with station 5 gives 1000005. This orders by role first as long as stations stay below
        // 1000000.
        const int r = CompareInts(qint64(a->Otvets) * 1000000 + a->OtvKuh, qint64(b->Otvets) * 1000000 + b->OtvKuh);
        if (r != 0)
            return r < 0;
        return a->Kol > b->Kol;
    });
}

// Both the first and the next master record refresh the key from RecNo, and the master gets no end
// check. The lambdas capture this and the data sets by reference, so neither the cursor nor the
// data sets may move after binding.
void MasterDetailCursor::bind(ReportDataSet& master, ReportDataSet& detail, OwnedList<AListOtch>& masters,
                              OwnedList<AListOtch>& details, std::function<qint64(const AListOtch&)> masterKey,
                              std::function<qint64(const AListOtch&)> detailKey, const ReportRowFields& masterFields,
                              const ReportRowFields& detailFields) {
    masters_ = &masters;
    details_ = &details;
    masterKey_ = std::move(masterKey);
    detailKey_ = std::move(detailKey);
    master.OnFirst = [this, &master] { takeKey(master.RecNo); };
    master.OnNext = [this, &master] { takeKey(master.RecNo); };
    master.OnCheckEOF = {};
    master.OnGetValue = [this, &master, &masterFields](const QString& field) -> QVariant {
        const AListOtch* row = ReportRowAt(*masters_, master.RecNo);
        return row ? ReadReportRowField(masterFields, *row, field) : QString();
    };
    detail.OnFirst = {};
    // The detail index only moves forward. Past the last row it wraps to 0 and sets passedEnd_,
    // which keeps every later detail band empty until reset.
    detail.OnNext = [this] {
        ++detail_;
        if (detail_ >= int(details_->size())) {
            detail_ = 0;
            passedEnd_ = true;
        }
    };
    detail.OnCheckEOF = [this] { return detailEnd(); };
    detail.OnGetValue = [this, &detailFields](const QString& field) -> QVariant {
        const AListOtch* row = ReportRowAt(*details_, detail_);
        return row ? ReadReportRowField(detailFields, *row, field) : QString();
    };
}

// A master row number out of range leaves the previous key in place.
void MasterDetailCursor::takeKey(int masterRow) {
    if (masterRow >= 0 && masterRow < int(masters_->size()))
        key_ = masterKey_(*(*masters_)[masterRow]);
}

// With no lists bound yet, only the counters are cleared.
void MasterDetailCursor::reset() {
    detail_ = 0;
    passedEnd_ = false;
    if (masters_)
        takeKey(0);
}

// Because detail rows are consumed in order, the detail list must be grouped in the same key order
// as the masters. Otherwise a band ends at the first row with a different key.
bool MasterDetailCursor::detailEnd() const {
    if (passedEnd_ || !details_ || detail_ >= int(details_->size()))
        return true;
    return detailKey_(*(*details_)[detail_]) != key_;
}
