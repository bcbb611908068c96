/*
 * Writes, reads and replays the payment journal file. WritePaymentJournal encodes the journal's
 * fields into a FieldWriter image, appends a SHA-256 digest of all bytes before it as eight
 * integers and a close byte, then packs and writes it; ReadJournal unpacks, reads the same fields
 * in the same order, hashes the same prefix and rejects any mismatch. FinishPaymentJournal, run at
 * start, sets aside a damaged journal, reports an Authorising one, and otherwise empties the
 * matching open order, adds the check to the cash list and history where absent, hands the paid
 * state to the pending file, saves, and removes the journal only when no save failed. The field
 * order in the writer and the reader must stay identical.
 */
#include "core/storage/payment_journal.h"

#include "core/base/paths.h"
#include "core/log/logging.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/storage/background_save.h"
#include "core/storage/codec/field_codec.h"
#include "core/storage/codec/image_container.h"
#include "core/storage/historyfile.h"
#include "core/storage/record_fields.h"
#include "core/storage/safe_file.h"
#include "core/storage/statefile.h"
#include "core/storage/storage_hooks.h"

#include <QCryptographicHash>
#include <QFile>

using recordfields::LineForm;

namespace {

constexpr qint64 kMissingSize = 0;
// Read cap for the journal: 64 << 20 = 67,108,864 bytes; a failed read is then handled like a
// damaged journal.
constexpr qint64 kMaxFileSize = qint64(64) << 20;
// Eight 4-byte words give the 32 bytes of a SHA-256 digest.
constexpr int kDigestWords = 8; // SHA-256 as eight integers
// Upper bound handed to GetCount for the number of lines in a paid row.
constexpr qint32 kMaxLines = 100000;

// The same check: one payment gives these fields once.
bool SameCheck(const AListKas& a, const AListKas& b) {
    // Used through Holds so that replaying the journal twice never adds the same check twice to a
    // list.
    return a.Dat == b.Dat && a.NStol == b.NStol && a.NChek == b.NChek && a.Summa == b.Summa && a.Sum_Itg == b.Sum_Itg &&
           a.PLStol.size() == b.PLStol.size();
}

// Null entries in the list are skipped, never compared.
bool Holds(const OwnedList<AListKas>& list, const AListKas& check) {
    for (const auto& k : list)
        if (k && SameCheck(*k, check))
            return true;
    return false;
}

// The order still holds the lines the journal's check took.
bool HoldsTheLines(const AListStol& order, const AListKas& check) {
    // Lines are compared pairwise in order by ID and Kol; an empty order or one with a different
    // line count never matches, so an order since reused with other lines is left open.
    if (order.PLStol.empty() || order.PLStol.size() != check.PLStol.size())
        return false;
    for (size_t i = 0; i < order.PLStol.size(); ++i)
        if (order.PLStol[i]->ID != check.PLStol[i]->ID || order.PLStol[i]->Kol != check.PLStol[i]->Kol)
            return false;
    return true;
}

// Returns null for a negative or out-of-range index; with 3 tables (0..2), a journal naming table
// 3 finds no order and empties nothing.
AListStol* OrderAt(qint32 table, qint32 order) {
    Model& m = TheModel();
    if (table < 0 || size_t(table) >= m.ListStolK.size())
        return nullptr;
    auto& orders = m.ListStolK[size_t(table)]->PLStol;
    if (order < 0 || size_t(order) >= orders.size())
        return nullptr;
    return orders[size_t(order)].get();
}

// Hashes only the first `length` bytes, so writer and reader can cover the same prefix: the
// version tag through the paid row.
QByteArray Digest(const QByteArray& image, qsizetype length) {
    return QCryptographicHash::hash(QByteArrayView(image.constData(), length), QCryptographicHash::Sha256);
}

// Field order must match ReadPaidRow exactly; the seven reals go summa through sdacha in this
// order.
void WritePaidRow(FieldWriter& w, PendingPaidWrite& p) {
    const PaidOrderRow& r = p.row;
    w.PutInteger(r.key);
    w.PutInteger(r.comp);
    w.PutTime(r.paidAt);
    w.PutInteger(r.nchek);
    w.PutByte(r.klient);
    w.PutInteger(r.idOb);
    w.PutByte(r.skidka);
    for (double v : {r.summa, r.sumSkid, r.obsluz, r.sumItogo, r.avans, r.nal, r.sdacha})
        w.PutReal(v);
    w.PutInteger(r.idkl);
    w.PutCount(qint32(p.lines.size()));
    for (auto& line : p.lines)
        recordfields::WriteLine(w, *line, LineForm::Order);
}

PendingPaidWrite ReadPaidRow(FieldReader& r) {
    PendingPaidWrite p;
    PaidOrderRow& row = p.row;
    row.key = r.GetInteger();
    row.comp = r.GetInteger();
    row.paidAt = r.GetTime();
    row.nchek = r.GetInteger();
    row.klient = r.GetByte();
    row.idOb = r.GetInteger();
    row.skidka = r.GetByte();
    for (double* v : {&row.summa, &row.sumSkid, &row.obsluz, &row.sumItogo, &row.avans, &row.nal, &row.sdacha})
        *v = r.GetReal();
    row.idkl = r.GetInteger();
    // The line count is read with the smallest encoded line size and kMaxLines as its bounds.
    const qint32 n = r.GetCount(recordfields::MinLineSize(LineForm::Order), kMaxLines);
    for (qint32 i = 0; i < n; ++i)
        p.lines.push_back(recordfields::ReadLine(r, LineForm::Order));
    return p;
}

// The journal as its image holds it; nothing when the file is damaged (the
// container, the digest or a field).
std::optional<PaymentJournal> ReadJournal(const QByteArray& bytes) {
    QByteArray image;
    if (imagefile::Unpack(bytes, image) != imagefile::Unpacked::Ok)
        return std::nullopt;
    try {
        FieldReader r(image);
        if (!r.CheckVersionTag())
            return std::nullopt;
        PaymentJournal j;
        const quint8 stage = r.GetByte();
        // Bytes above Recorded (2), such as 3, are rejected before the cast, so the Stage value is
        // always 0, 1 or 2.
        if (stage > quint8(PaymentJournal::Stage::Recorded))
            return std::nullopt;
        j.stage = PaymentJournal::Stage(stage);
        j.table = r.GetInteger();
        j.order = r.GetInteger();
        j.nchek = r.GetInteger();
        j.created = r.GetTime();
        j.due = r.GetReal();
        j.receiptDue = r.GetFlag();
        j.comp = r.GetInteger();
        j.key = r.GetInteger();
        if (r.GetFlag())
            j.shift = recordfields::ReadCashRecord(r, LineForm::Shift);
        if (r.GetFlag())
            j.history = recordfields::ReadCashRecord(r, LineForm::History);
        if (r.GetFlag())
            j.paid = ReadPaidRow(r);
        // Computed before the stored words are read, over bytes 0..Pos(), which is exactly what
        // the writer had hashed.
        const QByteArray expected = Digest(image, r.Pos());
        QByteArray stored;
        // Each word is split big-endian: 0x01020304 appends 01 02 03 04, mirroring the packing
        // loop in WritePaymentJournal.
        for (int i = 0; i < kDigestWords; ++i) {
            const quint32 word = quint32(r.GetInteger());
            for (int b = 3; b >= 0; --b)
                stored.append(char((word >> (8 * b)) & 0xff));
        }
        // After the digest the close byte must follow and nothing else; trailing bytes make the
        // journal unreadable.
        if (stored != expected || r.GetByte() != fieldcodec::kCloseByte || !r.AtEnd())
            return std::nullopt;
        // Every stage past Authorising must carry the shift check, since FinishPaymentJournal
        // dereferences j.shift for those stages.
        if (j.stage != PaymentJournal::Stage::Authorising && !j.shift)
            return std::nullopt;
        return j;
    } catch (const CorruptImage&) {
        return std::nullopt;
    }
}

// The paid state owed to the server waits in the pending file (the refresh
// writes it; a repeat of a write the server took already changes nothing).
void KeepPaidState(PaymentJournal& j) {
    // Nothing is done without a paid state, with a key of 0 or less, or when that key is pending
    // already.
    if (!j.paid || j.paid->row.key <= 0 || HasPendingPaidWrite(j.paid->row.key))
        return;
    QString error;
    if (!AddPendingPaidWrite(std::move(*j.paid), &error))
        qCCritical(lcStorage).noquote() << "paid state of a finished payment not kept:" << error;
    // The paid state is dropped whether or not adding it succeeded; a failure is only logged.
    j.paid.reset();
}

} // namespace

