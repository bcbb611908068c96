/*
 * Steps past either end land on the other end: 2 plus 7 in 5 rows gives 0.
 */
#include "shell/list_steps.h"

int WrapStep(int index, int count, int delta) {
    if (count <= 0)
        return -1;
    int next = index + delta;
    if (next < 0)
        next = count - 1;
    else if (next >= count)
        next = 0;
    return next;
}
