/*
 * Turns XML template text into a ReportLayout and writes a layout back out as that text. A private
 * reader walks the document with one QXmlStreamReader, going down through the root, page, band and
 * object levels. Each level takes its child start elements through nextChild until its own end
 * element. Only the first failure message is kept, so the user sees the cause rather than a later
 * effect. The writer uses the same element and attribute names, and leaves some out when they hold
 * a plain value (a false flag, black, one column).
 */
#include "platform/report/report_template.h"
#include "core/base/file_probe.h"

#include <QBuffer>
#include <QFile>

#include <cerrno>
#include <QFileInfo>
#include <QImageReader>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>

namespace {

// Upper bound in millimetres for every size and offset read; object positions may also go down to
// its negative.
constexpr double kMaxMm = 20000; // 20 m: more than any page or check

// One instance reads one document: it holds the parser, the first error and a count of start
// elements that runs across the whole file, not per level.
class TemplateReader {
public:
    explicit TemplateReader(const QByteArray& data) : xml_(data) {}

    // Parses into a fresh layout and moves it into `out` only on success, so a refused template
    // leaves the caller's layout as it was. When no step left a message, for example when the
    // input holds no element and the parser reports no error, the generic refusal text is used.
    bool read(ReportLayout& out, QString& error) {
        ReportLayout layout;
        if (!readRoot(layout)) {
            error = error_.isEmpty() ? QStringLiteral("The file is not a Kavio report template.") : error_;
            return false;
        }
        out = std::move(layout);
        return true;
    }

private:
    QXmlStreamReader xml_;
    QString error_;
    int elements_ = 0;

    // Returns false every time, so callers can write `return fail(...)`. A later message never
    // replaces the first; an empty message leaves error_ empty, so a later one can still be taken.
    bool fail(const QString& message) {
        if (error_.isEmpty())
            error_ = message;
        return false;
    }

    // The next start element inside the current one; false at its end or on an error.
    bool nextChild() {
        while (!xml_.atEnd()) {
            const auto token = xml_.readNext();
            // A document type or any entity reference refuses the whole template, so nothing is
            // pulled in from declarations.
            if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference)
                return fail(QStringLiteral("The template holds a document type or entities, which are not allowed."));
            if (token == QXmlStreamReader::StartElement) {
                // Counted here, so start elements at every depth count toward
                // kTemplateMaxElements, including ones that are later skipped.
                if (++elements_ > kTemplateMaxElements)
                    return fail(QStringLiteral("The template has too many elements."));
                return true;
            }
            // The parent has closed. The caller's loop ends with the reader just past that parent,
            // so the enclosing level's nextChild goes on with its siblings.
            if (token == QXmlStreamReader::EndElement)
                return false;
        }
        // End of input or a parser error. Callers tell these apart from a normal end through
        // error_ and xml_.hasError().
        return false;
    }

    // An absent attribute gives an empty string, so a missing name, title or data set becomes
    // empty rather than an error.
    QString attr(const char* name) const { return xml_.attributes().value(QLatin1String(name)).toString(); }
    bool has(const char* name) const { return xml_.attributes().hasAttribute(QLatin1String(name)); }

    // An absent attribute leaves `value` at the caller's default. A present one must parse, be
    // finite and lie in [min, max] inclusive. For example, page width="0" fails because its min is
    // 1, while height="0" passes.
    bool number(const char* name, double& value, double min, double max) {
        if (!has(name))
            return true;
        bool ok = false;
        const double v = attr(name).toDouble(&ok);
        if (!ok || !std::isfinite(v) || v < min || v > max)
            return fail(
                QStringLiteral("Bad value of \"%1\" at line %2.").arg(QLatin1String(name)).arg(xml_.lineNumber()));
        value = v;
        return true;
    }

    // Accepts exactly "true", "1", "false" or "0", case-sensitively, so "True" refuses the
    // template.
    bool flag(const char* name, bool& value) {
        if (!has(name))
            return true;
        const QString v = attr(name);
        if (v == u"true" || v == u"1")
            value = true;
        else if (v == u"false" || v == u"0")
            value = false;
        else
            return fail(
                QStringLiteral("Bad value of \"%1\" at line %2.").arg(QLatin1String(name)).arg(xml_.lineNumber()));
        return true;
    }

