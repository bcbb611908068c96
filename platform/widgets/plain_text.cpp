/*
 * Makes labels with an explicit text format instead of Qt's guess, and tool tips that show a value
 * literally.
 */
#include "platform/widgets/plain_text.h"

#include <QAction>
#include <QLabel>
#include <QTextDocument>

QLabel* MakeLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QLabel* MakeLabel(QWidget* parent) { return MakeLabel(QString(), parent); }

QLabel* MakeRichLabel(const QString& html, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::RichText);
    label->setText(html);
    return label;
}

QString PlainToolTip(const QString& value) {
    // Qt's guess decides. For example, "<b>x</b>" would be taken as markup, so it is escaped and
    // shown with its tags.
    if (!Qt::mightBeRichText(value))
        return value;
    return QStringLiteral("<p style=\"white-space:pre\">") + value.toHtmlEscaped() + QStringLiteral("</p>");
}

void SetPlainToolTip(QWidget* widget, const QString& value) {
    // A null widget or action is ignored.
    if (widget)
        widget->setToolTip(PlainToolTip(value));
}

void SetPlainToolTip(QAction* action, const QString& value) {
    if (action)
        action->setToolTip(PlainToolTip(value));
}
