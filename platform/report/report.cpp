/*
 * Implements the report component and the engine that turns its layout into finished pages. Report
 * keeps the layout in force, case-insensitive variables and the data sets it was given, and finds
 * objects, bands and pages by name. Prepare runs a fresh Engine over each visible page: bands are
 * sorted into steps (single bands, or master blocks with their group headers, details and
 * footers), memo texts, pictures and charts are evaluated through an expression context that reads
 * variables, fields and page/line built-ins, and the results are stacked down the page with
 * breaks, repeated page headers, footers and side-by-side columns. Print sends only what the last
 * Prepare made, so Prepare must run first.
 */
#include "platform/report/report.h"
#include "core/base/file_rights.h"

#include "platform/report/memo_measure.h"
#include "platform/report/report_expression.h"
#include "platform/report/report_print.h"
#include "platform/report/report_template.h"
#include "platform/desktop/picture_file.h"
#include "core/storage/safe_file.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <unordered_map>

// ---------------------------------------------------------------------------
// The component

// A component starts without pages: until it gets a layout, preparing it
// gives no page, so nothing blank is ever printed.
Report::Report(QString componentName) : componentName_(std::move(componentName)) {}

void Report::setBuiltInLayout(const QString& resourcePath) {
    builtIn_ = resourcePath;
    // Loads at once, so any previously loaded template file is dropped in favour of the resource.
    resetToBuiltIn();
}

// An empty path or a failed read leaves an empty layout, which prepares no pages. Variables
// already set are not cleared.
void Report::resetToBuiltIn() {
    loadedFile_.clear();
    ReportLayout layout;
    QString error;
    if (!builtIn_.isEmpty() && ReadReportTemplateFile(builtIn_, layout, error)) {
        layout_ = std::move(layout);
    } else {
        // Only a configured path that fails is worth a warning; no path at all is a valid empty
        // component.
        if (!builtIn_.isEmpty())
            qWarning("Built-in report layout %s: %s", qPrintable(builtIn_), qPrintable(error));
        layout_ = ReportLayout();
    }
    // Layout defaults fill only names not yet set, so values the program set before the load win.
    for (const auto& v : layout_.variables)
        if (!hasVariable(v.name))
            setVariable(v.name, v.value);
}

void Report::loadFromFile(const QString& path) {
    // Reading into a local layout lets a failed read throw before layout_ changes, so the layout
    // in force stays.
    ReportLayout layout;
    QString error;
    if (!ReadReportTemplateFile(path, layout, error))
        throw ReportError(error);
    layout_ = std::move(layout);
    // Recorded only after a successful read, so loadedFile() never names a file that failed.
    loadedFile_ = path;
    for (const auto& v : layout_.variables)
        if (!hasVariable(v.name))
            setVariable(v.name, v.value);
}

// Files for which InProgramFolder holds get owner-only rights, all others world-readable ones.
void Report::saveToFile(const QString& path) const {
    // Whole or not at all, and never through a link at the name.
    if (!TryWriteFileAtomic(path, WriteReportTemplate(layout_), InProgramFolder(path) ? kOwnerOnly : kWorldReadable))
        throw ReportError(QStringLiteral("The template cannot be written to \"%1\".").arg(path));
}

void Report::setVariable(const QString& name, const QString& expression) {
    // The lower-case key makes "Total" and "TOTAL" one variable. E.g. setVariable("Total","1")
    // then setVariable("TOTAL","2") lists the name as "Total" and gives "2".
    const QString key = name.toLower();
    auto it = variables_.find(key);
    if (it == variables_.end()) {
        variables_.insert(key, {name, expression});
        // The order list keeps the first spelling and first-set order; re-setting never adds a
        // duplicate.
        variableOrder_ << name;
    } else {
        it->second = expression;
    }
}

