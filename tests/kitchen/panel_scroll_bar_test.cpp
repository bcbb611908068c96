// The scroll bars of the kitchen panels look exactly as the toolkit's own in
// every state they show at rest, and draw through the style only when what
// they show has changed.
#include "kitchen/panel_scroll_bar.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

namespace {

struct BarCase {
    Qt::Orientation orientation;
    QSize size;
    int maximum, value, pageStep;
    bool enabled;
};

void SetUpBar(QScrollBar& bar, const BarCase& c) {
    bar.setRange(0, c.maximum);
    bar.setPageStep(c.pageStep);
    bar.setValue(c.value);
    bar.setEnabled(c.enabled);
    bar.resize(c.size);
}

TEST(PanelScrollBar, PaintsAsTheToolkitsBarAndDrawsOnlyWhatChanged) {
    const BarCase cases[] = {
        {Qt::Horizontal, {280, 19}, 120, 0, 280, true}, {Qt::Horizontal, {280, 19}, 120, 120, 280, true},
        {Qt::Vertical, {19, 150}, 300, 40, 150, true},  {Qt::Vertical, {19, 150}, 300, 300, 150, true},
        {Qt::Vertical, {19, 60}, 10, 5, 10, false},     {Qt::Horizontal, {120, 19}, 1000, 500, 50, true},
    };
    for (const BarCase& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.orientation == Qt::Horizontal ? "horizontal " : "vertical ") << c.value
                                        << "/" << c.maximum);
        QWidget host;
        host.resize(400, 400);
        PanelScrollBar kept(c.orientation, &host);
        QScrollBar plain(c.orientation, &host);
        SetUpBar(kept, c);
        SetUpBar(plain, c);
        const QImage expected = plain.grab().toImage();
        EXPECT_EQ(kept.grab().toImage(), expected);
        EXPECT_EQ(kept.grab().toImage(), expected);
        EXPECT_EQ(kept.styleDraws(), 1);
        // A new position is drawn again, and looks as the toolkit's.
        plain.setValue(c.value / 2);
        kept.setValue(c.value / 2);
        EXPECT_EQ(kept.grab().toImage(), plain.grab().toImage());
        EXPECT_EQ(kept.styleDraws(), c.value / 2 == c.value ? 1 : 2);
    }
}

} // namespace
