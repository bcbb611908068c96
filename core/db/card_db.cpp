// The card holders in the database: read at the full load, in the
// incremental refresh and one by card code, with their discount steps and
// mailing texts; and what the card page changes written.
#include "core/db/card_db.h"

#include "core/base/file_probe.h"
#include "core/base/paths.h"
#include "core/db/catalogue_read.h"
#include "core/db/db_common.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/model/model.h"
#include "core/settings/money.h"
#include "core/settings/settings.h"

#include <functional>
#include <vector>

namespace {

// The bytes of the holder's photo file in the picture folder. The result is empty when the stored
// name is shorter than five characters, would leave the folder, or when the file is missing,
// unreadable or larger than kMaxPictureFileSize. An empty result is written as NULL by setPhoto.
QByteArray CardPhotoBytes(const QString& foto) {
    if (foto.size() < 5)
        return {};
    const QString path = StoredNameToPath(ThePaths().FotoDir, foto);
    if (path.isEmpty())
        return {};
    return ReadRegularFile(path, kMaxPictureFileSize).value_or(QByteArray());
}

} // namespace

// In network mode, inserts the holder into KLSKID when ID is not positive, keeping the returned
// ID, and otherwise updates its row. It then stamps DATDK with the server time and clears Izm. It
// returns false, with that holder's name in `codeHolder`, when another live row of the
// establishment already has the code. Outside network mode it writes nothing and returns true.
bool StoreCardHolderRow(AListKlSkid& h, const CardHolderEdit& typed, QString* codeHolder) {
    if (!IsNetworkMode())
        return true;
    const TDateTime now = ServerNow();
    // The photo is read once here; setPhoto binds it for the insert, and for an update only when
    // the photo was typed.
    const QByteArray photo = CardPhotoBytes(h.Foto);
    DbTransaction tr;
    // Another workstation may have given the code to a holder since this
    // list was loaded: the rows the list is loaded from are asked, within
    // the write's own transaction.
    if (!h.Kod.isEmpty()) {
        DbQuery q(QStringLiteral("select FIO from KLSKID where KOD=:f0 and") + EstablishmentIdFilter() +
                  QStringLiteral("(UDAL_DT is null)") +
                  (h.ID > 0 ? QStringLiteral(" and ID<>") + SqlInt(h.ID) : QString()));
        q.setText(0, h.Kod);
        if (q.execFirst()) {
            if (codeHolder)
                *codeHolder = q.textField(QStringLiteral("FIO"));
            // On a clash, nothing is written and tr is left without a commit.
            q.finish();
            return false;
        }
        q.finish();
    }
    // The columns both statements write, :f0 to :f7.
    auto bindHead = [&](DbQuery& q) {
        // Name, start date, change time and code are always bound; the four optional texts go
        // through setTextIfNotEmpty.
        q.setReal(0, h.DatS);
        q.setReal(1, now);
        q.setText(2, h.FIO);
        q.setTextIfNotEmpty(3, h.Adres);
        q.setTextIfNotEmpty(4, h.Email);
        q.setTextIfNotEmpty(5, h.Tel);
        q.setTextIfNotEmpty(6, h.Foto);
        q.setText(7, h.Kod);
    };
    auto setPhoto = [&photo](DbQuery& q, int i) {
        if (photo.isEmpty())
            q.setNull(i);
        else
            q.setBlob(i, photo);
    };
    // The establishment id is put into the SQL text, so the insert's parameters run from :f0 to
    // :f14, with the photo at :f8.
    if (h.ID <= 0) {
        DbQuery q(QStringLiteral("insert into KLSKID (ID_ZAVED, DATS, DAT_IZM, FIO, ADRES, EMAIL, TEL, FOTO, KOD, "
                                 "FOTOB, SKIDKA, DR, AVANS, SUMMA, UTOGSM, RAS) values (") +
                  SqlInt(TheSettings().CurZavedId) +
                  QStringLiteral(", :f0, :f1, :f2, :f3, :f4, :f5, :f6, :f7, :f8, :f9, :f10, :f11, :f12, :f13, :f14) "
                                 "returning ID"));
        bindHead(q);
        setPhoto(q, 8);
        q.setInt(9, h.Skidka);
        q.setInt(10, h.DR);
        q.setReal(11, h.Avans);
        q.setReal(12, h.Summa);
        q.setReal(13, h.UtogSm);
        q.setInt(14, h.DatRas);
        q.execFirst();
        // execFirst fetches the row that 'returning ID' gives. Keeping the new ID in h makes later
        // saves update this row instead of inserting again.
        h.ID = q.intField(QStringLiteral("ID"));
        q.finish();
    } else {
        // The purchases, the sum after discounts and the mailing day belong to
        // the payments, the reset and the mailings: another workstation may
        // have added to them since this list was loaded. The discount and the
        // advance are written when they were typed here, and the stored photo
        // stays unless it was changed or removed here.
        QString sql = QStringLiteral("update KLSKID set DATS=:f0, DAT_IZM=:f1, FIO=:f2, ADRES=:f3, EMAIL=:f4, "
                                     "TEL=:f5, FOTO=:f6, KOD=:f7");
        // Each optional column gets the next number after :f7 as it is added, and its binder sits
        // at the same index, so the SQL and the binds stay in step. With all three typed, SKIDKA
        // is :f8, AVANS :f9, FOTOB :f10 and DR :f11; with none, DR is :f8.
        std::vector<std::function<void(DbQuery&, int)>> more;
        auto add = [&](const char* column, std::function<void(DbQuery&, int)> set) {
            sql += QStringLiteral(", ") + QString::fromLatin1(column) + QStringLiteral("=:f") +
                   QString::number(8 + int(more.size()));
            more.push_back(std::move(set));
        };
        if (typed.discount)
            add("SKIDKA", [&h](DbQuery& q, int i) { q.setInt(i, h.Skidka); });
        if (typed.advance)
            add("AVANS", [&h](DbQuery& q, int i) { q.setReal(i, h.Avans); });
        if (typed.photo)
            add("FOTOB", setPhoto);
        // The birthday is written on every update, after whichever optional columns were added.
        add("DR", [&h](DbQuery& q, int i) { q.setInt(i, h.DR); });
        DbQuery q(sql + QStringLiteral(" where ID=") + SqlInt(h.ID));
        bindHead(q);
        // Binder i binds parameter :f(8+i), the number that add gave its column.
        for (int i = 0; i < int(more.size()); ++i)
            more[size_t(i)](q, 8 + i);
        q.exec();
        q.finish();
    }
    StampChange(QStringLiteral("DATDK"), now);
    tr.commit();
    // The in-memory holder is changed only after the commit. It takes the same server time that
    // was written to DAT_IZM, and Izm=false marks it as saved.
    h.DAT_IZM = now;
    h.Izm = false;
    return true;
}

