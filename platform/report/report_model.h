#pragma once
// The report engine's layout model: a report holds pages, a page holds bands,
// a band holds objects (memos, pictures, lines, bar charts). Sizes and places
// are millimetres; an object's place is relative to its band. The model is
// plain data: it is read from and written to the XML template format
// (FORMAT.md) and never carries code.
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

enum class BandKind {
    ReportTitle,
    PageHeader,
    Header,
    MasterData,
    DetailData,
    GroupHeader,
    GroupFooter,
    Footer,
    Summary,
    PageFooter,
};

enum class ObjectKind { Memo, Picture, Line, Chart };

// Frame sides of a memo.
enum FrameSide : int { FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

struct ReportObject {
    ObjectKind kind = ObjectKind::Memo;
    QString name;
    QRectF rect; // mm, relative to the band
    bool visible = true;

    // Memo: the text with [expressions], its look.
    QString text;
    QString fontFamily = QStringLiteral("Arial");
    double fontSize = 10; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool useReportFont = false; // the family comes from the report font setting
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = true;
    bool stretch = false;  // grows to fit its text
    bool fitWords = false; // the font shrinks until its longest word (without wrap: its text) fits the width
    bool shrink = false;   // the font shrinks until the whole text fits the box (a name in two lines)
    QColor color = Qt::black;
    int frame = 0;           // FrameSide bits
    double frameWidth = 0.2; // mm

    // Picture: an embedded image, or a path from an expression (a data field).
    QImage image;
    QString source; // expression giving a file path; empty: the embedded image
    bool keepAspect = true;

    // Line: from the top-left to the bottom-right corner of rect.
    double lineWidth = 0.3; // mm

    // Bar chart over a data set.
    QString chartDataSet;
    QString chartLabelField;
    QString chartValueField;
    QColor chartColor = QColor(70, 110, 170);
};

struct ReportBand {
    BandKind kind = BandKind::MasterData;
    QString name;
    double height = 5; // mm
    QString dataSet;   // data bands: the data set's name
    QString condition; // group header: the expression whose change starts a group
    int columns = 1;   // data bands: instances side by side across the page, left to right (labels, tags)
    bool visible = true;
    std::vector<std::unique_ptr<ReportObject>> objects;
};

struct ReportPage {
    QString name;
    double width = 210;  // mm
    double height = 297; // mm; 0 = endless (the page grows to its content)
    double marginLeft = 10;
    double marginTop = 10;
    double marginRight = 10;
    double marginBottom = 10;
    bool visible = true;
    std::vector<std::unique_ptr<ReportBand>> bands;

    bool endless() const { return height <= 0; }
};

struct ReportVariableDef {
    QString name;
    QString value; // an expression
};

// The whole layout, as one template file holds it.
struct ReportLayout {
    QString title; // a free description kept in the file
    std::vector<std::unique_ptr<ReportPage>> pages;
    std::vector<ReportVariableDef> variables; // start values of the report variables
    QStringList dataSets;                     // the data sets the layout expects (for the designer)

    ReportLayout() = default;
    ReportLayout(const ReportLayout& other) { *this = other; }
    ReportLayout& operator=(const ReportLayout& other);
    ReportLayout(ReportLayout&&) = default;
    ReportLayout& operator=(ReportLayout&&) = default;
};

const char* BandKindName(BandKind kind);
bool BandKindFromName(const QString& name, BandKind& kind);
bool IsDataBand(BandKind kind);
