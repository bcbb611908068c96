#pragma once
// Network mode: the card holders written to KLSKID and the accumulative steps
// to NARSKID of the current establishment. A new row takes the key its own
// insert returned; a holder's photo goes into FOTOB so other workstations
// fetch it; removals set UDAL_DT. Holders announce their change through
// IZMEN.DATDK (the next refresh elsewhere reads them), steps through
// IZMEN.DAT (the reference data is loaded again). Outside network mode
// nothing is written; database errors reach the caller.
#include "core/base/types.h"

#include <QByteArray>
#include <QString>

struct AListKlSkid;
struct NarSkidStep;

// What the card page changed of a stored holder: only those of the discount,
// the advance and the photo are written (a new holder is written whole).
struct CardHolderEdit {
    bool discount = true;
    bool advance = true;
    bool photo = true;
};
// The holder is written in one transaction with a look for his card code
// among the database's other holders (of the establishment, or all with a
// common card base, not removed): when another holder has it, nothing is
// written and the answer is false, with that holder's name in `codeHolder`.
bool StoreCardHolderRow(AListKlSkid& holder, const CardHolderEdit& typed = {}, QString* codeHolder = nullptr);
void RemoveCardHolderRow(const AListKlSkid& holder);
// Every holder of the establishment with discount and purchases 0; with
// `changedBefore` only the rows not changed since then (the automatic reset
// of a period leaves the rows another workstation reset, or a payment
// changed, within the period).
void StoreCardSumsReset(TDateTime changedBefore = 0);
// The day of the holder's last mail (RAS).
void StoreCardHolderMailDay(AListKlSkid& holder);

void StoreCardStepRow(NarSkidStep& step);
void RemoveCardStepRow(const NarSkidStep& step);

// The mailing texts: "update or insert" of the greetings (ID 1 and 2), a new
// row for a news text.
void StoreGreetingTexts(const QString& birthday, const QString& weekAfter);
void StoreNewsText(const QString& news);

// A holder found by his card code.
struct CardHolderFound {
    bool found = false;
    qint32 ID = 0; // 0 in local mode (holders are matched by code there)
    QString FIO;
    QString Adres;
    QString Tel;
    QString Foto;        // the stored picture name
    QByteArray FotoBlob; // network mode: the FOTOB blob
    qint32 Skidka = 0;
    double Avans = 0; // money-rounded
};

// Network mode: the first live KLSKID row of that code for this
// establishment (the code goes as a parameter). Database errors reach the caller.
CardHolderFound LookUpCardNetwork(const QString& code);
// The same with the establishment filter given (EstablishmentIdFilter taken
// before): it reads no settings, for the database thread.
CardHolderFound LookUpCardNetwork(const QString& code, const QString& establishmentIdFilter);