// Marks the row deleted by setting UDAL_DT instead of removing it, so ReadCardChanges, which
// selects UDAL_DT>=since, can report the deletion. A holder never stored (ID<=0), or a call
// outside network mode, leaves the database alone.
void RemoveCardHolderRow(const AListKlSkid& h) {
    if (!IsNetworkMode() || h.ID <= 0)
        return;
    const TDateTime now = ServerNow();
    DbExec(QStringLiteral("update KLSKID set UDAL_DT=") + SqlReal(now) + QStringLiteral(", DAT_IZM=") + SqlReal(now) +
           QStringLiteral(" where ID=") + SqlInt(h.ID));
    StampChange(QStringLiteral("DATDK"), now);
}

// Zeroes SKIDKA and SUMMA of every live holder of the establishment. With a positive
// `changedBefore`, only holders never changed or last changed before it are zeroed; with 0, all of
// them are. Every holder in the model then gets the new DAT_IZM and Izm=false, whether or not its
// row matched.
void StoreCardSumsReset(TDateTime changedBefore) {
    if (!IsNetworkMode())
        return;
    const TDateTime now = ServerNow();
    const QString notSince = changedBefore > 0 ? QStringLiteral(" and (DAT_IZM is null or DAT_IZM<") +
                                                     SqlReal(changedBefore) + QStringLiteral(")")
                                               : QString();
    DbExec(QStringLiteral("update KLSKID set SKIDKA=0, SUMMA=0, DAT_IZM=") + SqlReal(now) + QStringLiteral(" where") +
           EstablishmentIdFilter() + QStringLiteral("(UDAL_DT is null)") + notSince);
    for (auto& h : TheModel().ListKlSkid) {
        h->DAT_IZM = now;
        h->Izm = false;
    }
    StampChange(QStringLiteral("DATDK"), now);
}

