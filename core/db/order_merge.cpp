/*
 * Merges an order changed here with a stored order that moved on since this workstation's copy,
 * and keeps the bookkeeping that merge needs. Lines of the copy, the order here and the stored
 * order are paired by key (dish, modifier at least 0, note bits) plus their occurrence number
 * among lines of that key, through Occurrences and IndexByOccurrence.
 * MergeOrderLinesTellingClashes starts from the stored lines, lays each line changed here over its
 * stored partner with a quantity from MergedQuantity, then appends lines new here and raises of
 * lines removed elsewhere. Quantities typed here are tracked by line address under a mutex;
 * corrections written are tracked by order key and checked later by CorrectionsMetElsewhere.
 */
#include "core/db/order_merge.h"

#include "core/base/program_state.h"
#include "core/db/line_clash.h"

#include "core/db/db_common.h"
#include "core/db/order_db.h"
#include "core/text/numbers.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <mutex>
#include <tuple>
#include <utility>

namespace {

using LineKey = std::tuple<qint32, qint32, quint8>;

// A negative modifier counts as 0, so lines with modifier -1 and 0 get the same key.
LineKey KeyOf(const AListStolB& line) { return {line.ID, std::max(line.IDModif, 0), line.Prim}; }

// Quantities closer than this count as equal, and it is also the least amount taken as an addition
// or a raise.
constexpr double kQtyEps = 0.0005;

bool Near(double a, double b) { return std::fabs(a - b) < kQtyEps; }

// What this workstation can change on a line (the kitchen's marks are not
// among them).
bool SameLine(const AListStolB& a, const AListStolB& b) {
    return Near(a.Kol, b.Kol) && Near(a.Cena, b.Cena) && Near(a.BilPet, b.BilPet) && Near(a.Porc, b.Porc) &&
           Near(a.CenaKalk, b.CenaKalk) && a.NotSkid == b.NotSkid && a.PostSkid == b.PostSkid && a.Otvets == b.Otvets &&
           a.OtvKuh == b.OtvKuh && (a.DAT_OTM == kLineChangedMark) == (b.DAT_OTM == kLineChangedMark);
}

// For each line of `lines`, its number among the lines of the same key.
template <class Get>
std::vector<int> Occurrences(size_t n, Get get) {
    // Counting starts at 0 for each key: keys A, B, A give 0, 0, 1.
    std::map<LineKey, int> seen;
    std::vector<int> out(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = seen[KeyOf(get(i))]++;
    return out;
}

// The index in `lines` of the n-th line of that key, -1 when there is none.
template <class Get>
std::map<std::pair<LineKey, int>, int> IndexByOccurrence(size_t n, Get get) {
    // Built on Occurrences, so each key and occurrence pair is unique and maps to one index.
    std::map<std::pair<LineKey, int>, int> out;
    const std::vector<int> occ = Occurrences(n, get);
    for (size_t i = 0; i < n; ++i)
        out[{KeyOf(get(i)), occ[i]}] = int(i);
    return out;
}

int Find(const std::map<std::pair<LineKey, int>, int>& index, const LineKey& key, int occurrence) {
    auto it = index.find({key, occurrence});
    return it == index.end() ? -1 : it->second;
}

// The stored line's quantity was typed in elsewhere after the copy `was`
// (a line written by an older program carries no mark).
bool CorrectedSince(const AListStolB& was, const AListStolB& stored) {
    // A DAT_ISPR of 0 means no correction; only a different non-zero time counts.
    return stored.DAT_ISPR > 0 && stored.DAT_ISPR != was.DAT_ISPR;
}

// The quantity of a line changed here (`now`) and stored meanwhile
// (`stored`), both from `was`.
double MergedQuantity(const AListStolB& was, const AListStolB& now, const AListStolB& stored,
                      std::vector<LineClash>* clashes) {
    if (Near(stored.Kol, was.Kol))
        return now.Kol; // changed here only
    // Example: was 2, now 3, stored 4 gives added 1 and, below, 5; was 2, now 1 takes 1 whole,
    // because a lowering here stands.
    const double added = now.Kol - was.Kol;
    const QString name = now.Naim.isEmpty() ? now.Naim_nBl : now.Naim;
    // A quantity typed here or lowered here is taken whole; a clash is noted only when the stored
    // quantity differs from it.
    if (QuantityTypedHere(now) || added < -kQtyEps) {
        // A correction made here stands.
        if (clashes && !Near(stored.Kol, now.Kol))
            clashes->push_back({name, stored.Kol, now.Kol, now.Kol, false});
        return now.Kol;
    }
    const double kol = RoundQty(stored.Kol + added);
    // Corrected elsewhere (lowered, or typed in since the copy): that
    // correction is the base of what was added here.
    if (clashes && (stored.Kol < was.Kol || CorrectedSince(was, stored)) && added > kQtyEps)
        clashes->push_back({name, stored.Kol, RoundQty(added), kol, true});
    return kol;
}

// Lines whose quantity was typed in here, by the line object, with what
// makes a later line at the same address another one.
struct TypedQuantity {
    qint32 dish = 0;
    double kol = 0;
    TDateTime changed = 0;
};
// Keyed by address only; QuantityTypedHere also compares dish, quantity and DAT_IZM, so an entry
// left for a freed address or for a line changed since does not count.
std::map<const AListStolB*, TypedQuantity>& Typed() {
    static std::map<const AListStolB*, TypedQuantity> typed;
    return typed;
}
KAVIO_PROGRAM_STATE(typed, Typed().clear());
// An order's save may merge on the refresh's database thread while the
// waiter types a quantity here.
std::mutex& TypedLock() {
    // Each function below that reads or changes Typed() holds this lock.
    static std::mutex lock;
    return lock;
}
KAVIO_PROGRAM_STATE_KEPT(lock, "a lock: it guards the typed quantities and holds nothing");

// The corrections typed in here and stored, by order key: their times.
std::map<qint32, std::set<TDateTime>>& CorrectionsStored() {
    // The times are DAT_ISPR values; CorrectionsMetElsewhere removes each once judged, and the key
    // once its set is empty.
    static std::map<qint32, std::set<TDateTime>> stored;
    return stored;
}
KAVIO_PROGRAM_STATE(stored, CorrectionsStored().clear());

std::vector<LineClash>& SaveClashes() {
    // Holds one set at a time: KeepSaveClashes replaces it and TakeSaveClashes empties it.
    static std::vector<LineClash> clashes;
    return clashes;
}
KAVIO_PROGRAM_STATE(clashes, SaveClashes().clear());

QString EntryText(const AListStolB& line, double qty) {
    return (line.Naim.isEmpty() ? line.Naim_nBl : line.Naim) + u' ' + QtyTextOf(qty);
}

} // namespace

void NoteQuantityTyped(AListStolB& line) {
    // DAT_ISPR takes the line's change time, so the stored line carries the correction time that
    // CorrectedSince and CorrectionsMetElsewhere compare.
    line.DAT_ISPR = line.DAT_IZM;
    const std::lock_guard guard(TypedLock());
    Typed()[&line] = {line.ID, line.Kol, line.DAT_IZM};
}

bool QuantityTypedHere(const AListStolB& line) {
    const std::lock_guard guard(TypedLock());
    const auto it = Typed().find(&line);
    // The entry counts only while dish, quantity and change time are as noted; any later edit of
    // the line ends it.
    return it != Typed().end() && it->second.dish == line.ID && Near(it->second.kol, line.Kol) &&
           it->second.changed == line.DAT_IZM;
}

void ForgetTypedQuantities(const StolBList& lines) {
    const std::lock_guard guard(TypedLock());
    // Entries are erased by address; lines without an entry are passed over.
    for (const auto& line : lines)
        Typed().erase(line.get());
}

void KeepSaveClashes(std::vector<LineClash> clashes) { SaveClashes() = std::move(clashes); }

// Returns the kept clashes and leaves the store empty, so each set is handed out once.
std::vector<LineClash> TakeSaveClashes() { return std::exchange(SaveClashes(), {}); }

const StoredOrderCopy* StoredCopyOf(qint32 key) {
    const auto& copies = TheDbGlobals().StoredCopies;
    auto it = copies.find(key);
    return it == copies.end() ? nullptr : &it->second;
}

void RememberStoredCopy(qint32 key, TDateTime version, const StolBList& lines) {
    // Keys of 0 or below are no stored order and keep no copy.
    if (key <= 0)
        return;
    StoredOrderCopy copy;
    copy.version = version;
    copy.lines.reserve(lines.size());
    // The lines are copied by value, so later edits of the order here do not reach the copy.
    for (const auto& line : lines)
        copy.lines.push_back(*line);
    TheDbGlobals().StoredCopies[key] = std::move(copy);
}

void ForgetStoredCopy(qint32 key) { TheDbGlobals().StoredCopies.erase(key); }

bool SameLinesAsCopy(const std::vector<AListStolB>& copy, const StolBList& lines) {
    // Lines are compared by position: the same lines in another order count as changed.
    if (copy.size() != lines.size())
        return false;
    for (size_t i = 0; i < copy.size(); ++i)
        if (KeyOf(copy[i]) != KeyOf(*lines[i]) || !SameLine(copy[i], *lines[i]))
            return false;
    return true;
}

std::vector<AListStolB> CommonLines(const StolBList& local, const StolBList& stored) {
    const auto storedIndex =
        IndexByOccurrence(stored.size(), [&](size_t i) -> const AListStolB& { return *stored[i]; });
    const std::vector<int> occ = Occurrences(local.size(), [&](size_t i) -> const AListStolB& { return *local[i]; });
    std::vector<AListStolB> common;
    for (size_t i = 0; i < local.size(); ++i) {
        // The n-th local line of a key pairs with the n-th stored line of that key; local lines
        // without a partner are left out.
        const int s = Find(storedIndex, KeyOf(*local[i]), occ[i]);
        if (s < 0)
            continue;
        AListStolB line = *stored[size_t(s)];
        // Example: here A 3, stored A 2 gives A 2, with the stored line's other fields.
        line.Kol = std::min(local[i]->Kol, line.Kol);
        line.BilPet = std::min(local[i]->BilPet, line.BilPet);
        common.push_back(line);
    }
    return common;
}

StolBList MergeOrderLines(const std::vector<AListStolB>& copy, const StolBList& local, const StolBList& stored) {
    return MergeOrderLinesTellingClashes(copy, local, stored, nullptr);
}

StolBList MergeOrderLinesTellingClashes(const std::vector<AListStolB>& copy, const StolBList& local,
                                        const StolBList& stored, std::vector<LineClash>* clashes) {
    auto copyAt = [&](size_t i) -> const AListStolB& { return copy[i]; };
    auto localAt = [&](size_t i) -> const AListStolB& { return *local[i]; };
    auto storedAt = [&](size_t i) -> const AListStolB& { return *stored[i]; };
    const auto copyIndex = IndexByOccurrence(copy.size(), copyAt);
    const auto storedIndex = IndexByOccurrence(stored.size(), storedAt);
    const std::vector<int> localOcc = Occurrences(local.size(), localAt);
    const std::vector<int> copyOcc = Occurrences(copy.size(), copyAt);
    const auto localIndex = IndexByOccurrence(local.size(), localAt);

    // The result starts as the stored lines in their order; a line changed here overwrites its
    // stored partner's slot, so that order is kept.
    std::vector<AListStolB> out;
    out.reserve(stored.size());
    for (const auto& line : stored)
        out.push_back(*line);
    std::vector<bool> dropped(out.size(), false);
    std::vector<bool> typed(out.size(), false); // the quantity typed here stands

    // Lines of the copy changed or removed here.
    for (size_t c = 0; c < copy.size(); ++c) {
        const AListStolB& was = copy[c];
        // Both partners are looked up with the copy line's occurrence, so the n-th A of the copy
        // pairs with the n-th A here and the n-th A stored.
        const int l = Find(localIndex, KeyOf(was), copyOcc[c]);
        const int s = Find(storedIndex, KeyOf(was), copyOcc[c]);
        if (l >= 0 && SameLine(was, *local[size_t(l)]))
            continue; // not changed here: the stored line stands
        if (l < 0) {
            // Removed here: its stored partner goes too, whatever was done to it elsewhere.
            if (s >= 0)
                dropped[size_t(s)] = true;
            continue;
        }
        if (s < 0)
            continue; // removed elsewhere; what was added here comes back below
        const AListStolB& now = *local[size_t(l)];
        AListStolB& target = out[size_t(s)];
        // The stored side's marks are read before `target` is overwritten by the line here.
        const double printedHere = now.BilPet - was.BilPet;
        const double got = target.GotBl;
        const TDateTime readyAt = target.DAT_OTM;
        const double printed = target.BilPet;
        const double kol = MergedQuantity(was, now, target, clashes);
        const TDateTime correctedAt = target.DAT_ISPR;
        target = now;
        target.Kol = kol;
        typed[size_t(s)] = QuantityTypedHere(now);
        // The latest correction the quantity holds: the one typed here, or
        // the stored one that what was added here went on top of.
        if (!typed[size_t(s)])
            target.DAT_ISPR = std::max(correctedAt, now.DAT_ISPR);
        // The larger ready quantity is kept, and the printed count is the stored one plus what was
        // printed here, never below 0.
        target.GotBl = std::max(got, now.GotBl);
        // A line marked changed here stays marked so it is written; otherwise the stored ready
        // time is kept.
        target.DAT_OTM = now.DAT_OTM == kLineChangedMark ? kLineChangedMark : readyAt;
        target.BilPet = std::max(0.0, printed + printedHere);
        // A merged quantity that comes to 0 drops the line.
        if (target.Kol < kQtyEps)
            dropped[size_t(s)] = true;
    }

    StolBList merged;
    merged.reserve(out.size() + local.size());
    for (size_t i = 0; i < out.size(); ++i)
        if (!dropped[i]) {
            merged.push_back(std::make_unique<AListStolB>(out[i]));
            // Typed() is keyed by address, so the new line object needs its own entry to count as
            // typed.
            if (typed[i])
                NoteQuantityTyped(*merged.back());
        }
    // Lines added here, and quantities raised here on lines removed
    // elsewhere, in the order they stand here.
    for (size_t i = 0; i < local.size(); ++i) {
        const AListStolB& now = *local[i];
        // A local line with no copy partner, including an occurrence beyond the copy's count of
        // that key, is new here and appended whole.
        const int c = Find(copyIndex, KeyOf(now), localOcc[i]);
        if (c < 0) {
            merged.push_back(std::make_unique<AListStolB>(now));
            if (QuantityTypedHere(now))
                NoteQuantityTyped(*merged.back());
            continue;
        }
        // Lines with a stored partner were merged above.
        if (Find(storedIndex, KeyOf(now), localOcc[i]) >= 0)
            continue;
        const AListStolB& was = copy[size_t(c)];
        // Removed elsewhere and not raised here: it stays removed. Raised: only the raise comes
        // back, e.g. copy A 2 and here A 3 give a new A 1, marked changed, nothing ready.
        if (now.Kol - was.Kol < kQtyEps)
            continue;
        auto back = std::make_unique<AListStolB>(now);
        back->Kol = now.Kol - was.Kol;
        back->BilPet = std::max(0.0, now.BilPet - was.BilPet);
        back->GotBl = 0;
        back->DAT_OTM = kLineChangedMark;
        merged.push_back(std::move(back));
    }
    return merged;
}

QStringList UnsentEntries(const StoredOrderCopy* copy, const StolBList& local) {
    QStringList out;
    std::map<std::pair<LineKey, int>, int> copyIndex;
    if (copy)
        copyIndex =
            IndexByOccurrence(copy->lines.size(), [&](size_t i) -> const AListStolB& { return copy->lines[i]; });
    const std::vector<int> occ = Occurrences(local.size(), [&](size_t i) -> const AListStolB& { return *local[i]; });
    for (size_t i = 0; i < local.size(); ++i) {
        const AListStolB& line = *local[i];
        // Lines with ID 0 or below give no entry.
        if (line.ID <= 0)
            continue;
        const int c = copy ? Find(copyIndex, KeyOf(line), occ[i]) : -1;
        // With no copy or no partner the whole quantity counts; a lowered line gives a negative
        // amount and no entry.
        const double added = c < 0 ? line.Kol : line.Kol - copy->lines[size_t(c)].Kol;
        if (added >= kQtyEps)
            out << EntryText(line, added);
    }
    return out;
}

StolBList LinesAddedSince(const std::vector<AListStolB>& copy, const StolBList& local) {
    StolBList out;
    const auto copyIndex = IndexByOccurrence(copy.size(), [&](size_t i) -> const AListStolB& { return copy[i]; });
    const std::vector<int> occ = Occurrences(local.size(), [&](size_t i) -> const AListStolB& { return *local[i]; });
    for (size_t i = 0; i < local.size(); ++i) {
        const AListStolB& line = *local[i];
        const int c = Find(copyIndex, KeyOf(line), occ[i]);
        // New lines go out whole with their marks; raised lines give a part carrying only the
        // raise.
        if (c < 0) {
            out.push_back(std::make_unique<AListStolB>(line));
            continue;
        }
        const AListStolB& was = copy[size_t(c)];
        const double added = RoundQty(line.Kol - was.Kol);
        if (added < kQtyEps)
            continue;
        auto part = std::make_unique<AListStolB>(line);
        part->Kol = added;
        part->BilPet = std::max(0.0, RoundQty(line.BilPet - was.BilPet));
        part->GotBl = 0;
        // The part starts neither ready nor corrected, unlike MergeOrderLines, which marks a raise
        // with kLineChangedMark.
        part->DAT_OTM = 0;
        part->DAT_ISPR = 0;
        out.push_back(std::move(part));
    }
    return out;
}

void NoteCorrectionsStored(qint32 key, const std::vector<TDateTime>& times) {
    // Non-positive keys and times are ignored.
    if (key <= 0)
        return;
    for (TDateTime t : times)
        if (t > 0)
            CorrectionsStored()[key].insert(t);
}

std::vector<LineClash> CorrectionsMetElsewhere(qint32 key, const StolBList& here, const StolBList& stored) {
    std::vector<LineClash> out;
    const auto it = CorrectionsStored().find(key);
    // No corrections recorded for this order: nothing to compare.
    if (it == CorrectionsStored().end())
        return out;
    std::set<TDateTime>& times = it->second;
    const auto storedIndex =
        IndexByOccurrence(stored.size(), [&](size_t i) -> const AListStolB& { return *stored[i]; });
    const std::vector<int> occ = Occurrences(here.size(), [&](size_t i) -> const AListStolB& { return *here[i]; });
    for (size_t i = 0; i < here.size(); ++i) {
        const AListStolB& mine = *here[i];
        // Only lines whose correction time was recorded here as stored are checked.
        if (mine.DAT_ISPR <= 0 || times.count(mine.DAT_ISPR) == 0)
            continue;
        const int s = Find(storedIndex, KeyOf(mine), occ[i]);
        // No stored partner: the time is kept for a later check.
        if (s < 0)
            continue;
        const AListStolB& now = *stored[size_t(s)];
        // The stored line is still as written here: the correction holds and its time stays
        // recorded.
        if (Near(now.Kol, mine.Kol) && now.DAT_ISPR == mine.DAT_ISPR)
            continue;
        // The correction was met by another change; its time is dropped so it is reported at most
        // once.
        times.erase(mine.DAT_ISPR);
        if (Near(now.Kol, mine.Kol))
            continue; // corrected elsewhere to the same quantity
        const QString name = mine.Naim.isEmpty() ? mine.Naim_nBl : mine.Naim;
        LineClash c{name, now.Kol, mine.Kol, now.Kol, now.DAT_ISPR == mine.DAT_ISPR};
        c.readBack = true;
        out.push_back(std::move(c));
    }
    if (times.empty())
        CorrectionsStored().erase(it);
    return out;
}
