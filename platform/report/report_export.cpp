/*
 * Writes a prepared report to disk in one of eight formats, chosen by file dialog filter or by
 * suffix. PDF and the image formats paint whole pages, and HTML places every item absolutely in
 * millimetres. CSV, plain text, XLSX and RTF flatten the text items into lines of cells through
 * ExportLines. Every writer except XLSX builds the whole file in memory and hands it to WriteAll.
 * XLSX writes a side file and renames it. Failures surface as ReportError naming the target path.
 */
#include "platform/report/report_export.h"
#include "core/base/file_rights.h"

#include "platform/report/pdf_parts.h"
#include "platform/report/report.h"
#include "platform/report/report_print.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Writes through QSaveFile, so the target changes only on a successful commit. A failed open, a
// short write or a failed commit throws ReportError, and the uncommitted copy is dropped when f
// goes out of scope. OwnerOnlyInProgramFolder runs only after the open succeeded.
void WriteAll(const QString& path, const QByteArray& data) {
    QSaveFile f(path);
    if (f.open(QIODevice::WriteOnly))
        OwnerOnlyInProgramFolder(f, path);
    if (!f.isOpen() || f.write(data) != data.size() || !f.commit())
        throw ReportError(QStringLiteral("The file \"%1\" cannot be written.").arg(path));
}

// Joins a multi-line text into one line for cell-based formats: "Total\n 12 " becomes "Total  12",
// with the inner spaces kept and only the outer blanks trimmed.
QString Flat(const QString& text) {
    QString t = text;
    t.replace(u'\n', u' ');
    return t.trimmed();
}

// A cell that is a plain decimal number (a dot, no leading zeros, at most
// 15 characters) is written as a number; anything else stays text.
bool NumberCell(const QString& text, double& value) {
    // Spaces are dropped before the check, so "1 250.50" is read as 1250.5, while "007", "1,5" and
    // "1e3" fail the pattern and stay text; the 15-character limit counts the text after space
    // removal.
    QString s = text;
    s.remove(u' ');
    static const QRegularExpression re(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?$"));
    if (s.isEmpty() || s.size() > 15 || !re.match(s).hasMatch())
        return false;
    bool ok = false;
    value = s.toDouble(&ok);
    return ok;
}

// The number format that shows a number cell as the report showed it: as
// many decimals as its text has ("850.00" stays "850.00"); general without.
QString DecimalsFormat(const QString& text) {
    // Counts the characters after the last dot: "850.00" has its dot at 3 in a 6-character text,
    // so 6-3-1 = 2 zeros give "0.00"; "850" gives an empty string, which ExportXlsx takes as no
    // format.
    const qsizetype dot = text.lastIndexOf(u'.');
    if (dot < 0)
        return {};
    return QStringLiteral("0.") + QString(text.size() - dot - 1, u'0');
}

QString HtmlEscape(const QString& s) { return s.toHtmlEscaped().replace(QLatin1String("\n"), QLatin1String("<br>")); }

} // namespace

// The order must match ExportFormat, because ExportFormatOfFilter turns a position in this list
// straight into an enum value.
QStringList ExportFilters() {
    return {QStringLiteral("PDF (*.pdf)"),         QStringLiteral("PNG (*.png)"), QStringLiteral("JPEG (*.jpg *.jpeg)"),
            QStringLiteral("HTML (*.html *.htm)"), QStringLiteral("CSV (*.csv)"), QStringLiteral("Text (*.txt)"),
            QStringLiteral("Excel XLSX (*.xlsx)"), QStringLiteral("RTF (*.rtf)")};
}

// An unknown filter sets ok to false and still returns Pdf, so callers must check ok rather than
// the result.
ExportFormat ExportFormatOfFilter(const QString& filter, bool& ok) {
    const QStringList all = ExportFilters();
    const qsizetype i = all.indexOf(filter);
    ok = i >= 0;
    return ok ? ExportFormat(i) : ExportFormat::Pdf;
}

// Matched case-insensitively ("PDF" and "pdf" both give Pdf); an unknown or empty suffix sets ok
// to false and falls back to Pdf.
ExportFormat ExportFormatOfSuffix(const QString& suffix, bool& ok) {
    const QString s = suffix.toLower();
    ok = true;
    if (s == u"pdf")
        return ExportFormat::Pdf;
    if (s == u"png")
        return ExportFormat::Png;
    if (s == u"jpg" || s == u"jpeg")
        return ExportFormat::Jpeg;
    if (s == u"html" || s == u"htm")
        return ExportFormat::Html;
    if (s == u"csv")
        return ExportFormat::Csv;
    if (s == u"txt")
        return ExportFormat::Text;
    if (s == u"xlsx")
        return ExportFormat::Xlsx;
    if (s == u"rtf")
        return ExportFormat::Rtf;
    ok = false;
    return ExportFormat::Pdf;
}

