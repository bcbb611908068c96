#include "platform/report/prepared_report.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

QFont DeviceFont(const QPainter& painter, const PreparedItem& item, double pxPerMm) {
    QFont f(item.fontFamily);
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    // The item's points at the page scale, whatever the device's own resolution.
    f.setPointSizeF(std::max(0.5, item.fontSize * pxPerMm * 25.4 / std::max(1, dpi)));
    f.setBold(item.bold);
    f.setItalic(item.italic);
    f.setUnderline(item.underline);
    return f;
}

QRectF ToPx(const QRectF& mm, double s) { return QRectF(mm.x() * s, mm.y() * s, mm.width() * s, mm.height() * s); }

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
    f.setPointSizeF(std::max(0.5, 7 * s * 25.4 / std::max(1, p.device()->logicalDpiY())));
    p.setFont(f);
    const double labelH = 5 * s;
    // Room above the tallest bar for its value.
    const QRectF area = r.adjusted(2 * s, 2 * s + labelH, -2 * s, -labelH - 1 * s);
    const double slot = area.width() / double(item.bars.size());
    for (size_t i = 0; i < item.bars.size(); ++i) {
        const double v = std::max(0.0, item.bars[i].second);
        const double h = area.height() * v / maxValue;
        const QRectF bar(area.left() + slot * double(i) + slot * 0.15, area.bottom() - h, slot * 0.7, h);
        p.fillRect(bar, item.barColor.isValid() ? item.barColor : QColor(70, 110, 170));
        // The bar's value over it: whole numbers bare, others with two decimals.
        const double raw = item.bars[i].second;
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
    // Texts and pictures go down in their order; the frames and lines of the
    // page go on top of them, one call for each pen, so that a page of table
    // cells does not change the pen and draw a path for every edge. The font
    // and the pen are set only when they change from one text to the next.
    struct Font {
        const QString* family = nullptr;
        double size = -1;
        bool bold = false, italic = false, underline = false;
        bool operator==(const Font& o) const {
            return family && o.family && *family == *o.family && size == o.size && bold == o.bold &&
                   italic == o.italic && underline == o.underline;
        }
    } font;
    QColor textColor;
    bool penIsText = false;
    std::vector<std::pair<std::pair<QRgb, double>, std::vector<QLineF>>> lines;
    const auto addLine = [&](const QColor& color, double width, const QLineF& line) {
        const std::pair<QRgb, double> key{color.rgba(), width};
        for (auto& group : lines)
            if (group.first == key) {
                group.second.push_back(line);
                return;
            }
        lines.push_back({key, {line}});
    };
    for (const PreparedItem& item : page.items) {
        const QRectF r = ToPx(item.rect, s);
        switch (item.kind) {
        case ItemKind::Text: {
            if (!item.text.isEmpty()) {
                const Font f{&item.fontFamily, item.fontSize, item.bold, item.italic, item.underline};
                if (!(f == font)) {
                    painter.setFont(DeviceFont(painter, item, s));
                    font = f;
                }
                if (!penIsText || item.color != textColor) {
                    painter.setPen(item.color);
                    textColor = item.color;
                    penIsText = true;
                }
                int flags = item.align;
                if (item.wordWrap)
                    flags |= Qt::TextWordWrap;
                painter.drawText(r, flags, item.text);
            }
            if (item.frame) {
                const double w = std::max(1.0, item.frameWidth * s);
                if (item.frame & 1)
                    addLine(Qt::black, w, QLineF(r.topLeft(), r.bottomLeft()));
                if (item.frame & 2)
                    addLine(Qt::black, w, QLineF(r.topLeft(), r.topRight()));
                if (item.frame & 4)
                    addLine(Qt::black, w, QLineF(r.topRight(), r.bottomRight()));
                if (item.frame & 8)
                    addLine(Qt::black, w, QLineF(r.bottomLeft(), r.bottomRight()));
            }
            break;
        }
        case ItemKind::Picture: {
            QRectF target = r;
            if (item.keepAspect && !item.image.isNull()) {
                QSizeF sz = QSizeF(item.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
                target = QRectF(r.left() + (r.width() - sz.width()) / 2, r.top() + (r.height() - sz.height()) / 2,
                                sz.width(), sz.height());
            }
            painter.drawImage(target, item.image);
            break;
        }
        case ItemKind::Line:
            addLine(item.color, std::max(1.0, item.lineWidth * s), QLineF(r.topLeft(), r.bottomRight()));
            break;
        case ItemKind::Chart:
            PaintChart(painter, item, r, s);
            font = Font{};
            penIsText = false;
            break;
        }
    }
    for (const auto& group : lines) {
        painter.setPen(QPen(QColor::fromRgba(group.first.first), group.first.second));
        painter.drawLines(group.second.data(), int(group.second.size()));
    }
}
