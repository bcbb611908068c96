#pragma once
// What the report builders share: the period test, the texts of dates and
// amounts in report rows, the row comparers and the cursors of the
// master-detail reports.
#include "core/model/records.h"

#include <QLocale>
#include <QString>

#include <functional>
#include <memory>

class ReportDataSet;
struct ReportRowFields;

// A new, empty report row.
inline std::unique_ptr<AListOtch> NewRow() { return std::make_unique<AListOtch>(); }

// PeriodStart <= t <= PeriodEnd.
bool InReportPeriod(TDateTime t);
// A check (not a cash operation) in the period.
bool IsCheckInPeriod(const AListKas& k);

// The date as "dd.mm.yyyy" (a fixed form, never the locale's slashes).
QString DateToStr(TDateTime t);
// The weekday of the date in the default locale, short ("ddd") and full ("dddd").
// The locale of the UI language, for the weekday names of the reports.
QLocale ReportLocale();
QString ShortDayName(TDateTime t);
QString LongDayName(TDateTime t);
// A row's money text (RoundMoneyDotText) and quantity text with a dot.
QString MoneyText(double x);
QString QtyDot(double x);
// A money text, empty below a cent.
QString IfCents(double x);

// The readers of a report row that the field tables of several data sets
// use: the first text, the quantity with a dot or as a whole number, the
// sum, and the profit (Obsluz, empty below a cent).
QString FirstText(const AListOtch& r);
QString KolQtyText(const AListOtch& r);
QString KolWholeText(const AListOtch& r);
QString CenaMoneyText(const AListOtch& r);
QString ProfitText(const AListOtch& r);

// The table of the workers' rows (ListOtch2 over frxUserDataSet_Rabotn),
// which the day-close report and the time sheet share: "np", "p1" to "p12",
// the name, the checks, the guests and the sum.
const ReportRowFields& WorkerRowFields();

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
    // Binds the callbacks of both data sets; each answers its fields by its
    // table (the tables must outlive the binding).
    void bind(ReportDataSet& master, ReportDataSet& detail, OwnedList<AListOtch>& masters,
              OwnedList<AListOtch>& details, std::function<qint64(const AListOtch&)> masterKey,
              std::function<qint64(const AListOtch&)> detailKey, const ReportRowFields& masterFields,
              const ReportRowFields& detailFields);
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
