/*
 * Reads named fields of AListOtch rows for report data sets. np gives the row's ID when the table
 * is numbered. pN gives the N-th PokV text. Any other name goes to the table's field list.
 * BindReportRows installs a handler that applies this to the row at the data set's RecNo.
 */
#include "cashdesk/printing/report_fields.h"

QString ReadReportRowField(const ReportRowFields& table, const AListOtch& row, const QString& field) {
    if (table.number && field.compare(QLatin1String("np"), Qt::CaseInsensitive) == 0)
        return QString::number(row.ID);
    // With texts 12 and five PokV entries, "P3" returns PokV[2]. "p6", "p13" and "px" fall through
    // to the field list.
    if (table.texts > 0 && field.size() >= 2 && (field[0] == u'p' || field[0] == u'P')) {
        bool ok = false;
        const int i = field.mid(1).toInt(&ok);
        if (ok && i >= 1 && i <= table.texts && i <= int(row.PokV.size()))
            return row.PokV[size_t(i - 1)];
    }
    return ReadReportField(table.fields, row, field);
}

void BindReportRows(ReportDataSet& ds, const OwnedList<AListOtch>& rows, const ReportRowFields& table) {
    // The data set, the rows and the table are held by reference, so all three must outlive the
    // handler.
    ds.OnGetValue = [&ds, &rows, &table](const QString& field) -> QVariant {
        const AListOtch* row = ReportRowAt(rows, ds.RecNo);
        return row ? ReadReportRowField(table, *row, field) : QString();
    };
}