    // Any text QColor::fromString accepts, such as "#ff0000"; an absent attribute keeps the
    // default.
    bool colour(const char* name, QColor& value) {
        if (!has(name))
            return true;
        const QColor c = QColor::fromString(attr(name));
        if (!c.isValid())
            return fail(QStringLiteral("Bad colour at line %1.").arg(xml_.lineNumber()));
        value = c;
        return true;
    }

    // The first element must be kavio-report, with no version or version "1". Unknown children are
    // skipped together with their whole subtree.
    bool readRoot(ReportLayout& layout) {
        // No element at all: the message is the parser's error or empty, and read() then falls
        // back to its generic text.
        if (!nextChild())
            return fail(xml_.hasError() ? xml_.errorString() : QString());
        if (xml_.name() != u"kavio-report")
            return fail(QStringLiteral("The file is not a Kavio report template."));
        if (has("version") && attr("version") != u"1")
            return fail(QStringLiteral("The template is of a later format version (%1).").arg(attr("version")));
        layout.title = attr("title");
        // This loop also ends when nextChild fails, so the checks below separate a failure from
        // the root's normal end.
        while (nextChild()) {
            const auto n = xml_.name();
            if (n == u"variable") {
                layout.variables.push_back({attr("name"), attr("value")});
                xml_.skipCurrentElement();
            } else if (n == u"dataset") {
                layout.dataSets << attr("name");
                xml_.skipCurrentElement();
            } else if (n == u"page") {
                auto page = std::make_unique<ReportPage>();
                if (!readPage(*page))
                    return false;
                layout.pages.push_back(std::move(page));
            } else {
                xml_.skipCurrentElement();
            }
        }
        if (!error_.isEmpty())
            return false;
        // A truncated or malformed file shows up here as a parser error, after the elements before
        // the damage were read.
        if (xml_.hasError())
            return fail(QStringLiteral("The template is damaged: %1 (line %2).")
                            .arg(xml_.errorString())
                            .arg(xml_.lineNumber()));
        // A template must have at least one page even if it is otherwise well formed.
        if (layout.pages.empty())
            return fail(QStringLiteral("The template has no page."));
        return true;
    }

    // Reads the page's attributes, then its bands. Children that are not band elements are
    // skipped.
    bool readPage(ReportPage& page) {
        page.name = attr("name");
        if (!number("width", page.width, 1, kMaxMm) || !number("height", page.height, 0, kMaxMm) ||
            !number("margin-left", page.marginLeft, 0, kMaxMm) || !number("margin-top", page.marginTop, 0, kMaxMm) ||
            !number("margin-right", page.marginRight, 0, kMaxMm) ||
            !number("margin-bottom", page.marginBottom, 0, kMaxMm) || !flag("visible", page.visible))
            return false;
        while (nextChild()) {
            if (xml_.name() != u"band") {
                xml_.skipCurrentElement();
                continue;
            }
            auto band = std::make_unique<ReportBand>();
            // An unknown or missing kind refuses the template instead of falling back to a default
            // kind.
            if (!BandKindFromName(attr("kind"), band->kind))
                return fail(
                    QStringLiteral("Unknown band kind \"%1\" at line %2.").arg(attr("kind")).arg(xml_.lineNumber()));
            band->name = attr("name");
            band->dataSet = attr("dataset");
            band->condition = attr("condition");
            // Columns are read as a number in 1..20 and truncated, so "2.7" gives 2 columns.
            double columns = 1;
            if (!number("height", band->height, 0, kMaxMm) || !flag("visible", band->visible) ||
                !number("columns", columns, 1, 20))
                return false;
            band->columns = int(columns);
            // Consumes the band's children up to and including the band's end element, leaving the
            // page loop on the next sibling.
            if (!readObjects(*band))
                return false;
            page.bands.push_back(std::move(band));
        }
        // nextChild may have returned false because of a failure rather than the page's end, so
        // error_ decides.
        return error_.isEmpty();
    }

    // When absent, the rectangle defaults to 10 by 5 mm at 0,0. Width and height cannot be
    // negative, but x and y can.
    bool readRect(ReportObject& o) {
        double x = 0, y = 0, w = 10, h = 5;
        if (!number("x", x, -kMaxMm, kMaxMm) || !number("y", y, -kMaxMm, kMaxMm) || !number("width", w, 0, kMaxMm) ||
            !number("height", h, 0, kMaxMm) || !flag("visible", o.visible))
            return false;
        o.rect = QRectF(x, y, w, h);
        o.name = attr("name");
        return true;
    }

