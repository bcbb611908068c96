// Pictures of the rendered pages of the chart reports (orders by days, by
// dishes and by workers over a month of checks) and of the day-close report.
#include "tools/kavio_demo/demo.h"

#include "cashdesk/printing/report_components.h"
#include "cashdesk/printing/report_output.h"
#include "cashdesk/reports/day_close_report.h"
#include "cashdesk/reports/report_layouts.h"
#include "cashdesk/reports/sales_reports.h"
#include "core/base/paths.h"
#include "core/db/db_common.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/settings/settings.h"
#include "core/text/dates.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "platform/report/report_export.h"
#include "platform/report/report_print.h"
#include "platform/report/report_texts.h"
#include "shell/lang/lang.h"
#include "shell/program_state.h"

#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <tuple>

namespace {

// Builds a TDateTime from calendar fields through QDateTime; the time fields default to midnight.
TDateTime T(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return ToDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi, s)));
}

// The first two pages of `rep` as <name>_page<n>.png.
bool SavePages(const PreparedReport& rep, const QDir& out, const QString& name) {
    // A report with no pages counts as a failure. Pages past the second are not rendered, and the
    // rest are saved under names such as day_close_page1.png.
    bool ok = !rep.pages.empty();
    for (size_t i = 0; i < rep.pages.size() && i < 2; ++i)
        ok = RenderPageImage(rep.pages[i], 110)
                 .save(out.filePath(QStringLiteral("%1_page%2.png").arg(name).arg(i + 1))) &&
             ok;
    return ok;
}

// Adds a kitchen station with only its ID and name set.
void AddStation(qint32 id, const char* name) {
    auto k = std::make_unique<AListKuh>();
    k->ID = id;
    k->Povar = QString::fromUtf8(name);
    TheModel().ListKuh.push_back(std::move(k));
}

// A month of checks in the history: 120 of three lines each, by three workers.
void FillMonthOfChecks() {
    const char* workers[] = {"Анна", "Борис", "Вера"};
    const std::tuple<int, const char*, double, double, int, int> menu[] = {
        {1, "Борщ", 180, 70, 0, 1}, {2, "Салат Цезарь", 240, 90, 0, 2}, {3, "Стейк", 650, 300, 0, 1},
        {4, "Чай", 60, 10, 1, 0},   {5, "Вино", 350, 150, 1, 0},        {6, "Десерт", 200, 60, 0, 2}};
    auto& list = TheModel().ListKasIstr;
    // Check i falls on day 1 + i mod 28, at hour 11 + i mod 11 and minute 7i mod 60; check 30, for
    // example, is on day 3 at 19:30. Tables run from 0 to 19, check numbers from 1 to 120, and
    // every fifth check has Skidka 10.
    for (int i = 0; i < 120; ++i) {
        auto k = std::make_unique<AListKas>();
        k->Dat = T(2026, 3, 1 + i % 28, 11 + i % 11, (i * 7) % 60);
        k->NStol = i % 20;
        k->NChek = i + 1;
        k->Naim_OB = QString::fromUtf8(workers[i % 3]);
        k->Klient = quint8(1 + i % 4);
        k->Skidka = i % 5 == 0 ? 10 : 0;
        double total = 0;
        for (int j = 0; j < 3; ++j) {
            // Even checks take menu rows 0, 2 and 4, and odd checks take rows 1, 3 and 5.
            // Quantities cycle from 1 to 3.
            const auto& [id, name, price, cost, role, station] = menu[(i + j * 2) % 6];
            auto l = std::make_unique<AListStolB>();
            l->ID = id;
            l->Naim = QString::fromUtf8(name);
            l->Kol = 1 + (i + j) % 3;
            l->Cena = price;
            l->CenaKalk = cost;
            l->Otvets = quint8(role);
            l->OtvKuh = station;
            l->NotSkid = false;
            total += l->Kol * l->Cena;
            k->KolBl += l->Kol;
            k->PLStol.push_back(std::move(l));
        }
        // Summa and Sum_Itg are the plain sum of quantity times price, with no discount taken off.
        // Odd checks put the whole total in Nalich, and even checks put 0 there.
        k->Sum_Itg = k->Summa = total;
        k->Nalich = i % 2 ? total : 0;
        list.push_back(std::move(k));
    }
    // The generated dates are not in time order (check 27 is on day 28, check 28 on day 1), so the
    // history is sorted by Dat. The stable sort keeps any equal dates in generation order.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->Dat < b->Dat; });
}

} // namespace

