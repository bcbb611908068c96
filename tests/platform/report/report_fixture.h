#pragma once
// Small helpers of the report engine tests: a report from an XML text, a
// counted data set over a list of rows, and the texts of prepared pages.
#include "platform/report/report.h"
#include "platform/report/report_template.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <map>
#include <vector>

using Rows = std::vector<std::map<QString, QString>>;

// A counted data set over rows of field -> value (field names without case).
struct RowsDataSet {
    Rows rows;
    ReportDataSet ds;
    explicit RowsDataSet(const QString& name, Rows r = {}) : rows(std::move(r)), ds(name) {
        ds.OnGetValue = [this](const QString& field) -> QVariant {
            if (ds.RecNo < 0 || ds.RecNo >= int(rows.size()))
                return {};
            for (const auto& [k, v] : rows[size_t(ds.RecNo)])
                if (k.compare(field, Qt::CaseInsensitive) == 0)
                    return v;
            return {};
        };
        ds.RangeEndCount = int(rows.size());
    }
};

inline QString Wrap(const QString& pageAttrs, const QString& bands) {
    return QStringLiteral("<kavio-report version=\"1\"><page name=\"Page1\" %1>%2</page></kavio-report>")
        .arg(pageAttrs, bands);
}

inline void LoadXml(Report& report, const QString& xml) {
    QString error;
    ASSERT_TRUE(ReadReportTemplate(xml.toUtf8(), report.layout(), error)) << error.toStdString();
}

// Every text item of the prepared report, in page and item order.
inline QStringList Texts(const PreparedReport& r) {
    QStringList out;
    for (const auto& p : r.pages)
        for (const auto& i : p.items)
            if (i.kind == ItemKind::Text)
                out << i.text;
    return out;
}

// The first text item of an object name, or nullptr.
inline const PreparedItem* Item(const PreparedReport& r, const QString& name, int page = -1) {
    for (size_t p = 0; p < r.pages.size(); ++p)
        if (page < 0 || int(p) == page)
            for (const auto& i : r.pages[p].items)
                if (i.objectName == name)
                    return &i;
    return nullptr;
}
