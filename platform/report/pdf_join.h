#pragma once
// PDF documents joined into one by qpdf: the first one's catalog,
// information and metadata stay, the pages of the others follow its own, and
// every stream (pages, embedded fonts, pictures) is kept as it was written.
#include <QByteArray>

#include <vector>

// Throws ReportError when a document cannot be read or the result written.
QByteArray JoinPdfDocuments(const std::vector<QByteArray>& documents);
