#pragma once
// The stored column widths of the list views the data file keeps (the work
// areas name them, WorkArea::keptColumnWidths: ListView1Widths,
// ListView3Widths, ListView_DKWidths): applied to the views once the data
// file is read, and kept up to date while the user drags a column, so the
// next save stores what is on the screen.
class QWidget;

// Gives each column of those views below `root` its stored width, in column
// order. A width of 0 or less (which would hide the column for good) keeps
// the column's present width.
void ApplyStoredColumnWidths(QWidget* root);

// Makes a resized column of those views write its width back to the setting.
// Runs once per view, however often it is called.
void TrackColumnWidths(QWidget* root);

class QHeaderView;
class QString;

// The width a column needs to show its head whole in the header's font.
int HeadTextWidth(const QHeaderView* header, const QString& text);

// Widens every shown column of the list views below `root` whose head is
// cut, so that each head reads whole in the language in force. The views
// whose widths the data file keeps are left as stored; their design widths
// hold the heads of every built-in language.
void WidenColumnsToHeads(QWidget* root);
