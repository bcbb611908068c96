/*
 * Maps band kinds to and from their template names through one table. It also deep-copies a
 * layout, whose pages, bands and objects are held by unique pointers and so cannot be copied by a
 * defaulted copy.
 */
#include "platform/report/report_model.h"

namespace {
struct KindName {
    BandKind kind;
    const char* name;
};
constexpr KindName kKindNames[] = {
    {BandKind::ReportTitle, "report-title"},
    {BandKind::PageHeader, "page-header"},
    {BandKind::Header, "header"},
    {BandKind::MasterData, "master-data"},
    {BandKind::DetailData, "detail-data"},
    {BandKind::GroupHeader, "group-header"},
    {BandKind::GroupFooter, "group-footer"},
    {BandKind::Footer, "footer"},
    {BandKind::Summary, "summary"},
    {BandKind::PageFooter, "page-footer"},
};
} // namespace

// A kind missing from the table falls back to the master data band's name.
const char* BandKindName(BandKind kind) {
    for (const auto& k : kKindNames)
        if (k.kind == kind)
            return k.name;
    return "master-data";
}

// The match is exact and case-sensitive. When nothing matches, false is returned and `kind` is
// left unchanged.
bool BandKindFromName(const QString& name, BandKind& kind) {
    for (const auto& k : kKindNames)
        if (name == QLatin1String(k.name)) {
            kind = k.kind;
            return true;
        }
    return false;
}

bool IsDataBand(BandKind kind) { return kind == BandKind::MasterData || kind == BandKind::DetailData; }

ReportLayout& ReportLayout::operator=(const ReportLayout& other) {
    // Without this check, pages.clear() would destroy the very pages that are about to be copied.
    if (this == &other)
        return *this;
    title = other.title;
    variables = other.variables;
    dataSets = other.dataSets;
    pages.clear();
    for (const auto& p : other.pages) {
        auto page = std::make_unique<ReportPage>();
        page->name = p->name;
        page->width = p->width;
        page->height = p->height;
        page->marginLeft = p->marginLeft;
        page->marginTop = p->marginTop;
        page->marginRight = p->marginRight;
        page->marginBottom = p->marginBottom;
        page->visible = p->visible;
        // Each band and object is rebuilt as a new owned copy, so the two layouts share no
        // pointers. Objects are copied with ReportObject's own copy constructor.
        for (const auto& b : p->bands) {
            auto band = std::make_unique<ReportBand>();
            band->kind = b->kind;
            band->name = b->name;
            band->height = b->height;
            band->dataSet = b->dataSet;
            band->condition = b->condition;
            band->visible = b->visible;
            for (const auto& o : b->objects)
                band->objects.push_back(std::make_unique<ReportObject>(*o));
            page->bands.push_back(std::move(band));
        }
        pages.push_back(std::move(page));
    }
    return *this;
}
