/*
 * Beeps only when the IspolZvuk setting is on, then shows one message box through the dialog
 * service with an OK button, a warning or information icon and image index 0.
 */
#include "platform/desktop/notices.h"

#include "core/settings/settings.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "platform/dialogs/dialog_service.h"

void ShowPlatformNotice(const QString& text, bool warning) {
    if (TheSettings().IspolZvuk)
        Dialogs().beep(warning ? BeepKind::Warning : BeepKind::Information);
    const QString pad(15, QLatin1Char(' '));
    MessageRequest r;
    r.caption = UiLine(UiLineId::Attention);
    r.text = pad + text + pad;
    r.buttons = MsgButtons::Ok;
    r.icon = warning ? MsgIcon::Warning : MsgIcon::Information;
    r.imageIndex = 0;
    Dialogs().message(r);
}
