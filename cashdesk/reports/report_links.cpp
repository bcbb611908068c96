/*
 * Builds the cash-desk page's panel of three clickable report lists and ties each row to a
 * launcher function. BuildReportLinkBars creates the panel once inside TabSheet_Zakr_Kass and
 * records the panel and its bars in a program-state holder. ReportLinkPanel returns that panel
 * only while it still sits inside the page, and both the build and ApplyReportLinkSettings use it
 * as their guard. ApplyReportLinkSettings must run after the build, because it shows or hides rows
 * by their position in the bars. A launcher that throws std::exception is reported through
 * ShowActionError, so the exception does not leave the click handler.
 */
#include "cashdesk/reports/report_links.h"

#include "cashdesk/reports/card_reports.h"
#include "cashdesk/reports/cash_close_reports.h"
#include "cashdesk/reports/day_close_report.h"
#include "cashdesk/reports/event_journal.h"
#include "cashdesk/reports/menu_sheet.h"
#include "cashdesk/reports/report_layouts.h"
#include "cashdesk/reports/sales_reports.h"
#include "cashdesk/reports/timesheet_report.h"
#include "core/base/program_state.h"
#include "core/db/db_connection.h"
#include "core/settings/settings.h"
#include "core/text/ui_text.h"
#include "shell/main_window.h"
#include "shell/messages.h"
#include "shell/services.h"

#include <QBoxLayout>
#include <QDate>
#include <QFont>
#include <QListWidget>
#include <QPointer>

#include <exception>
#include <functional>