QString PaymentJournalPath() { return ThePaths().ExeDirBS + QStringLiteral("pay_journal.kv9"); }

bool WritePaymentJournal(PaymentJournal& j, QString* error) {
    // Refused before anything is encoded when no program folder is set.
    if (!ProgramFolderSet()) {
        if (error)
            *error = ProgramFolderUnsetReason();
        return false;
    }
    FieldWriter w(4096);
    w.PutVersionTag();
    w.PutByte(quint8(j.stage));
    w.PutInteger(j.table);
    w.PutInteger(j.order);
    w.PutInteger(j.nchek);
    w.PutTime(j.created);
    w.PutReal(j.due);
    w.PutFlag(j.receiptDue);
    w.PutInteger(j.comp);
    w.PutInteger(j.key);
    w.PutFlag(j.shift != nullptr);
    if (j.shift)
        recordfields::WriteCashRecord(w, *j.shift, LineForm::Shift);
    w.PutFlag(j.history != nullptr);
    if (j.history)
        recordfields::WriteCashRecord(w, *j.history, LineForm::History);
    w.PutFlag(j.paid.has_value());
    if (j.paid)
        WritePaidRow(w, *j.paid);
    // Covers everything written so far, so the digest words themselves and the close byte are
    // outside it.
    const QByteArray digest = Digest(w.Image(), w.Image().size());
    // Digest bytes ab cd ef 01 become the word 0xabcdef01; the cast to qint32 may make it
    // negative, and the reader casts it back.
    for (int i = 0; i < kDigestWords; ++i) {
        quint32 word = 0;
        for (int b = 0; b < 4; ++b)
            word = (word << 8) | quint8(digest[4 * i + b]);
        w.PutInteger(qint32(word));
    }
    w.PutClose();
    const SaveResult r =
        PackAndWriteFile(PaymentJournalPath(), w.TakeImage(), kMissingSize + 1, kOwnerOnly, CurrentWriteFailureHook());
    if (!r.ok() && error)
        *error = r.reason;
    return r.ok();
}

