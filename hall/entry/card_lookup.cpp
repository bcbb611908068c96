/*
 * Finds who a code belongs to: a discount-card holder, searched in the in-memory list locally or
 * asked of the server in network mode, possibly inside the waiting dialog; or a staff member,
 * matched against each staff record's password field with CodeMatches. Each look-up fills a plain
 * result struct whose found flag stays false when nothing matches, and stops at the first match.
 * Pictures come either from a file in the picture folder or from a blob read from the database.
 */
#include "hall/entry/card_lookup.h"

#include "core/db/db_common.h"
#include "core/model/model.h"
#include "core/base/paths.h"
#include "core/text/card_codes.h"
#include "core/text/numbers.h"
#include "shell/db_wait.h"
#include "platform/desktop/picture_file.h"

#include <QFile>

CardHolderFound LookUpCardLocal(const QString& code) {
    CardHolderFound r;
    // An empty code returns the not-found result at once, so a holder whose Kod is empty is never
    // matched.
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

bool LookUpCardWithWait(const QString& code, CardHolderFound& holder) {
    if (!IsNetworkMode()) {
        holder = LookUpCardLocal(code);
        return true;
    }
    std::optional<CardHolderFound> found = AnswerWithWait<CardHolderFound>(
        [code, filter = EstablishmentIdFilter()] { return LookUpCardNetwork(code, filter); });
    if (!found)
        return false;
    holder = std::move(*found);
    return true;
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
    // Names of 4 characters or fewer give a null image without touching the disk: "a.jp" is
    // refused, "a.jpg" is read.
    if (storedName.size() <= 4)
        return {};
    const QString bare = BareFileName(storedName);
    if (bare.isEmpty())
        return {};
    const QString path = StoredNameToPath(ThePaths().FotoDir, bare);
    return ReadPictureFile(path);
}

QImage PictureFromBlob(const QByteArray& blob) {
    if (blob.isEmpty())
        return {};
    return QImage::fromData(blob);
}
