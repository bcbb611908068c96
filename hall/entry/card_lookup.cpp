#include "hall/entry/card_lookup.h"

#include "core/db/db_common.h"
#include "core/db/db_query.h"
#include "core/model/model.h"
#include "core/base/paths.h"
#include "core/text/card_codes.h"
#include "core/text/numbers.h"
#include "core/settings/money.h"

#include <QFile>

CardHolderFound LookUpCardNetwork(const QString& code) {
    CardHolderFound r;
    DbQuery q(QStringLiteral("select ID, FIO, ADRES, FOTO, FOTOB, TEL, SKIDKA, AVANS from KLSKID where KOD= :f0 and") +
              EstablishmentIdFilter() + QStringLiteral("(UDAL_DT is null)"));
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

CardHolderFound LookUpCardLocal(const QString& code) {
    CardHolderFound r;
    if (code.isEmpty())
        return r;
    for (const auto& h : TheModel().ListKlSkid) {
        if (h->Kod != code)
            continue;
        r.found = true;
        r.FIO = h->FIO;
        r.Adres = h->Adres;
        r.Tel = h->Tel;
        r.Foto = h->Foto;
        r.Skidka = h->Skidka;
        r.Avans = h->Avans;
        break;
    }
    return r;
}

CardHolderFound LookUpCard(const QString& code) {
    return IsNetworkMode() ? LookUpCardNetwork(code) : LookUpCardLocal(code);
}

StaffFound LookUpStaff(const QString& code) {
    StaffFound r;
    for (const auto& ob : TheModel().ListOB) {
        if (!CodeMatches(code, ob->Parol))
            continue;
        r.found = true;
        r.ID = ob->ID;
        r.Name = ob->Naim_OB;
        r.Foto = ob->Foto;
        break;
    }
    return r;
}

QImage PictureFromFolder(const QString& storedName) {
    if (storedName.size() <= 4)
        return {};
    const QString bare = BareFileName(storedName);
    if (bare.isEmpty())
        return {};
    const QString path = StoredNameToPath(ThePaths().FotoDir, bare);
    if (path.isEmpty() || !QFile::exists(path))
        return {};
    return QImage(path);
}

QImage PictureFromBlob(const QByteArray& blob) {
    if (blob.isEmpty())
        return {};
    return QImage::fromData(blob);
}

void ReadStaffPictureRow(qint32 id, QString& foto, QByteArray& blob) {
    DbQuery q(QStringLiteral("select FOTO, FOTOB from OB where ID=") + SqlInt(id));
    q.execFirst();
    foto = q.textField(QStringLiteral("FOTO"));
    blob = q.blobField(QStringLiteral("FOTOB"));
    q.finish();
}