QString Report::variable(const QString& name) const {
    const auto it = variables_.constFind(name.toLower());
    // An unknown name and a variable set to an empty expression both give an empty string;
    // hasVariable tells them apart.
    return it == variables_.constEnd() ? QString() : it->second;
}

bool Report::hasVariable(const QString& name) const { return variables_.contains(name.toLower()); }
QStringList Report::variableNames() const { return variableOrder_; }

void Report::clearVariables() {
    // Map and order list are cleared together so variableNames never lists a name that no longer
    // exists.
    variables_.clear();
    variableOrder_.clear();
}

void Report::addDataSet(ReportDataSet* dataSet) {
    // Null and already-added pointers are ignored, so adding the same set twice has no effect.
    if (dataSet && std::find(dataSets_.begin(), dataSets_.end(), dataSet) == dataSets_.end())
        dataSets_.push_back(dataSet);
}

ReportDataSet* Report::dataSet(const QString& name) const {
    // On a case-insensitive name clash the set added first wins.
    for (ReportDataSet* d : dataSets_)
        if (d->name().compare(name, Qt::CaseInsensitive) == 0)
            return d;
    return nullptr;
}

ReportObject* Report::findObject(const QString& name) {
    // Pages, bands and objects are searched in layout order and the first case-insensitive match
    // is returned.
    for (auto& p : layout_.pages)
        for (auto& b : p->bands)
            for (auto& o : b->objects)
                if (o->name.compare(name, Qt::CaseInsensitive) == 0)
                    return o.get();
    return nullptr;
}

ReportBand* Report::findBand(const QString& name) {
    for (auto& p : layout_.pages)
        for (auto& b : p->bands)
            if (b->name.compare(name, Qt::CaseInsensitive) == 0)
                return b.get();
    return nullptr;
}

