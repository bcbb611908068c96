#include "core/storage/payment_journal.h"

#include "core/base/paths.h"
#include "core/log/logging.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/storage/background_save.h"
#include "core/storage/codec/field_codec.h"
#include "core/storage/historyfile.h"
#include "core/storage/packed_file.h"
#include "core/storage/record_fields.h"
#include "core/storage/safe_file.h"
#include "core/storage/statefile.h"
#include "core/storage/storage_hooks.h"

#include <QFile>

using recordfields::LineForm;

namespace {

constexpr qint64 kMissingSize = 0;

// The same check: one payment gives these fields once.
bool SameCheck(const AListKas& a, const AListKas& b) {
    return a.Dat == b.Dat && a.NStol == b.NStol && a.NChek == b.NChek && a.Summa == b.Summa && a.Sum_Itg == b.Sum_Itg &&
           a.PLStol.size() == b.PLStol.size();
}

bool Holds(const OwnedList<AListKas>& list, const AListKas& check) {
    for (const auto& k : list)
        if (k && SameCheck(*k, check))
            return true;
    return false;
}

// The order still holds the lines the journal's check took.
bool HoldsTheLines(const AListStol& order, const AListKas& check) {
    if (order.PLStol.empty() || order.PLStol.size() != check.PLStol.size())
        return false;
    for (size_t i = 0; i < order.PLStol.size(); ++i)
        if (order.PLStol[i]->ID != check.PLStol[i]->ID || order.PLStol[i]->Kol != check.PLStol[i]->Kol)
            return false;
    return true;
}

AListStol* OrderAt(qint32 table, qint32 order) {
    Model& m = TheModel();
    if (table < 0 || size_t(table) >= m.ListStolK.size())
        return nullptr;
    auto& orders = m.ListStolK[size_t(table)]->PLStol;
    if (order < 0 || size_t(order) >= orders.size())
        return nullptr;
    return orders[size_t(order)].get();
}

} // namespace

QString PaymentJournalPath() { return ThePaths().ExeDirBS + QStringLiteral("pay_journal.kv9"); }

bool WritePaymentJournal(PaymentJournal& j, QString* error) {
    if (!ProgramFolderSet()) {
        if (error)
            *error = ProgramFolderUnsetReason();
        return false;
    }
    FieldWriter w(4096);
    w.PutVersionTag();
    w.PutInteger(j.table);
    w.PutInteger(j.order);
    w.PutInteger(j.nchek);
    w.PutTime(j.created);
    recordfields::WriteCashRecord(w, *j.shift, LineForm::Shift);
    w.PutFlag(j.history != nullptr);
    if (j.history)
        recordfields::WriteCashRecord(w, *j.history, LineForm::History);
    w.PutClose();
    const SaveResult r =
        PackAndWriteFile(PaymentJournalPath(), w.TakeImage(), kMissingSize + 1, kOwnerOnly, CurrentWriteFailureHook());
    if (!r.ok() && error)
        *error = r.reason;
    return r.ok();
}

bool ClearPaymentJournal() { return RemoveFile(PaymentJournalPath()); }

bool FinishPaymentJournal() {
    const QString path = PaymentJournalPath();
    if (!QFile::exists(path))
        return false;
    PaymentJournal j;
    const FileLoadResult read = ReadPackedFile(path, kMissingSize, [&](FieldReader& r) {
        j.table = r.GetInteger();
        j.order = r.GetInteger();
        j.nchek = r.GetInteger();
        j.created = r.GetTime();
        j.shift = recordfields::ReadCashRecord(r, LineForm::Shift);
        if (r.GetFlag())
            j.history = recordfields::ReadCashRecord(r, LineForm::History);
    });
    if (read != FileLoadResult::Loaded) {
        // Set aside and said by the reader; nothing can be finished from it.
        RemoveFile(path);
        return false;
    }
    Model& m = TheModel();
    const Settings& s = TheSettings();
    bool stateChanged = false;
    // The order is still open in the state file: the payment emptied it.
    if (AListStol* order = OrderAt(j.table, j.order);
        order && order->NChek == j.nchek && order->DAT_SOZD == j.created && HoldsTheLines(*order, *j.shift)) {
        InitOrder(*order, true, true);
        stateChanged = true;
    }
    if (s.HranKas && !Holds(m.ListKas, *j.shift)) {
        m.ListKas.push_back(std::move(j.shift));
        stateChanged = true;
    }
    bool ok = true;
    if (j.history && !Holds(m.ListKasIstr, *j.history)) {
        m.ListKasIstr.push_back(std::move(j.history));
        const SaveResult r = SaveHistoryFile();
        if (r.status == SaveStatus::Failed) {
            qCWarning(lcStorage).noquote() << "history not finished after a payment:" << r.reason;
            ok = false;
        }
    }
    if (stateChanged) {
        const SaveResult r = SaveStateFileNow();
        if (r.status == SaveStatus::Failed) {
            qCWarning(lcStorage).noquote() << "state file not finished after a payment:" << r.reason;
            ok = false;
        }
    }
    qCInfo(lcStorage) << "payment of check" << j.nchek << "finished at start";
    // A file that could not be written keeps the journal for the next start.
    if (ok)
        ClearPaymentJournal();
    return true;
}
