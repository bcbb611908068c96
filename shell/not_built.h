#pragma once
// Greyed controls say why they are greyed: a feature this version does not
// have yet, or an option (on some settings page) that enables them.
#include <initializer_list>

class QAction;
class QListWidgetItem;
class QWidget;

void MarkNotBuiltYet(QWidget* control);
void MarkNotBuiltYet(QAction* action);
void MarkNotBuiltYet(QListWidgetItem* item);
// The same for the named controls (widgets or actions) below `root`.
void MarkNotBuiltYet(QWidget* root, std::initializer_list<const char*> names);
// Whether the control was marked (tests, and code that enables controls by
// rule and must leave these alone).
bool IsNotBuiltYet(const QWidget* control);

// A control greyed while an option is off: enabled as `enabled` says; while
// greyed its tooltip names the option (its caption's UI line) and the
// settings page (its tab's UI line) that enable it.
void EnableByOption(QWidget* control, bool enabled, int optionLine, int pageLine);
