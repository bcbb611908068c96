#pragma once
// Notices that do not wait for an answer, so the staff go on working while
// they are shown: the state of the link to the database server (a panel of
// the status bar, StatusPanelDb, and a notice over the window,
// ConnectionNotice, that closes itself once the link is back), and passing
// notices (PassingNotice) that close after a while or on a click.
#include <QString>

// The link to the server is lost: `text` in the status panel and the notice.
void ShowConnectionLost(const QString& text);
// The link is back: the notice closes, the status panel says so for a
// while (until the status bar shows its next text).
void ShowConnectionBack();
// A notice that closes itself after `ms`, or when clicked.
void ShowPassingNotice(const QString& text, int ms = 15000);
