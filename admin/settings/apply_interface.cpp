// ApplyInterfaceSettings: the settings that shape the main window, applied
// to it (menu items, report links, timers, the table list, fonts, title).
#include "admin/settings/settings_page.h"
#include "admin/settings/settings_pages.h"

#include "core/db/db_common.h"
#include "core/model/model.h"
#include "core/settings/settings.h"
#include "shell/services.h"
#include "shell/access.h"
#include "shell/main_window.h"

#include <QAbstractItemView>
#include <QAction>
#include <QListWidget>
#include <QTimer>
#include <QToolBar>
#include <QWidget>

namespace {
// Shows or hides a widget or an action of the main window by name.
void SetShown(TAForm1* w, const char* name, bool shown) {
    const QString n = QString::fromLatin1(name);
    if (auto* widget = w->findChild<QWidget*>(n))
        widget->setVisible(shown);
    if (auto* action = w->findChild<QAction*>(n))
        action->setVisible(shown);
}

// Item `index` of a link bar (a list widget or a tool bar).
void SetLinkShown(TAForm1* w, const char* bar, int index, bool shown) {
    QObject* o = w->findChild<QObject*>(QString::fromLatin1(bar));
    if (auto* list = qobject_cast<QListWidget*>(o)) {
        if (QListWidgetItem* item = list->item(index))
            item->setHidden(!shown);
    } else if (auto* tools = qobject_cast<QToolBar*>(o)) {
        if (index < tools->actions().size())
            tools->actions().at(index)->setVisible(shown);
    }
}

void ApplyTableList(TAForm1* w) {
    Settings& s = TheSettings();
    QWidget* grid = w->findChild<QWidget*>(QStringLiteral("GroupBox3"));
    QWidget* splitter = w->findChild<QWidget*>(QStringLiteral("SplitterExH"));
    QWidget* panel = w->findChild<QWidget*>(QStringLiteral("Panel_StolBO"));
    QWidget* buttons = w->findChild<QWidget*>(QStringLiteral("Panel_KnopBO"));
    const bool shown = !s.PokStoli || s.PokStoliBO;
    if (grid)
        grid->setVisible(shown);
    if (splitter && splitter != panel)
        splitter->setVisible(shown);
    if (!panel)
        return;
    if (shown) {
        if (s.Panel_StolBOHeight <= 250)
            s.Panel_StolBOHeight = 251;
        if (panel->height() < s.Panel_StolBOHeight)
            panel->resize(panel->width(), s.Panel_StolBOHeight);
    } else {
        s.Panel_StolBOHeight = panel->height();
        if (buttons)
            panel->resize(panel->width(), buttons->height());
    }
}
} // namespace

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
    const bool network = IsNetworkMode();
    if (HallMenu* menu = HallMenuService())
        menu->loadMenuLanguageFlags();
    ApplyTableList(w);
    SetShown(w, "ObsluzhM", s.IzmNadbObsluz && s.NadbObsluz);
    SetShown(w, "OtprSoobKyh", network && s.SoobKyh);
    SetShown(w, "OtprSoobBuhg", network && s.SoobBuhg);
    SetShown(w, "VvodStrihRuch", s.IspStrih);
    SetShown(w, "Dobav_Otdel", !s.ZaprDobOtdel);
    if (s.IspEdinMenu)
        if (auto* types = w->findChild<QWidget*>(QStringLiteral("CheckListBox1")))
            types->setContextMenuPolicy(Qt::NoContextMenu);
    RebuildGuestsCombo();
    SetShown(w, "OfficeComboBox_Klient", s.Klient);
    SetLinkShown(w, "LinkBar_ZakPoBl", 3, s.VUchetUdal);
    SetLinkShown(w, "LinkBar_ZakPoBl", 4, s.IspStopList && s.StopListBl == 1);
    SetLinkShown(w, "LinkBar_FasReport", 5, s.IspDK);
    SetLinkShown(w, "LinkBar_FasReport", 6, s.IspDostavka);
    SetLinkShown(w, "LinkBar_FasReport", 7, s.TabelVrem);
    SetLinkShown(w, "LinkBar_FasReport", 8, s.VestiLog);
    SetShown(w, "Ochist_Kass", !network);
    SetShown(w, "Ochist_Istor", !network);
    ApplyGridLines(w->findChild<QAbstractItemView*>(QStringLiteral("ListView3")), s.IspGridLine);
    if (s.IspBronStol)
        w->Timer_Bron->start();
    else
        w->Timer_Bron->stop();
    SetShown(w, "Bron_Stol", s.IspBronStol);
    if (HallLink* hall = HallLinkService())
        hall->applyTableHints();
    w->Timer_FotoLog->setInterval(s.FotoLogTimer * 1000);
    if (s.VestiLog && s.VestiFotoLog && s.FotoLogRejim == 1 && s.FotoLogTimer > 0)
        w->Timer_FotoLog->start();
    if (s.IspStrih)
        w->Timer_Strih->start();
    else
        w->Timer_Strih->stop();
    SetShown(w, "ButtonLabel_SensorPM", s.IspSensor);
    if (HallLink* hall = HallLinkService())
        hall->fillStaffCombo();
    ApplyHintsSetting();
    ApplyListFonts();
    SetAppTitle();
}
