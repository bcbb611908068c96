// ApplyInterfaceSettings: the settings that shape the main window, applied
// to it (menu items, report links, timers, the table list, fonts, title).
#include "admin/settings/settings_page.h"
#include "admin/settings/settings_pages.h"

#include "core/model/model.h"
#include "core/settings/settings.h"
#include "shell/services.h"
#include "shell/access.h"
#include "shell/main_window.h"

#include <QAbstractItemView>
#include <QTimer>
#include <QWidget>

void ApplyGridLines(QAbstractItemView* view, bool on) {
    if (!view)
        return;
    // The view's delegate draws the lines: a style sheet for its items
    // would paint over the rows' own colours and the selection's.
    view->setProperty("gridLines", on);
    view->viewport()->update();
}

void ApplyInterfaceSettings() {
    TAForm1* w = AForm1();
    if (!w)
        return;
    Settings& s = TheSettings();
    if (HallMenu* menu = HallMenuService())
        menu->loadMenuLanguageFlags();
    // The hall's screens and the cash desk's reports and commands.
    if (HallLink* hall = HallLinkService())
        hall->applyInterfaceSettings();
    if (CashdeskSetup* cash = CashdeskSetupService())
        cash->applyInterfaceSettings();
    if (s.IspBronStol)
        w->Timer_Bron->start();
    else
        w->Timer_Bron->stop();
    if (HallLink* hall = HallLinkService())
        hall->applyTableHints();
    w->Timer_FotoLog->setInterval(s.FotoLogTimer * 1000);
    if (s.VestiLog && s.VestiFotoLog && s.FotoLogRejim == 1 && s.FotoLogTimer > 0)
        w->Timer_FotoLog->start();
    if (s.IspStrih)
        w->Timer_Strih->start();
    else
        w->Timer_Strih->stop();
    if (HallLink* hall = HallLinkService())
        hall->fillStaffCombo();
    ApplyHintsSetting();
    ApplyListFonts();
    SetAppTitle();
}
