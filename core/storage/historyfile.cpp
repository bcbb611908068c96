#include "core/storage/historyfile.h"

#include "core/model/model.h"
#include "core/base/paths.h"
#include "core/settings/settings.h"
#include "core/settings/work_modes.h"
#include "core/storage/background_save.h"
#include "core/storage/codec/image_container.h"
#include "core/storage/field_layout.h"
#include "core/storage/packed_file.h"
#include "core/storage/record_fields.h"
#include "core/storage/safe_file.h"
#include "core/storage/storage_hooks.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <QTimer>

#include <future>

using recordfields::LineForm;

namespace {

bool HistoryActive() { return TheSettings().DbMode != StorageMode::Network && TheSettings().IstorZakz; }

using fieldlayout::In;
using fieldlayout::Out;

template <class IO>
void Layout(IO& io, AListUdalBl& u) {
    io.Int(u.ID);
    io.Time(u.DatUdl);
    io.Int(u.Stol);
    io.Int(u.NChet);
    io.Text(u.NaimBl, 150);
    io.Real(u.Kol, fieldlayout::Num::NotNegative);
    io.Text(u.Kto, 150);
    io.Text(u.Prim, 300);
    io.Byte(u.Spis);
}

template <class IO>
void Layout(IO& io, AListZDen& z) {
    io.Int(z.KasDen);
    io.Byte(z.Smena);
    io.Time(z.VremNach);
    io.Time(z.VremZkr);
    io.Int(z.Chekov);
    io.Int(z.Gostey);
    io.Int(z.ChekSkid);
    io.Int(z.GostSkid);
    io.Real(z.SummSkid);
    io.Int(z.ChekObsl);
    io.Int(z.GostObsl);
    for (double* v : {&z.SummObsl, &z.Summa, &z.Nalich, &z.Avans, &z.CeniK, &z.CeniB, &z.CeniO, &z.CeniKs, &z.SummaZkr})
        io.Real(*v);
    io.Int(z.ChekVnes);
    io.Real(z.VnesenDn);
    io.Int(z.ChekIzyt);
    io.Real(z.IzyatDn);
    io.Text(z.Zakril, 150);
}

template <class IO>
void Layout(IO& io, AListTabelVrem& t) {
    io.Int(t.ID_OB);
    io.Text(t.Naim_OB, 150);
    io.Time(t.DatRegP);
    io.Time(t.DatPrih);
    io.Time(t.DatRegU);
    io.Time(t.DatUhod);
}

template <class IO>
void Layout(IO& io, AListVozvBl& v) {
    io.Text(v.NDOC, 50);
    io.Time(v.DAT);
    io.Int(v.IDBL);
    io.Real(v.KOL, fieldlayout::Num::NotNegative);
    io.Real(v.CENA); // the refund of a line, signed like its price (a coupon)
    io.Int(v.KASS);
}

template <class T>
void WriteList(FieldWriter& w, OwnedList<T>& list) {
    fieldlayout::WriteList(w, list, [](FieldWriter& ww, T& rec) {
        Out out{ww};
        Layout(out, rec);
    });
}

template <class T>
OwnedList<T> ReadList(FieldReader& r) {
    return fieldlayout::ReadList<T>(r, fieldlayout::MinSize<T>(Layout), recordlimits::kHistoryRecords,
                                    [](FieldReader& rr) {
                                        auto rec = std::make_unique<T>();
                                        In in{rr};
                                        Layout(in, *rec);
                                        return rec;
                                    });
}

// What the start reads of the file: everything but the closed checks, which
// are checked as they would be read and made on first use.
struct StoredHistory {
    OwnedList<AListUdalBl> Removed;
    OwnedList<AListZDen> DayCloses;
    OwnedList<AListTabelVrem> TimeSheet;
    OwnedList<AListVozvBl> Returns;
};

StoredHistory ReadHistoryAfterChecks(FieldReader& r) {
    StoredHistory h;
    r.ShareRepeatedTexts();
    recordfields::SkipCashList(r, LineForm::History, recordlimits::kHistoryRecords);
    r.GetInteger(); // reserved
    h.Removed = ReadList<AListUdalBl>(r);
    h.DayCloses = ReadList<AListZDen>(r);
    h.TimeSheet = ReadList<AListTabelVrem>(r);
    h.Returns = ReadList<AListVozvBl>(r);
    r.SkipClose();
    return h;
}

template <class T, class Old>
void DropOld(OwnedList<T>& list, Old isOld) {
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return !p || isOld(*p); }), list.end());
}

// The file's closed checks as the start read them (a check older than the
// days kept then is dropped), made from its packed bytes.
OwnedList<AListKas> MakeStoredChecks(const QByteArray& packed, TDateTime now, double days) {
    QByteArray image;
    if (imagefile::Unpack(packed, image) != imagefile::Unpacked::Ok)
        throw CorruptImage("history file changed in memory");
    FieldReader r(image);
    r.CheckVersionTag();
    r.ShareRepeatedTexts();
    OwnedList<AListKas> checks = recordfields::ReadCashList(r, LineForm::History, recordlimits::kHistoryRecords);
    DropOld(checks, [&](const AListKas& k) { return k.Dat + days < now; });
    return checks;
}

// The packed file stays in memory (a tenth of its records' size) until the
// checks are first used, or until the first paint of a window, after which a
// worker makes them while the user looks at the hall.
struct StoredHistoryChecks {
    QByteArray packed;
    TDateTime now = 0;
    double days = 10;
    std::future<OwnedList<AListKas>> made; // valid once the worker was started

