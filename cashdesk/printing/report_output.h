#pragma once
// What every printed document shares: report variables, the common
// variables, printing or previewing a prepared report, the check templates
// of the settings, their designer, and the report windows' language.
#include "core/model/records.h"
#include "platform/report/report_font.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QLineEdit;
class Report;

// Sets one report variable: the value as text, quoted as a string literal
// (single quotes, inner quotes doubled). Never fails.
void SetReportVariable(const QString& name, const QVariant& value, Report& report);
// The same for a variable named in Latin letters.
void SetReportText(Report& report, const char* name, const QString& value);
// The common variables (establishment, signatories, date, column captions
// in the UI language), then a click beep.
void SetReportVariables(Report& report);
// Copies 1; with output to the screen the preview, otherwise printed on
// PrinterOtchet without a dialog; any error there shows the preview
// instead. A click beep at the end.
void PrintOrPreviewReport(Report& report);
// Empties a report row.
void ClearReportRow(AListOtch& row);

// Loads the template files named by Kl, Ost, Dost, ZK, Cenik and VozvraTov
// into their components. A name is used as a bare file name in the program
// folder; a name whose file is not there empties its setting; a file that
// does not load leaves the built-in layout in force and says so.
void LoadCheckTemplates();
// The file of a template name taken from a setting or a row: its bare file
// name inside `folder` (the program folder, the picture folder); empty when
// no name is left. A name never leads out of its folder.
QString TemplateFilePath(const QString& folder, const QString& storedName);
// Lets the user choose a template file for a settings-page edit (the file
// buttons). A file in the program folder is stored by its bare name; a file
// elsewhere is refused with a message (templates live in the program folder).
void ChooseTemplateFile(const QString& title, QLineEdit* edit);
// The designer on a report component (the designer buttons of the settings
// page), with the designer's defaults for new pages.
void OpenTemplateDesigner(Report& report);

// Loads the report windows' texts for the UI language (the language file
// ReportLanguageFile from the program folder, else the built-in one). The
// preview and the designer call it themselves when the language changed.
void ApplyReportLanguage();

// The report-font list of the settings page; default: the system's font
// families. The settings page installs its own list.
void SetReportFontList(std::function<QStringList()> list);
// Whether reports go to the screen: the main window's Print_N when there is
// a main window, else the setting VivodEkran. Tests may replace it.
void SetReportOutputToScreen(std::function<bool()> toScreen);
