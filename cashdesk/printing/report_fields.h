#pragma once
// The field tables of the report data sets: for each data set, the field
// names its templates ask for and how each is read from a row. The
// templates write the names in any case; the tables hold them in lower
// case. The reports that show the same rows share one table, and one
// binding serves every counted data set over a list of rows.
#include "core/model/records.h"
#include "platform/report/report_dataset.h"

#include <QString>

#include <span>

template <class Row>
struct ReportField {
    const char* name; // lower case
    QString (*read)(const Row&);
};

template <class Row>
using ReportFields = std::span<const ReportField<Row>>;

// The text of `field` (any case) of `row` by the table; empty for a name the
// table does not hold.
template <class Row>
QString ReadReportField(ReportFields<Row> table, const Row& row, const QString& field) {
    for (const ReportField<Row>& f : table)
        if (field.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0)
            return f.read(row);
    return {};
}

// The table of a data set over report rows (AListOtch): besides its own
// fields, "np" the row's number (its ID) when `number` is set, and "p1" to
// "pN" its texts for N = `texts` (at most 12).
struct ReportRowFields {
    bool number = false;
    int texts = 0;
    ReportFields<AListOtch> fields;
};

// The text of `field` (any case) of `row` by the table; empty for a name the
// table does not hold.
QString ReadReportRowField(const ReportRowFields& table, const AListOtch& row, const QString& field);

// The row of `rows` at index `at`, or nullptr past either end.
template <class Row>
const Row* ReportRowAt(const OwnedList<Row>& rows, int at) {
    return at >= 0 && at < int(rows.size()) ? rows[size_t(at)].get() : nullptr;
}

// A counted data set over `rows`: each field of the row at RecNo by the table
// (empty past either end of the list). The list and the table must outlive
// the binding.
void BindReportRows(ReportDataSet& ds, const OwnedList<AListOtch>& rows, const ReportRowFields& table);

template <class Row>
void BindReportRows(ReportDataSet& ds, const OwnedList<Row>& rows, ReportFields<Row> table) {
    ds.OnGetValue = [&ds, &rows, table](const QString& field) -> QVariant {
        const Row* row = ReportRowAt(rows, ds.RecNo);
        return row ? ReadReportField(table, *row, field) : QString();
    };
}