bool SaveReportPictures(const QString& folder) {
    // The temporary directory is checked before any global changes, so failing here leaves the
    // locale and program state untouched.
    QTemporaryDir exe;
    if (!exe.isValid())
        return false;
    // The current default locale is kept here and restored at the end, after the Russian one
    // replaces it for the reports.
    const QLocale locale;
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    ResetProgramState();
    ResetDbGlobals();
    Settings& s = TheSettings();
    s.LangIndex = 0;
    s.IspolZvuk = false;
    ApplyLanguage();
    SetExeDir(exe.path());
    DestroyReportComponents();
    CreateReportComponents();
    s.PrinterOtchet = QStringLiteral("Reports");
    // The sink is a local, so SetPrintSink(nullptr) before return keeps no pointer to it past this
    // function.
    RecordingPrintSink sink; // the reports "print" here and are rendered from it
    SetPrintSink(&sink);
    SetReportOutputToScreen([] { return false; });
    TheModel().RoleNames = {QStringLiteral("Кухня"), QStringLiteral("Бармен"), QStringLiteral("Официант"),
                            QStringLiteral("Кассир")};
    PrepareReportComponents();

    s.Name_Zavd = QStringLiteral("Кафе «Ромашка»");
    s.IspDanBO = true;
    s.IspSposOpl = true;
    s.Dob_DE = true;
    s.Dob_DE_Text = QStringLiteral("руб.");
    s.SpisKuh = true;
    AddStation(1, "Горячий цех");
    AddStation(2, "Холодный цех");
    TheDialogExchange().PeriodStart = T(2026, 3, 1);
    TheDialogExchange().PeriodEnd = T(2026, 3, 31, 23, 59, 59);
    FillMonthOfChecks();
    // Each report asks its period in the period dialog, which ends with OK
    // on the month above.
    ScriptedDialogService dialogs;
    // Three handlers, one for each report below. Each one clicks Button_OK if it finds it and
    // returns the dialog's result.
    for (int i = 0; i < 3; ++i)
        dialogs.dialogHandlers.push_back([](QDialog& dialog) {
            if (auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("Button_OK")))
                ok->click();
            return dialog.result();
        });
    s.IstorZakz = true;
    TheDialogExchange().PeriodGrouping = 1;
    // These three calls make the first three print jobs in this order, which is the order of the
    // names below. The day-close report makes the fourth.
    LinkBar_FasReportItems2Click();
    LinkBar_ZakPoBlItems1Click();
    LinkBar_FasReportItems6Click();

    AListZDen z;
    // KasDen takes the TDateTime truncated to an integer.
    z.KasDen = qint32(T(2026, 3, 5));
    z.Smena = 1;
    z.VremNach = T(2026, 3, 1, 10);
    z.VremZkr = T(2026, 3, 31, 23);
    z.Chekov = 120;
    z.Gostey = 300;
    z.Summa = 152340;
    z.SummaZkr = 152340;
    z.Nalich = 80000;
    z.Zakril = QStringLiteral("Ольга");
    TheModel().ListOB.push_back(std::make_unique<AListOB>());
    auto removed = std::make_unique<AListUdalBl>();
    removed->DatUdl = T(2026, 3, 5, 13, 40);
    removed->Stol = 4;
    removed->NChet = 17;
    removed->NaimBl = QStringLiteral("Чай");
    removed->Kol = 1;
    removed->Kto = QStringLiteral("Анна");
    removed->Prim = QStringLiteral("ошибка официанта");
    removed->Spis = 1;
    TheModel().ListUdalBl.push_back(std::move(removed));
    PrintDayCloseReport(z);

    // Success needs exactly four jobs, but up to four of whatever jobs exist are still saved.
    bool ok = sink.jobs.size() == 4;
    const QDir out(folder);
    const char* names[] = {"orders_by_days", "orders_by_dishes", "orders_by_workers", "day_close"};
    for (size_t i = 0; i < sink.jobs.size() && i < 4; ++i)
        ok = SavePages(sink.jobs[i].report, out, QString::fromLatin1(names[i])) && ok;

    // Cleanup undoes the setup: the sink and the screen-output callback are cleared, then
    // components, texts, program state and finally the locale are reset.
    SetPrintSink(nullptr);
    SetReportOutputToScreen({});
    DestroyReportComponents();
    ResetReportTexts();
    ResetProgramState();
    QLocale::setDefault(locale);
    return ok;
}
