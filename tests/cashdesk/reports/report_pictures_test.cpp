// Pictures of the rendered pages of the chart reports and of the day-close
// report, for a person to look at: written only when KAVIO_SHOTS_DIR names a
// folder (skipped otherwise).
#include "reports_fixture.h"

#include "cashdesk/reports/day_close_report.h"
#include "cashdesk/reports/sales_reports.h"
#include "platform/report/report_export.h"

#include <QDir>
#include <QImage>

#include <algorithm>

namespace {
void Save(const PreparedReport& rep, const QString& folder, const QString& name) {
    for (size_t i = 0; i < rep.pages.size() && i < 2; ++i)
        RenderPageImage(rep.pages[i], 110)
            .save(QDir(folder).filePath(QStringLiteral("%1_page%2.png").arg(name).arg(i + 1)));
}
} // namespace

TEST_F(ReportsTest, RenderedPagesForALook) {
    const QString folder = qEnvironmentVariable("KAVIO_SHOTS_DIR");
    // Without the variable the test is skipped, so normal runs write no files.
    if (folder.isEmpty())
        GTEST_SKIP() << "KAVIO_SHOTS_DIR is not set";
    QDir().mkpath(folder);
    Settings& s = S();
    s.Name_Zavd = QStringLiteral("Кафе «Ромашка»");
    s.IspDanBO = true;
    s.IspSposOpl = true;
    s.Dob_DE = true;
    s.Dob_DE_Text = QStringLiteral("руб.");
    Station(1, "Горячий цех");
    Station(2, "Холодный цех");
    Period(T(2026, 3, 1), T(2026, 3, 31, 23, 59, 59));
    const char* workers[] = {"Анна", "Борис", "Вера"};
    // Each entry is dish id, name, price, cost, role and station, in the order Line takes them
    // after the quantity.
    const std::tuple<int, const char*, double, double, int, int> menu[] = {
        {1, "Борщ", 180, 70, 0, 1}, {2, "Салат Цезарь", 240, 90, 0, 2}, {3, "Стейк", 650, 300, 0, 1},
        {4, "Чай", 60, 10, 1, 0},   {5, "Вино", 350, 150, 1, 0},        {6, "Десерт", 200, 60, 0, 2}};
    for (int i = 0; i < 120; ++i) {
        // Days run through 1–28, hours 11–21 and minutes in steps of 7; tables cycle through 0–19
        // and the three workers take turns.
        AListKas& k = Check(T(2026, 3, 1 + i % 28, 11 + i % 11, (i * 7) % 60), i % 20, i + 1, 0, workers[i % 3]);
        k.Klient = quint8(1 + i % 4);
        k.Skidka = i % 5 == 0 ? 10 : 0;
        double total = 0;
        for (int j = 0; j < 3; ++j) {
            // Stepping by 2 through the six dishes, even checks take dishes 1, 3 and 5 and odd
            // checks 2, 4 and 6.
            const auto& [id, name, price, cost, role, station] = menu[(i + j * 2) % 6];
            AListStolB& l = Line(k, id, name, 1 + (i + j) % 3, price, cost, quint8(role), station);
            total += l.Kol * l.Cena;
            k.KolBl += l.Kol;
        }
        k.Sum_Itg = total;
        // Odd checks are paid in cash, even ones not.
        k.Nalich = i % 2 ? total : 0;
    }
    auto& list = M().ListKasPeriod;
    // The checks were made in order of i, not of time, so they are sorted by date; stable_sort
    // keeps equal moments in creation order.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->Dat < b->Dat; });
    s.SpisKuh = true;
    ReportSeams().selectReportPeriod = [](const PeriodChoice&) { return false; };
    // Grouping 1 is by days, the picture saved as orders_by_days.
    D().PeriodGrouping = 1;
    LinkBar_FasReportItems2Click();
    LinkBar_ZakPoBlItems1Click();
    LinkBar_FasReportItems6Click();
    // The jobs are in launch order, so index 0 to 2 match the names saved below.
    ASSERT_EQ(sink.jobs.size(), 3u);
    Save(sink.jobs[0].report, folder, "orders_by_days");
    Save(sink.jobs[1].report, folder, "orders_by_dishes");
    Save(sink.jobs[2].report, folder, "orders_by_workers");

    AListZDen z;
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
    // One default record is put in ListOB before the close is printed.
    M().ListOB.push_back(std::make_unique<AListOB>());
    Removed(T(2026, 3, 5, 13, 40), 4, 17, "Чай", 1, "ошибка официанта", 1);
    // The day-close report becomes the fourth job.
    PrintDayCloseReport(z);
    ASSERT_EQ(sink.jobs.size(), 4u);
    Save(sink.jobs[3].report, folder, "day_close");
}