    // Memo and picture consume their own end element through readElementText. Line and chart have
    // no body, so skipCurrentElement moves past their end element; without it the next nextChild
    // would meet that end element and end the band early. Elements of any other name are skipped
    // and add no object.
    bool readObjects(ReportBand& band) {
        while (nextChild()) {
            const auto n = xml_.name();
            auto o = std::make_unique<ReportObject>();
            if (n == u"memo") {
                o->kind = ObjectKind::Memo;
                if (!readRect(*o) || !readMemo(*o))
                    return false;
            } else if (n == u"picture") {
                o->kind = ObjectKind::Picture;
                if (!readRect(*o) || !readPicture(*o))
                    return false;
            } else if (n == u"line") {
                o->kind = ObjectKind::Line;
                if (!readRect(*o) || !number("line-width", o->lineWidth, 0, 100) || !colour("color", o->color))
                    return false;
                xml_.skipCurrentElement();
            } else if (n == u"chart") {
                o->kind = ObjectKind::Chart;
                if (!readRect(*o) || !colour("color", o->chartColor))
                    return false;
                o->chartDataSet = attr("dataset");
                o->chartLabelField = attr("label-field");
                o->chartValueField = attr("value-field");
                xml_.skipCurrentElement();
            } else {
                xml_.skipCurrentElement();
                continue;
            }
            band.objects.push_back(std::move(o));
        }
        return error_.isEmpty();
    }

    // The font family is replaced only when the attribute is present, so an absent one keeps the
    // object's default.
    bool readMemo(ReportObject& o) {
        if (has("font"))
            o.fontFamily = attr("font");
        if (!number("size", o.fontSize, 1, 400) || !flag("bold", o.bold) || !flag("italic", o.italic) ||
            !flag("underline", o.underline) || !flag("report-font", o.useReportFont) || !flag("wrap", o.wordWrap) ||
            !flag("stretch", o.stretch) || !flag("shrink", o.shrink) || !colour("color", o.color) ||
            !number("frame-width", o.frameWidth, 0, 100))
            return false;
        // Unknown or absent align and valign values fall back to left and top without an error,
        // unlike the numeric and flag attributes.
        Qt::Alignment h = Qt::AlignLeft, v = Qt::AlignTop;
        const QString align = attr("align"), valign = attr("valign");
        if (align == u"center")
            h = Qt::AlignHCenter;
        else if (align == u"right")
            h = Qt::AlignRight;
        else if (align == u"justify")
            h = Qt::AlignJustify;
        if (valign == u"center")
            v = Qt::AlignVCenter;
        else if (valign == u"bottom")
            v = Qt::AlignBottom;
        o.align = h | v;
        const QString frame = attr("frame");
        if (frame == u"all")
            o.frame = FrameAll;
        else {
            // Sides are ORed into o.frame, and side names that are not recognised are ignored. For
            // example, "left, bottom" gives FrameLeft | FrameBottom.
            for (const QString& side : frame.split(u',', Qt::SkipEmptyParts)) {
                const QString s = side.trimmed();
                if (s == u"left")
                    o.frame |= FrameLeft;
                else if (s == u"top")
                    o.frame |= FrameTop;
                else if (s == u"right")
                    o.frame |= FrameRight;
                else if (s == u"bottom")
                    o.frame |= FrameBottom;
            }
        }
        // Collects only the text and drops any child elements. This leaves the reader on the
        // memo's end element, which readObjects relies on.
        o.text = xml_.readElementText(QXmlStreamReader::SkipChildElements);
        if (xml_.hasError())
            return fail(xml_.errorString());
        return true;
    }

    bool readPicture(ReportObject& o) {
        o.source = attr("source");
        if (!flag("keep-aspect", o.keepAspect))
            return false;
        const QString body = xml_.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
        if (xml_.hasError())
            return fail(xml_.errorString());
        if (body.isEmpty())
            return true;
        // Checked before decoding. Base64 turns 3 bytes into 4 characters, so the 4 MiB limit
        // allows 4194304*4/3 + 8 = 5592413 characters.
        if (body.size() > kTemplateMaxImageBytes * 4 / 3 + 8)
            return fail(QStringLiteral("A picture of the template is too big."));
        const QByteArray bytes = QByteArray::fromBase64(body.toLatin1());
        QBuffer buffer;
        buffer.setData(bytes);
        // QImageReader detects the format from the bytes. Any decode failure refuses the whole
        // template, not just the picture.
        QImageReader reader(&buffer);
        if (!reader.read(&o.image))
            return fail(QStringLiteral("A picture of the template cannot be read."));
        return true;
    }
};

