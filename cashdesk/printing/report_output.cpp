/*
 * Sets up and outputs reports: it fills the variables every report shares, chooses between
 * printing and preview, loads the check templates named in the settings into their report
 * components, lets the user pick template files and opens the designer, and loads the report
 * windows' texts for the UI language. A few module variables hold the state. Two hooks, the font
 * list and the screen choice, may replace the defaults. A record of which language file's texts
 * were last loaded is checked by FollowLanguage before each preview and designer run, so a
 * language chosen since then reloads the texts first.
 */
#include "cashdesk/printing/report_output.h"

#include "core/base/program_state.h"
#include "cashdesk/printing/report_components.h"
#include "core/db/db_common.h"
#include "core/model/exchange.h"
#include "core/base/paths.h"
#include "core/settings/local_config.h"
#include "core/settings/settings.h"
#include "core/text/dates.h"
#include "core/text/ui_text.h"
#include "platform/dialogs/dialog_service.h"
#include "platform/report/report.h"
#include "platform/report/report_designer.h"
#include "platform/report/report_expression.h"
#include "platform/report/report_font.h"
#include "platform/report/report_preview.h"
#include "platform/report/report_texts.h"
#include "shell/lang/lang.h"
#include "shell/main_window.h"
#include "shell/messages.h"
#include "shell/services.h"
#include "core/base/file_probe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLineEdit>
#include <QToolButton>

