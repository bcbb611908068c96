#include "core/db/card_db.h"

#include "core/base/paths.h"
#include "core/db/db_common.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/model/model.h"
#include "core/settings/money.h"
#include "core/settings/settings.h"

#include <QFile>
#include <functional>
#include <vector>

namespace {

QByteArray PhotoBytes(const QString& foto) {
    if (foto.size() < 5)
        return {};
    const QString path = StoredNameToPath(ThePaths().FotoDir, foto);
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace

bool StoreCardHolderRow(AListKlSkid& h, const CardHolderEdit& typed, QString* codeHolder) {
    if (!IsNetworkMode())
        return true;
    const TDateTime now = ServerNow();
    const QByteArray photo = PhotoBytes(h.Foto);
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
            q.finish();
            return false;
        }
        q.finish();
    }
    // The columns both statements write, :f0 to :f7.
    auto bindHead = [&](DbQuery& q) {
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
        add("DR", [&h](DbQuery& q, int i) { q.setInt(i, h.DR); });
        DbQuery q(sql + QStringLiteral(" where ID=") + SqlInt(h.ID));
        bindHead(q);
        for (int i = 0; i < int(more.size()); ++i)
            more[size_t(i)](q, 8 + i);
        q.exec();
        q.finish();
    }
    StampChange(QStringLiteral("DATDK"), now);
    tr.commit();
    h.DAT_IZM = now;
    h.Izm = false;
    return true;
}

void RemoveCardHolderRow(const AListKlSkid& h) {
    if (!IsNetworkMode() || h.ID <= 0)
        return;
    const TDateTime now = ServerNow();
    DbExec(QStringLiteral("update KLSKID set UDAL_DT=") + SqlReal(now) + QStringLiteral(", DAT_IZM=") + SqlReal(now) +
           QStringLiteral(" where ID=") + SqlInt(h.ID));
    StampChange(QStringLiteral("DATDK"), now);
}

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

void StoreCardHolderMailDay(AListKlSkid& h) {
    if (!IsNetworkMode() || h.ID <= 0)
        return;
    const TDateTime now = ServerNow();
    DbExec(QStringLiteral("update KLSKID set RAS=") + SqlInt(h.DatRas) + QStringLiteral(", DAT_IZM=") + SqlReal(now) +
           QStringLiteral(" where ID=") + SqlInt(h.ID));
    h.DAT_IZM = now;
    StampChange(QStringLiteral("DATDK"), now);
}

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

void RemoveCardStepRow(const NarSkidStep& step) {
    if (!IsNetworkMode() || step.ID <= 0)
        return;
    DbExec(QStringLiteral("update NARSKID set UDAL_DT=") + SqlReal(ServerNow()) + QStringLiteral(" where ID=") +
           SqlInt(step.ID));
    StampChangeNow(QStringLiteral("DAT"));
}

void StoreGreetingTexts(const QString& birthday, const QString& weekAfter) {
    if (!IsNetworkMode())
        return;
    PrepareServerAccess();
    for (auto [id, text] : {std::pair{1, &birthday}, std::pair{2, &weekAfter}}) {
        DbQuery q(QStringLiteral("update or insert into RASSIL (ID, RAST) values (") + SqlInt(id) +
                  QStringLiteral(", :f0) matching (ID)"));
        q.setText(0, *text);
        q.exec();
        q.finish();
    }
}

void StoreNewsText(const QString& news) {
    if (!IsNetworkMode())
        return;
    PrepareServerAccess();
    DbQuery q(QStringLiteral("insert into RASSIL (RAST) values (:f0)"));
    q.setText(0, news);
    q.exec();
    q.finish();
}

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
        r.Avans = RoundMoney(q.realField(QStringLiteral("AVANS")));
    }
    q.finish();
    return r;
}
