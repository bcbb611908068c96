#pragma once
// The pieces the reads of the catalogues share between the files of each
// table family (the menu, the card holders, the staff, the establishments,
// the pictures and the other reference tables): what the reads need of this
// workstation's state, the helpers that read rows into lists and apply them
// in place, and what each family reads and puts into the model. Only the
// files of core/db include it.
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/reference_db.h"
#include "core/model/records.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <array>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

namespace catalogue {

struct RefState {
    ReferenceHooks hooks;
    std::unordered_map<qint32, qint32> typePoz; // POZ of each loaded dish type
    std::unordered_map<qint32, qint32> dishPoz; // POZ of each loaded dish
};

// The one state of the reads (reset by ResetReferenceState).
RefState& RS();

// What the reads of the catalogues need of this workstation's state, taken
// on the UI thread: the reads themselves may then run on a database thread,
// touching neither the model nor the settings.
struct ReadContext {
    qint32 establishment = 0;      // CurZavedId
    QString zavedFilter;           // ZavedFilterSql
    QString establishmentFilter;   // EstablishmentFilter()
    QString establishmentIdFilter; // EstablishmentIdFilter()
    bool fotoBD = false;
    // A dish with nothing left on the stop list goes off sale.
    bool stopListOff = false;
    bool reservations = false;
    bool deliveries = false;
    bool askClock = false; // the stamps' time from the server
    std::function<QString(const AListBl&, qint64, const QString&)> dishPhoto;
    std::set<qint32> menuTypes; // the dish types loaded
    std::set<qint32> keyDishes; // the dishes the function keys hold
};

ReadContext ContextNow();

inline quint8 ToByte(qint32 v, qint32 max = 255) { return quint8(std::clamp(v, 0, max)); }

// Runs one step of the load; a failure is reported and the step's old list
// stays (the step replaces its list only at its end). The kind of the first
// database failure goes to `failure`.
template <class F>
bool Step(const char* what, F&& f, std::optional<DbErrorKind>& failure) {
    try {
        f();
        return true;
    } catch (const DbError& e) {
        qWarning("Loading %s from the database failed: %s", what, qPrintable(e.detail()));
        if (!failure)
            failure = e.kind();
    } catch (const std::exception& e) {
        qWarning("Loading %s from the database failed: %s", what, e.what());
    } catch (...) {
        qWarning("Loading %s from the database failed", what);
    }
    return false;
}

// One row of a catalogue; a row that cannot be used is skipped.
template <class F>
void Row(const char* what, F&& f) {
    try {
        f();
    } catch (const DbError& e) {
        qWarning("A row of %s was skipped: %s", what, qPrintable(e.detail()));
    } catch (const std::exception& e) {
        qWarning("A row of %s was skipped: %s", what, e.what());
    }
}

// Every row of `sql` into a new list, `fill` setting a record from the current
// row. With `skipWhat`, a row that cannot be used is skipped (Row); without
// it, a failed row ends the step and the old list stays.
template <class T, class F>
OwnedList<T> ReadRows(const QString& sql, F&& fill, const char* skipWhat = nullptr) {
    OwnedList<T> list;
    DbQuery q(sql);
    q.exec();
    while (q.next()) {
        auto read = [&] {
            auto rec = std::make_unique<T>();
            fill(*rec, q);
            list.push_back(std::move(rec));
        };
        if (skipWhat)
            Row(skipWhat, read);
        else
            read();
    }
    q.finish();
    return list;
}

// The place a record of position `poz` takes in a list kept in POZ order.
template <class T>
qsizetype PlaceByPoz(const OwnedList<T>& list, const std::unordered_map<qint32, qint32>& poz, qint32 p) {
    for (qsizetype i = 0; i < qsizetype(list.size()); ++i) {
        const auto it = poz.find(list[i]->ID);
        if (it != poz.end() && it->second > p)
            return i;
    }
    return qsizetype(list.size());
}

template <class T>
std::unique_ptr<T> TakeById(OwnedList<T>& list, qint32 id) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (*it && (*it)->ID == id) {
            std::unique_ptr<T> r = std::move(*it);
            list.erase(it);
            return r;
        }
    }
    return nullptr;
}

