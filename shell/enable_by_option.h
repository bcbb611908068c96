#pragma once
// Greyed controls say why they are greyed: the option (on some settings page)
// that enables them.

class QWidget;

// A control greyed while an option is off: enabled as `enabled` says; while
// greyed its tooltip names the option (its caption's UI line) and the
// settings page (its tab's UI line) that enable it.
void EnableByOption(QWidget* control, bool enabled, int optionLine, int pageLine);