// Gives up to 10 significant digits in %g form: 210 becomes "210" and 12.5 becomes "12.5", with no
// trailing zeros.
QString Num(double v) { return QString::number(v, 'g', 10); }

} // namespace

bool ReadReportTemplate(const QByteArray& data, ReportLayout& layout, QString& error) {
    // The size is checked before any parsing, so an oversized buffer is refused without building a
    // reader.
    if (data.size() > kTemplateMaxBytes) {
        error = QStringLiteral("The template file is too big.");
        return false;
    }
    return TemplateReader(data).read(layout, error);
}

bool ReadReportTemplateFile(const QString& path, ReportLayout& layout, QString& error) {
    // Never through a link at the name, never a FIFO or a device.
    FileProbe probe;
    // ReadRegularFile applies the size limit. EFBIG on an unreadable result is what selects the
    // "too big" message over "cannot be opened".
    const std::optional<QByteArray> read = ReadRegularFile(path, kTemplateMaxBytes, &probe);
    if (!read) {
        error = probe.state == FileState::Unreadable && probe.error == EFBIG
                    ? QStringLiteral("The template file \"%1\" is too big.").arg(path)
                    : QStringLiteral("The template file \"%1\" cannot be opened.").arg(path);
        return false;
    }
    const QByteArray& data = *read;
    if (!ReadReportTemplate(data, layout, error)) {
        // Prefixes only the file name, not the full path, to the reader's message.
        error = QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), error);
        return false;
    }
    return true;
}

