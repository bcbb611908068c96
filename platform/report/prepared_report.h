#pragma once
// A prepared report: finished pages of positioned items, ready to paint on
// any device (preview, printer, PDF, image) or to export.
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

#include <utility>
#include <vector>

class QPainter;

enum class ItemKind { Text, Picture, Line, Chart };

struct PreparedItem {
    ItemKind kind = ItemKind::Text;
    QString objectName;
    QRectF rect; // mm on the page
    QString text;
    QString fontFamily;
    double fontSize = 10; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int align = 0; // Qt::Alignment
    bool wordWrap = true;
    QColor color = Qt::black;
    int frame = 0;
    double frameWidth = 0.2;
    QImage image;
    bool keepAspect = true;
    double lineWidth = 0.3;
    std::vector<std::pair<QString, double>> bars;
    QColor barColor;
    // A page header printed again on a following page: the exports that
    // join the pages into one table leave it out.
    bool repeatedHeader = false;
};

struct PreparedPage {
    double width = 210;  // mm
    double height = 297; // mm
    bool roll = false;   // an endless page: its height follows the content
    std::vector<PreparedItem> items;
};

struct PreparedReport {
    QString name;
    std::vector<PreparedPage> pages;
};

// Paints one page on the painter's device; pxPerMm is the device's scale.
void PaintPreparedPage(QPainter& painter, const PreparedPage& page, double pxPerMm);
