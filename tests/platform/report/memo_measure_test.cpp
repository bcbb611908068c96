// The height of a stretching memo: the quick answer for one line of the
// font's own characters must be the height a full layout gives, for every
// kind of text and memo; the rest is laid out in full.
#include "platform/report/memo_measure.h"
#include "platform/report/report_model.h"

#include <gtest/gtest.h>

namespace {

struct MemoCase {
    const char* what;
    double widthMm;
    bool wordWrap;
    bool bold;
    double points;
    const char* family;
};

TEST(MemoMeasure, QuickHeightsAreTheLaidOutOnes) {
    const MemoCase memos[] = {
        {"narrow wrapped", 25, true, false, 10, "DejaVu Sans"},
        {"wide wrapped bold", 120, true, true, 12, "DejaVu Sans"},
        {"one line", 30, false, false, 9, "Liberation Serif"},
        {"a family the machine lacks", 40, true, false, 10, "MS Sans Serif"},
    };
    const QString texts[] = {
        QString(),
        QStringLiteral(" "),
        QStringLiteral("Борщ"),
        QStringLiteral("01.03.2026  10:00:00"),
        QStringLiteral("Салат «Цезарь» с курицей и сухариками, 250 гр"),
        QStringLiteral("Итого\nк оплате"),
        QStringLiteral("Tab\there"),
        QStringLiteral("寿司セット"),
        QStringLiteral("Пицца 🍕"),
        QString(80, u'Ш'),
        QStringLiteral("Салат ").repeated(10),
        QStringLiteral("Line\u2028break"),
    };
    for (const MemoCase& m : memos) {
        ReportObject o;
        o.rect = QRectF(0, 0, m.widthMm, 5);
        o.wordWrap = m.wordWrap;
        o.bold = m.bold;
        o.fontSize = m.points;
        MemoMeasure measure(o, QString::fromLatin1(m.family));
        for (const QString& text : texts) {
            // Asked twice: the one-line height is kept after the first.
            for (int round = 0; round < 2; ++round)
                EXPECT_DOUBLE_EQ(measure.height(text), measure.laidOutHeight(text))
                    << m.what << ": \"" << text.toStdString() << "\"";
        }
    }
}

TEST(MemoMeasure, TextsThatNeedMoreRoomGrow) {
    ReportObject o;
    o.rect = QRectF(0, 0, 25, 5);
    MemoMeasure measure(o, QStringLiteral("DejaVu Sans"));
    const double one = measure.height(QStringLiteral("Борщ"));
    EXPECT_GT(measure.height(QStringLiteral("Итого\nк оплате")), 1.5 * (one - 0.4));
    EXPECT_GT(measure.height(QStringLiteral("Салат ").repeated(10)), 1.5 * (one - 0.4));
}

} // namespace
