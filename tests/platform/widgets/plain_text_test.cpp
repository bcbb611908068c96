// Labels and tool tips show names and notes as they stand: markup in a value
// is shown, never interpreted.
#include "platform/widgets/plain_text.h"

#include <QAction>
#include <QLabel>
#include <QTextDocument>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// What a person sees of a tool tip: Qt shows it as rich text when it looks
// like rich text, else as it stands.
QString Shown(const QString& toolTip) {
    if (!Qt::mightBeRichText(toolTip))
        return toolTip;
    QTextDocument doc;
    doc.setHtml(toolTip);
    return doc.toPlainText();
}

TEST(PlainText, LabelsShowMarkupAsItStandsUnlessRichTextIsAsked) {
    QWidget parent;
    QLabel* plain = MakeLabel(QStringLiteral("<b>Стол</b> & <i>гости</i>"), &parent);
    EXPECT_EQ(plain->textFormat(), Qt::PlainText);
    EXPECT_EQ(plain->text(), QStringLiteral("<b>Стол</b> & <i>гости</i>"));
    EXPECT_EQ(plain->parent(), &parent);
    EXPECT_EQ(MakeLabel(&parent)->textFormat(), Qt::PlainText);
    EXPECT_EQ(MakeRichLabel(QStringLiteral("<b>Итого</b>"), &parent)->textFormat(), Qt::RichText);
}

TEST(PlainText, ToolTipsShowTheirValueAsItStands) {
    const char* values[] = {
        " Режим Кухня ", // plain: kept, blanks and all
        "Столик 5",
        "<b>VIP</b> гость",             // markup in a name
        "<img src=x onerror=alert(1)>", // a tag that would load something
        "Примечание: <br> два  пробела & знак",
        "",
    };
    QWidget widget;
    QAction action(nullptr);
    for (const char* v : values) {
        const QString value = QString::fromUtf8(v);
        const QString tip = PlainToolTip(value);
        EXPECT_EQ(Shown(tip), value) << v;
        if (!Qt::mightBeRichText(value)) {
            EXPECT_EQ(tip, value) << v;
        }
        EXPECT_FALSE(tip.contains(QStringLiteral("<img"))) << v;
        SetPlainToolTip(&widget, value);
        SetPlainToolTip(&action, value);
        EXPECT_EQ(widget.toolTip(), tip) << v;
        EXPECT_EQ(action.toolTip(), tip) << v;
    }
}

} // namespace
