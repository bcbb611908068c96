/*
 * Holds the single process-wide text provider and builds a SaveTexts snapshot from it.
 * SaveTextsNow asks the provider for every id in turn. An empty answer, or no provider at all,
 * falls back to the built-in text: DbErrorStaffText for the DbError kinds, the Russian table for
 * the rest. The program's reset hook empties the provider; of and about read only the snapshot.
 */
#include "core/db/save_texts.h"

#include "core/base/program_state.h"

#include <iterator>

namespace {

SaveTextProvider& Provider() {
    static SaveTextProvider provider;
    return provider;
}
// Back to the built-in texts, after the shell's language reset.
void ResetSaveTextProvider() { Provider() = {}; }
KAVIO_PROGRAM_RESET(ResetSaveTextProvider, kResetRankShell + 40);
KAVIO_PROGRAM_STATE_BY(provider, ResetSaveTextProvider);

// The table needs exactly one text per id up to GoneElsewhereAdded, so BuiltIn's default branch
// never indexes past its end; an id added without a text stops the build.
static_assert(std::size(kRussianSaveTexts) == size_t(SaveTextId::GoneElsewhereAdded) + 1);

QString BuiltIn(SaveTextId id) {
    switch (id) {
    case SaveTextId::DbNoLink: return DbErrorStaffText(DbErrorKind::Connection);
    case SaveTextId::DbConflict: return DbErrorStaffText(DbErrorKind::Conflict);
    case SaveTextId::DbRefused: return DbErrorStaffText(DbErrorKind::Refused);
    case SaveTextId::DbFailed: return DbErrorStaffText(DbErrorKind::Other);
    case SaveTextId::DbDuplicate: return DbErrorStaffText(DbErrorKind::Duplicate);
    default: return QString::fromUtf8(kRussianSaveTexts[size_t(id)]);
    }
}

} // namespace

void SetSaveTextProvider(SaveTextProvider provider) { Provider() = std::move(provider); }
bool HasSaveTextProvider() { return bool(Provider()); }

// Other, and any kind not named, falls through to DbFailed's text.
const QString& SaveTexts::of(DbErrorKind kind) const {
    switch (kind) {
    case DbErrorKind::Connection: return (*this)[SaveTextId::DbNoLink];
    case DbErrorKind::Conflict: return (*this)[SaveTextId::DbConflict];
    case DbErrorKind::Refused: return (*this)[SaveTextId::DbRefused];
    case DbErrorKind::Duplicate: return (*this)[SaveTextId::DbDuplicate];
    case DbErrorKind::Other: break;
    }
    return (*this)[SaveTextId::DbFailed];
}

QString SaveTexts::about(SaveTextId id, qint32 table, qint32 order) const {
    // %1 gets the order and %2 the table, each counted from 1. For example, order 0 of table 4
    // reads as order 1 of table 5.
    return (*this)[id].arg(QString::number(order + 1), QString::number(table + 1));
}

SaveTexts SaveTextsNow() {
    SaveTexts t;
    for (int i = 0; i < kSaveTextCount; ++i) {
        const auto id = SaveTextId(i);
        // An empty answer from the provider counts as none.
        QString text = Provider() ? Provider()(id) : QString();
        t.texts[size_t(i)] = text.isEmpty() ? BuiltIn(id) : text;
    }
    return t;
}