// The whole document is built in memory with the report name as title and a resolution of 600;
// only the finished bytes reach the disk through WriteAll.
void ExportPdf(const PreparedReport& report, const QString& path, const ExportProgress& progress) {
    PdfMeta meta;
    meta.title = report.name;
    meta.creator = QStringLiteral("Kavio");
    meta.resolution = 600;
    const QByteArray pdf = RenderPdfDocument(report, meta, progress);
    WriteAll(path, pdf);
}

QImage RenderPageImage(const PreparedPage& page, int dpi) {
    // s is pixels per millimetre. At 150 dpi s = 5.906, so a 210 mm wide page gives ceil(1240.2) =
    // 1241 pixels; a height below 1 mm counts as 1 mm and each side is at least one pixel.
    const double s = dpi / 25.4;
    const QSize size(std::max(1, int(std::ceil(page.width * s))),
                     std::max(1, int(std::ceil(std::max(1.0, page.height) * s))));
    QImage img(size, QImage::Format_RGB32);
    // Dots per metre are pixels per millimetre times 1000 (5906 at 150 dpi), so the image carries
    // the requested resolution.
    img.setDotsPerMeterX(int(std::lround(s * 1000)));
    img.setDotsPerMeterY(int(std::lround(s * 1000)));
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    PaintPreparedPage(p, page, s);
    p.end();
    return img;
}

QStringList ExportImages(const PreparedReport& report, const QString& path, const char* format, int dpi,
                         const ExportProgress& progress) {
    QStringList files;
    const QFileInfo fi(path);
    // With several pages, "dir/out.png" becomes "dir/out_1.png", "dir/out_2.png" and so on;
    // completeBaseName keeps inner dots, so "r.v2.png" gives "r.v2_1.png". A single page keeps the
    // path as given.
    for (size_t i = 0; i < report.pages.size(); ++i) {
        const QString name = report.pages.size() == 1 ? path
                                                      : fi.path() + u'/' + fi.completeBaseName() +
                                                            QStringLiteral("_%1.").arg(i + 1) + fi.suffix();
        QByteArray data;
        QBuffer buffer(&data);
        // Each page is encoded in memory first, so a page that fails to encode throws before its
        // file is created; files of earlier pages stay on disk.
        buffer.open(QIODevice::WriteOnly);
        if (!RenderPageImage(report.pages[i], dpi).save(&buffer, format, 90))
            throw ReportError(QStringLiteral("The file \"%1\" cannot be written.").arg(name));
        WriteAll(name, data);
        files << name;
        if (progress)
            progress(int(i + 1), int(report.pages.size()));
    }
    return files;
}

std::vector<std::vector<ExportCell>> ExportLines(const PreparedReport& report, int* columnCount) {
    // The distinct left edges (to 1 mm) of every text item make the columns.
    std::map<long, int> columns;
    for (const auto& page : report.pages)
        for (const auto& item : page.items)
            if (item.kind == ItemKind::Text)
                columns[std::lround(item.rect.left())] = 0;
    int n = 0;
    for (auto& c : columns)
        c.second = n++;
    if (columnCount)
        *columnCount = n;

    std::vector<std::vector<ExportCell>> lines;
    for (const auto& page : report.pages) {
        std::vector<const PreparedItem*> items;
        // One table: the column heads a following page repeats are there once.
        for (const auto& item : page.items)
            if (item.kind == ItemKind::Text && !item.repeatedHeader && !item.text.trimmed().isEmpty())
                items.push_back(&item);
        std::stable_sort(items.begin(), items.end(),
                         [](const PreparedItem* a, const PreparedItem* b) { return a->rect.top() < b->rect.top(); });
        size_t k = 0;
        // A line gathers every item whose top lies within 1.5 mm of the first item's top, not of
        // the previous item's: tops 20.0, 21.2 and 21.6 give one line of two items, and a new line
        // starts at 21.6.
        while (k < items.size()) {
            const double top = items[k]->rect.top();
            size_t end = k;
            while (end < items.size() && items[end]->rect.top() < top + 1.5)
                ++end;
            std::vector<const PreparedItem*> line(items.begin() + long(k), items.begin() + long(end));
            std::stable_sort(line.begin(), line.end(), [](const PreparedItem* a, const PreparedItem* b) {
                return a->rect.left() < b->rect.left();
            });
            std::vector<ExportCell> cells;
            // Items are in left order, so column indices never fall within a line; an item that
            // rounds to the same column as the one before is appended to that cell after a space
            // instead of making a second cell.
            for (const PreparedItem* it : line) {
                const int col = columns[std::lround(it->rect.left())];
                if (!cells.empty() && cells.back().column >= col)
                    cells.back().text += u' ' + Flat(it->text);
                else
                    cells.push_back({col, Flat(it->text)});
            }
            lines.push_back(std::move(cells));
            k = end;
        }
    }
    return lines;
}