namespace {

// When empty, SetReportVariables resolves the report font against the system's font families.
std::function<QStringList()> g_fontList;
// When set, this decides OutputToScreen ahead of the main window and the setting.
std::function<bool()> g_toScreen;
QString g_appliedLanguage; // the report language file in force
// Needed beside g_appliedLanguage: with an empty ReportLanguageFile the cleared name would already
// match, so only this flag tells "never loaded" from "loaded".
bool g_languageApplied = false;
// Each registration names its reset. The hooks become empty, so the defaults apply again.
KAVIO_PROGRAM_STATE(g_fontList, g_fontList = {});
KAVIO_PROGRAM_STATE(g_toScreen, g_toScreen = {});
KAVIO_PROGRAM_STATE(g_appliedLanguage, g_appliedLanguage.clear());
// After a reset the report texts are loaded again at the next report.
KAVIO_PROGRAM_STATE(g_languageApplied, g_languageApplied = false);

// The report windows' texts follow a UI language chosen since they were loaded.
void FollowLanguage() {
    // Reloads when nothing was loaded yet or when ReportLanguageFile now names another file than
    // the loaded one; otherwise the texts in force are kept.
    if (!g_languageApplied || g_appliedLanguage != ReportLanguageFile())
        ApplyReportLanguage();
}

// Precedence: the installed hook, then the main window's Print_N check box, then the VivodEkran
// setting. A main window without Print_N falls through to the setting.
bool OutputToScreen() {
    if (g_toScreen)
        return g_toScreen();
    if (TAForm1* w = AForm1(); w && w->Print_N)
        return w->Print_N->isChecked();
    return TheSettings().VivodEkran;
}

// The common caption variables: name and UI line.
struct Caption {
    const char* name;
    int line;
};
// SetReportVariables sets each `name` to the UI text of its line, so the templates' captions
// follow the UI language.
constexpr Caption kCaptions[] = {
    {"Nk_kl", 16},      {"Nk_np", 18},        {"Nk_nm", 44},      {"Nk_klm", 45},       {"Nk_cena", 46},
    {"sumdn", 47},      {"Nk_Stol", 59},      {"Nk_Skidka", 61},  {"Nk_rabotn", 102},   {"Nk_dt", 117},
    {"Nk_klbl", 118},   {"diagram", 119},     {"Nk_FIO", 150},    {"Nk_chek", 165},     {"Nk_DR", 282},
    {"Nk_Prim", 297},   {"Nk_KolZak", 374},   {"Nk_Obsl", 413},   {"Nk_Adres", 445},    {"Nk_Tel", 446},
    {"Nk_Kod", 448},    {"Nk_UtSum", 449},    {"soskidk", 466},   {"Nk_Spisan", 470},   {"Nk_kasden", 502},
    {"Nk_cenabl", 620}, {"Nk_vrdt", 653},     {"nals", 855},      {"beznals", 856},     {"Nk_Vrem", 917},
    {"Nk_Avans", 1083}, {"Nk_cenaRas", 1242}, {"Nk_Pribl", 1243}, {"Nk_NachRab", 1439}, {"Nk_KonRab", 1440},
};

// The six template settings with their components, in loading order; the
// tickets' component is the hall's.
struct TemplateSlot {
    // LoadCheckTemplates clears the setting through this pointer when its file is missing.
    QString Settings::*setting;
    Report ReportComponents::*report; // nullptr: the ticket report
};
const TemplateSlot kTemplates[] = {
    {&Settings::Kl, &ReportComponents::frxReport_ChekZal},
    {&Settings::Ost, nullptr},
    {&Settings::Dost, &ReportComponents::frxReport_ChekDost},
    {&Settings::ZK, &ReportComponents::frxReport_ZakitKassi},
    {&Settings::Cenik, &ReportComponents::frxReport_Cenniki},
    {&Settings::VozvraTov, &ReportComponents::frxReport_VozvrTov},
};

// For the ticket slot the component comes from the TicketReportSource service; without that
// service the result is nullptr and LoadCheckTemplates skips the load.
Report* TemplateReport(ReportComponents& rc, const TemplateSlot& t) {
    if (t.report)
        return &(rc.*(t.report));
    TicketReportSource* tickets = TicketReportSourceService();
    return tickets ? tickets->ticketReport() : nullptr;
}

// "FastReport|*.fr3|All files|*.*" as a Qt filter.
QString QtFilter(const QString& pairs) {
    // Parts are taken in pairs (text, patterns), and a trailing odd part is dropped by the i + 1
    // test. For example, "Layouts|*.a;*.b|All|*.*" becomes "Layouts (*.a *.b);;All (*.*)".
    const QStringList parts = pairs.split(u'|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        out << QStringLiteral("%1 (%2)").arg(parts[i], QString(parts[i + 1]).replace(u';', u' '));
    return out.join(QStringLiteral(";;"));
}

} // namespace

void SetReportFontList(std::function<QStringList()> list) { g_fontList = std::move(list); }
void SetReportOutputToScreen(std::function<bool()> toScreen) { g_toScreen = std::move(toScreen); }

// The value goes through toString and QuoteExprString so the template reads it as a string
// literal, not as an expression. Any exception from setVariable is swallowed.
void SetReportVariable(const QString& name, const QVariant& value, Report& report) {
    try {
        report.setVariable(name, QuoteExprString(value.toString()));
    } catch (...) {
        // Setting a variable never fails the caller.
    }
}

void SetReportText(Report& report, const char* name, const QString& value) {
    SetReportVariable(QString::fromLatin1(name), value, report);
}

void SetReportVariables(Report& report) {
    const Settings& s = TheSettings();
    auto set = [&](const char* name, const QString& value) {
        SetReportVariable(QString::fromLatin1(name), value, report);
    };
    set("Name_Firm", s.Name_Firm);
    set("Name_Zavd", s.Name_Zavd);
    set("INN_Zavd", s.INN_Zavd);
    set("Adr_Zavd", s.Adr_Zavd);
    set("DOLZN1", s.Dolz1);
    set("FIO_DOLZN1", s.FIO1);
    set("DOLZN2", s.Dolz2);
    set("FIO_DOLZN2", s.FIO2);
    set("DOLZN3", s.Dolz3);
    set("FIO_DOLZN3", s.FIO3);
    // The date is taken from the server's time, not the local clock. TekDen is padded to two
    // digits, e.g. day 5 gives "05", and BudGod is the following year.
    const QDate today = FromDateTime(ServerNow()).date();
    set("TekGod", QString::number(today.year()));
    set("BudGod", QString::number(today.year() + 1));
    set("TekDen", QStringLiteral("%1").arg(today.day(), 2, 10, QLatin1Char('0')));
    set("TekMes", MonthName(today.month()));
    set("Zakr", report.ReportName);
    set("DatZ", FormatDateTimeDMYHMS(TheDialogExchange().PeriodStart) + QStringLiteral(" - ") +
                    FormatDateTimeDMYHMS(TheDialogExchange().PeriodEnd));
    set("den_ed", s.Dob_DE ? s.Dob_DE_Text : QString());
    // The default font stays unless the resolved choice is non-empty; any exception while listing
    // or resolving restores the default.
    QString font = ReportFontName();
    try {
        const QStringList fonts = g_fontList ? g_fontList() : QFontDatabase::families();
        const QString chosen = ResolveReportFont(s.ShriftOtch, ReportFontSetting(), fonts);
        if (!chosen.isEmpty())
            font = chosen;
    } catch (...) {
        font = ReportFontName();
    }
    set("srrrr", font);
    // The same font goes both to the variable srrrr and to the report itself.
    report.ReportFont = font;
    for (const Caption& c : kCaptions)
        set(c.name, UiLine(c.line));
    ClickBeep();
}

void PrintOrPreviewReport(Report& report) {
    // Copies is reset on every call.
    report.Copies = 1;
    bool preview = OutputToScreen();
    // Printing prepares, then prints on PrinterOtchet without a dialog. An exception at any of
    // these steps, Prepare included, turns into a preview. On the screen path Prepare runs outside
    // the try, so its exception reaches the caller.
    if (!preview) {
        try {
            report.Prepare();
            report.PrinterName = TheSettings().PrinterOtchet;
            report.ShowPrintDialog = false;
            report.Print();
        } catch (...) {
            preview = true;
        }
    } else {
        report.Prepare();
    }
    if (preview) {
        // The preview window's texts are brought to the current UI language first.
        FollowLanguage();
        ShowReportPreview(report);
    }
    ClickBeep();
}

void ClearReportRow(AListOtch& row) { row = AListOtch(); }

// For each slot, a setting whose file is missing or unnamed is cleared even when the slot has no
// component. A present file with no component is left as it is. Only a ReportError is caught: the
// built-in layout is restored and the bare name is shown with the error text. Other exceptions
// propagate.
void LoadCheckTemplates() {
    Settings& s = TheSettings();
    ReportComponents& rc = TheReportComponents();
    for (const TemplateSlot& t : kTemplates) {
        QString& setting = s.*(t.setting);
        Report* report = TemplateReport(rc, t);
        const QString bare = BareFileName(setting.trimmed());
        const QString path = TemplateFilePath(ThePaths().ExeDir, setting);
        if (path.isEmpty() || !QFileInfo(path).isFile()) {
            setting.clear();
            continue;
        }
        if (!report)
            continue;
        try {
            report->loadFromFile(path);
        } catch (const ReportError& e) {
            report->resetToBuiltIn();
            ShowInfo(ReportText("template.fallback").arg(bare, e.message()), true);
        }
    }
}

// Only BareFileName's result of the trimmed name is joined to `folder`. An empty name or an empty
// folder gives an empty path, which LoadCheckTemplates treats as missing.
QString TemplateFilePath(const QString& folder, const QString& storedName) {
    const QString bare = BareFileName(storedName.trimmed());
    if (bare.isEmpty() || folder.isEmpty())
        return QString();
    return QDir(folder).filePath(bare);
}

void ChooseTemplateFile(const QString& title, QLineEdit* edit) {
    if (!edit)
        return;
    const QString current = edit->text().trimmed();
    // Backslashes become slashes so a stored Windows-style path still splits into a folder. A bare
    // name gives the folder ".", which falls back to the program folder.
    QString folder = QFileInfo(QString(current).replace(u'\\', u'/')).path();
    if (current.isEmpty() || folder == u"." || folder.isEmpty())
        folder = ThePaths().ExeDir;
    const QString start = QDir(folder).filePath(BareFileName(current));
    ClickBeep();
    const QString chosen = Dialogs().openFileName(title, start, QtFilter(ReportText("designer.filter")));
    ClickBeep();
    // A cancelled dialog or a chosen path that is not a file leaves the edit unchanged.
    if (chosen.isEmpty() || !QFileInfo(chosen).isFile())
        return;
    const QFileInfo fi(chosen);
    const QString dir = QDir::cleanPath(fi.absolutePath());
    // The cleaned absolute folders are compared in upper case, so letter case does not matter. The
    // folder must equal the program folder exactly, so a file in one of its subfolders is refused
    // as well.
    if (dir.toUpper() != QDir::cleanPath(QFileInfo(ThePaths().ExeDir).absoluteFilePath()).toUpper()) {
        ShowInfo(ReportText("template.outside").arg(fi.fileName()), true);
        return;
    }
    edit->setText(fi.fileName());
}

void OpenTemplateDesigner(Report& report) {
    // These defaults apply to new pages only; a loaded template keeps its own layout.
    ReportDesignerDefaults d;
    d.fontFamily = QStringLiteral("Arial");
    d.fontPixels = 13;
    d.margins = 10;
    d.pageWidth = 210;
    d.pageHeight = 297;
    d.templateFilter = QtFilter(ReportText("designer.filter"));
    d.templateSuffix = QStringLiteral("fr3");
    d.startFolder = ThePaths().ExeDir;
    FollowLanguage();
    RunReportDesigner(report, d);
}

void ApplyReportLanguage() {
    // The file and the flag are recorded before loading, so a failed load still counts as applied
    // and FollowLanguage does not retry until ReportLanguageFile changes.
    g_appliedLanguage = ReportLanguageFile();
    g_languageApplied = true;
    QString name = BareFileName(g_appliedLanguage);
    if (name.isEmpty())
        name = QStringLiteral("Russian.frc");
    QByteArray data;
    // The program folder's file is read with a size limit of 256 * 1024 bytes. When that yields no
    // data, empty files included, the same name is read from the built-in resources. With neither,
    // the texts are reset.
    if (!ThePaths().ExeDir.isEmpty())
        data = ReadRegularFile(ThePaths().ExeDirBS + name, 256 * 1024).value_or(QByteArray());
    if (data.isEmpty()) {
        QFile builtIn(QStringLiteral(":/printing/lang/") + name);
        if (builtIn.open(QIODevice::ReadOnly))
            data = builtIn.readAll();
    }
    if (data.isEmpty())
        ResetReportTexts();
    else
        LoadReportTexts(data);
}