ReportPage* Report::findPage(const QString& name) {
    for (auto& p : layout_.pages)
        if (p->name.compare(name, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

// Objects are tried before bands and bands before pages, so on a name shared across kinds only the
// object changes.
bool Report::setVisible(const QString& name, bool visible) {
    if (ReportObject* o = findObject(name)) {
        o->visible = visible;
        return true;
    }
    if (ReportBand* b = findBand(name)) {
        b->visible = visible;
        return true;
    }
    if (ReportPage* p = findPage(name)) {
        p->visible = visible;
        return true;
    }
    return false;
}

void Report::Print() {
    PrintJob job;
    job.printerName = PrinterName;
    // Zero or negative copy counts become one.
    job.copies = std::max(1, Copies);
    job.reportName = ReportName;
    job.showDialog = ShowPrintDialog;
    // Prints the pages of the last Prepare; with no Prepare yet these are the empty default pages.
    CurrentPrintSink().print(prepared_, job);
}

void Report::PrepareAndPrint() {
    Prepare();
    Print();
}

// ---------------------------------------------------------------------------
// Preparing

namespace {

QString NormaliseBreaks(QString text) {
    if (text.contains(u'\r')) {
        // CRLF is replaced first so "a\r\nb" becomes one break; the lone-CR pass would otherwise
        // give two.
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(u'\r', u'\n');
    }
    return text;
}

// One layout block: a master band with its headers, details and footers.
struct DataBlock {
    // Printed once before the first row, even when the data set turns out empty.
    ReportBand* header = nullptr;
    // Outermost first, in layout order; index g is group level g.
    std::vector<ReportBand*> groupHeaders;
    ReportBand* master = nullptr;
    // Each detail runs through its whole data set once per master row.
    std::vector<ReportBand*> details;
    // In layout order, which footers() treats as innermost first.
    std::vector<ReportBand*> groupFooters;
    ReportBand* footer = nullptr;
};

struct Step {
    // When null, block holds a master block instead.
    ReportBand* single = nullptr; // a band printed once
    DataBlock block;
};

// Used once per Prepare: the caches below are keyed by object and band addresses of the layout in
// force during that run.
class Engine {
public:
    explicit Engine(Report& report) : r_(report) {
        ctx_.variable = [this](const QString& name, QVariant& value) { return variableValue(name, value); };
        // An unknown data set reports "not found"; a known one answers the field of its current
        // row.
        ctx_.field = [this](const QString& ds, const QString& field, QVariant& value) {
            ReportDataSet* d = r_.dataSet(ds);
            if (!d)
                return false;
            value = d->value(field);
            return true;
        };
        ctx_.builtIn = [this](const QString& name) -> QVariant {
            // Page numbers are not known while text is evaluated, so marker characters stand in
            // and are replaced once the band is placed or all pages exist.
            if (name == u"page" || name == u"page#")
                return QString(QChar(kPageMarker));
            if (name == u"totalpages" || name == u"totalpages#")
                return QString(QChar(kTotalPagesMarker));
            if (name == u"line" || name == u"line#")
                return double(line_);
            return QVariant();
        };
    }

    PreparedReport run() {
        out_.name = r_.ReportName;
        for (auto& p : r_.layout().pages) {
            if (!p->visible)
                continue;
            runPage(*p);
        }
        // Replaced after every page exists so the total counts them all; pages added by
        // AfterPrepare come later and are not counted.
        const QString total = QString::number(out_.pages.size());
        for (auto& page : out_.pages)
            for (auto& item : page.items)
                if (item.kind == ItemKind::Text && item.text.contains(QChar(kTotalPagesMarker)))
                    item.text.replace(QChar(kTotalPagesMarker), total);
        return std::move(out_);
    }

private:
    Report& r_;
    PreparedReport out_;
    ExprContext ctx_;
    // Nesting depth of variable evaluation, limiting variables that refer to each other.
    int varDepth_ = 0;
    // One-based row number of the master or detail being produced; 0 outside data.
    int line_ = 0;
    const ReportPage* page_ = nullptr;
    // Next free vertical position on the current page, in layout units from the page top.
    double y_ = 0;
    // A breakable band whose bottom would pass this starts a new page; space for a visible footer
    // is already taken off.
    double limit_ = 0;
    // True until the first content band lands, so a band taller than the page is still printed on
    // a fresh page instead of breaking again.
    bool pageEmpty_ = true;
    ReportBand* pageHeader_ = nullptr;
    bool repeatingHeader_ = false; // the page header of a following page is being produced
    // The row of a band of several columns being filled.
    struct Across {
        const ReportBand* band = nullptr;
        size_t page = 0;   // the page the row is on (its count of pages)
        int column = 0;    // the column of its last instance
        double top = 0;    // the row's top
        double bottom = 0; // below its tallest instance
    } across_;
    ReportBand* pageFooter_ = nullptr;
    std::unordered_map<const ReportObject*, MemoTemplate> memos_;
    std::unordered_map<const ReportObject*, MemoMeasure> measures_;
    std::unordered_map<const ReportObject*, Expression> sources_;
    std::unordered_map<const ReportBand*, Expression> conditions_;
    // Lower-case name to the expression text and its parsed form; the text is compared so a
    // changed variable is parsed again.
    QHash<QString, std::pair<QString, std::shared_ptr<Expression>>> varExprs_;
    // Pictures by path, capped at 256 entries.
    QHash<QString, QImage> images_;

    bool variableValue(const QString& name, QVariant& value) {
        // Beyond 17 nested evaluations a variable answers "not found", which ends self-referring
        // chains.
        if (!r_.hasVariable(name) || varDepth_ > 16)
            return false;
        const QString text = r_.variable(name);
        const QString key = name.toLower();
        auto it = varExprs_.find(key);
        if (it == varExprs_.end() || it->first != text)
            it = varExprs_.insert(key, {text, std::make_shared<Expression>(text)});
        const auto expr = it->second; // a callback may set variables while it runs
        ++varDepth_;
        // An expression that does not parse yields its own text as a literal value.
        value = expr->valid() ? expr->evaluate(ctx_) : QVariant(text);
        --varDepth_;
        return true;
    }

    PreparedPage& page() { return out_.pages.back(); }

    void newPage() {
        if (!out_.pages.empty())
            finishPage();
        PreparedPage p;
        p.width = page_->width;
        // An endless page has no height until finishPage sets it from the content.
        p.height = page_->endless() ? 0 : page_->height;
        p.roll = page_->endless();
        out_.pages.push_back(std::move(p));
        y_ = page_->marginTop;
        limit_ = page_->endless() ? 1e12 : page_->height - page_->marginBottom;
        if (pageFooter_ && pageFooter_->visible && !page_->endless())
            limit_ -= pageFooter_->height;
        pageEmpty_ = true;
        // Repeated headers are not breakable, so a header can never trigger another page, and
        // their items are marked as repeated.
        if (pageHeader_) {
            repeatingHeader_ = true;
            produce(*pageHeader_, false);
            repeatingHeader_ = false;
        }
        // Reset after the header so a page holding only the header still counts as empty for the
        // next band.
        pageEmpty_ = true;
    }

    void finishPage() {
        if (pageFooter_) {
            if (!page_->endless())
                y_ = std::max(y_, page_->height - page_->marginBottom - pageFooter_->height);
            const double keep = limit_;
            // The limit is lifted so the footer never breaks to a page of its own.
            limit_ = 1e12;
            produce(*pageFooter_, false);
            limit_ = keep;
        }
        if (page_->endless())
            page().height = std::max(10.0, y_ + page_->marginBottom);
    }

    void runPage(const ReportPage& p) {
        page_ = &p;
        pageHeader_ = pageFooter_ = nullptr;
        ReportBand* title = nullptr;
        ReportBand* summary = nullptr;
        std::vector<Step> steps;
        std::vector<ReportBand*> pendingHeaders;
        ReportBand* pendingHeader = nullptr;
        DataBlock* open = nullptr;
        for (const auto& b : p.bands) {
            ReportBand* band = b.get();
            switch (band->kind) {
            case BandKind::ReportTitle: title = band; break;
            case BandKind::PageHeader: pageHeader_ = band; break;
            case BandKind::PageFooter: pageFooter_ = band; break;
            case BandKind::Summary: summary = band; break;
            case BandKind::Header:
                // A second header before any master is printed on its own.
                if (pendingHeader)
                    steps.push_back({pendingHeader, {}});
                pendingHeader = band;
                // A new header or group header closes the open block so later details and footers
                // are not attached to the previous master.
                open = nullptr;
                break;
            case BandKind::GroupHeader:
                pendingHeaders.push_back(band);
                open = nullptr;
                break;
            case BandKind::MasterData: {
                Step s;
                s.block.header = pendingHeader;
                s.block.groupHeaders = std::move(pendingHeaders);
                s.block.master = band;
                pendingHeaders.clear();
                pendingHeader = nullptr;
                steps.push_back(std::move(s));
                open = &steps.back().block;
                break;
            }
            case BandKind::DetailData:
            case BandKind::GroupFooter:
            case BandKind::Footer:
                // With no open block these bands print once, as singles.
                if (!open) {
                    steps.push_back({band, {}});
                } else if (band->kind == BandKind::DetailData) {
                    open->details.push_back(band);
                } else if (band->kind == BandKind::GroupFooter) {
                    open->groupFooters.push_back(band);
                } else {
                    open->footer = band;
                    // A footer ends its block; a later detail or group footer becomes a single.
                    open = nullptr;
                }
                break;
            }
        }
        // A header or group headers with no master after them are printed once, after all other
        // steps and before the summary.
        if (pendingHeader)
            steps.push_back({pendingHeader, {}});
        for (ReportBand* g : pendingHeaders)
            steps.push_back({g, {}});

        // The title comes before the page header on the first page.
        {
            // The first page is built here instead of by newPage so the title can sit above the
            // page header; with pageEmpty_ true neither can break.
            PreparedPage pg;
            pg.width = p.width;
            pg.height = p.endless() ? 0 : p.height;
            pg.roll = p.endless();
            out_.pages.push_back(std::move(pg));
            y_ = p.marginTop;
            limit_ = p.endless() ? 1e12 : p.height - p.marginBottom;
            if (pageFooter_ && pageFooter_->visible && !p.endless())
                limit_ -= pageFooter_->height;
            pageEmpty_ = true;
            if (title)
                produce(*title, true);
            if (pageHeader_)
                produce(*pageHeader_, false);
            pageEmpty_ = true;
        }
        for (Step& s : steps) {
            if (s.single)
                produce(*s.single, true);
            else
                runBlock(s.block);
        }
        if (summary)
            produce(*summary, true);
        // Ends the last page of this layout page with its footer; the next layout page starts a
        // new prepared page.
        finishPage();
    }

    QString groupValue(ReportBand& g) {
        auto it = conditions_.find(&g);
        if (it == conditions_.end()) {
            QString c = g.condition.trimmed();
            // Surrounding brackets are stripped, so "[Data.Group]" is evaluated as "Data.Group";
            // the parse is cached per band.
            if (c.startsWith(u'[') && c.endsWith(u']'))
                c = c.mid(1, c.size() - 2);
            it = conditions_.emplace(&g, Expression(c)).first;
        }
        return ExprValueText(it->second.evaluate(ctx_));
    }

    // The group footers of groups `from` and inner, with the counted data
    // set put back on the group's last row while they are made.
    void footers(DataBlock& b, ReportDataSet* ds, size_t from) {
        const size_t n = b.groupHeaders.size();
        // Only a counted set (no OnCheckEOF) can be stepped back; a cursor set shows the row after
        // the group.
        const bool counted = ds && !ds->OnCheckEOF;
        int keep = 0;
        if (counted) {
            keep = ds->RecNo;
            // E.g. the group changes at row 5: RecNo becomes 4 for the footers, then 5 again.
            ds->RecNo = keep - 1;
        }
        // Footer j closes the group of header n - 1 - j (the innermost first).
        for (size_t j = 0; j < b.groupFooters.size(); ++j) {
            // With two group headers, footer 0 closes group 1 and footer 1 closes group 0; extra
            // footers map to group 0. Only groups from `from` inwards are closed.
            const size_t g = n >= j + 1 ? n - 1 - j : 0;
            if (g >= from)
                produce(*b.groupFooters[j], true);
        }
        if (counted)
            ds->RecNo = keep;
    }

    void runBlock(DataBlock& b) {
        ReportBand& m = *b.master;
        ReportDataSet* ds = m.dataSet.isEmpty() ? nullptr : r_.dataSet(m.dataSet);
        // A master naming an unknown data set skips the whole block, header and footer included.
        if (!m.dataSet.isEmpty() && !ds)
            return;
        if (b.header)
            produce(*b.header, true);
        if (!ds) {
            line_ = 1;
            produce(m, true);
            if (b.footer)
                produce(*b.footer, true);
            return;
        }
        const size_t n = b.groupHeaders.size();
        std::vector<QString> values(n);
        bool first = true;
        int line = 0;
        ds->First();
        // A guard against a cursor whose end never comes.
        for (int guard = 0; !ds->Eof() && guard < 10000000; ++guard) {
            // The first group level whose value changed; all inner levels restart too. E.g.
            // ("A","x") then ("A","y") gives 1, so only the inner footer and header print.
            size_t changed = n;
            for (size_t g = 0; g < n; ++g) {
                const QString v = groupValue(*b.groupHeaders[g]);
                if ((first || v != values[g]) && changed == n)
                    changed = g;
                values[g] = v;
            }
            // On the first row every group header prints.
            if (first)
                changed = 0;
            if (!first && changed < n)
                footers(b, ds, changed);
            for (size_t g = changed; g < n; ++g)
                produce(*b.groupHeaders[g], true);
            // The master's line number is restored after its details, which number their own rows.
            line_ = ++line;
            produce(m, true);
            for (ReportBand* d : b.details)
                runDetail(*d);
            line_ = line;
            ds->Next();
            first = false;
        }
        // With no rows, group footers are skipped, but header and footer still print.
        if (!first)
            footers(b, ds, 0);
        if (b.footer)
            produce(*b.footer, true);
    }

    void runDetail(ReportBand& d) {
        ReportDataSet* ds = r_.dataSet(d.dataSet);
        if (!ds)
            return;
        const int keepLine = line_;
        int line = 0;
        ds->First();
        for (int guard = 0; !ds->Eof() && guard < 10000000; ++guard) {
            line_ = ++line;
            produce(d, true);
            ds->Next();
        }
        line_ = keepLine;
    }

    // One object's evaluated result for a band instance; top is its position in the band after the
    // rows above it moved.
    struct Inst {
        const ReportObject* o = nullptr;
        QString text;
        QImage image;
        std::vector<std::pair<QString, double>> bars;
        double height = 0;
        double top = 0;
    };

    QImage pictureFor(const ReportObject& o) {
        // Without a source expression the picture stored in the object is used.
        if (o.source.isEmpty())
            return o.image;
        auto it = sources_.find(&o);
        if (it == sources_.end()) {
            QString s = o.source.trimmed();
            if (s.startsWith(u'[') && s.endsWith(u']'))
                s = s.mid(1, s.size() - 2);
            it = sources_.emplace(&o, Expression(s)).first;
        }
        const QString path = ExprValueText(it->second.evaluate(ctx_)).trimmed();
        // An empty path gives a null image, and the picture is skipped when placed.
        if (path.isEmpty())
            return QImage();
        auto cached = images_.constFind(path);
        if (cached != images_.constEnd())
            return *cached;
        const QImage img = ReadPictureFile(path);
        // Whatever ReadPictureFile returns is cached; past 256 paths new ones are read each time.
        if (images_.size() < 256)
            images_.insert(path, img);
        return img;
    }

    std::vector<std::pair<QString, double>> barsFor(const ReportObject& o) {
        std::vector<std::pair<QString, double>> bars;
        ReportDataSet* ds = r_.dataSet(o.chartDataSet);
        if (!ds)
            return bars;
        const int keep = ds->RecNo;
        ds->First();
        // At most 1000 bars.
        for (int guard = 0; !ds->Eof() && guard < 1000; ++guard) {
            QString v = ds->value(o.chartValueField).toString().trimmed();
            // E.g. "1 234,5" becomes "1234.5" and gives 1234.5; text that does not parse gives 0.
            v.replace(u',', u'.');
            v.remove(u' ');
            bars.emplace_back(ds->value(o.chartLabelField).toString(), v.toDouble());
            ds->Next();
        }
        // Only a counted set gets its row back; a cursor set is left past its end.
        if (!ds->OnCheckEOF)
            ds->RecNo = keep;
        return bars;
    }

    double textHeight(const ReportObject& o, const QString& text) {
        auto it = measures_.find(&o);
        if (it == measures_.end())
            it = measures_.emplace(&o, MemoMeasure(o, fontFamily(o))).first;
        return it->second.height(text);
    }

    // The size at which the longest word of the text (the whole text in a
    // memo that does not wrap) fits the memo's width, never above the memo's
    // own size nor below 5 points.
    double wordFitSize(const ReportObject& o, const QString& text) {
        QFont f(fontFamily(o));
        f.setBold(o.bold);
        f.setItalic(o.italic);
        // The memo width converted with kPxPerMm, less 2 for the inner margin.
        const double room = o.rect.width() * MemoMeasure::kPxPerMm - 2;
        double size = o.fontSize;
        static const QRegularExpression kSpaces(QStringLiteral("\\s+"));
        // A memo that does not wrap keeps its whole text on one line.
        const QStringList words = o.wordWrap ? text.split(kSpaces, Qt::SkipEmptyParts) : QStringList{text};
        // Steps down by half a point and stops at 5 even if the text still does not fit. E.g. 12
        // points, too wide at 12 and 11.5, fits at 11, gives 11.
        for (; size > 5; size -= 0.5) {
            f.setPointSizeF(size);
            const QFontMetricsF fm(f, &MemoMeasure::Device());
            double widest = 0;
            for (const QString& word : words)
                widest = std::max(widest, fm.horizontalAdvance(word));
            if (widest <= room)
                break;
        }
        return size;
    }

    // The size at which the whole text, wrapped, fits the memo's box, from
    // `size` down to 5 points.
    double boxFitSize(const ReportObject& o, const QString& text, double size) {
        ReportObject smaller = o;
        // Measures a copy at each smaller size; starting at `size` means shrinking never enlarges
        // the font.
        for (; size > 5; size -= 0.5) {
            smaller.fontSize = size;
            if (MemoMeasure(smaller, fontFamily(o)).height(text) <= o.rect.height() + 1e-6)
                break;
        }
        return size;
    }

    QString fontFamily(const ReportObject& o) const {
        // The report font applies only to memos marked for it and only when ReportFont is not
        // blank.
        return o.useReportFont && !r_.ReportFont.trimmed().isEmpty() ? r_.ReportFont.trimmed() : o.fontFamily;
    }

    void produce(ReportBand& band, bool mayBreak) {
        if (!band.visible)
            return;
        // Texts first: a value callback may change variables and visibility.
        std::vector<Inst> inst;
        inst.reserve(band.objects.size());
        for (const auto& up : band.objects) {
            const ReportObject& o = *up;
            Inst i;
            i.o = &o;
            if (o.kind == ObjectKind::Memo) {
                auto it = memos_.find(&o);
                if (it == memos_.end())
                    it = memos_.emplace(&o, MemoTemplate(o.text)).first;
                i.text = NormaliseBreaks(it->second.evaluate(ctx_));
            } else if (o.kind == ObjectKind::Picture) {
                i.image = pictureFor(o);
            } else if (o.kind == ObjectKind::Chart) {
                i.bars = barsFor(o);
            }
            inst.push_back(std::move(i));
        }
        // Checked again because evaluating texts may have hidden the band.
        if (!band.visible)
            return;

        // Heights: hidden objects take none, stretching memos fit their text.
        for (Inst& i : inst) {
            if (!i.o->visible)
                i.height = 0;
            else if (i.o->kind == ObjectKind::Memo && i.o->stretch)
                i.height = std::max(i.o->rect.height(), textHeight(*i.o, i.text));
            else
                i.height = i.o->rect.height();
        }
        // Rows: objects whose vertical spans overlap move together. A row
        // takes the height its visible objects need (none when all are
        // hidden); the rows below move up or down by the difference.
        std::vector<size_t> order(inst.size());
        for (size_t k = 0; k < order.size(); ++k)
            order[k] = k;
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return inst[a].o->rect.top() < inst[b].o->rect.top(); });
        double shift = 0;
        size_t k = 0;
        while (k < order.size()) {
            const double rowTop = inst[order[k]].o->rect.top();
            double rowBottom = inst[order[k]].o->rect.bottom();
            size_t end = k + 1;
            // Grouping uses the layout bottoms, not stretched heights. E.g. A 0–5 and B 3–8 form
            // one row 0–8; C at 10 starts the next.
            while (end < order.size() && inst[order[end]].o->rect.top() < rowBottom) {
                rowBottom = std::max(rowBottom, inst[order[end]].o->rect.bottom());
                ++end;
            }
            double need = 0;
            for (size_t q = k; q < end; ++q) {
                Inst& i = inst[order[q]];
                i.top = i.o->rect.top() + shift;
                if (i.o->visible)
                    need = std::max(need, i.o->rect.top() - rowTop + i.height);
            }
            // If B stretches to 10, the row needs 3+10=13, the shift grows by 5 and C lands at 15;
            // a fully hidden row shifts by -8.
            shift += need - (rowBottom - rowTop);
            k = end;
        }
        const double height = std::max(0.0, band.height + shift);

        // A band of several columns puts its instances side by side: the
        // next one goes beside the last while the row has room, and what
        // follows goes below the row's tallest.
        const bool beside = band.columns > 1 && across_.band == &band && across_.page == out_.pages.size() &&
                            across_.column + 1 < band.columns && std::abs(y_ - across_.bottom) < 1e-9;
        // Side-by-side instances never break; a non-breakable band or one on an empty page is
        // printed even when it overflows.
        if (!beside && mayBreak && !pageEmpty_ && y_ + height > limit_ + 1e-6)
            newPage();
        pageEmpty_ = false;
        double left = page_->marginLeft;
        if (beside) {
            ++across_.column;
            y_ = across_.top;
        } else {
            across_ = {&band, out_.pages.size(), 0, y_, y_};
        }
        if (band.columns > 1)
            left += across_.column * (page_->width - page_->marginLeft - page_->marginRight) / band.columns;
        // Taken after any page break, so the page marker gives the page the band actually lands
        // on.
        const QString pageNo = QString::number(out_.pages.size());
        auto& items = page().items;
        for (Inst& i : inst) {
            const ReportObject& o = *i.o;
            if (!o.visible)
                continue;
            PreparedItem it;
            it.objectName = o.name;
            it.repeatedHeader = repeatingHeader_;
            it.rect = QRectF(left + o.rect.left(), y_ + i.top, o.rect.width(), i.height);
            switch (o.kind) {
            case ObjectKind::Memo:
                it.kind = ItemKind::Text;
                it.text = std::move(i.text);
                if (it.text.contains(QChar(kPageMarker)))
                    it.text.replace(QChar(kPageMarker), pageNo);
                it.fontFamily = fontFamily(o);
                it.fontSize = o.fitWords ? wordFitSize(o, it.text) : o.fontSize;
                if (o.shrink)
                    it.fontSize = boxFitSize(o, it.text, it.fontSize);
                it.bold = o.bold;
                it.italic = o.italic;
                it.underline = o.underline;
                it.align = int(o.align);
                it.wordWrap = o.wordWrap;
                it.color = o.color;
                it.frame = o.frame;
                it.frameWidth = o.frameWidth;
                break;
            case ObjectKind::Picture:
                if (i.image.isNull())
                    continue;
                it.kind = ItemKind::Picture;
                it.image = std::move(i.image);
                it.keepAspect = o.keepAspect;
                break;
            case ObjectKind::Line:
                it.kind = ItemKind::Line;
                it.lineWidth = o.lineWidth;
                it.color = o.color;
                break;
            case ObjectKind::Chart:
                it.kind = ItemKind::Chart;
                it.bars = std::move(i.bars);
                it.barColor = o.chartColor;
                break;
            }
            items.push_back(std::move(it));
        }
        y_ += height;
        if (band.columns > 1) {
            across_.bottom = std::max(across_.bottom, y_);
            // y_ stays at the row's bottom so the next instance of this band finds it equal and
            // goes beside.
            y_ = across_.bottom;
        }
    }
};

} // namespace

const PreparedReport& Report::Prepare() {
    // A fresh Engine each time, so no cached parse or image outlives a layout change. AfterPrepare
    // sees the pages after totals are filled in.
    prepared_ = Engine(*this).run();
    if (AfterPrepare)
        AfterPrepare(prepared_);
    return prepared_;
}
