/*
 * Computes main-window and kitchen-screen sizes as stateless functions of plain numbers, callable
 * in any order.
 */
#include "shell/layout.h"

#include <algorithm>

bool DropMailButton(int windowWidth, int toolBarItemCount) { return windowWidth < 900 && toolBarItemCount == 3; }

Clamped KitchenSamplePanelWidth(int width) {
    if (width > 1000)
        return {1000, true};
    if (width < 100)
        return {100, true};
    return {width, false};
}

int ScrollBarLargeStep(int listWidth) { return listWidth - 5; }

// A count above 600, for example 601, becomes 0; exactly 600 is kept.
int KitchenCountdownSeconds(int seconds) { return seconds > 600 ? 0 : seconds; }

int KitchenCountdownRemaining(int refreshIntervalMs, int seconds) { return refreshIntervalMs / 1000 - seconds; }
