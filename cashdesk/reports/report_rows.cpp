#include "cashdesk/reports/report_rows.h"

#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/settings/money.h"
#include "core/text/numbers.h"
#include "platform/report/report_dataset.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>

bool InReportPeriod(TDateTime t) { return D().PeriodStart <= t && t <= D().PeriodEnd; }

bool IsCheckInPeriod(const AListKas& k) { return k.NChek > 0 && InReportPeriod(k.Dat); }

QString DateToStr(TDateTime t) { return FromDateTime(t).date().toString(QStringLiteral("dd.MM.yyyy")); }

QString ShortDayName(TDateTime t) {
    return QLocale().dayName(FromDateTime(t).date().dayOfWeek(), QLocale::ShortFormat);
}

QString LongDayName(TDateTime t) { return QLocale().dayName(FromDateTime(t).date().dayOfWeek(), QLocale::LongFormat); }

QString MoneyText(double x) { return RoundMoneyDotText(x); }
QString QtyDot(double x) { return QtyDotText(x); }

std::optional<QString> NumberedRowField(const AListOtch& r, const QString& n) {
    if (n == QLatin1String("np"))
        return QString::number(r.ID);
    if (n.size() >= 2 && n[0] == u'p') {
        bool ok = false;
        const int i = n.mid(1).toInt(&ok);
        if (ok && i >= 1 && i <= 12)
            return r.PokV[size_t(i - 1)];
    }
    return std::nullopt;
}

int CompareInts(qint64 a, qint64 b) { return a == b ? 0 : (a > b ? 3 : -5); }
int CompareDoubles(double a, double b) { return a == b ? 0 : (a > b ? 3 : -5); }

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

void SortReportRows(OwnedList<AListOtch>& rows, int sortKey, bool descending) {
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const auto& a, const auto& b) { return CompareReportRows(*a, *b, sortKey, descending) < 0; });
}

void SortByRoleAndStation(OwnedList<AListOtch>& rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        const int r = CompareInts(qint64(a->Otvets) * 1000000 + a->OtvKuh, qint64(b->Otvets) * 1000000 + b->OtvKuh);
        if (r != 0)
            return r < 0;
        return a->Kol > b->Kol;
    });
}

void MasterDetailCursor::bind(ReportDataSet& master, ReportDataSet& detail, OwnedList<AListOtch>& masters,
                              OwnedList<AListOtch>& details, std::function<qint64(const AListOtch&)> masterKey,
                              std::function<qint64(const AListOtch&)> detailKey,
                              std::function<QString(const AListOtch&, const QString&)> masterValue,
                              std::function<QString(const AListOtch&, const QString&)> detailValue) {
    masters_ = &masters;
    details_ = &details;
    masterKey_ = std::move(masterKey);
    detailKey_ = std::move(detailKey);
    master.OnFirst = [this, &master] { takeKey(master.RecNo); };
    master.OnNext = [this, &master] { takeKey(master.RecNo); };
    master.OnCheckEOF = {};
    master.OnGetValue = [this, &master, masterValue](const QString& field) -> QVariant {
        if (master.RecNo < 0 || master.RecNo >= int(masters_->size()))
            return QString();
        return masterValue(*(*masters_)[master.RecNo], field);
    };
    detail.OnFirst = {};
    detail.OnNext = [this] {
        ++detail_;
        if (detail_ >= int(details_->size())) {
            detail_ = 0;
            passedEnd_ = true;
        }
    };
    detail.OnCheckEOF = [this] { return detailEnd(); };
    detail.OnGetValue = [this, detailValue](const QString& field) -> QVariant {
        if (detail_ < 0 || detail_ >= int(details_->size()))
            return QString();
        return detailValue(*(*details_)[detail_], field);
    };
}

void MasterDetailCursor::takeKey(int masterRow) {
    if (masterRow >= 0 && masterRow < int(masters_->size()))
        key_ = masterKey_(*(*masters_)[masterRow]);
}

void MasterDetailCursor::reset() {
    detail_ = 0;
    passedEnd_ = false;
    if (masters_)
        takeKey(0);
}

bool MasterDetailCursor::detailEnd() const {
    if (passedEnd_ || !details_ || detail_ >= int(details_->size()))
        return true;
    return detailKey_(*(*details_)[detail_]) != key_;
}
