#pragma once
// A work area of the main window: the screens of one subsystem (the hall now;
// the kitchen screen, the cash desk and the back office as they come). The
// main window knows the subsystems only through this interface: it builds
// each registered area into its pages, lays them out, tells them the start-up
// and show steps, the mode entries and the language, and resets their state.
// Every step has a default that does nothing.
#include "shell/state_reset.h"

#include <QtGlobal>

#include <span>
#include <vector>

class QTreeView;
class QWidget;
class TAForm1;
struct Settings;

// A list view whose column widths the data file keeps, in column order, in
// a setting of its own.
struct KeptColumnWidths {
    QTreeView* view = nullptr;
    std::span<qint32> (*widths)(Settings&) = nullptr;
};

class WorkArea {
public:
    virtual ~WorkArea() = default;

    // Builds the area's widgets into the main window's pages (once, from the
    // window's constructor).
    virtual void build(TAForm1& form) = 0;

    // Start-up steps of FormCreate: the area's screens start empty (before
    // the data file loads, and again when the data file gave fresh defaults);
    // then the data is loaded and before the state file is read; after the
    // state file, when the start table is chosen.
    virtual void startFresh(TAForm1&) {}
    virtual void beforeStateLoad() {}
    virtual void afterStateLoad() {}
    // Every show of the window: hints and list fonts of the area.
    virtual void shown() {}
    // The first show only: the outside devices the settings ask for.
    virtual void firstShown(TAForm1&) {}
    // The last start-up steps, once the data and the state are in: the
    // interface settings and the start folder of the file choosers.
    virtual void finishStart(TAForm1&) {}
    // The window closes: the area lets go of what it holds outside the
    // program (device drivers, report components).
    virtual void closing() {}

    // Sizes of the area's screens after a resize, a show or a settings change.
    virtual void layout() {}
    // The list fonts of the settings.
    virtual void applyFonts() {}
    // The UI language changed (after the caption pass of the window).
    virtual void applyLanguage() {}
    // The input field that takes the keyboard in the area's mode.
    virtual void focusInput() {}

    // A mode entry: `enterMode` runs before the mode's page is shown (the
    // area fills its screens of that mode), `modeShown` right after it;
    // `leaveMode` runs when another mode is entered.
    virtual void enterMode(int) {}
    virtual void modeShown(int) {}
    virtual void leaveMode(int) {}

    // What the main window does with some of the area's widgets: the
    // splitters (and panels) that their move handlers disable at a limit,
    // which the clock gives back a second later; the list views whose column
    // widths the data file keeps; the buttons whose tool tips follow the
    // hints setting (PokazHint). Each as the area built it.
    virtual std::vector<QWidget*> limitedSplitters() { return {}; }
    virtual std::vector<KeptColumnWidths> keptColumnWidths() { return {}; }
    virtual std::vector<QWidget*> hintedButtons() { return {}; }

    // The resets of the area's own state, in the order they run.
    virtual std::vector<StateReset> stateResets() const { return {}; }
    // Puts the area's own state back to its start values: its resets.
    virtual void resetState() {
        for (const StateReset& reset : stateResets())
            reset.run();
    }
};

// Registers an area (not owned; it lives as long as the program). The same
// area twice is registered once. Areas are asked in their registration order.
void RegisterWorkArea(WorkArea* area);
// Takes an area out again (tests that register one of their own).
void UnregisterWorkArea(WorkArea* area);
const std::vector<WorkArea*>& WorkAreas();

// Each registered area's step.
void LayoutWorkAreas();
void FocusWorkAreaInput();
