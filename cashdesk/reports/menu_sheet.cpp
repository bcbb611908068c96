/*
 * Writes a simple menu into a spreadsheet and passes it on for display or printing. FillMenuSheet
 * puts the firm name and date in row 1, the title in row 3 and the column headers in row 5. It
 * then writes, for each dish type in use that has at least one dish in use, a type row followed by
 * one row per dish in use, and finally the signatory lines. LinkBar_KasItems9Click counts every
 * dish to size the progress steps, starts the spreadsheet, fills and finishes it, and then
 * restores the status-bar widgets.
 */
#include "cashdesk/reports/menu_sheet.h"

#include "cashdesk/printing/report_output.h"
#include "core/db/db_common.h"
#include "core/model/model.h"
#include "core/settings/money.h"
#include "core/settings/settings.h"
#include "core/text/dates.h"
#include "core/text/numbers.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "platform/spreadsheet/sheet_viewer.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "shell/main_window.h"
#include "shell/messages.h"
#include "shell/status_bar.h"

#include <QLabel>
#include <QProgressBar>

namespace {
constexpr int kLeft = -4131, kCentre = -4108, kRight = -4152;

// FloatToDotText gives a dot decimal, which is replaced by the locale separator, e.g. "150.5"
// becomes "150,5" when the separator is a comma.
QString NumberText(double x) {
    QString t = FloatToDotText(x);
    return t.replace(QLatin1Char('.'), DecimalSeparator());
}
} // namespace

int FillMenuSheet(Spreadsheet& sheet) {
    const Settings& s = TheSettings();
    Model& m = TheModel();
    sheet.setFontName(ReportFontName());
    ExcelSetCell(sheet, 1, 2, s.Name_Firm, false, true, kLeft, 12);
    ExcelSetCell(sheet, 1, 4, FormatDateLong(ServerNow()), false, true, kRight, 12);
    // Column 1 is a narrow margin; columns 2, 3 and 4 hold the portion, the name and the price.
    sheet.setColumnWidth(1, 1);
    sheet.setColumnWidth(2, 12);
    sheet.setColumnWidth(3, 60);
    sheet.setColumnWidth(4, 12);
    ExcelSetCell(sheet, 3, 3, UiLine(UiLineId::MenuTitle), false, true, kCentre, 20);
    ExcelSetCell(sheet, 5, 2, UiLine(UiLineId::PortionGrams), true, true, kCentre, 12);
    ExcelSetCell(sheet, 5, 3, UiLine(UiLineId::DishOrItemName), true, true, kCentre, 12);
    ExcelSetCell(sheet, 5, 4, UiLine(UiLineId::Price), true, true, kCentre, 12);
    sheet.setBorders(5, 2, 5, 4, BorderFromExcel(1));
    // One progress step for the header; inside the loop, each dish of a shown type takes a further
    // step.
    ProgressStep();
    // Row starts at the header row and is incremented before each write, so it always holds the
    // last row written.
    int row = 5;
    for (const auto& tip : m.ListTip) {
        // A type that is off, or whose dishes are all off, gets no heading, so no empty groups
        // appear.
        const bool anyInUse =
            std::any_of(tip->Bludi.begin(), tip->Bludi.end(), [](const auto& b) { return b->Blud_Isp; });
        if (!tip->Tip_Isp || !anyInUse)
            continue;
        ++row;
        ExcelSetCell(sheet, row, 3, tip->Naim_Tip, true, true, kCentre, 12);
        sheet.setBorders(row, 2, row, 4, BorderFromExcel(1));
        for (const auto& bl : tip->Bludi) {
            // The step comes before the in-use test, so skipped dishes of a shown type still
            // advance the bar.
            ProgressStep();
            if (!bl->Blud_Isp)
                continue;
            ++row;
            ExcelSetCell(sheet, row, 2, NumberText(bl->Porciy), true, false, kCentre, 12);
            ExcelSetCell(sheet, row, 3, bl->Naim_Bl, true, false, kLeft, 12);
            // The price as a number with the money format: it sums in a spreadsheet.
            ExcelSetCell(sheet, row, 4, QString(), true, false, kCentre, 12);
            // Copies the style the cell just received, so the number keeps that font and
            // alignment, and adds only the money format.
            CellStyle price = *sheet.style(row, 4);
            price.numberFormat = MoneyNumberFormat();
            sheet.setNumber(row, 4, RoundMoney(bl->Cena), price);
            sheet.setBorders(row, 2, row, 4, BorderFromExcel(1));
        }
    }
    // Dishes of skipped types never step the bar, so it is set to the end explicitly.
    TheStatusState().ProgressPos = 100;
    const std::pair<QString, QString> signatories[] = {{s.Dolz1, s.FIO1}, {s.Dolz2, s.FIO2}, {s.Dolz3, s.FIO3}};
    for (const auto& [post, name] : signatories) {
        // A signatory with an empty post is skipped even if a name is set; each shown one goes two
        // rows lower, e.g. last dish row 20 gives rows 22, 24 and 26.
        if (post.isEmpty())
            continue;
        row += 2;
        ExcelSetCell(sheet, row, 2, post + QStringLiteral("  ") + name + QStringLiteral(" _____________"), false, false,
                     kLeft, 12);
    }
    // ExcelFinish receives this row as the extent of the sheet.
    return row;
}

void LinkBar_KasItems9Click() {
    ClickBeep();
    int n = 0;
    for (const auto& tip : TheModel().ListTip)
        n += int(tip->Bludi.size());
    // Nothing happens when there are no dishes or when the spreadsheet cannot be started.
    if (n == 0 || !ExcelStart())
        return;
    ProgressStart();
    // One step per dish, e.g. 40 dishes give steps of 2.5.
    TheStatusState().ProgressStepSize = 100.0 / n;
    if (TAForm1* w = AForm1(); w && w->StatusPanel1)
        w->StatusPanel1->setText(UiLine(20)); // "Формирование меню"
    Spreadsheet sheet;
    const int row = FillMenuSheet(sheet);
    // An error while finishing is shown as a message, and the status bar is still restored below.
    try {
        ExcelFinish(sheet, false, row, TheSettings().PrinterOtchet);
    } catch (const std::exception& e) {
        ShowInfo(QString::fromUtf8(e.what()), true);
    }
    // Hides the progress gauge and shows the third panel again once the sheet is done.
    if (TAForm1* w = AForm1()) {
        if (w->Gauge)
            w->Gauge->hide();
        if (w->StatusPanel3)
            w->StatusPanel3->show();
    }
    ClickBeep();
}
