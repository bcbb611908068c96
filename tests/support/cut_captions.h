#pragma once
// Finds the captions a user sees cut: a button, check box, radio box or label
// whose text is wider, by its own font, than the room the widget gives it,
// and a list's column head wider than its column. Only what is shown counts:
// hidden widgets, empty texts and word-wrapped labels are skipped, and a
// column that lies beyond the list's right edge is reached by scrolling.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>

namespace cuttest {

inline QString Plain(QString text) { return text.remove(QLatin1Char('&')); }

// The widest line of a text.
inline int TextWidth(const QFontMetrics& fm, const QString& text) {
    int w = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        w = std::max(w, fm.horizontalAdvance(line));
    return w;
}

// Room of a button's text: the style's contents rectangle less the icon.
inline int ButtonRoom(QAbstractButton& b) {
    QStyleOptionButton opt;
    opt.initFrom(&b);
    opt.text = b.text();
    opt.icon = b.icon();
    opt.iconSize = b.iconSize();
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<QCheckBox*>(&b))
        element = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<QRadioButton*>(&b))
        element = QStyle::SE_RadioButtonContents;
    int room = b.style()->subElementRect(element, &opt, &b).width();
    if (element == QStyle::SE_PushButtonContents) {
        // The bevel's own margin on each side.
        room -= 2 * b.style()->pixelMetric(QStyle::PM_ButtonMargin, &opt, &b) / 2;
        if (!b.icon().isNull())
            room -= b.iconSize().width() + 4;
    }
    return room;
}

// "objectName: text (need > room)" for every cut caption under root.
inline QStringList CutCaptions(QWidget* root) {
    QStringList cut;
    auto note = [&](QWidget* w, const QString& what, int need, int room) {
        const QString name =
            w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
        cut << QStringLiteral("%1: %2 (%3 > %4)").arg(name, what).arg(need).arg(room);
    };
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->width() <= 0)
            continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (qobject_cast<QToolButton*>(w))
                continue; // tool buttons show pictures; their texts are hints
            const QString text = Plain(b->text());
            if (text.trimmed().isEmpty())
                continue;
            const int need = TextWidth(b->fontMetrics(), text);
            const int room = ButtonRoom(*b);
            if (need > room)
                note(w, QLatin1Char('"') + text + QLatin1Char('"'), need, room);
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            if (l->wordWrap() || l->text().trimmed().isEmpty() || !l->pixmap().isNull())
                continue;
            QString text = l->text();
            if (Qt::mightBeRichText(text)) {
                QTextDocument doc;
                doc.setHtml(text);
                text = doc.toPlainText();
            }
            const int need = TextWidth(l->fontMetrics(), text);
            const int room = l->contentsRect().width() - 2 * std::max(0, l->margin()) - std::max(0, l->indent());
            if (need > room)
                note(w, QLatin1Char('"') + text + QLatin1Char('"'), need, room);
        } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            QHeaderView* header = nullptr;
            if (auto* tree = qobject_cast<QTreeView*>(view))
                header = tree->header();
            else if (auto* table = qobject_cast<QTableView*>(view))
                header = table->horizontalHeader();
            if (!header || header->orientation() != Qt::Horizontal || !header->isVisible() || !view->model())
                continue;
            const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            const QFontMetrics fm(header->font());
            for (int i = 0; i < header->count(); ++i) {
                if (header->isSectionHidden(i))
                    continue;
                // A column beyond the right edge is reached by scrolling.
                if (header->sectionViewportPosition(i) >= header->viewport()->width())
                    continue;
                const QString text = view->model()->headerData(i, Qt::Horizontal).toString().trimmed();
                if (text.isEmpty())
                    continue;
                const int need = fm.horizontalAdvance(text) + 2 * margin;
                const int room = header->sectionSize(i);
                if (need > room)
                    note(view, QStringLiteral("column %1 \"%2\"").arg(i).arg(text), need, room);
            }
        }
    }
    return cut;
}

} // namespace cuttest
