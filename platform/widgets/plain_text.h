#pragma once
// Plain text by default: every label of the program is made here and shows
// its text as it stands (names and notes are never read as markup); rich
// text only where it is asked for by name. Tool tips show their value as it
// stands too: a value that Qt would take for markup is escaped.
#include <QString>

class QAction;
class QLabel;
class QWidget;

// A label showing `text` as plain text.
QLabel* MakeLabel(const QString& text, QWidget* parent);
QLabel* MakeLabel(QWidget* parent);
// A label showing `html` as rich text (the caller builds it escaped).
QLabel* MakeRichLabel(const QString& html, QWidget* parent);

// The tool tip that shows `value` as it stands: the value itself when Qt
// would show it as plain text, else the value escaped in a paragraph that
// keeps its blanks.
QString PlainToolTip(const QString& value);
void SetPlainToolTip(QWidget* widget, const QString& value);
void SetPlainToolTip(QAction* action, const QString& value);
