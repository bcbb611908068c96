/*
 * Builds in code the layouts of the cash-desk reports and installs them into the shared
 * ReportComponents. MakeTable turns a Table description into a layout. That layout has a title
 * band of establishment and closing variables, a page header of captions, a data band with one
 * memo or picture per column scaled to the page width, an optional master band for master-detail
 * data, one summary band of totals, and an optional second page of charts. PrepareReportComponents
 * rebinds every data set's callbacks on each call but builds the layouts only once per
 * ReportComponents instance. The day-close report takes a built-in XML resource instead.
 */
#include "cashdesk/reports/report_layouts.h"

#include "cashdesk/printing/report_components.h"
#include "cashdesk/reports/cash_close_reports.h"
#include "cashdesk/reports/day_close_report.h"
#include "cashdesk/reports/event_journal.h"
#include "cashdesk/reports/sales_reports.h"
#include "cashdesk/reports/timesheet_report.h"
#include "platform/report/report.h"

#include <initializer_list>

// Kept outside the anonymous namespace because Q_INIT_RESOURCE cannot be used inside a namespace;
// it registers the "reports" resources so the ":/reports/..." paths resolve.
static void InitReportResources() { Q_INIT_RESOURCE(reports); }

namespace {
constexpr double kWidth = 190; // the printable width of an A4 page with 10 mm margins
// Height of one text row in the same units as kWidth; the caption header is two rows high.
constexpr double kRow = 5;

// One table column; widths are relative and MakeTable scales them so their sum fills kWidth.
struct Column {
    const char* caption; // a caption expression ("Nk_np") or a quoted text
    const char* field;   // the data field
    double width;        // share of the page width
    // Only left-aligned columns grow in height; centred and right-aligned ones stay one row high.
    Qt::Alignment align = Qt::AlignLeft;
    bool oneLine = false; // kept on one line, in a smaller font when it is wider (a phone number)
};

// A bar chart's label and value field names in the chart's data set.
struct Chart {
    const char* label;
    const char* value;
};

// A whole table report: its detail data set, columns, footer lines under the table and charts for
// a second page.
struct Table {
    const char* dataSet;
    std::vector<Column> columns;
    std::vector<std::pair<const char*, const char*>> footer; // (object name, text)
    std::vector<Chart> charts;
    // A master band above the table (master-detail reports): its data set
    // and its text (the group's name and totals).
    const char* masterDataSet = nullptr;
    // Report expression printed once per master record above its detail rows.
    const char* masterText = nullptr;
    const char* picture = nullptr; // a picture column from a data field (photo log)
    // Totals rows laid out under the columns (one text per column, "" none).
    std::vector<std::vector<const char*>> grid = {};
};

// Every memo uses the report font, is vertically centred and stretches by default; frame 0 draws
// no frame.
std::unique_ptr<ReportObject> Memo(const QString& name, double x, double y, double w, double h, const QString& text,
                                   double size, bool bold, Qt::Alignment align, int frame = 0) {
    auto o = std::make_unique<ReportObject>();
    o->kind = ObjectKind::Memo;
    o->name = name;
    o->rect = QRectF(x, y, w, h);
    o->text = text;
    o->fontSize = size;
    o->bold = bold;
    o->useReportFont = true;
    o->align = align | Qt::AlignVCenter;
    o->stretch = true;
    o->frame = frame;
    return o;
}

// Bands not tied to data (title, header, summary) leave the data set empty.
std::unique_ptr<ReportBand> Band(BandKind kind, const QString& name, double height, const QString& dataSet = {}) {
    auto b = std::make_unique<ReportBand>();
    b->kind = kind;
    b->name = name;
    b->height = height;
    b->dataSet = dataSet;
    return b;
}

// Builds a field reference, e.g. Field("frxUserDataSet_Log", "Foto") gives
// [frxUserDataSet_Log."Foto"].
QString Field(const char* dataSet, const char* field) {
    return QStringLiteral("[%1.\"%2\"]").arg(QLatin1String(dataSet), QLatin1String(field));
}

QString CaptionText(const char* caption) {
    const QString c = QString::fromUtf8(caption);
    // A caption in single quotes is literal text with the first and last characters removed
    // ("'ФИО'" gives ФИО); anything else becomes a variable reference ("Nk_np" gives [Nk_np]).
    return c.startsWith(u'\'') ? c.mid(1, c.size() - 2) : QStringLiteral("[%1]").arg(c);
}

ReportLayout MakeTable(const char* title, const Table& t) {
    ReportLayout layout;
    layout.title = QString::fromUtf8(title);
    // The detail data set is listed first and the master, when present, after it.
    layout.dataSets << QString::fromLatin1(t.dataSet);
    if (t.masterDataSet)
        layout.dataSets << QString::fromLatin1(t.masterDataSet);
    auto page = std::make_unique<ReportPage>();
    page->name = QStringLiteral("Page1");

    // The three title memos lie at heights 0, 7 and 13 and together fill 18 of the band's 20.
    auto titleBand = Band(BandKind::ReportTitle, QStringLiteral("ReportTitle1"), 20);
    titleBand->objects.push_back(Memo("MemoZavd", 0, 0, kWidth, 7, "[Name_Zavd]", 13, true, Qt::AlignHCenter));
    titleBand->objects.push_back(Memo("MemoZakr", 0, 7, kWidth, 6, "[Zakr]", 11, true, Qt::AlignHCenter));
    titleBand->objects.push_back(Memo("MemoDatZ", 0, 13, kWidth, 5, "[DatZ]", 9, false, Qt::AlignHCenter));
    page->bands.push_back(std::move(titleBand));

    double total = 0;
    for (const Column& c : t.columns)
        total += c.width;
    // Converts relative widths into page units, e.g. the journal's 24 + 18 + 70 = 112 gives a
    // scale of 190 / 112, so the event column is 118.75 wide.
    const double scale = kWidth / total;
    auto header = Band(BandKind::PageHeader, QStringLiteral("PageHeader1"), kRow * 2);
    // Under a master band the rows are detail data; a picture column makes every row 32 high
    // instead of one text row.
    auto data = Band(t.masterDataSet ? BandKind::DetailData : BandKind::MasterData, QStringLiteral("Data1"),
                     t.picture ? 32 : kRow, QString::fromLatin1(t.dataSet));
    double x = 0;
    int n = 0;
    for (const Column& c : t.columns) {
        const double w = c.width * scale;
        ++n;
        header->objects.push_back(Memo(QStringLiteral("MemoCap%1").arg(n), x, 0, w, kRow * 2, CaptionText(c.caption), 8,
                                       true, Qt::AlignHCenter, FrameAll));
        // A head longer than its column keeps its words whole in a smaller font.
        header->objects.back()->fitWords = true;
        // The picture column is found by comparing the field name with Table::picture as text.
        if (t.picture && QLatin1String(c.field) == QLatin1String(t.picture)) {
            auto pic = std::make_unique<ReportObject>();
            pic->kind = ObjectKind::Picture;
            pic->name = QStringLiteral("Picture%1").arg(n);
            pic->rect = QRectF(x, 0, w, 32);
            pic->source = Field(t.dataSet, c.field);
            data->objects.push_back(std::move(pic));
        } else {
            // Text cells take the band height, so in the picture layout they are also 32 high.
            auto memo = Memo(QStringLiteral("MemoF%1").arg(n), x, 0, w, data->height, Field(t.dataSet, c.field), 8,
                             false, c.align, FrameAll);
            // Only texts (names, notes) grow in height; a word or number
            // wider than its column (an e-mail, a card code, a large sum)
            // takes a smaller font rather than being cut.
            memo->stretch = c.align == Qt::AlignLeft && !c.oneLine;
            memo->fitWords = true;
            // One-line columns never wrap and shrink their font instead (see fitWords).
            memo->wordWrap = !c.oneLine;
            data->objects.push_back(std::move(memo));
        }
        // Columns abut, so the last one ends at kWidth.
        x += w;
    }
    page->bands.push_back(std::move(header));
    // Band order is header, master, then detail, so each master record prints above its own detail
    // rows.
    if (t.masterDataSet) {
        auto master =
            Band(BandKind::MasterData, QStringLiteral("Master1"), kRow + 1, QString::fromLatin1(t.masterDataSet));
        master->objects.push_back(Memo("MemoMaster", 0, 0, kWidth, kRow + 1, QString::fromUtf8(t.masterText), 9, true,
                                       Qt::AlignLeft, FrameBottom));
        page->bands.push_back(std::move(master));
        page->bands.push_back(std::move(data));
    } else {
        page->bands.push_back(std::move(data));
    }
    // One summary band: the totals under the columns, then the totals lines.
    if (!t.grid.empty() || !t.footer.empty()) {
        // Height is one row per grid line, one per footer line and a 2-unit gap, e.g. rabotn's 2
        // grid lines and 1 footer give 5 × 2 + 5 + 2 = 17.
        const double gridHeight = kRow * double(t.grid.size());
        auto summary =
            Band(BandKind::Summary, QStringLiteral("Summary1"), gridHeight + kRow * double(t.footer.size()) + 2);
        double y = 0;
        int row = 0;
        for (const auto& texts : t.grid) {
            double gx = 0;
            ++row;
            // Grid cells reuse the column widths so totals sit under their columns; the first cell
            // is left-aligned and the rest right-aligned; extra texts are ignored and missing ones
            // leave cells out.
            for (size_t i = 0; i < t.columns.size() && i < texts.size(); ++i) {
                const double w = t.columns[i].width * scale;
                summary->objects.push_back(Memo(QStringLiteral("MemoT%1_%2").arg(row).arg(i + 1), gx, y, w, kRow,
                                                QString::fromUtf8(texts[i]), 8, true,
                                                i == 0 ? Qt::AlignLeft : Qt::AlignRight, FrameAll));
                gx += w;
            }
            y += kRow;
        }
        // The 2-unit gap separates the grid from the footer lines; with no grid, the footer starts
        // at 2.
        y += 2;
        for (const auto& [name, text] : t.footer) {
            summary->objects.push_back(
                Memo(QString::fromLatin1(name), 0, y, kWidth, kRow, QString::fromUtf8(text), 9, true, Qt::AlignRight));
            y += kRow;
        }
        page->bands.push_back(std::move(summary));
    }
    layout.pages.push_back(std::move(page));

    // Charts get their own page with a 275-high title band holding the caption and the charts
    // stacked below it.
    if (!t.charts.empty()) {
        auto chartPage = std::make_unique<ReportPage>();
        chartPage->name = QStringLiteral("Page2");
        auto band = Band(BandKind::ReportTitle, QStringLiteral("ChartTitle"), 275);
        band->objects.push_back(Memo("MemoDiagram", 0, 0, kWidth, 7, "[diagram]", 12, true, Qt::AlignHCenter));
        // The charts share 265 units with 4-unit gaps, e.g. two charts are 128.5 high each, placed
        // at 9 and 141.5 and ending at 270.
        const double h = (265.0 - 4 * double(t.charts.size())) / double(t.charts.size());
        double y = 9;
        int i = 0;
        // Charts of master-detail reports plot the master (group) records; otherwise they plot the
        // detail rows.
        const char* source = t.masterDataSet ? t.masterDataSet : t.dataSet;
        for (const Chart& c : t.charts) {
            auto chart = std::make_unique<ReportObject>();
            chart->kind = ObjectKind::Chart;
            chart->name = QStringLiteral("Chart%1").arg(++i);
            chart->rect = QRectF(0, y, kWidth, h);
            chart->chartDataSet = QString::fromLatin1(source);
            chart->chartLabelField = QString::fromLatin1(c.label);
            chart->chartValueField = QString::fromLatin1(c.value);
            // The second and third charts get their own colours; the others keep the default.
            if (i == 2)
                chart->chartColor = QColor(190, 120, 60);
            if (i == 3)
                chart->chartColor = QColor(90, 150, 90);
            band->objects.push_back(std::move(chart));
            y += h + 4;
        }
        chartPage->bands.push_back(std::move(band));
        layout.pages.push_back(std::move(chartPage));
    }
    return layout;
}

// Replaces the report's whole layout with the built table.
void Install(Report& r, const char* title, const Table& t) { r.layout() = MakeTable(title, t); }

constexpr Qt::Alignment R = Qt::AlignRight;
constexpr Qt::Alignment C = Qt::AlignHCenter;

// The ReportComponents whose layouts were last built, so the same instance is not rebuilt on every
// call.
const ReportComponents* g_prepared = nullptr;

// The functions that answer the data sets' fields.
void BindReportDataSets() {
    BindSalesDataSets();
    BindCashCloseDataSets();
    BindDayCloseDataSets();
    BindJournalDataSet();
    BindTimesheetDataSet();
}

// The day-close report's built-in layout; a template file loaded before stays
// in force over it.
void LoadDayCloseLayout(ReportComponents& rc) {
    Report& dayClose = rc.frxReport_ZakitKassi;
    // Runs only while no built-in layout is set; a template file loaded earlier is loaded again
    // afterwards so it stays in force, and if that load fails the built-in layout is used.
    if (dayClose.builtInLayout().isEmpty()) {
        const QString loaded = dayClose.loadedFile();
        dayClose.setBuiltInLayout(QStringLiteral(":/reports/layouts/day_close.xml"));
        if (!loaded.isEmpty()) {
            try {
                dayClose.loadFromFile(loaded);
            } catch (const ReportError&) {
                // The built-in layout serves.
            }
        }
    }
}

// The sum line of the order lists and the cash-close reports.
constexpr const char* kSumLine = "[sumdn]: [summ] [den_ed]";

// All orders and the orders grouped by period.
void InstallOrderLayouts(ReportComponents& rc) {
    // All orders: eight columns with relative widths summing to 128, four totals lines, and two
    // charts of p5 and p4 against the order number.
    Install(rc.frxReport_VseZakz, "Все заказы",
            {"frxUserDataSet_Otch",
             {{"Nk_np", "Np", 8, C},
              {"Nk_Stol", "p2", 10, C},
              {"Nk_chek", "p3", 10, C},
              {"Nk_vrdt", "p1", 30, C},
              {"Nk_klbl", "p4", 10, C},
              {"Nk_rabotn", "p7", 28},
              {"sumdn", "p5", 16, R},
              {"nals", "p6", 16, R}},
             {{"MemoSumm", kSumLine},
              {"Memo20", "[nals]: [nn] [den_ed]"},
              {"Memo21", "[beznals]: [bn] [den_ed]"},
              {"MemoAv", "[Nk_Avans]: [av] [den_ed]"}},
             {{"Np", "p5"}, {"Np", "p4"}}});
    Install(rc.frxReport_Obs, "Заказы по",
            {"frxUserDataSet_Diagr",
             {{"Nk_dt", "Naim", 40},
              {"sumdn", "CenaS", 16, R},
              {"Nk_klbl", "Kol", 12, R},
              {"Nk_Skidka", "Skidka", 14, R},
              {"Nk_Obsl", "Obsluz", 14, R}},
             {{"MemoAa", "[sumdn]: [aa] [den_ed]"},
              {"MemoOb", "[Nk_Obsl]: [ob] [den_ed]"},
              {"MemoSk", "[Nk_Skidka]: [sk] [den_ed]"},
              {"MemoKol", "[Nk_klbl]: [kol]"}},
             {{"Naim", "Cena"}, {"Naim", "Kol"}}});
}

// The list of discount cards.
void InstallCardListLayout(ReportComponents& rc) {
    // All captions are quoted literals; the phone column stays on one line and shrinks rather than
    // wrapping.
    Install(rc.frxReport_SpisDK, "Список Дисконтных Карт",
            {"frxUserDataSet_SpisDK",
             {{"'ФИО'", "FIO", 26},
              {"'Адрес'", "Adres", 22},
              {"'Телефон'", "Tel", 22, Qt::AlignLeft, true},
              {"'E-mail'", "Email", 26},
              {"'Код Карты'", "Kod", 16},
              {"'День Рождения'", "DR", 14, C},
              {"'Скидка'", "Skidka", 9, R},
              {"'Аванс / Бонус'", "Avans", 14, R},
              {"'Сумма'", "Summa", 14, R},
              {"'Итоговая сумма'", "UtogSm", 14, R}},
             {{"MemoSkidka", "Средняя скидка: [Sum_Skidka] %"},
              {"MemoAvans", "Аванс / Бонус: [Sum_Avans] [den_ed]"},
              {"MemoSumma", "Сумма: [Sum_Summa] [den_ed]"},
              {"MemoUtogSm", "Итоговая сумма: [Sum_UtogSm] [den_ed]"}},
             {}});
}

// The orders by dishes, by the dishes' responsible roles and by workers.
void InstallDishAndWorkerLayouts(ReportComponents& rc) {
    Install(rc.frxReport_ZakPoBl, "Заказы по блюдам",
            {"frxUserDataSet_Otch",
             {{"Nk_nm", "p1", 40},
              {"sumdn", "Cena", 14, R},
              {"Nk_klbl", "Kol", 10, R},
              {"Nk_cenaRas", "p2", 12, R},
              {"Nk_cena", "p3", 12, R},
              {"Nk_Pribl", "Prib", 12, R}},
             {{"MemoAa", "[sumdn]: [aa] [den_ed]"}, {"MemoRr", "[Nk_Pribl]: [rr] [den_ed]"}},
             {{"p1", "Cena"}, {"p1", "Kol"}, {"p1", "Prib"}}});
    // Master-detail: frxUserDataSet2 holds one record per responsible role with its totals, and
    // frxUserDataSet3 holds that role's rows; the charts plot the role totals.
    Table blpoOtv{
        "frxUserDataSet3",
        {{"Nk_dt", "Datte", 40}, {"Nk_klbl", "KolB", 12, R}, {"sumdn", "Summ", 14, R}, {"Nk_Pribl", "Prib", 12, R}},
        {{"MemoAa", "[sumdn]: [aa] [den_ed]"}, {"MemoRr", "[Nk_Pribl]: [rr] [den_ed]"}},
        {{"Otvetstv", "sumotv"}, {"Otvetstv", "sumk"}}};
    blpoOtv.masterDataSet = "frxUserDataSet2";
    blpoOtv.masterText =
        "[frxUserDataSet2.\"Otvetstv\"]:  [frxUserDataSet2.\"sumk\"]  /  [frxUserDataSet2.\"sumotv\"] [den_ed]  /  "
        "[frxUserDataSet2.\"Prib\"]";
    Install(rc.frxReport_BlpoOtv, "Заказы по ответственным за блюда", blpoOtv);
    // Nine columns matched one to one by the nine texts of each grid line below.
    Table rabotn{"frxUserDataSet_Diagr",
                 {{"Nk_rabotn", "Naim", 30},
                  {"Nk_KolZak", "Kol", 10, R},
                  {"sumdn", "Cena", 14, R},
                  {"Nk_Obsl", "Obsluz", 16, R},
                  {"Nk_Skidka", "Skidka", 12, R},
                  {"Nk_otvKuh", "OtvKuh", 12, R},
                  {"Nk_otvBar", "OtvBar", 12, R},
                  {"Nk_otvOf", "OtvOf", 12, R},
                  {"Nk_otvKas", "OtvKas", 12, R}},
                 {{"MemoSum", "[sumdn]: [aa] [den_ed]"}},
                 {{"Naim", "Cena"}, {"Naim", "Kol"}}};
    // The role sums: after the discount (Otv) on the "со скидкой" row, before
    // it (OtvBS) on the plain one.
    rabotn.grid = {{"[sumdn] [soskidk]", "[skol]", "", "", "", "[sKuh]", "[sBar]", "[sOf]", "[sKas]"},
                   {"[sumdn]", "[skol]", "[aa]", "[ob]", "[sk]", "[sKuhBS]", "[sBarBS]", "[sOfBS]", "[sKasBS]"}};
    Install(rc.frxReport_Rabotn, "Заказы по работникам", rabotn);
}

// The full cash report: its title and totals; the checks themselves are
// pages of the check layout.
ReportLayout FullCloseLayout() {
    // No data band here: a title band and a 34-high summary whose six lines run from 2 to 32.
    ReportLayout layout;
    layout.title = QStringLiteral("Полное (вывод чеков)");
    auto page = std::make_unique<ReportPage>();
    page->name = QStringLiteral("Page1");
    auto title = Band(BandKind::ReportTitle, QStringLiteral("ReportTitle1"), 20);
    title->objects.push_back(Memo("MemoZavd", 0, 0, kWidth, 7, "[Name_Zavd]", 13, true, Qt::AlignHCenter));
    title->objects.push_back(Memo("MemoZakr", 0, 7, kWidth, 6, "[Zakr]", 11, true, Qt::AlignHCenter));
    title->objects.push_back(Memo("MemoDatZ", 0, 13, kWidth, 5, "[DatZ]", 9, false, Qt::AlignHCenter));
    page->bands.push_back(std::move(title));
    auto summary = Band(BandKind::Summary, QStringLiteral("Summary1"), 34);
    const std::pair<const char*, const char*> lines[] = {
        {"MemoAa", "[sumdn]: [aa] [den_ed]"},          {"Memo_nalnn", "[nals]: [nn] [den_ed]"},
        {"Memo_beznalbn", "[beznals]: [bn] [den_ed]"}, {"MemoSk", "[Nk_Skidka]: [sk] [den_ed]"},
        {"MemoOb", "[Nk_Obsl]: [ob] [den_ed]"},        {"MemoAv", "[Nk_Avans]: [av] [den_ed]"}};
    double y = 2;
    for (const auto& [name, text] : lines) {
        summary->objects.push_back(Memo(name, 0, y, kWidth, kRow, QString::fromUtf8(text), 9, true, Qt::AlignRight));
        y += kRow;
    }
    page->bands.push_back(std::move(summary));
    layout.pages.push_back(std::move(page));
    // The data set is named in the layout even though no band of this page reads it.
    layout.dataSets << QStringLiteral("frxUserDataSet_PolnVivod");
    return layout;
}

// The short, medium and full cash reports.
void InstallCashCloseLayouts(ReportComponents& rc) {
    Install(rc.frxReport_KratKas, "Краткое",
            {"frxUserDataSet_Otch",
             {{"Nk_np", "Np", 6, C},
              {"Nk_kasden", "p1", 22, C},
              {"Nk_klm", "p2", 10, C},
              {"Nk_Skidka", "p3", 12, R},
              {"Nk_Obsl", "p4", 12, R},
              {"sumdn", "p5", 14, R},
              {"nals", "p6", 14, R},
              {"Nk_Avans", "p7", 12, R},
              {"Nk_rabotn", "p8", 20}},
             {{"MemoSumm", kSumLine},
              {"Memo20", "[nals]: [nn] [den_ed]"},
              {"Memo21", "[beznals]: [bn] [den_ed]"},
              {"MemoAv", "[Nk_Avans]: [av] [den_ed]"}},
             {{"Np", "p5"}, {"Np", "p2"}}});
    // Master-detail: frxUserDataSet_SrednKas gives the group lines, frxUserDataSet_SrednKas2 their
    // checks.
    Table sredn{"frxUserDataSet_SrednKas2",
                {{"Nk_np", "p1", 6, C},
                 {"Nk_vrdt", "p2", 26, C},
                 {"Nk_Stol", "p3", 8, C},
                 {"Nk_chek", "p4", 8, C},
                 {"Nk_klbl", "p5", 8, C},
                 {"sumdn", "p6", 14, R},
                 {"nals", "p7", 14, R},
                 {"Nk_rabotn", "p8", 26}},
                {{"MemoSumm", kSumLine},
                 {"Memo22", "[nals]: [nn] [den_ed]"},
                 {"Memo23", "[beznals]: [bn] [den_ed]"},
                 {"MemoAv", "[Nk_Avans]: [av] [den_ed]"}},
                {{"Naim", "SummaKD"}, {"Naim", "KolCh"}}};
    sredn.masterDataSet = "frxUserDataSet_SrednKas";
    sredn.masterText = "[frxUserDataSet_SrednKas.\"Kasden\"]   [frxUserDataSet_SrednKas.\"Naim\"]:  "
                       "[frxUserDataSet_SrednKas.\"SummaKD\"] [den_ed]  ([nals]: [frxUserDataSet_SrednKas.\"Nal\"])";
    Install(rc.frxReport_SrednKas, "Среднее", sredn);
    // Assigned directly, since this layout has no columns for MakeTable.
    rc.frxReport_PolnVivod.layout() = FullCloseLayout();
}

// The stop list, the removed dishes and the returns.
void InstallListLayouts(ReportComponents& rc) {
    // Master-detail: each frxUserDataSet_OtchSL record prints its name, count and price above its
    // rows from frxUserDataSet_OtchSL2.
    Table sl{"frxUserDataSet_OtchSL2",
             {{"Nk_np", "p1", 6, C},
              {"Nk_nm", "p2", 40},
              {"Nk_klbl", "p3", 10, R},
              {"Nk_cena", "p4", 12, R},
              {"sumdn", "p5", 12, R}},
             {{"MemoAa", "[sumdn]: [aa] [den_ed]"}},
             {{"Naim", "Cena"}, {"Naim", "Kol"}}};
    sl.masterDataSet = "frxUserDataSet_OtchSL";
    sl.masterText =
        "[frxUserDataSet_OtchSL.\"Naim\"]   [frxUserDataSet_OtchSL.\"Kol\"]   [frxUserDataSet_OtchSL.\"Cena\"]";
    Install(rc.frxReport_OtchSL, "Отчёт блюд по Стоп-Листу", sl);
    // No footer and no charts, so this layout has neither a summary band nor a chart page.
    Install(rc.frxReport_UdalBl, "Список удалённых блюд",
            {"frxUserDataSet_Otch",
             {{"Nk_vrdt", "p1", 22, C},
              {"Nk_chek", "p2", 8, C},
              {"Nk_nm", "p3", 30},
              {"Nk_klm", "p4", 8, R},
              {"Nk_rabotn", "p5", 18},
              {"Nk_Prim", "p6", 22},
              {"Nk_Spisan", "p7", 8, C}},
             {},
             {}});
    Install(rc.frxReport_VozvTov, "Возврат блюд",
            {"frxUserDataSet_Otch",
             {{"Nk_nm", "p1", 30},
              {"'№'", "p2", 8, C},
              {"Nk_Stol", "p3", 8, C},
              {"Nk_vrdt", "p4", 22, C},
              {"Nk_klbl", "p5", 8, R},
              {"Nk_cenaRas", "p6", 10, R},
              {"Nk_cena", "p7", 12, R},
              {"sumdn", "p8", 12, R}},
             {},
             {}});
}

// The event journal, without and with pictures.
void InstallJournalLayouts(ReportComponents& rc) {
    Install(rc.frxReportLog, "Журнал событий",
            {"frxUserDataSet_Log", {{"Vremm", "Vremm", 24, C}, {"Comp", "Compp", 18}, {"Opis", "Opiss", 70}}, {}, {}});
    // Both journal layouts read the same data set; this one adds a fourth column of 28 of 118
    // relative units for the picture.
    Table foto{"frxUserDataSet_Log",
               {{"Vremm", "Vremm", 22, C}, {"Comp", "Compp", 16}, {"Opis", "Opiss", 52}, {"NFoto", "Foto", 28}},
               {},
               {}};
    // Matches the field of the fourth column, so that column becomes a picture object.
    foto.picture = "Foto";
    Install(rc.frxReportFotoLog, "Журнал событий", foto);
}
} // namespace

void PrepareReportComponents() {
    ReportComponents& rc = TheReportComponents();
    // Binding runs on every call, even when the layouts already exist.
    BindReportDataSets();
    // Rebuilds only for a different instance, or when the order layout has no pages yet.
    if (g_prepared == &rc && !rc.frxReport_VseZakz.layout().pages.empty())
        return;
    g_prepared = &rc;
    // The resources must be registered before LoadDayCloseLayout names its resource path.
    InitReportResources();
    LoadDayCloseLayout(rc);
    InstallOrderLayouts(rc);
    InstallCardListLayout(rc);
    InstallDishAndWorkerLayouts(rc);
    InstallCashCloseLayouts(rc);
    InstallListLayouts(rc);
    InstallJournalLayouts(rc);
}
