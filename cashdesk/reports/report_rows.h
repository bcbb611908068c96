#pragma once
// What the report builders share: the period test, the texts of dates and
// amounts in report rows, the row comparers and the cursors of the
// master-detail reports.
#include "core/model/records.h"

#include <QString>

#include <functional>
#include <optional>

class ReportDataSet;

// PeriodStart <= t <= PeriodEnd.
bool InReportPeriod(TDateTime t);
// A check (not a cash operation) in the period.
bool IsCheckInPeriod(const AListKas& k);

// The date as "dd.mm.yyyy" (a fixed form, never the locale's slashes).
QString DateToStr(TDateTime t);
// The weekday of the date in the default locale, short ("ddd") and full ("dddd").
QString ShortDayName(TDateTime t);
QString LongDayName(TDateTime t);
// A row's money text (RoundMoneyDotText) and quantity text with a dot.
QString MoneyText(double x);
QString QtyDot(double x);
// The fields every row data set has: "np" the row's number (its ID) and "p1"
// to "p12" its texts (`lowerField` in lower case); nullopt for other names.
std::optional<QString> NumberedRowField(const AListOtch& r, const QString& lowerField);

// 0 equal, 3 when a is greater, -5 when a is smaller.
int CompareInts(qint64 a, qint64 b);
int CompareDoubles(double a, double b);
// The general comparer by OtchSortKey: 1 first texts, 2 second texts (upper
// case), 8 Obsluz, 16 Cena, 17 Kol, anything else ID; reversed when descending.
int CompareReportRows(const AListOtch& a, const AListOtch& b, int sortKey, bool descending);
// Sorts by the general comparer (stable).
void SortReportRows(OwnedList<AListOtch>& rows, int sortKey, bool descending);
// Role x 1000000 + station ascending, ties by quantity descending.
void SortByRoleAndStation(OwnedList<AListOtch>& rows);

// The two cursors of a master-detail report: the master walks its rows by the
// data set's record number; the detail cursor runs on across master rows and
// a detail band ends where the detail row's key differs from the master row's
// key, or at the end of the list. A master row without detail rows shows none
// (the key is the master's own, never the next master's).
class MasterDetailCursor {
public:
    // Binds the callbacks of both data sets.
    void bind(ReportDataSet& master, ReportDataSet& detail, OwnedList<AListOtch>& masters,
              OwnedList<AListOtch>& details, std::function<qint64(const AListOtch&)> masterKey,
              std::function<qint64(const AListOtch&)> detailKey,
              std::function<QString(const AListOtch&, const QString&)> masterValue,
              std::function<QString(const AListOtch&, const QString&)> detailValue);
    // Both cursors to 0, the key that of the first master row.
    void reset();

private:
    bool detailEnd() const;
    void takeKey(int masterRow);
    OwnedList<AListOtch>* masters_ = nullptr;
    OwnedList<AListOtch>* details_ = nullptr;
    std::function<qint64(const AListOtch&)> masterKey_;
    std::function<qint64(const AListOtch&)> detailKey_;
    int detail_ = 0;
    bool passedEnd_ = false;
    qint64 key_ = 0;
};