QString CsvCell(QString t) {
    // A text a spreadsheet would run as a formula (=, +, -, @ first) starts
    // with an apostrophe; a number, also a negative one, stays a number.
    static const QRegularExpression number(QStringLiteral("^-?[0-9][0-9 ]*([.,][0-9]+)?$"));
    // The number pattern lets "-12,50" and "-1 000" through unmarked, while "=SUM(A1)" becomes
    // "'=SUM(A1)" and "-abc" becomes "'-abc".
    if (!t.isEmpty() && QStringLiteral("=+-@").contains(t.front()) && !number.match(t).hasMatch())
        t.prepend(u'\'');
    // Quoting runs after the apostrophe is added and doubles inner quotes, so a"b becomes "a""b";
    // the semicolon is checked because ExportCsv separates cells with it.
    if (t.contains(u';') || t.contains(u'"') || t.contains(u'\n') || t.contains(u'\r'))
        t = u'"' + t.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
    return t;
}

void ExportCsv(const PreparedReport& report, const QString& path) {
    int n = 0;
    const auto lines = ExportLines(report, &n);
    QString out;
    for (const auto& line : lines) {
        QStringList cells;
        int col = 0;
        for (const auto& c : line) {
            // Blank cells pad up to each cell's column, so cells in columns 0 and 3 give "a;;;b";
            // a line ends after its last cell, so lines can differ in length.
            while (col < c.column) {
                cells << QString();
                ++col;
            }
            cells << CsvCell(c.text);
            ++col;
        }
        out += cells.join(u';') + QStringLiteral("\r\n");
    }
    WriteAll(path, QByteArray("\xEF\xBB\xBF") + out.toUtf8());
}

void ExportText(const PreparedReport& report, const QString& path) {
    // Each text at the character column of its left edge (2 mm a character).
    QString out;
    // Lines are grouped per page with the same 1.5 mm rule as ExportLines, but repeated headers
    // are kept here and pages are separated by a form feed.
    for (size_t p = 0; p < report.pages.size(); ++p) {
        std::vector<std::pair<double, const PreparedItem*>> sorted;
        for (const auto& it : report.pages[p].items)
            if (it.kind == ItemKind::Text && !it.text.trimmed().isEmpty())
                sorted.push_back({it.rect.top(), &it});
        std::stable_sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.first < b.first; });
        size_t k = 0;
        while (k < sorted.size()) {
            const double top = sorted[k].first;
            size_t end = k;
            while (end < sorted.size() && sorted[end].first < top + 1.5)
                ++end;
            std::vector<const PreparedItem*> line;
            for (size_t q = k; q < end; ++q)
                line.push_back(sorted[q].second);
            std::stable_sort(line.begin(), line.end(), [](auto a, auto b) { return a->rect.left() < b->rect.left(); });
            QString text;
            for (const PreparedItem* it : line) {
                // A left edge of 31 mm gives column lround(15.5) = 16. Right-aligned text is
                // padded to its box width in characters: a 20 mm box is 10 characters, so "42"
                // gets eight leading spaces.
                const int col = int(std::lround(it->rect.left() / 2.0));
                QString t = Flat(it->text);
                const int align = it->align & Qt::AlignHorizontal_Mask;
                const int width = int(std::lround(it->rect.width() / 2.0));
                if (align == Qt::AlignRight && t.size() < width)
                    t = t.rightJustified(width);
                // Spaces pad up to the column; if earlier text already reaches past it, a single
                // space separates the two so they never run together.
                if (text.size() < col)
                    text += QString(col - text.size(), u' ');
                else if (!text.isEmpty())
                    text += u' ';
                text += t;
            }
            // A line of blanks is written empty, but its newline is kept so the vertical spacing
            // stays.
            out += text.trimmed().isEmpty() ? QString() : text;
            out += u'\n';
            k = end;
        }
        if (p + 1 < report.pages.size())
            out += u'\f';
    }
    WriteAll(path, out.toUtf8());
}

