#pragma once
// While a question of a reference page is open, the network refresh may load
// the reference lists anew with another workstation's changes, freeing and
// reordering their records. A command that asked finds its record again
// afterwards: a stored one by its key, one not stored yet by its address (the
// refresh frees only stored ones).
#include <QtGlobal>

// The row of the record with key `id` (or, with no key yet, the record `at`),
// or -1 when it is gone.
template <class List, class Record>
int RowAgain(const List& list, qint32 id, const Record* at) {
    for (int i = 0; i < int(list.size()); ++i) {
        const Record* r = list[size_t(i)].get();
        if (id > 0 ? r->ID == id : r == at && r->ID <= 0)
            return i;
    }
    return -1;
}
