/*
 * Greys or enables a control and keeps its tooltip in step, naming the option and settings page
 * that enable it.
 */
#include "shell/enable_by_option.h"

#include "core/text/ui_text.h"
#include "shell/lang/program_texts.h"

#include <QWidget>

void EnableByOption(QWidget* control, bool enabled, int optionLine, int pageLine) {
    if (!control)
        return;
    control->setEnabled(enabled);
    const QString why =
        ProgramText(ProgramTextId::EnabledByOption).arg(UiLine(optionLine).trimmed(), UiLine(pageLine).trimmed());
    // The tooltip is cleared only while it still holds this reason, so any other tooltip set on
    // the control stays.
    if (!enabled)
        control->setToolTip(why);
    else if (control->toolTip() == why)
        control->setToolTip(QString());
}