void ExportHtml(const PreparedReport& report, const QString& path) {
    QString h;
    h += QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>\n"
                        "<style>body{background:#888;margin:0;padding:8mm}"
                        ".page{position:relative;background:#fff;margin:0 auto 8mm auto}"
                        ".i{position:absolute;overflow:hidden;white-space:pre-wrap;box-sizing:border-box}</style>"
                        "</head><body>\n")
             .arg(report.name.toHtmlEscaped());
    auto mm = [](double v) { return QString::number(v, 'f', 2) + QStringLiteral("mm"); };
    for (const auto& page : report.pages) {
        h += QStringLiteral("<div class=\"page\" style=\"width:%1;height:%2\">\n").arg(mm(page.width), mm(page.height));
        for (const auto& it : page.items) {
            const QString pos =
                QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
                    .arg(mm(it.rect.left()), mm(it.rect.top()), mm(it.rect.width()), mm(it.rect.height()));
            // Text, picture, line and chart items are written; an item of any other kind produces
            // no markup.
            if (it.kind == ItemKind::Text) {
                QString style = pos + QStringLiteral("font-family:'%1';font-size:%2pt;color:%3;")
                                          .arg(it.fontFamily.toHtmlEscaped())
                                          .arg(it.fontSize)
                                          .arg(it.color.name());
                if (it.bold)
                    style += QStringLiteral("font-weight:bold;");
                if (it.italic)
                    style += QStringLiteral("font-style:italic;");
                if (it.underline)
                    style += QStringLiteral("text-decoration:underline;");
                const int a = it.align & Qt::AlignHorizontal_Mask;
                if (a == Qt::AlignHCenter)
                    style += QStringLiteral("text-align:center;");
                else if (a == Qt::AlignRight)
                    style += QStringLiteral("text-align:right;");
                if (it.frame)
                    style += QStringLiteral("border:%1 solid #000;").arg(mm(it.frameWidth));
                // Text goes through HtmlEscape, so characters such as < and & in report data
                // appear literally instead of becoming markup.
                h += QStringLiteral("<div class=\"i\" style=\"%1\">%2</div>\n").arg(style, HtmlEscape(it.text));
            } else if (it.kind == ItemKind::Picture) {
                QByteArray png;
                QBuffer b(&png);
                b.open(QIODevice::WriteOnly);
                // Pictures are embedded as base64 PNG data URLs, so the HTML file needs no side
                // files.
                it.image.save(&b, "PNG");
                h += QStringLiteral(
                         "<img class=\"i\" style=\"%1object-fit:contain\" src=\"data:image/png;base64,%2\">\n")
                         .arg(pos, QString::fromLatin1(png.toBase64()));
            } else if (it.kind == ItemKind::Line) {
                h += QStringLiteral("<div class=\"i\" style=\"%1border-top:%2 solid %3\"></div>\n")
                         .arg(pos, mm(it.lineWidth), it.color.name());
            } else if (it.kind == ItemKind::Chart) {
                // A chart is painted by copying it into a one-item page of its own size, with the
                // copy moved to the origin, rendering that page at 120 dpi and embedding the PNG.
                PreparedPage one;
                one.width = it.rect.width();
                one.height = it.rect.height();
                PreparedItem c = it;
                c.rect.moveTo(0, 0);
                one.items.push_back(c);
                QByteArray png;
                QBuffer b(&png);
                b.open(QIODevice::WriteOnly);
                RenderPageImage(one, 120).save(&b, "PNG");
                h += QStringLiteral("<img class=\"i\" style=\"%1\" src=\"data:image/png;base64,%2\">\n")
                         .arg(pos, QString::fromLatin1(png.toBase64()));
            }
        }
        h += QStringLiteral("</div>\n");
    }
    h += QStringLiteral("</body></html>\n");
    WriteAll(path, h.toUtf8());
}

