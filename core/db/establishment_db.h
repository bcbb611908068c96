#pragma once
// Network mode: the establishments (ZAVED) as the settings' Database page
// changes them, and the step-wise removal of an establishment's orders.
#include "core/base/types.h"

#include <QList>
#include <QString>

// One establishment's texts; an empty one other than the name is stored NULL.
struct EstablishmentTexts {
    QString PREDPR, ZAVED, INN, ADR;
    QString DOLZ1, FIO1, DOLZ2, FIO2, DOLZ3, FIO3; // signatories (only on insert)
};

// Inserts the row; its key is the one this insert produced. Errors reach the
// caller.
qint32 InsertEstablishment(const EstablishmentTexts& texts);
// Firm, name, taxpayer number and address of row `id`.
void UpdateEstablishment(qint32 id, const EstablishmentTexts& texts);

// The orders of the establishment that go with it: all but the debtor ones
// (ID_DOLZN set), which outlive their establishment.
qint32 CountEstablishmentOrders(qint32 id);
// One batch: the keys of the first `batch` such orders are read, then their
// open lines (STOLB), their paid lines (STOLBARH) and the orders themselves
// are deleted by those keys, in one transaction. The keys deleted (none when
// nothing was left).
QList<qint32> DeleteEstablishmentOrderBatch(qint32 id, int batch = 10);
// The end of the removal: the establishment's dish types deleted softly at
// `now` and its row deleted. Debtor orders and their lines stay.
void DeleteEstablishmentRow(qint32 id, TDateTime now);
