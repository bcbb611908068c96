#pragma once
// The sizes of the main window's frame and of the kitchen screen as pure
// functions of sizes and flags (the hall's own are in hall/hall_sizes.h): the
// window applies them to its widgets. No widget is touched here, so every
// rule can be checked with a table of numbers.

// The third tool bar loses its mail button once when the window gets narrow.
bool DropMailButton(int windowWidth, int toolBarItemCount);
inline constexpr int ToolBarEx3NarrowWidth = 196;

// A size kept within its limits; `limited` when a limit was hit (the splitter
// is then disabled until the next clock tick).
struct Clamped {
    int value = 0;
    bool limited = false;
};
// The kitchen panel of the settings: width 100..1000, height always 180.
Clamped KitchenSamplePanelWidth(int width);
inline constexpr int KitchenSamplePanelHeight = 180;
// The large step of a list's horizontal scroll bar.
int ScrollBarLargeStep(int listWidth);

// The kitchen countdown: seconds since the last refresh wrap after 600; the
// text is the interval in whole seconds less those seconds.
int KitchenCountdownSeconds(int seconds);
int KitchenCountdownRemaining(int refreshIntervalMs, int seconds);