// Writes only RAS and the change time, so every other column of the row keeps whatever the
// database holds.
void StoreCardHolderMailDay(AListKlSkid& h) {
    if (!IsNetworkMode() || h.ID <= 0)
        return;
    const TDateTime now = ServerNow();
    DbExec(QStringLiteral("update KLSKID set RAS=") + SqlInt(h.DatRas) + QStringLiteral(", DAT_IZM=") + SqlReal(now) +
           QStringLiteral(" where ID=") + SqlInt(h.ID));
    h.DAT_IZM = now;
    StampChange(QStringLiteral("DATDK"), now);
}

// Inserts the step when ID<=0, keeping the returned ID, and otherwise updates it. Steps are
// stamped under DAT, not DATDK.
void StoreCardStepRow(NarSkidStep& step) {
    if (!IsNetworkMode())
        return;
    if (step.ID <= 0) {
        DbQuery q(QStringLiteral("insert into NARSKID (ID_ZAVED, SUMMA, SKIDKA) values (") +
                  SqlInt(TheSettings().CurZavedId) + QStringLiteral(", :f0, :f1) returning ID"));
        q.setReal(0, step.SUMMA);
        q.setInt(1, step.SKIDKA);
        q.execFirst();
        step.ID = q.intField(QStringLiteral("ID"));
        q.finish();
    } else {
        DbQuery q(QStringLiteral("update NARSKID set SUMMA=:f0, SKIDKA=:f1 where ID=") + SqlInt(step.ID));
        q.setReal(0, step.SUMMA);
        q.setInt(1, step.SKIDKA);
        q.exec();
        q.finish();
    }
    step.Izm = false;
    StampChangeNow(QStringLiteral("DAT"));
}

// The step is marked with UDAL_DT rather than deleted, and ReadDiscountSteps then skips it.
void RemoveCardStepRow(const NarSkidStep& step) {
    if (!IsNetworkMode() || step.ID <= 0)
        return;
    DbExec(QStringLiteral("update NARSKID set UDAL_DT=") + SqlReal(ServerNow()) + QStringLiteral(" where ID=") +
           SqlInt(step.ID));
    StampChangeNow(QStringLiteral("DAT"));
}

// The birthday text is the RASSIL row with ID 1 and the week-ahead text is the row with ID 2.
// 'update or insert ... matching (ID)' creates each row the first time and overwrites it after
// that.
void StoreGreetingTexts(const QString& birthday, const QString& weekAfter) {
    if (!IsNetworkMode())
        return;
    for (auto [id, text] : {std::pair{1, &birthday}, std::pair{2, &weekAfter}}) {
        DbQuery q(QStringLiteral("update or insert into RASSIL (ID, RAST) values (") + SqlInt(id) +
                  QStringLiteral(", :f0) matching (ID)"));
        q.setText(0, *text);
        q.exec();
        q.finish();
    }
}

// Each news text is a new RASSIL row; ReadMailingTexts reads the one with the highest ID as the
// news.
void StoreNewsText(const QString& news) {
    if (!IsNetworkMode())
        return;
    DbQuery q(QStringLiteral("insert into RASSIL (RAST) values (:f0)"));
    q.setText(0, news);
    q.exec();
    q.finish();
}

// Uses the establishment filter of this moment; the two-argument form takes a filter captured
// earlier.
CardHolderFound LookUpCardNetwork(const QString& code) { return LookUpCardNetwork(code, EstablishmentIdFilter()); }

CardHolderFound LookUpCardNetwork(const QString& code, const QString& establishmentIdFilter) {
    CardHolderFound r;
    DbQuery q(QStringLiteral("select ID, FIO, ADRES, FOTO, FOTOB, TEL, SKIDKA, AVANS from KLSKID where KOD= :f0 and") +
              establishmentIdFilter + QStringLiteral("(UDAL_DT is null)"));
    q.setText(0, code);
    if (q.execFirst()) {
        r.found = true;
        r.ID = q.intField(QStringLiteral("ID"));
        r.FIO = q.textField(QStringLiteral("FIO"));
        r.Adres = q.textField(QStringLiteral("ADRES"));
        r.Tel = q.textField(QStringLiteral("TEL"));
        r.Foto = q.textField(QStringLiteral("FOTO"));
        r.FotoBlob = q.blobField(QStringLiteral("FOTOB"));
        r.Skidka = q.intField(QStringLiteral("SKIDKA"));
        // Only the advance goes through RoundMoney; the other fields come as stored.
        r.Avans = RoundMoney(q.realField(QStringLiteral("AVANS")));
    }
    q.finish();
    return r;
}

