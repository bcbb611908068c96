#pragma once
// The UI language: the numbered UI lines of the current table, the built-in
// tables, language files, the caption pass of the main window, the name
// arrays, and the texts of the report windows and of the standard dialogs
// that follow the language.
//
// The table in force is TheLangState().Memo1: line n (counted from 0) is UI line n.
// ApplyLanguage loads it from the language file `LangFile` or from the
// built-in table of `LangIndex` (TheSettings()), and installs it as the provider of
// UiLine (core/text/ui_text.h) for the data core.
#include <QString>
#include <QStringList>
#include <optional>

class QLineEdit;
class QWidget;

// Lines of every built-in table (0 to 1471).
constexpr int kLangLineCount = 1472;
// Longest line a language file may hold.
constexpr int kLangFileMaxLine = 120;
// The largest language file read: every line at its longest with its line
// break, a byte-order mark and room for a few lines more; a larger file is
// not a language file and is not read at all.
constexpr qint64 kLangFileMaxSize = qint64(kLangLineCount + 64) * (kLangFileMaxLine + 2) * 2 + 2;
// Built-in table indexes 0 to 11; 12 to 15 are for use with a language file.
constexpr int kLangBuiltInCount = 12;

// The text set of the standard dialogs' own buttons (Dialogs().setButtonTexts).
enum class SkinTextSet { None, Russian, English };

struct LangState {
    QStringList Memo1;                         // the current table
    QString YearWord;                          // line 276, "года"; FormatDateLong reads UiLine(276)
    QStringList MonthNames;                    // [0..11], in the genitive (lines 22 to 33)
    QStringList DayNames;                      // [0..6], Monday first (lines 34 to 40)
    QStringList RoleNames;                     // [0..3] kitchen, bar, waiter, cashier (41, 42, 43, 843)
    QStringList CountWord;                     // [0..4] counter captions: the word before the number
    QStringList CountOf;                       // [0..4] the text between the number and the total
    QString ReportLanguageFile;                // "Russian.frc" ...; empty until a language chose one
    SkinTextSet SkinTexts = SkinTextSet::None; // texts of the standard dialogs' buttons
    // Texts of the main window's prompt components, set by the caption pass.
    QString PasswordDialogCaption; // line 279
    QString PasswordDialogPrompt;  // line 208 + ": "
    QString SkinDialogCaption;     // line 284
    QString ColorDialogCaption;    // line 285
};

LangState& TheLangState();
// Start values: an empty table, Russian name arrays and counter words.
void ResetLangState();

// UI line n of the current table, or an empty text beyond its end (or for n < 0).
QString GetLangLine(int n);
// Line n; when it is longer than maxLength: ShowLangFileError(n) and
// LangError := 5 (TheDialogExchange()); the too-long line is still returned.
QString GetLangLineChecked(int n, int maxLength);
// LangError := 0, then GetLangLineChecked; an empty text when the check failed.
QString GetLangLineOrEmpty(int n, int maxLength);
// The bilingual language-file error naming line n + 1 (not a UI line, so it
// shows also while the table is broken).
void ShowLangFileError(int n);
// The text with k + 1 blanks on each side, k = (width - length) / 2 cut toward
// zero, when k >= 0; else the text unchanged.
QString CenterPad(const QString& text, int width);

// Counter caption i (0..4) for "n of total", e.g. "Блюдо 3 из 12".
QString CounterText(int i, int n, int total);

// Loads the table and applies every caption of the language root (the main
// window, SetLanguageRoot); any error inside ends it silently.
void ApplyLanguage();
// The same on the given root (nullptr: the table and arrays only).
void ApplyLanguage(QWidget* root);
// The widget tree whose captions ApplyLanguage() sets (not owned; nullptr clears).
void SetLanguageRoot(QWidget* root);
QWidget* LanguageRoot();

// The built-in table of an index (UTF-8 resource ":/lang/<code>.txt"), or an
// empty list when that index has no table.
QStringList BuiltInLangTable(int index);
// The resource code of an index ("ru", "en", "uz", ...), empty beyond 0..11.
QString BuiltInLangCode(int index);
// The built-in language's own name ("Русский", "English", ...), for the
// language box of the settings; empty beyond 0..11.
QString BuiltInLangName(int index);

// Reads a language file: UTF-16LE (a byte-order mark is accepted), lines of
// 1 to 120 characters. On success the lines; std::nullopt when the file cannot
// be read. A bad line leaves its index in *badLine (else -1) and gives the
// lines read before it.
std::optional<QStringList> ReadLanguageFile(const QString& path, int* badLine);

// Writes lines as a language file (UTF-16LE with a byte-order mark, CR LF
// after each line), e.g. a built-in table as the start of a translation.
bool WriteLanguageFile(const QString& path, const QStringList& lines);

// The 4-byte little-endian index in a "yazik.txt" file; std::nullopt when the
// file is missing or shorter than 4 bytes.
std::optional<qint32> ReadYazikIndex(const QString& path = QStringLiteral("yazik.txt"));
// Main block, after the main window exists: an index 0 to 15 in "yazik.txt"
// (current folder) goes into LangIndex and ApplyLanguage runs; true when it did.
bool ApplyYazikLanguage();
// FormCreate: reads "yazik.txt"; an index 0 to 15 goes into LangIndex. Returns
// the value read, 0 when there is no file (the caller compares it with
// LangIndex after the data file has been read).
qint32 ReadYazikIntoLangIndex();
// The settings saved the language `index`: "yazik.txt", read at every start
// after the data file, gets the same index, so the choice holds at the next
// start. Written where the start reads it (the current folder) when the file
// is there or that folder is the program's; false when it could not be
// written.
bool StoreYazikIndex(qint32 index);

// The report engine's language file in force ("Russian.frc", ...; empty: the
// engine's own language).
QString ReportLanguageFile();

// The language-file chooser ("..." beside Edit_lang): returns the new text of
// the field, or `current` when nothing usable was chosen.
QString ChooseLanguageFile(const QString& current);
// The button handler: runs the chooser on the field's text.
void Button_langClick(QLineEdit* Edit_lang);
