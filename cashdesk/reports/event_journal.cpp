/*
 * Builds and prints the event-journal report from the shared model list ListOtch. BuildJournalRows
 * clears that list and refills it with the events of the period held in the dialog exchange. In
 * network mode the rows come from LoadJournalRows; otherwise they are read from the event-log file
 * and filtered by time here. Each row holds four texts: time, workstation, action and photo-log
 * picture path. LinkBar_FasReportItems8Click runs the steps in order: period dialog,
 * PrepareReportComponents, BuildJournalRows, then PrintLogReport with the picture layout or the
 * plain one, and finally it frees the list.
 */
#include "cashdesk/reports/event_journal.h"

#include "cashdesk/printing/report_components.h"
#include "cashdesk/printing/report_fields.h"
#include "cashdesk/printing/report_output.h"
#include "cashdesk/reports/report_layouts.h"
#include "cashdesk/reports/report_rows.h"
#include "cashdesk/reports/report_seams.h"
#include "core/base/paths.h"
#include "core/db/db_common.h"
#include "core/db/journal_db.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/storage/datafile.h"
#include "core/storage/eventlog.h"
#include "core/text/dates.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "platform/report/report.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {
// The UI line of each event code 0..121 (0: none).
constexpr int kEventLines[122] = {
    0,    541,  542,  543,  544,  545,  546,  547,  548,  549,  550,  551,  552,  553,  554,  555,  556,  557,
    558,  559,  560,  561,  562,  563,  564,  565,  566,  567,  568,  569,  570,  571,  572,  573,  574,  575,
    576,  577,  578,  579,  580,  581,  582,  583,  584,  585,  586,  587,  588,  589,  590,  591,  592,  970,
    971,  972,  961,  962,  963,  964,  965,  966,  967,  968,  969,  130,  1135, 1027, 1051, 1052, 1053, 1059,
    1109, 1131, 1132, 1133, 1134, 1165, 1166, 1167, 1168, 1169, 1170, 1174, 1175, 1182, 1190, 1209, 1221, 1239,
    1240, 0,    1061, 1261, 1262, 1265, 1268, 1273, 1274, 1275, 1283, 1306, 1307, 1308, 1309, 1310, 0,    0,
    0,    0,    0,    0,    1463, 1395, 1415, 1377, 1283, 0,    1416, 1422, 1439, 1440};

// The first column of a row: the date, a dash, and the time with seconds.
QString TimeText(TDateTime t) { return DateToStr(t) + QStringLiteral(" - ") + FormatTimeHMS(t); }

// "a: b" with the separator only between texts that are there.
QString Joined(const QString& a, const QString& sep, const QString& b) {
    // An empty side returns the other side alone, so no separator is left dangling; two empty
    // texts give an empty text, e.g. Joined("", ": ", "x") is "x".
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    // A negative amount after a dash read "- -200.00".
    if (sep == QLatin1String(" - ") && b.startsWith(u'-'))
        return a + QStringLiteral(": ") + b;
    // Only the " - " separator is swapped, e.g. Joined("Open", " - ", "-200.00") gives "Open:
    // -200.00", while Joined("Open", " - ", "200.00") gives "Open - 200.00".
    return a + sep + b;
}

// Appends one journal row to ListOtch, with PokV slots in the order kJournalFields reads them, and
// reports whether a picture file was found for its time.
bool AddRow(TDateTime time, const QString& workstation, const QString& action, const QString& folder) {
    auto r = std::make_unique<AListOtch>();
    r->PokV[0] = TimeText(time);
    r->PokV[1] = workstation;
    r->PokV[2] = action.trimmed();
    r->PokV[3] = PhotoLogPicture(folder, time);
    // PhotoLogPicture returns a non-empty path only for an existing file, so this flag means the
    // picture is really there.
    const bool picture = !r->PokV[3].isEmpty();
    TheModel().ListOtch.push_back(std::move(r));
    return picture;
}
} // namespace

// The bounds test keeps the index inside the 122-entry table; a 0 entry also gives an empty text,
// e.g. code 91 maps to 0 and so has no text.
QString LogEventText(qint32 code) {
    if (code < 0 || code > 121 || kEventLines[code] == 0)
        return {};
    return UiLine(kEventLines[code]);
}

QString PhotoLogPicture(const QString& folder, TDateTime time) {
    if (folder.isEmpty())
        return {};
    // The file name is built from the event time down to the second, so a picture matches only
    // when it was saved in that same second.
    const QString name = FromDateTime(time).toString(QStringLiteral("yyyy_MM_dd__hh_mm_ss")) + QStringLiteral(".jpg");
    const QString path = QDir(folder).filePath(name);
    // A missing path or one that is not a regular file gives an empty text, which callers treat as
    // "no picture".
    return QFileInfo(path).isFile() ? path : QString();
}

