#pragma once
// Reading and writing the XML template format (FORMAT.md). Reading is data
// only: no entity, no external file, no code. A text that is not in the
// format, is damaged or is too big is refused with a message for the user.
#include "platform/report/report_model.h"

#include <QByteArray>
#include <QString>

// Size limits of a template.
inline constexpr qint64 kTemplateMaxBytes = 8 * 1024 * 1024;
inline constexpr int kTemplateMaxElements = 50000;
inline constexpr qint64 kTemplateMaxImageBytes = 4 * 1024 * 1024;

// Reads a template; false with `error` set when it is refused (the layout is
// then left as it was).
bool ReadReportTemplate(const QByteArray& data, ReportLayout& layout, QString& error);
// Reads a template file (refused before reading when it is over the size limit).
bool ReadReportTemplateFile(const QString& path, ReportLayout& layout, QString& error);
QByteArray WriteReportTemplate(const ReportLayout& layout);
