#pragma once
// The caption pass of the main window as data: each row takes one UI line
// (with its maximum length) and sets it, in a given form, on a control found
// by objectName below the root. A control that does not exist is skipped; the
// pass ends at the first row whose line comes back empty (empty, beyond the
// table, or too long, which also shows the language-file error).
//
// How a row reaches a control:
// - Text: QAbstractButton, QLabel, QAction, QLineEdit: text; QGroupBox,
//   QMenu: title; a page of a QTabWidget: its tab text; a window: its title;
//   any other object: its "text" or "title" property, else a child named
//   <name>Caption (a composite control's caption widget), else the dynamic
//   property "caption".
// - Hint: the tool tip (a blank, the line, a blank).
// - Column n: the header of column n of an item view (model's setHeaderData,
//   else a slot setColumnText(int, QString)).
// - Item n: an object named <name>Item<n>; else the n-th action of a tool
//   bar or menu, item n of a combo box, list widget, tab widget or tool box,
//   else a slot setItemText(int, QString). ItemHint: the tool tip of item n.
// - Component: a text of LangState that the prompts and dialogs read.
#include <QString>
#include <QtGlobal>
#include <span>

class QObject;
class QWidget;

enum class CaptionPart : quint8 { Text, Hint, Column, Item, ItemHint, Component };

enum class CaptionForm : quint8 {
    Plain,
    LeadBlank,         // one leading blank (buttons and colour buttons)
    Tab16,             // CenterPad in 16 (tab sheets of the settings page)
    StatusWeb,         // line + ": " + the vendor's web address
    Vendor,            // line + " VESTRAN"
    Product,           // line + " " + "Kavio 2.09"
    VersionDate,       // line + " " + the version date
    HotKeys,           // items index..index+11: line + 1..12
    ReportPeriods,     // line + " " + lines 1140, 389, 390, 391 joined by ", "
    AfterVersion,      // line + ". " + the caption of ButtonLabel_Priv3
    ServiceNoDiscount, // line 524 (65) + " " + line 299 (30), the row's own line checked
    AddedReduced,      // a blank + line + " / " + line 341 (15)
    Colon,             // line + ": "
};

enum class LangComponent : quint8 { PasswordCaption, PasswordPrompt, SkinDialog, ColorDialog };

struct CaptionRow {
    quint16 line;
    quint8 max;
    const char* control; // objectName (or the component's name)
    CaptionPart part;
    qint8 index; // column or item index; LangComponent for components
    CaptionForm form;
};

// The rows in the order of the pass.
std::span<const CaptionRow> CaptionTable();

// Fixed texts of the composed captions.
extern const char* const kVendorWebAddress;
extern const char* const kVersionDate; // "17.12.2019"

// Runs the main window's rows on `root` (nullptr: only the lines are checked
// and the components set). Returns the number of rows done: the table's size
// when the pass reached its end, else the index of the row at which it ended
// (LangError is 5 when that row's line was too long).
int ApplyCaptionPass(QWidget* root);

// The same for any rows, e.g. a dialog's own captions; a row naming the root's
// own objectName sets the root (a dialog's window title).
int ApplyCaptionRows(QWidget* root, std::span<const CaptionRow> rows);

// Sets one text on a control as the pass does (part Text, Hint, Column, Item
// or ItemHint); false when the control cannot take it. Exposed for dialogs
// that caption their own controls by the same rules.
bool SetControlText(QObject* control, CaptionPart part, int index, const QString& text);
