#pragma once
// The status bar of the main window: the one-second clock, the kitchen
// refresh countdown, the periodic card and barcode checks and the progress
// gauge of long operations.
#include <QtGlobal>
#include <QString>

class QTime;

struct StatusState {
    qint32 SecondsSinceStart = 0;      // clock ticks since start
    quint16 KitchenRefreshSeconds = 0; // seconds since the kitchen screen's last refresh
    double ProgressPos = 0;            // gauge position
    double ProgressStepSize = 0;       // gauge step (100 / number of steps)
};

StatusState& TheStatusState();
void ResetStatusState();

// The clock text of the second panel: " Сегодня  <weekday>  <date>  <time>".
QString StatusClockText(const QString& todayWord, const QString& datePart, const QString& time);

// The time of the clock: hours, minutes and seconds, "hh:mm:ss", without
// the zone the system's long format adds.
QString ClockTimeText(const QTime& time);
// Gives the clock panel (StatusPanel2) this width, or the width its text
// needs when that is more: the clock is never cut.
void SetClockPanelWidth(int width);
// StatusPanel1 at least `width` wide, and wider when its text needs it.
void SetStatusPanelWidth(int width);
// The web address of StatusPanel3 shows only where the bar has room for the
// whole of it, so a narrow window never lays it over the clock.
void FitStatusPanels();

// Timer1's handler: one more second, then StatusBarTick.
void Timer1Timer();
// The clock runs again when it was stopped (after a payment).
void KeepClockRunning();
void StatusBarTick();

// The gauge of a long operation: ProgressStart shows it at 0 of 100 with its
// percentage; the caller sets TheStatusState().ProgressStepSize; each ProgressStep moves
// it and, when its whole part changed, lets pending paint and timer events
// through. User input stays queued, so no second action can start inside a
// long one.
void ProgressStart();
void ProgressStep();
