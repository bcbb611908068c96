/*
 * Greys controls and records in their tooltip why they are greyed. Widgets and actions also get
 * the kMark property that IsNotBuiltYet reads; list items get only the flag and tooltip.
 * EnableByOption builds its tooltip from the option's and the page's UI lines and removes it on
 * enabling only if it is still that text.
 */
#include "shell/not_built.h"

#include "core/text/ui_text.h"
#include "shell/lang/program_texts.h"

#include <QAction>
#include <QListWidgetItem>
#include <QMenu>
#include <QWidget>

namespace {
constexpr const char* kMark = "kavioNotBuiltYet";
}

void MarkNotBuiltYet(QWidget* control) {
    if (!control)
        return;
    control->setEnabled(false);
    control->setToolTip(ProgramText(ProgramTextId::NotBuiltYet));
    control->setProperty(kMark, true);
}

void MarkNotBuiltYet(QAction* action) {
    if (!action)
        return;
    action->setEnabled(false);
    action->setToolTip(ProgramText(ProgramTextId::NotBuiltYet));
    action->setProperty(kMark, true);
    // A QMenu hides its actions' tooltips by default, so the first menu among the action's
    // ancestors is told to show them.
    for (QObject* o = action->parent(); o; o = o->parent())
        if (auto* menu = qobject_cast<QMenu*>(o)) {
            menu->setToolTipsVisible(true);
            break;
        }
}

void MarkNotBuiltYet(QListWidgetItem* item) {
    if (!item)
        return;
    item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    item->setToolTip(ProgramText(ProgramTextId::NotBuiltYet));
}

void MarkNotBuiltYet(QWidget* root, std::initializer_list<const char*> names) {
    if (!root)
        return;
    for (const char* name : names) {
        const QString n = QString::fromLatin1(name);
        // A widget is looked for first, then an action; a name matching neither is skipped without
        // notice.
        if (auto* w = root->findChild<QWidget*>(n))
            MarkNotBuiltYet(w);
        else if (auto* a = root->findChild<QAction*>(n))
            MarkNotBuiltYet(a);
    }
}

// A null control counts as unmarked.
bool IsNotBuiltYet(const QWidget* control) { return control && control->property(kMark).toBool(); }

void EnableByOption(QWidget* control, bool enabled, int optionLine, int pageLine) {
    if (!control)
        return;
    control->setEnabled(enabled);
    const QString why =
        ProgramText(ProgramTextId::EnabledByOption).arg(UiLine(optionLine).trimmed(), UiLine(pageLine).trimmed());
    if (!enabled)
        control->setToolTip(why);
    else if (control->toolTip() == why)
        control->setToolTip(QString());
}
