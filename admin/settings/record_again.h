#pragma once
// While a question of a reference page is open, the network refresh may load
// the reference lists anew with another workstation's changes, freeing and
// reordering their records. A command that asked finds its record again
// afterwards: a stored one by its key, one not stored yet by its address (the
// refresh frees only stored ones).
#include <QtGlobal>

// The row of the record whose key (`keyOf`) is `id` (or, with no key yet, the
// record `at`), or -1 when it is gone.
template <class List, class Record, class KeyOf>
int RowAgainBy(const List& list, qint32 id, const Record* at, KeyOf keyOf) {
    for (int i = 0; i < int(list.size()); ++i) {
        const Record* r = list[size_t(i)].get();
        if (id > 0 ? keyOf(*r) == id : r == at && keyOf(*r) <= 0)
            return i;
    }
    return -1;
}

// The same for records keyed by their ID.
template <class List, class Record>
int RowAgain(const List& list, qint32 id, const Record* at) {
    return RowAgainBy(list, id, at, [](const Record& r) { return r.ID; });
}