bool BuildJournalRows() {
    Model& m = TheModel();
    // Clears the rows of any earlier build, so repeated runs never append to old rows.
    FreeRecordList(m.ListOtch);
    const QString folder = PhotoLogFolderAsIs();
    const DialogExchange& d = TheDialogExchange();
    bool pictures = false;
    if (IsNetworkMode()) {
        const Settings& s = TheSettings();
        // The query gets the period, the establishment id, and the computer id only when LogSvoi
        // is set; otherwise it gets 0.
        const auto rows =
            LoadJournalRows(d.PeriodStart, d.PeriodEnd, s.CurZavedId, s.LogSvoi ? TheDbGlobals().CompId : 0);
        for (const JournalDbRow& row : rows) {
            // Event text, object text and note are chained with ": ", and empty parts are skipped,
            // e.g. event "X", no object and note "n" give "X: n".
            QString action = Joined(LogEventText(row.code), QStringLiteral(": "),
                                    JournalObjectText(row.code, row.tableCode, row.objectId));
            action = Joined(action, QStringLiteral(": "), row.note.trimmed());
            pictures |= AddRow(row.time, row.workstation, action, folder);
        }
    } else {
        const QString path = EventLogPath();
        // Without the log file there are no rows; ListOtch is already empty, so the caller prints
        // nothing.
        if (!QFileInfo::exists(path))
            return false;
        for (const EventLogRecord& rec : ReadEventLog(path)) {
            // The local log is filtered here, and both period ends are inclusive.
            if (rec.Time < d.PeriodStart || rec.Time > d.PeriodEnd)
                continue;
            // With " - " as the separator, a decoded text that starts with a minus is joined with
            // ": " instead (see Joined).
            const QString action = Joined(LogEventText(rec.Code), QStringLiteral(" - "), rec.DecodedText());
            pictures |= AddRow(rec.Time, QString(), action, folder);
        }
    }
    // True if at least one row has a picture; the caller then chooses the picture layout.
    return pictures;
}

namespace {
// The journal's rows (ListOtch): time, workstation, event, picture.
constexpr ReportField<AListOtch> kJournalFields[] = {
    {"vremm", FirstText},
    {"compp", [](const AListOtch& r) { return r.PokV[1]; }},
    {"opiss", [](const AListOtch& r) { return r.PokV[2]; }},
    {"foto", [](const AListOtch& r) { return r.PokV[3]; }},
};
constexpr ReportRowFields kJournalRows{false, 0, kJournalFields};
} // namespace

void BindJournalDataSet() {
    // The log data set reads its rows from ListOtch through kJournalFields, so the list must be
    // filled before the report runs.
    BindReportRows(TheReportComponents().frxUserDataSet_Log, TheModel().ListOtch, kJournalRows);
}

void PrintLogReport(Report& report) {
    // The data set covers exactly the rows just built.
    TheReportComponents().frxUserDataSet_Log.RangeEndCount = int(TheModel().ListOtch.size());
    report.ReportName = UiLine(UiLineId::EventJournal);
    // The common variables are set first, then the journal's own column captions.
    SetReportVariables(report);
    SetReportVariable(QStringLiteral("Comp"), UiLine(676), report); // "ID программы"
    SetReportVariable(QStringLiteral("Vremm"), UiLine(UiLineId::DateAndTime), report);
    SetReportVariable(QStringLiteral("Opis"), UiLine(675), report); // "Действие"
    SetReportVariable(QStringLiteral("NFoto"), UiLine(UiLineId::Photo), report);
    PrintOrPreviewReport(report);
}

void LinkBar_FasReportItems8Click() {
    FreeRecordList(TheModel().ListOtch);
    // The dialog mode is set before the period dialog opens; cancelling the dialog leaves nothing
    // built.
    TheDialogExchange().DialogMode = 7;
    if (!ChooseReportPeriodDialog())
        return;
    // Installs the layouts and binds the data sets before the rows are built and printed.
    PrepareReportComponents();
    const bool pictures = BuildJournalRows();
    // An empty period prints nothing.
    if (!TheModel().ListOtch.empty())
        PrintLogReport(pictures ? TheReportComponents().frxReportFotoLog : TheReportComponents().frxReportLog);
    // The rows are freed again once printing or preview has returned.
    FreeRecordList(TheModel().ListOtch);
}