// ---- the reads ----

using namespace catalogue;

namespace {

// Every holder select reads these columns and FillCard reads them by name, so a column added to
// one must be added to the other.
const QString kCardColumns =
    QStringLiteral("ID, DATS, DAT_IZM, FIO, ADRES, EMAIL, FOTO, TEL, KOD, SKIDKA, DR, AVANS, SUMMA, UTOGSM, RAS");

void FillCard(AListKlSkid& h, const DbQuery& q, const ReadContext& c) {
    h.ID = q.intField(QStringLiteral("ID"));
    h.DatS = q.realField(QStringLiteral("DATS"));
    h.DAT_IZM = q.realField(QStringLiteral("DAT_IZM"));
    h.FIO = q.textField(QStringLiteral("FIO"));
    h.Adres = q.textField(QStringLiteral("ADRES"));
    h.Foto = q.textField(QStringLiteral("FOTO"));
    h.Tel = q.textField(QStringLiteral("TEL"));
    h.Email = q.textField(QStringLiteral("EMAIL"));
    h.Kod = q.textField(QStringLiteral("KOD"));
    h.Skidka = ToByte(q.intField(QStringLiteral("SKIDKA")), 100);
    h.DR = q.intField(QStringLiteral("DR"));
    h.Avans = q.realField(QStringLiteral("AVANS"));
    h.Summa = q.realField(QStringLiteral("SUMMA"));
    h.UtogSm = q.realField(QStringLiteral("UTOGSM"));
    h.DatRas = q.intField(QStringLiteral("RAS"));
    h.Izm = false;
    // With fotoBD false, FetchPicture is called with the holder's stored name, table, column and
    // ID.
    if (!c.fotoBD)
        FetchPicture(h.Foto, QStringLiteral("KLSKID"), QStringLiteral("FOTOB"), h.ID, false);
}

} // namespace

namespace catalogue {

// Reads every live holder of the establishment into w and records t there. When the establishment
// does not exist, nothing is read and w.exists stays false, so PutWholeCards then changes nothing.
void ReadWholeCards(const ReadContext& c, TDateTime t, WholeCards& w) {
    w.t = t;
    w.exists = EstablishmentExists(c.establishment);
    if (!w.exists)
        return;
    w.list = ReadRows<AListKlSkid>(
        QStringLiteral("select ") + kCardColumns + QStringLiteral(" from KLSKID where") + c.establishmentIdFilter +
            QStringLiteral("(UDAL_DT is null)"),
        [&](AListKlSkid& h, const DbQuery& q) { FillCard(h, q, c); }, "card holders");
}

void PutWholeCards(WholeCards& w) {
    if (!w.exists)
        return;
    // swap leaves the old list in w. CardStamp takes t, which LoadCardClients reads from the
    // server before the rows.
    TheModel().ListKlSkid.swap(w.list);
    TheDbGlobals().CardStamp = w.t;
}

// Collects the IDs of rows deleted at or after `since` and the full rows of live holders changed
// at or after it. The '>=' can return a row already seen at exactly `since`; PutCardChanges then
// just replaces it. m.complete is set only after both reads finish.
void ReadCardChanges(const ReadContext& c, TDateTime since, CardChanges& m) {
    const QString s = SqlReal(since);
    {
        DbQuery q(QStringLiteral("select ID from KLSKID where") + c.establishmentIdFilter +
                  QStringLiteral("UDAL_DT>=") + s);
        q.exec();
        while (q.next())
            m.gone.push_back(q.intField(QStringLiteral("ID")));
        q.finish();
    }
    DbQuery q(QStringLiteral("select ") + kCardColumns + QStringLiteral(" from KLSKID where DAT_IZM>=") + s +
              QStringLiteral(" and") + c.establishmentIdFilter + QStringLiteral("(UDAL_DT is null)"));
    q.exec();
    while (q.next()) {
        Row("card holders", [&] {
            auto h = std::make_unique<AListKlSkid>();
            FillCard(*h, q, c);
            m.changed.push_back(std::move(h));
        });
    }
    q.finish();
    m.complete = true;
}

// Removes the deleted IDs first, then replaces each changed holder in place or appends it when its
// ID is new. If an ID occurs twice in the list, the last occurrence is replaced.
void PutCardChanges(CardChanges& m) {
    auto& list = TheModel().ListKlSkid;
    for (qint32 id : m.gone)
        TakeById(list, id);
    for (auto& fresh : m.changed) {
        AListKlSkid* existing = nullptr;
        for (auto& h : list)
            if (h && h->ID == fresh->ID)
                existing = h.get();
        if (existing)
            *existing = std::move(*fresh);
        else
            list.push_back(std::move(fresh));
    }
}

// Steps come sorted by ascending SUMMA; stable_sort keeps the database order among equal sums.
OwnedList<NarSkidStep> ReadDiscountSteps(const ReadContext& c) {
    auto list = ReadRows<NarSkidStep>(QStringLiteral("select ID, SUMMA, SKIDKA from NARSKID where ID_ZAVED=") +
                                          SqlInt(c.establishment) + QStringLiteral(" and (UDAL_DT is null)"),
                                      [](NarSkidStep& st, const DbQuery& q) {
                                          st.ID = q.intField(QStringLiteral("ID"));
                                          st.SUMMA = q.realField(QStringLiteral("SUMMA"));
                                          st.SKIDKA = ToByte(q.intField(QStringLiteral("SKIDKA")), 100);
                                          st.Izm = false;
                                      });
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->SUMMA < b->SUMMA; });
    return list;
}