void ExportXlsx(const PreparedReport& report, const QString& path) {
    int n = 0;
    const auto lines = ExportLines(report, &n);
    // libxlsxwriter writes the file itself; write a temporary one and move it.
    const QString temp = path + QStringLiteral(".part");
    QFile::remove(temp);
    lxw_workbook* wb = workbook_new(QFile::encodeName(temp).constData());
    if (!wb)
        throw ReportError(QStringLiteral("The file \"%1\" cannot be written.").arg(path));
    // The sheet name is cut to 31 UTF-16 characters, and the characters that sheet names reject
    // become underscores. An empty name lets the library pick its default, and a name the library
    // still refuses falls back to a default-named sheet.
    QByteArray sheetName = report.name.left(31).toUtf8();
    for (char bad : {'[', ']', ':', '*', '?', '/', '\\'})
        sheetName.replace(bad, '_');
    lxw_worksheet* ws = workbook_add_worksheet(wb, sheetName.isEmpty() ? nullptr : sheetName.constData());
    if (!ws)
        ws = workbook_add_worksheet(wb, nullptr);
    // One format per count of decimals; the workbook owns them.
    std::map<QString, lxw_format*> formats;
    // Formats are cached by format string, so all cells with two decimals share one "0.00" format;
    // text without a dot gets a null format, which means general.
    auto formatOf = [&](const QString& text) -> lxw_format* {
        const QString f = DecimalsFormat(text.trimmed().remove(u' '));
        if (f.isEmpty())
            return nullptr;
        lxw_format*& made = formats[f];
        if (!made) {
            made = workbook_add_format(wb);
            format_set_num_format(made, f.toUtf8().constData());
        }
        return made;
    };
    // Rows from 1048576 on and columns from 16384 on lie past the sheet's limits; their cells are
    // dropped without an error.
    for (size_t r = 0; r < lines.size() && r < 1048576; ++r) {
        for (const auto& c : lines[r]) {
            if (c.column >= 16384)
                continue;
            double v = 0;
            // Only plain decimal texts become numbers; "0012" or "1,5" are written as strings so
            // they look as in the report.
            if (NumberCell(c.text, v))
                worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c.column), v, formatOf(c.text));
            else
                worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c.column), c.text.toUtf8().constData(), nullptr);
        }
    }
    // workbook_close writes the file and frees the workbook with its formats, so wb must not be
    // used after it; on error the side file is removed and the library's message goes into the
    // exception.
    const lxw_error err = workbook_close(wb);
    if (err != LXW_NO_ERROR) {
        QFile::remove(temp);
        throw ReportError(
            QStringLiteral("The file \"%1\" cannot be written: %2").arg(path, QString::fromUtf8(lxw_strerror(err))));
    }
    // The old file is removed first because QFile::rename does not overwrite; if the rename still
    // fails, the side file is removed as well.
    QFile::remove(path);
    if (!QFile::rename(temp, path)) {
        QFile::remove(temp);
        throw ReportError(QStringLiteral("The file \"%1\" cannot be written.").arg(path));
    }
}

void ExportRtf(const PreparedReport& report, const QString& path) {
    auto escape = [](const QString& s) {
        QByteArray out;
        for (QChar c : s) {
            const ushort u = c.unicode();
            if (c == u'\\' || c == u'{' || c == u'}') {
                out += '\\';
                out += char(u);
            } else if (u == '\n') {
                out += "\\line ";
            } else if (u < 128) {
                out += char(u);
            } else {
                out += "\\u" + QByteArray::number(qint16(u)) + '?';
            }
        }
        return out;
    };
    int n = 0;
    // A single Arial font at \fs20, which RTF counts in half-points, so 10 pt.
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20\n";
    for (const auto& line : ExportLines(report, &n)) {
        QByteArray l;
        // Cells are separated by tabs in order; their column numbers are not used, so an empty
        // column leaves no extra gap.
        for (size_t i = 0; i < line.size(); ++i) {
            if (i)
                l += "\\tab ";
            l += escape(line[i].text);
        }
        rtf += l + "\\par\n";
    }
    rtf += "}\n";
    WriteAll(path, rtf);
}

// PNG and JPEG pages are rendered at 150 dpi, and the list of written files is dropped here; HTML,
// CSV, text, XLSX and RTF take no progress callback.
void ExportReport(const PreparedReport& report, ExportFormat format, const QString& path,
                  const ExportProgress& progress) {
    switch (format) {
    case ExportFormat::Pdf: ExportPdf(report, path, progress); break;
    case ExportFormat::Png: ExportImages(report, path, "PNG", 150, progress); break;
    case ExportFormat::Jpeg: ExportImages(report, path, "JPG", 150, progress); break;
    case ExportFormat::Html: ExportHtml(report, path); break;
    case ExportFormat::Csv: ExportCsv(report, path); break;
    case ExportFormat::Text: ExportText(report, path); break;
    case ExportFormat::Xlsx: ExportXlsx(report, path); break;
    case ExportFormat::Rtf: ExportRtf(report, path); break;
    }
}