bool ClearPaymentJournal() {
    // No journal counts as cleared.
    if (!QFile::exists(PaymentJournalPath()))
        return true;
    return RemoveFile(PaymentJournalPath());
}

bool FinishPaymentJournal() {
    const QString path = PaymentJournalPath();
    // No file means no payment to finish.
    if (!QFile::exists(path))
        return false;
    const std::optional<QByteArray> bytes = ReadWholeFile(path, kMaxFileSize);
    std::optional<PaymentJournal> read = bytes ? ReadJournal(*bytes) : std::nullopt;
    if (!read) {
        // Nothing of it is applied: the copy is kept for the staff.
        const QString copy = SetAsideUnreadable(path);
        // Removed once its copy is made, so the next start does not report the same journal again.
        RemoveFile(path);
        PaymentNoticeInfo notice;
        notice.what = PaymentNotice::JournalUnreadable;
        notice.path = path;
        notice.copy = copy;
        ReportPaymentNotice(notice);
        return false;
    }
    PaymentJournal& j = *read;
    if (j.stage == PaymentJournal::Stage::Authorising) {
        // The check was never made: the order stays open, and the cashier
        // looks at the terminal before paying it again.
        qCWarning(lcStorage) << "payment of check" << j.nchek << "stopped while the card was being charged";
        PaymentNoticeInfo notice;
        notice.what = PaymentNotice::CardMayBeCharged;
        notice.path = path;
        notice.table = j.table;
        notice.nchek = j.nchek;
        notice.sum = j.due;
        ClearPaymentJournal();
        ReportPaymentNotice(notice);
        return false;
    }
    Model& m = TheModel();
    const Settings& s = TheSettings();
    // Set when the order is emptied or the check joins the cash list; only then is the state file
    // saved.
    bool stateChanged = false;
    // The order is still open in the state file: the payment emptied it.
    if (AListStol* order = OrderAt(j.table, j.order);
        order && order->NChek == j.nchek && order->DAT_SOZD == j.created && HoldsTheLines(*order, *j.shift)) {
        InitOrder(*order, true, true);
        stateChanged = true;
    }
    // Runs whether or not the files below change, so a paid state reaches the pending file even on
    // a second replay.
    KeepPaidState(j);
    // The shift's cash list gets the check only when HranKas is set and the list does not hold it
    // yet.
    if (s.HranKas && !Holds(m.ListKas, *j.shift)) {
        m.ListKas.push_back(std::move(j.shift));
        stateChanged = true;
    }
    bool ok = true;
    // History is saved only when the check was missing; a failed save leaves the journal in place
    // for the next start.
    if (j.history && !Holds(HistoryChecks(), *j.history)) {
        HistoryChecks().push_back(std::move(j.history));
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
    // The receipt notice is given only at Paying with a receipt due; the function returns true
    // even when a save failed.
    if (j.stage == PaymentJournal::Stage::Paying && j.receiptDue) {
        PaymentNoticeInfo notice;
        notice.what = PaymentNotice::FinishedCheckReceipt;
        notice.path = path;
        notice.table = j.table;
        notice.nchek = j.nchek;
        notice.sum = j.due;
        ReportPaymentNotice(notice);
    }
    return true;
}