QString MailingText(const QString& sql) {
    DbQuery q(sql);
    q.execFirst();
    const QString text = q.textField(QStringLiteral("RAST"));
    q.finish();
    return text;
}

// The news, the birthday text and the text a week ahead.
std::array<QString, 3> ReadMailingTexts() {
    return {MailingText(QStringLiteral("select RAST from RASSIL where ID=(select MAX(ID) from RASSIL)")),
            MailingText(QStringLiteral("select RAST from RASSIL where ID=1")),
            MailingText(QStringLiteral("select RAST from RASSIL where ID=2"))};
}

} // namespace catalogue

CardReadParams CardReadParamsNow() { return {EstablishmentIdFilter(), TheSettings().FotoBD}; }

// EnsurePictureFolder runs before the read, in which FillCard may call FetchPicture. The server
// time is taken before the rows are read and becomes CardStamp.
void LoadCardClients() {
    EnsurePictureFolder();
    const TDateTime t = ServerNow();
    WholeCards w;
    ReadWholeCards(ContextNow(), t, w);
    PutWholeCards(w);
}

// An empty code returns nothing without a query. Otherwise it returns the first live holder of the
// establishment with that code, read with the filter and picture setting captured in `p`.
std::optional<AListKlSkid> ReadCardClientByCode(const QString& code, const CardReadParams& p) {
    if (code.isEmpty())
        return std::nullopt;
    DbQuery q(QStringLiteral("select ") + kCardColumns + QStringLiteral(" from KLSKID where KOD=:f0 and") +
              p.establishmentIdFilter + QStringLiteral("(UDAL_DT is null)"));
    q.setText(0, code);
    if (!q.execFirst())
        return std::nullopt;
    // Only the filter and fotoBD of the context are set; FillCard reads fotoBD.
    ReadContext c;
    c.establishmentIdFilter = p.establishmentIdFilter;
    c.fotoBD = p.picturesInDb;
    AListKlSkid holder;
    FillCard(holder, q, c);
    q.finish();
    return holder;
}

// Overwrites the last holder with the same ID, or an unsaved holder (ID<=0) with the same code,
// and appends the holder when neither exists.
void PutCardClient(AListKlSkid holder) {
    auto& list = TheModel().ListKlSkid;
    AListKlSkid* found = nullptr;
    for (auto& h : list)
        if (h->ID == holder.ID || (h->ID <= 0 && h->Kod == holder.Kod))
            found = h.get();
    if (!found) {
        list.push_back(std::make_unique<AListKlSkid>());
        found = list.back().get();
    }
    *found = std::move(holder);
}

// True when the code found a live holder, which is then put into the list.
bool ReloadCardClientByCode(const QString& code) {
    std::optional<AListKlSkid> holder = ReadCardClientByCode(code, CardReadParamsNow());
    if (!holder)
        return false;
    PutCardClient(std::move(*holder));
    return true;
}