namespace {
// The delivery report belongs to the hall: its launcher is a service.
void DeliveryReportItem() {
    // Without a registered launcher the click does nothing and shows no message.
    if (DeliveryReportLauncher* launcher = DeliveryReportLauncherService())
        launcher->openDeliveryReport();
}

// One row of a bar: the UiLine number of its text and the function a click runs. A null run makes
// the row a bold caption that does nothing when clicked.
struct Item {
    int uiLine;
    void (*run)(); // nullptr: a group caption
};

// Adds one row per item, in order, and keeps the run pointers in a vector whose index equals the
// row number. The order of the items is therefore the only link between a row and its action.
QListWidget* MakeBar(QWidget* parent, const char* name, std::initializer_list<Item> items) {
    auto* bar = new QListWidget(parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setFrameShape(QFrame::NoFrame);
    bar->setSelectionMode(QAbstractItemView::NoSelection);
    std::vector<void (*)()> actions;
    for (const Item& it : items) {
        auto* item = new QListWidgetItem(UiLine(it.uiLine), bar);
        if (!it.run) {
            QFont f = item->font();
            f.setBold(true);
            item->setFont(f);
        }
        actions.push_back(it.run);
    }
    // The lambda holds its own copy of the vector for as long as the connection lasts. A click on
    // a row outside the vector, or on a row with a null action such as caption row 0, is ignored.
    QObject::connect(bar, &QListWidget::itemClicked, bar, [bar, actions](QListWidgetItem* item) {
        const int row = bar->row(item);
        if (row < 0 || row >= int(actions.size()) || !actions[row])
            return;
        try {
            actions[row]();
        } catch (const std::exception& e) {
            ShowActionError("A report", e);
        }
    });
    return bar;
}
} // namespace

namespace {
// The panel and its bars as the last build made them (the window owns them).
struct LinkBars {
    // A QPointer turns null when Qt deletes its widget together with the window, so a stale bar is
    // never dereferenced here.
    QPointer<QWidget> panel;
    QPointer<QListWidget> kas, fasReport, zakPoBl;
};
LinkBars& BuiltLinkBars() {
    static LinkBars bars;
    return bars;
}
// The holder is cleared with the program state; after that ReportLinkPanel reports that nothing is
// built.
KAVIO_PROGRAM_STATE(bars, BuiltLinkBars() = {});
} // namespace

// Yields nullptr for a panel that was deleted, or for one that is not inside this form's
// TabSheet_Zakr_Kass.
QWidget* ReportLinkPanel(TAForm1& form) {
    QWidget* panel = BuiltLinkBars().panel;
    return panel && form.TabSheet_Zakr_Kass && form.TabSheet_Zakr_Kass->isAncestorOf(panel) ? panel : nullptr;
}

void BuildReportLinkBars(TAForm1& form) {
    QWidget* page = form.TabSheet_Zakr_Kass;
    // A missing page builds nothing, and an existing panel makes repeated calls return without
    // adding a second set of bars.
    if (!page || ReportLinkPanel(form))
        return;
    auto* panel = new QWidget(page);
    panel->setObjectName(QStringLiteral("Panel_LinkBars"));
    LinkBars& built = BuiltLinkBars();
    built.panel = panel;
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    // ApplyReportLinkSettings addresses rows by these indices, captions included, so adding or
    // removing an entry shifts the rows it hides.
    column->addWidget(built.kas = MakeBar(panel, "LinkBar_Kas",
                                          {{224, nullptr},
                                           {225, LinkBar_KasItems2Click},
                                           {226, LinkBar_KasItems4Click},
                                           {227, LinkBar_KasItems6Click},
                                           {228, nullptr},
                                           {229, LinkBar_KasItems9Click}}));
    column->addWidget(built.fasReport = MakeBar(panel, "LinkBar_FasReport",
                                                {{230, nullptr},
                                                 {232, LinkBar_FasReportItems1Click},
                                                 {233, LinkBar_FasReportItems2Click},
                                                 {234, LinkBar_FasReportItems3Click},
                                                 {373, LinkBar_FasReportItems6Click},
                                                 {881, LinkBar_FasReportItems9Click},
                                                 {858, DeliveryReportItem},
                                                 {1438, LinkBar_FasReportItems7Click},
                                                 {540, LinkBar_FasReportItems8Click}}));
    column->addWidget(built.zakPoBl = MakeBar(panel, "LinkBar_ZakPoBl",
                                              {{600, nullptr},
                                               {235, LinkBar_ZakPoBlItems1Click},
                                               {415, LinkBar_ZakPoBlItems2Click},
                                               {450, LinkBar_ZakPoBlItems3Click},
                                               {519, LinkBar_ZakPoBlItems4Click},
                                               {1453, LinkBar_ZakPoBlItems5Click}}));
    // The panel is inserted first in the page's box layout. A page without a box layout gets a new
    // horizontal layout.
    QBoxLayout* layout = qobject_cast<QBoxLayout*>(page->layout());
    if (!layout)
        layout = new QHBoxLayout(page);
    layout->insertWidget(0, panel);
}

void ApplyReportLinkSettings(TAForm1& form) {
    QWidget* panel = ReportLinkPanel(form);
    if (!panel)
        return;
    const Settings& s = TheSettings();
    const LinkBars& bars = BuiltLinkBars();
    const struct {
        QListWidget* bar;
        int item;
        bool shown;
    } items[] = {
        {bars.zakPoBl, 3, s.VUchetUdal},  {bars.zakPoBl, 4, s.IspStopList && s.StopListBl == 1},
        {bars.fasReport, 5, s.IspDK},     {bars.fasReport, 6, s.IspDostavka},
        {bars.fasReport, 7, s.TabelVrem}, {bars.fasReport, 8, s.VestiLog},
    };
    // A bar that is gone, or an index beyond a bar's rows, is skipped.
    for (const auto& i : items)
        if (i.bar)
            if (QListWidgetItem* item = i.bar->item(i.item))
                item->setHidden(!i.shown);
}

// The shift is clamped to 1..4 before the call, so 0 becomes 1 and 7 becomes 4.
void DayCloseButtonClick(const QDate& day, int shift) {
    try {
        ShowEarlierDayClose(day, qBound(1, shift, 4));
    } catch (const std::exception& e) {
        ShowActionError("An earlier day close", e);
    }
}
