#pragma once
// What the hall's network refresh reads and writes in the database, apart
// from the orders it stores (order_db): the open orders changed since the
// last pass with their stored lines and the kitchen's marks on them, the
// orders paid or deleted since, the pending messages to the hall, the
// catalogue stamps of the establishment, and a message consumed once shown;
// the kitchen screen's pending texts to the kitchen likewise. The reads
// touch no model: the hall's ones run in one go on the refresh's database
// thread and the pass applies them on the UI thread. Every failure throws
// DbError to the caller.
#include "core/base/types.h"
#include "core/model/records.h"

#include <QString>

#include <map>
#include <vector>

// An order paid or deleted: its key and place.
struct HallPlaceRow {
    qint32 id = 0;
    qint32 nom = 0;
    qint32 zak = 0;
    TDateTime izm = 0;
};

// The kitchen's marks of one stored line.
struct StoredLineMark {
    qint32 poz = 0, dish = 0, modifier = 0, prim = 0;
    TDateTime readyAt = 0;
    double got = 0;
};

// An open order row (STOL joined with the waiter and the card code).
struct HallOrderRow {
    qint32 id = 0, nom = 0, zak = 0;
    TDateTime sozd = 0, izm = 0, chek = 0;
    qint32 nchet = 0, klient = 0, idOb = 0, otv = 0, skidka = 0, idDost = 0, idkl = 0;
    QString name, kod;
    double obsluz = 0, avans = 0;
};

// A pending message to the hall, with the sender's name.
struct HallMessageRow {
    qint32 id = 0, naprv = 0;
    TDateTime dat = 0;
    QString text, name;
};

// The establishment's IZMEN row: DATTU, DATDK and DAT.
struct CatalogueStamps {
    TDateTime menu = 0, cards = 0, ref = 0;
};

// What a hall pass reads. Nothing here touches the model.
struct HallReads {
    std::vector<HallOrderRow> open;   // open orders changed since the last pass
    std::vector<HallPlaceRow> closed; // orders paid or deleted since
    // Of each open order read: its stored lines (STOLB), the kitchen's marks
    // on them as stored, and, for one without lines, its archived lines.
    std::map<qint32, StolBList> lines;
    std::map<qint32, std::vector<StoredLineMark>> marks;
    std::map<qint32, StolBList> archived;
    std::vector<HallMessageRow> messages;
    CatalogueStamps stamps;
};

// What the reads depend on, copied from the settings and globals before
// they start (`since` and `filter` as they go into the statements).
struct HallReadParams {
    QString since, filter;
    bool orders = false, closed = false, messages = false;
    qint32 establishment = 1;
};

// The IZMEN stamps of `establishment` (0 each when it has no row).
CatalogueStamps ReadStamps(qint32 establishment);

// All of a hall pass's reads, into `r`: the open orders changed since
// `p.since` with their lines and marks (when `p.orders`), the orders paid or
// deleted since (`p.closed`), a few pending messages (`p.messages`), and the
// stamps.
void ReadHall(const HallReadParams& p, HallReads& r);

// Marks pending message `id` shown at `time`. The number of rows this very
// update changed: 0 when another workstation consumed it first (also when
// the update met that workstation's lock).
int ConsumeMessageRow(qint32 id, TDateTime time);

// A pending text to the kitchen (SOOB.NAPRV 9999), of any establishment,
// with the establishment's and the sender's names.
struct KitchenTextRow {
    qint32 id = 0;
    TDateTime dat = 0;
    QString text, establishment, sender;
};
// The first few pending texts to the kitchen, oldest first.
std::vector<KitchenTextRow> ReadKitchenTexts();
