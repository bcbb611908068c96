/*
 * Paints the icon in 64-unit coordinates scaled to the requested side, then bundles eight sizes of
 * it into a QIcon.
 */
#include "platform/desktop/program_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

// The shapes and colours of setup/icons/Kavio209.svg, on its 64 x 64 grid.
QPixmap ProgramIconPixmap(int side) {
    QPixmap pm(side, side);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Example: side 32 scales by 0.5, so the circle of radius 26 at (28, 30) is drawn 13 px round
    // at (14, 15).
    p.scale(side / 64.0, side / 64.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xC0, 0x39, 0x2B));
    p.drawEllipse(QPointF(28, 30), 26, 26);
    // M18 14h7v13l11-13h9L33 28l13 18h-9l-9-13-3 3v10h-7z
    const QPolygonF k({{18, 14},
                       {25, 14},
                       {25, 27},
                       {36, 14},
                       {45, 14},
                       {33, 28},
                       {46, 46},
                       {37, 46},
                       {28, 33},
                       {25, 36},
                       {25, 46},
                       {18, 46}});
    p.setBrush(Qt::white);
    p.drawPolygon(k);
    const struct {
        int x, y, h;
        QColor color;
    } bars[] = {{44, 50, 10, QColor(0xE6, 0x7E, 0x22)},
                {50, 45, 15, QColor(0xD3, 0x54, 0x00)},
                {56, 40, 20, QColor(0xA0, 0x40, 0x00)}};
    // The bars are 4 wide at x 44, 50 and 56, and all end at y 60 (50+10, 45+15, 40+20), so they
    // rise from left to right.
    for (const auto& b : bars)
        p.fillRect(QRectF(b.x, b.y, 4, b.h), b.color);
    return pm;
}

QIcon ProgramIcon() {
    QIcon icon;
    for (const int side : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(ProgramIconPixmap(side));
    return icon;
}