    void StartWorker() {
        if (made.valid())
            return;
        made = std::async(std::launch::async,
                          [packed = packed, now = now, days = days] { return MakeStoredChecks(packed, now, days); });
    }
    OwnedList<AListKas> Take() {
        if (made.valid())
            return made.get();
        return MakeStoredChecks(packed, now, days);
    }
};

// Starts the worker after the first paint of any window: the start shows
// the hall without waiting for the history. Nothing is started once the
// checks were made (or read again) before that.
class AfterFirstPaint : public QObject {
public:
    explicit AfterFirstPaint(std::weak_ptr<StoredHistoryChecks> stored) : stored_(std::move(stored)) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && !started_) {
            started_ = true;
            QTimer::singleShot(0, this, [this] {
                if (auto stored = stored_.lock())
                    stored->StartWorker();
                deleteLater();
            });
        }
        return QObject::eventFilter(o, e);
    }

private:
    std::weak_ptr<StoredHistoryChecks> stored_;
    bool started_ = false;
};

void MakeStoredChecksAfterFirstPaint(const std::shared_ptr<StoredHistoryChecks>& stored) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return;
    auto* watch = new AfterFirstPaint(stored);
    watch->setParent(app);
    app->installEventFilter(watch);
}

} // namespace

OwnedList<AListKas>& HistoryChecks() { return TheModel().ListKasIstr.all(); }

bool HistoryChecksMade() { return !TheModel().ListKasIstr.stored(); }

QString HistoryFilePath() { return ThePaths().ExeDirBS + QStringLiteral("Istr.kv9"); }

QByteArray BuildHistoryImage() {
    Model& m = TheModel();
    OwnedList<AListKas>& checks = HistoryChecks();
    FieldWriter w(64 * 1024);
    w.PutVersionTag();
    recordfields::WriteCashList(w, checks, LineForm::History);
    w.PutInteger(0); // reserved
    WriteList(w, m.ListUdalBl);
    WriteList(w, m.ListZDen);
    WriteList(w, m.ListTabelVrem);
    WriteList(w, m.ListVozvBl);
    w.PutClose();
    return w.TakeImage();
}

SaveResult SaveHistoryFile() {
    if (!HistoryActive())
        return SaveResult::nothingToSave();
    if (!ProgramFolderSet())
        return SaveResult::failed(ProgramFolderUnsetReason());
    // An emptied history must replace the old file too: an image too small to
    // shrink is stored as literal items, padded above the missing size.
    return PackAndWriteFile(HistoryFilePath(), BuildHistoryImage(), kHistoryFileMissingSize + 1, kOwnerOnly,
                            CurrentWriteFailureHook());
}

std::unique_ptr<StagedFile> StageHistoryFile() {
    if (!HistoryActive() || !ProgramFolderSet())
        return nullptr;
    auto image = std::make_shared<QByteArray>(BuildHistoryImage());
    return std::make_unique<StagedFile>(
        HistoryFilePath(), [image] { return std::move(*image); }, kHistoryFileMissingSize + 1, kOwnerOnly);
}

FileLoadResult LoadHistoryFile() {
    if (!HistoryActive())
        return FileLoadResult::Skipped;
    StoredHistory h;
    QByteArray packed;
    const FileLoadResult result = ReadPackedFile(
        HistoryFilePath(), kHistoryFileMissingSize, [&](FieldReader& r) { h = ReadHistoryAfterChecks(r); }, &packed);
    if (result == FileLoadResult::Missing || result == FileLoadResult::Corrupt)
        return result;
    // The lists take what the file holds (nothing for a wrongly tagged file):
    // reading again never doubles a record.
    Model& m = TheModel();
    m.ListKasIstr.clear();
    m.ListUdalBl = std::move(h.Removed);
    m.ListZDen = std::move(h.DayCloses);
    m.ListTabelVrem = std::move(h.TimeSheet);
    m.ListVozvBl = std::move(h.Returns);

    // The history keeps the days its setting names (1 to 180 on the page); a
    // value no page can give keeps the default, so that no history is lost to it.
    Settings& s = TheSettings();
    if (s.IstorZakzD < 1)
        s.IstorZakzD = 10;
    const TDateTime now = StorageServerNow();
    const double days = s.IstorZakzD;
    if (result == FileLoadResult::Loaded) {
        auto stored = std::make_shared<StoredHistoryChecks>();
        stored->packed = std::move(packed);
        stored->now = now;
        stored->days = days;
        m.ListKasIstr.setStored([stored] { return stored->Take(); });
        MakeStoredChecksAfterFirstPaint(stored);
    }
    DropOld(m.ListUdalBl, [&](const AListUdalBl& u) { return u.DatUdl + days < now; });
    DropOld(m.ListZDen, [&](const AListZDen& z) { return double(z.KasDen) + days < now; });
    DropOld(m.ListVozvBl, [&](const AListVozvBl& v) { return v.DAT + days < now; });
    DropOld(m.ListTabelVrem, [&](const AListTabelVrem& t) { return t.DatRegP + s.TabelVremI < now; });
    return result;
}

FileLoadResult LoadHistoryFileAtStart() {
    try {
        return LoadHistoryFile();
    } catch (...) {
        return FileLoadResult::Corrupt;
    }
}