// ---- the pictures and templates rows name ----

void EnsurePictureFolder();
// The blob `column` of the row `id` of `table` (empty when there is none).
QByteArray ReadBlob(const QString& table, const QString& column, qint32 id);
// The picture rule of staff, card holders and flags: only when the name is
// longer than 4 characters and no such file is in the picture folder, the
// blob is read; 100 bytes or less clears the name, a larger picture of the
// expected kind is saved under it. An unusable name or picture clears it.
void FetchPicture(QString& name, const QString& table, const QString& column, qint32 id, bool png);
// A ticket or receipt template from a row into the picture folder, with the
// row's template time as the file's time. An unusable name is cleared.
void FetchTemplate(QString& name, const QString& table, qint32 id, TDateTime time, bool onlyWhenOlder);

// ---- the menu ----

struct WholeMenu {
    bool exists = false; // the establishment has its row
    TDateTime t = 0;
    OwnedList<AListTip> types;
    std::unordered_map<qint32, qint32> typePoz;
    std::unordered_map<qint32, qint32> dishPoz;
};
void ReadWholeMenu(const ReadContext& c, TDateTime t, WholeMenu& m);
void PutWholeMenu(WholeMenu& m);

// The menu changes since a time, as read. Applied in place in their list
// order; a refresh cut short applies what it read before (each change is
// applied in place, so reading one twice does no harm).
struct MenuChanges {
    bool complete = false; // every read ended
    std::vector<qint32> typesGone;
    std::vector<std::pair<qint32, std::unique_ptr<AListTip>>> types; // POZ and the fields
    std::vector<std::pair<qint32, qint32>> dishesGone;               // type and dish
    struct Dish {
        qint32 type = 0;
        qint32 poz = 0;
        std::unique_ptr<AListBl> dish;
    };
    std::vector<Dish> dishes;
};
void ReadMenuChanges(const ReadContext& c, TDateTime since, MenuChanges& m);
void PutMenuChanges(MenuChanges& m);

// The dishes of the function keys as their rows stand now; a dish deleted
// since the key was bound has none.
using KeyDishes = std::map<qint32, std::optional<AListStolB>>;
KeyDishes ReadKeyDishes(const ReadContext& c);
void PutKeyDishes(const KeyDishes& dishes);

// ---- the card holders, their discount steps and mailing texts ----

struct WholeCards {
    bool exists = false;
    TDateTime t = 0;
    OwnedList<AListKlSkid> list;
};
void ReadWholeCards(const ReadContext& c, TDateTime t, WholeCards& w);
void PutWholeCards(WholeCards& w);

struct CardChanges {
    bool complete = false;
    std::vector<qint32> gone;
    OwnedList<AListKlSkid> changed;
};
void ReadCardChanges(const ReadContext& c, TDateTime since, CardChanges& m);
void PutCardChanges(CardChanges& m);

OwnedList<NarSkidStep> ReadDiscountSteps(const ReadContext& c);

// The news, the birthday text and the text a week ahead.
std::array<QString, 3> ReadMailingTexts();

// ---- the staff ----

OwnedList<AListOB> ReadStaff(const ReadContext& c);

// ---- the establishments ----

OwnedList<AListZav> ReadEstablishments();

// The texts of the current establishment's row.
struct EstablishmentRow {
    QString name, firm, inn, address, dolz1, fio1, dolz2, fio2, dolz3, fio3;
};
std::optional<EstablishmentRow> ReadCurrentEstablishment(const ReadContext& c);
void PutCurrentEstablishment(const EstablishmentRow& r);

} // namespace catalogue
