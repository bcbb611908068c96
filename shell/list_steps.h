#pragma once
// A step through a list that wraps around: the row `delta` from `index` in a
// list of `count` rows, the last before the first and the first after the
// last; -1 for an empty list.
int WrapStep(int index, int count, int delta);
