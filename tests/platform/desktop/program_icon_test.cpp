// The program's icon as the program draws it is the picture the menus show
// from the installed Kavio209.svg: the colours of its shapes, read from the
// file, at their places, and nothing outside them.
#include "platform/desktop/program_icon.h"

#include <QFile>
#include <QImage>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

TEST(ProgramIcon, IsTheMenusPicture) {
    QFile svg(QStringLiteral(KAVIO_SOURCE_DIR "/setup/icons/Kavio209.svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    struct Spot {
        QPointF at; // on the file's 64 x 64 grid
        QColor color;
    };
    QList<Spot> spots;
    QXmlStreamReader xml(&svg);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto a = xml.attributes();
        auto num = [&](const char* name) { return a.value(QLatin1String(name)).toDouble(); };
        const QColor fill(a.value(QStringLiteral("fill")).toString());
        if (xml.name() == QLatin1String("circle")) // left of the letter, inside the circle
            spots << Spot{{num("cx") - num("r") * 0.7, num("cy")}, fill};
        else if (xml.name() == QLatin1String("rect")) // the middle of each bar
            spots << Spot{{num("x") + num("width") / 2, num("y") + num("height") / 2}, fill};
        else if (xml.name() == QLatin1String("path")) // the letter's stem
            spots << Spot{{21.5, 30}, fill};
    }
    ASSERT_FALSE(xml.hasError());
    ASSERT_EQ(spots.size(), 5);
    for (const int side : {64, 128}) {
        const QImage image = ProgramIconPixmap(side).toImage();
        ASSERT_EQ(image.size(), QSize(side, side));
        const double scale = side / 64.0;
        for (const Spot& s : spots) {
            const QColor got = image.pixelColor((s.at * scale).toPoint());
            EXPECT_EQ(got.rgb(), s.color.rgb()) << side << " at " << s.at.x() << "," << s.at.y();
            EXPECT_EQ(got.alpha(), 255);
        }
        EXPECT_EQ(image.pixelColor(1, 1).alpha(), 0); // the corners stay clear
        EXPECT_EQ(image.pixelColor(side - 2, 1).alpha(), 0);
    }
    EXPECT_FALSE(ProgramIcon().availableSizes().isEmpty());
}

} // namespace