// Writes version "1", the only version the reader accepts. Page and object geometry is always
// written; many other attributes appear only when they differ from a plain value.
QByteArray WriteReportTemplate(const ReportLayout& layout) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("kavio-report"));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    if (!layout.title.isEmpty())
        w.writeAttribute(QStringLiteral("title"), layout.title);
    for (const auto& v : layout.variables) {
        w.writeEmptyElement(QStringLiteral("variable"));
        w.writeAttribute(QStringLiteral("name"), v.name);
        w.writeAttribute(QStringLiteral("value"), v.value);
    }
    for (const auto& d : layout.dataSets) {
        w.writeEmptyElement(QStringLiteral("dataset"));
        w.writeAttribute(QStringLiteral("name"), d);
    }
    // Writes "true" or "false", both of which flag() accepts on reading.
    auto boolAttr = [&](const char* name, bool v) {
        w.writeAttribute(QLatin1String(name), v ? QStringLiteral("true") : QStringLiteral("false"));
    };
    for (const auto& p : layout.pages) {
        w.writeStartElement(QStringLiteral("page"));
        w.writeAttribute(QStringLiteral("name"), p->name);
        w.writeAttribute(QStringLiteral("width"), Num(p->width));
        w.writeAttribute(QStringLiteral("height"), Num(p->height));
        w.writeAttribute(QStringLiteral("margin-left"), Num(p->marginLeft));
        w.writeAttribute(QStringLiteral("margin-top"), Num(p->marginTop));
        w.writeAttribute(QStringLiteral("margin-right"), Num(p->marginRight));
        w.writeAttribute(QStringLiteral("margin-bottom"), Num(p->marginBottom));
        // Visible is written only when false. An absent attribute leaves the reader's default in
        // place.
        if (!p->visible)
            boolAttr("visible", false);
        for (const auto& b : p->bands) {
            w.writeStartElement(QStringLiteral("band"));
            w.writeAttribute(QStringLiteral("kind"), QLatin1String(BandKindName(b->kind)));
            w.writeAttribute(QStringLiteral("name"), b->name);
            w.writeAttribute(QStringLiteral("height"), Num(b->height));
            if (!b->dataSet.isEmpty())
                w.writeAttribute(QStringLiteral("dataset"), b->dataSet);
            if (!b->condition.isEmpty())
                w.writeAttribute(QStringLiteral("condition"), b->condition);
            // One column is the reader's default when the attribute is absent, so only counts
            // above 1 are written.
            if (b->columns > 1)
                w.writeAttribute(QStringLiteral("columns"), QString::number(b->columns));
            if (!b->visible)
                boolAttr("visible", false);
            for (const auto& o : b->objects) {
                static const char* const kNames[] = {"memo", "picture", "line", "chart"};
                // The index is the kind's integer value, so this array's order must match
                // ObjectKind for the names to read back as the same kinds.
                w.writeStartElement(QLatin1String(kNames[int(o->kind)]));
                w.writeAttribute(QStringLiteral("name"), o->name);
                w.writeAttribute(QStringLiteral("x"), Num(o->rect.x()));
                w.writeAttribute(QStringLiteral("y"), Num(o->rect.y()));
                w.writeAttribute(QStringLiteral("width"), Num(o->rect.width()));
                w.writeAttribute(QStringLiteral("height"), Num(o->rect.height()));
                if (!o->visible)
                    boolAttr("visible", false);
                switch (o->kind) {
                case ObjectKind::Memo: {
                    w.writeAttribute(QStringLiteral("font"), o->fontFamily);
                    w.writeAttribute(QStringLiteral("size"), Num(o->fontSize));
                    if (o->bold)
                        boolAttr("bold", true);
                    if (o->italic)
                        boolAttr("italic", true);
                    if (o->underline)
                        boolAttr("underline", true);
                    if (o->useReportFont)
                        boolAttr("report-font", true);
                    // Left alignment, or none, writes no align attribute, and the reader then
                    // takes left.
                    const auto h = o->align & Qt::AlignHorizontal_Mask;
                    if (h == Qt::AlignHCenter)
                        w.writeAttribute(QStringLiteral("align"), QStringLiteral("center"));
                    else if (h == Qt::AlignRight)
                        w.writeAttribute(QStringLiteral("align"), QStringLiteral("right"));
                    else if (h == Qt::AlignJustify)
                        w.writeAttribute(QStringLiteral("align"), QStringLiteral("justify"));
                    const auto v = o->align & Qt::AlignVertical_Mask;
                    if (v == Qt::AlignVCenter)
                        w.writeAttribute(QStringLiteral("valign"), QStringLiteral("center"));
                    else if (v == Qt::AlignBottom)
                        w.writeAttribute(QStringLiteral("valign"), QStringLiteral("bottom"));
                    // Wrap is written only when off, stretch and shrink only when on.
                    if (!o->wordWrap)
                        boolAttr("wrap", false);
                    if (o->stretch)
                        boolAttr("stretch", true);
                    if (o->shrink)
                        boolAttr("shrink", true);
                    // Black is left out, and the reader then keeps the object's default colour.
                    if (o->color != Qt::black)
                        w.writeAttribute(QStringLiteral("color"), o->color.name());
                    // Sides are written as a list and never as "all". The reader accepts both
                    // forms, and frame-width is written only when there is a frame.
                    if (o->frame) {
                        QStringList sides;
                        if (o->frame & FrameLeft)
                            sides << QStringLiteral("left");
                        if (o->frame & FrameTop)
                            sides << QStringLiteral("top");
                        if (o->frame & FrameRight)
                            sides << QStringLiteral("right");
                        if (o->frame & FrameBottom)
                            sides << QStringLiteral("bottom");
                        w.writeAttribute(QStringLiteral("frame"), sides.join(u','));
                        w.writeAttribute(QStringLiteral("frame-width"), Num(o->frameWidth));
                    }
                    w.writeCharacters(o->text);
                    break;
                }
                case ObjectKind::Picture: {
                    if (!o->source.isEmpty())
                        w.writeAttribute(QStringLiteral("source"), o->source);
                    if (!o->keepAspect)
                        boolAttr("keep-aspect", false);
                    // The image is always re-encoded as PNG in base64, whatever format it was read
                    // from.
                    if (!o->image.isNull()) {
                        QByteArray png;
                        QBuffer buffer(&png);
                        buffer.open(QIODevice::WriteOnly);
                        o->image.save(&buffer, "PNG");
                        w.writeCharacters(QString::fromLatin1(png.toBase64()));
                    }
                    break;
                }
                case ObjectKind::Line:
                    w.writeAttribute(QStringLiteral("line-width"), Num(o->lineWidth));
                    if (o->color != Qt::black)
                        w.writeAttribute(QStringLiteral("color"), o->color.name());
                    break;
                // A chart writes all its attributes every time, including empty field names.
                case ObjectKind::Chart:
                    w.writeAttribute(QStringLiteral("dataset"), o->chartDataSet);
                    w.writeAttribute(QStringLiteral("label-field"), o->chartLabelField);
                    w.writeAttribute(QStringLiteral("value-field"), o->chartValueField);
                    w.writeAttribute(QStringLiteral("color"), o->chartColor.name());
                    break;
                }
                w.writeEndElement();
            }
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}
