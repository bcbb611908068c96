/*
 * Paints a prepared page's items onto any QPainter. Each item's millimetre rectangle is scaled to
 * device pixels by one factor, and the item is drawn by its kind: text with an optional frame, a
 * picture, a line or a bar chart. Fonts are rebuilt for each item so their size follows the page
 * scale rather than the device's own dpi. Pen widths have a floor of one device pixel, so thin
 * lines stay visible at small scales.
 */
#include "platform/report/prepared_report.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The point size is rescaled so the text keeps its millimetre size. At 600 dpi and 23.6 px/mm, 10
// pt stays 10 pt. A 96 dpi preview at 4 px/mm gives 10·4·25.4/96 ≈ 10.6 pt. The result has a floor
// of 0.5 pt.
QFont DeviceFont(const QPainter& painter, const PreparedItem& item, double pxPerMm) {
    QFont f(item.fontFamily);
    // Without a device, 96 dpi is assumed.
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    // The item's points at the page scale, whatever the device's own resolution.
    f.setPointSizeF(std::max(0.5, item.fontSize * pxPerMm * 25.4 / std::max(1, dpi)));
    f.setBold(item.bold);
    f.setItalic(item.italic);
    f.setUnderline(item.underline);
    return f;
}

QRectF ToPx(const QRectF& mm, double s) { return QRectF(mm.x() * s, mm.y() * s, mm.width() * s, mm.height() * s); }

// Always draws the frame. Bars are scaled to the largest value; when that is 0 or below it becomes
// 1, so the division stays defined. A negative value draws no bar but is still labelled with its
// own number.
void PaintChart(QPainter& p, const PreparedItem& item, const QRectF& r, double s) {
    p.save();
    p.setPen(QPen(Qt::black, std::max(1.0, 0.2 * s)));
    p.drawRect(r);
    if (item.bars.empty()) {
        p.restore();
        return;
    }
    double maxValue = 0;
    for (const auto& b : item.bars)
        maxValue = std::max(maxValue, b.second);
    if (maxValue <= 0)
        maxValue = 1;
    QFont f;
    // Labels use 7 pt, scaled the same way as DeviceFont.
    f.setPointSizeF(std::max(0.5, 7 * s * 25.4 / std::max(1, p.device()->logicalDpiY())));
    p.setFont(f);
    const double labelH = 5 * s;
    // Room above the tallest bar for its value.
    const QRectF area = r.adjusted(2 * s, 2 * s + labelH, -2 * s, -labelH - 1 * s);
    const double slot = area.width() / double(item.bars.size());
    for (size_t i = 0; i < item.bars.size(); ++i) {
        const double v = std::max(0.0, item.bars[i].second);
        const double h = area.height() * v / maxValue;
        // Each bar fills the middle 70% of its slot: a 20 px slot gives a 14 px bar starting 3 px
        // in.
        const QRectF bar(area.left() + slot * double(i) + slot * 0.15, area.bottom() - h, slot * 0.7, h);
        p.fillRect(bar, item.barColor.isValid() ? item.barColor : QColor(70, 110, 170));
        // The bar's value over it: whole numbers bare, others with two decimals.
        const double raw = item.bars[i].second;
        // 3.004 prints "3", while 3.006 prints "3.01".
        const bool whole = std::abs(raw - std::round(raw)) < 0.005;
        p.drawText(QRectF(area.left() + slot * double(i), bar.top() - labelH, slot, labelH),
                   Qt::AlignHCenter | Qt::AlignBottom, QString::number(raw, 'f', whole ? 0 : 2));
        p.drawText(QRectF(area.left() + slot * double(i), area.bottom() + 0.5 * s, slot, labelH),
                   Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, item.bars[i].first);
    }
    p.restore();
}

} // namespace

void PaintPreparedPage(QPainter& painter, const PreparedPage& page, double s) {
    for (const PreparedItem& item : page.items) {
        const QRectF r = ToPx(item.rect, s);
        switch (item.kind) {
        case ItemKind::Text: {
            if (!item.text.isEmpty()) {
                painter.setFont(DeviceFont(painter, item, s));
                painter.setPen(item.color);
                int flags = item.align;
                if (item.wordWrap)
                    flags |= Qt::TextWordWrap;
                painter.drawText(r, flags, item.text);
            }
            if (item.frame) {
                painter.setPen(QPen(Qt::black, std::max(1.0, item.frameWidth * s)));
                // Bits 1, 2, 4 and 8 draw the left, top, right and bottom edges, so 15 draws a
                // full box.
                if (item.frame & 1)
                    painter.drawLine(r.topLeft(), r.bottomLeft());
                if (item.frame & 2)
                    painter.drawLine(r.topLeft(), r.topRight());
                if (item.frame & 4)
                    painter.drawLine(r.topRight(), r.bottomRight());
                if (item.frame & 8)
                    painter.drawLine(r.bottomLeft(), r.bottomRight());
            }
            break;
        }
        case ItemKind::Picture: {
            QRectF target = r;
            if (item.keepAspect && !item.image.isNull()) {
                // A 200×100 image in a 100×100 rectangle becomes 100×50, placed 25 px down so it
                // is centred.
                QSizeF sz = QSizeF(item.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
                target = QRectF(r.left() + (r.width() - sz.width()) / 2, r.top() + (r.height() - sz.height()) / 2,
                                sz.width(), sz.height());
            }
            painter.drawImage(target, item.image);
            break;
        }
        case ItemKind::Line:
            painter.setPen(QPen(item.color, std::max(1.0, item.lineWidth * s)));
            // A line runs from the rectangle's top-left to its bottom-right corner, so a rectangle
            // of zero height gives a horizontal line.
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        case ItemKind::Chart: PaintChart(painter, item, r, s); break;
        }
    }
}
