// The full load of the catalogues of the current establishment from the
// database and the reloads of changed catalogues in their three steps; the
// reads of the other reference tables (cook stations, units, modifiers,
// removal reasons, reservations, open deliveries, hall layout, menu languages
// and dish-name translations). The menu, the card holders, the staff, the
// establishments and the pictures are read in their own families' files.
#include "core/db/reference_db.h"

#include "core/base/program_state.h"
#include "core/db/catalogue_read.h"
#include "core/db/db_common.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_thread.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"

#include <QSize>

#include <algorithm>
#include <array>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace catalogue {

// The state lives in a function-local static, built on first use. ResetReferenceState replaces it
// with a default RefState, which empties the hooks.
RefState& RS() {
    static RefState state;
    return state;
}
KAVIO_PROGRAM_STATE_BY(state, ResetReferenceState);

// A snapshot of the settings and the model, taken on the UI thread, so that the reads can later
// run on another thread without touching either. stopListOff is true only when IspStopList is set
// and StopListBl is 1. Null entries of ListTip are skipped, and only positive ids of ListBlF
// become key dishes.
ReadContext ContextNow() {
    const Settings& s = TheSettings();
    ReadContext c;
    c.establishment = s.CurZavedId;
    c.zavedFilter = TheDbGlobals().ZavedFilterSql;
    c.establishmentFilter = EstablishmentFilter();
    c.establishmentIdFilter = EstablishmentIdFilter();
    c.fotoBD = s.FotoBD;
    c.stopListOff = s.IspStopList && s.StopListBl == 1;
    c.reservations = s.IspBronStol;
    c.deliveries = s.IspDostavka;
    c.askClock = ServerNowAsksServer();
    c.dishPhoto = RS().hooks.dishPhoto;
    for (const auto& t : TheModel().ListTip)
        if (t)
            c.menuTypes.insert(t->ID);
    for (const auto& line : TheModel().ListBlF)
        if (line && line->ID > 0)
            c.keyDishes.insert(line->ID);
    return c;
}

} // namespace catalogue

using namespace catalogue;

namespace {

// ---- the reference data ----

OwnedList<AListKuh> ReadStations(const ReadContext& c) {
    // The establishment filter is placed between "where" and the deletion test with nothing added
    // between them, so its text has to bring its own joining words or be empty.
    return ReadRows<AListKuh>(
        QStringLiteral("select ID, NAME, COL, PASW, PRINTER, NCHEK, DCHEK from KUH where") + c.establishmentFilter +
            QStringLiteral("(UDAL_DT is null) order by POZ"),
        [](AListKuh& k, const DbQuery& q) {
            k.ID = q.intField(QStringLiteral("ID"));
            // IDbd matches ID and Izm is false, so the record counts as unchanged from its
            // database row.
            k.IDbd = k.ID;
            k.Povar = q.textField(QStringLiteral("NAME"));
            k.Color = TColor(q.int64Field(QStringLiteral("COL")));
            k.Parol = q.textField(QStringLiteral("PASW"));
            k.Printr = q.textField(QStringLiteral("PRINTER"));
            k.FilChk = q.textField(QStringLiteral("NCHEK"));
            k.Izm = false;
            FetchTemplate(k.FilChk, QStringLiteral("KUH"), k.ID, q.realField(QStringLiteral("DCHEK")), false);
        },
        "stations");
}

OwnedList<AListEdIzm> ReadUnits() {
    // Grouping by NAME gives one unit per distinct name, under the smallest IDED. For example, two
    // "kg" rows with ids 4 and 9 give a single unit with ID 4. Rows with a null name are left out.
    return ReadRows<AListEdIzm>(
        QStringLiteral("select NAME, min(IDED) as MID FROM EDIZM where (NAME is not null) group by NAME order by NAME"),
        [](AListEdIzm& u, const DbQuery& q) {
            u.ID_ED = q.intField(QStringLiteral("MID"));
            u.Naim_ED = q.textField(QStringLiteral("NAME"));
        });
}

OwnedList<AListModif> ReadModifiers() {
    return ReadRows<AListModif>(QStringLiteral("select ID, MODIF from MODIFT where (UDAL_DT is null) order by POZ"),
                                [](AListModif& m, const DbQuery& q) {
                                    m.ID = q.intField(QStringLiteral("ID"));
                                    m.Modif = q.textField(QStringLiteral("MODIF"));
                                });
}

OwnedList<AListPrimUdalBl> ReadRemovalReasons() {
    // Deduplicated by text in the same way as the units: each distinct PRIM is listed once, with
    // the smallest ID of the rows that hold it.
    return ReadRows<AListPrimUdalBl>(
        QStringLiteral("select PRIM, min(ID) as MID FROM UDALBL where (PRIM is not null) group by PRIM order by PRIM"),
        [](AListPrimUdalBl& r, const DbQuery& q) {
            r.ID = q.intField(QStringLiteral("MID"));
            r.Prim = q.textField(QStringLiteral("PRIM"));
        });
}

OwnedList<AListBron> ReadReservations(const ReadContext& c) {
    return ReadRows<AListBron>(QStringLiteral("select ID, STOL, DAT, PRODLZ, KGOST, PRIM from BRON where ") +
                                   c.zavedFilter,
                               [](AListBron& b, const DbQuery& q) {
                                   b.ID = q.intField(QStringLiteral("ID"));
                                   b.Stol = q.intField(QStringLiteral("STOL"));
                                   b.DatVrem = q.realField(QStringLiteral("DAT"));
                                   // PRODLZ and KGOST are narrowed to bytes by ToByte.
                                   b.Prodolz = ToByte(q.intField(QStringLiteral("PRODLZ")));
                                   b.KGost = ToByte(q.intField(QStringLiteral("KGOST")));
                                   b.Prim = q.textField(QStringLiteral("PRIM"));
                               });
}

OwnedList<AListDost> ReadOpenDeliveries() {
    // Each unpaid, undeleted order is read, whatever its establishment. The DOST columns come
    // through the join, with ID being the delivery's.
    return ReadRows<AListDost>(
        QStringLiteral("select DOST.* from STOL left join DOST on STOL.ID_DOST=DOST.ID where (STOL.DAT_OPL is null) "
                       "and (STOL.UDAL_DT is null)"),
        [](AListDost& d, const DbQuery& q) {
            d.ID = q.intField(QStringLiteral("ID"));
            d.ID_KL = q.intField(QStringLiteral("ID_KL"));
            d.SpDost = q.textField(QStringLiteral("SPDOST"));
            d.Prim = q.textField(QStringLiteral("PRIM"));
        });
}

void PutOpenDeliveries(OwnedList<AListDost>& list) {
    // CurDost is cleared before the swap because it may point into the list being replaced. After
    // the swap, the old records are in `list` and go with it.
    TheModel().CurDost = nullptr;
    TheModel().ListDost.swap(list);
}

struct LayoutRow {
    qint32 stol = 0, left = 0, top = 0, width = 0, height = 0;
};

// Plain rows only: the table lookup and the bounds checks happen in PutHallLayout, on the thread
// that owns the model.
std::vector<LayoutRow> ReadHallLayout(const ReadContext& c) {
    DbQuery q(QStringLiteral("select STOL, LEFTT, TOP, WIDTH, HEIGHT from NAZNOB where ") + c.zavedFilter);
    q.exec();
    std::vector<LayoutRow> rows;
    while (q.next())
        rows.push_back({q.intField(QStringLiteral("STOL")), q.intField(QStringLiteral("LEFTT")),
                        q.intField(QStringLiteral("TOP")), q.intField(QStringLiteral("WIDTH")),
                        q.intField(QStringLiteral("HEIGHT"))});
    q.finish();
    return rows;
}

void PutHallLayout(const std::vector<LayoutRow>& rows) {
    // Without a hook, QSize() is invalid, so only negative positions are set to 0.
    const QSize screen = RS().hooks.screenSize ? RS().hooks.screenSize() : QSize();
    auto& tables = TheModel().ListStolK;
    for (const LayoutRow& r : rows) {
        // STOL is used as an index into ListStolK. A row whose index is out of range or whose slot
        // is empty is logged and skipped.
        if (r.stol < 0 || r.stol >= qint32(tables.size()) || !tables[r.stol]) {
            qWarning("A hall-layout row for table index %d was skipped", r.stol);
            continue;
        }
        AListStolK& t = *tables[r.stol];
        qint32 left = r.left;
        qint32 top = r.top;
        // With a 1024x768 screen, left 1100 becomes 0, left -5 becomes 0 and left 300 stays. A
        // width of 10 becomes 30.
        if (left < 0 || (screen.isValid() && left >= screen.width()))
            left = 0;
        if (top < 0 || (screen.isValid() && top >= screen.height()))
            top = 0;
        t.Left = left;
        t.Top = top;
        t.Width = std::max(30, r.width);
        t.Height = std::max(30, r.height);
    }
}

OwnedList<AListMYzik> ReadMenuLanguages(const ReadContext& c) {
    return ReadRows<AListMYzik>(
        QStringLiteral("select ID, NAME, NFLAG, NCHEK, DCHEK from MYZIK where ") + c.zavedFilter +
            QStringLiteral(" and (UDAL_DT is null) order by ID"),
        [](AListMYzik& y, const DbQuery& q) {
            y.ID = q.intField(QStringLiteral("ID"));
            y.IDbd = y.ID;
            y.Name = q.textField(QStringLiteral("NAME"));
            y.Flag = q.textField(QStringLiteral("NFLAG"));
            y.Chek = q.textField(QStringLiteral("NCHEK"));
            y.Izm = false;
            // The flag picture named by NFLAG is fetched from the FLAG column, and the receipt
            // template named by NCHEK is fetched as well.
            FetchPicture(y.Flag, QStringLiteral("MYZIK"), QStringLiteral("FLAG"), y.ID, true);
            FetchTemplate(y.Chek, QStringLiteral("MYZIK"), y.ID, q.realField(QStringLiteral("DCHEK")), true);
        },
        "menu languages");
}

OwnedList<AListMYBl> ReadTranslations(const ReadContext& c) {
    return ReadRows<AListMYBl>(
        QStringLiteral("select MYBLUDO.ID_MY, MYBLUDO.NAZVA as MYBL, BLUDO.NAZVA as BL from MYZIK left join "
                       "MYBLUDO on MYZIK.ID=MYBLUDO.ID_MY left join BLUDO on MYBLUDO.ID_BL=BLUDO.ID where MYZIK.") +
            c.zavedFilter + QStringLiteral(" and (MYZIK.UDAL_DT is null)"),
        [](AListMYBl& t, const DbQuery& q) {
            // ID holds the language id ID_MY, not the id of the translation row.
            t.ID = q.intField(QStringLiteral("ID_MY"));
            t.Name_Bl = q.textField(QStringLiteral("BL"));
            t.Name_MY = q.textField(QStringLiteral("MYBL"));
        });
}

// The full load, as read: each catalogue read to its end, or left out.
struct ReferenceRead {
    // Each optional stays empty until its catalogue was read in full, and it is emptied again once
    // PutReferenceParts has moved it into the model.
    bool loadMenu = false;
    bool loadCards = false;
    // Each catalogue goes into the model as soon as it was read (the load
    // waited for on the UI thread).
    bool putEach = false;
    // The time that becomes RefStamp, and that is also passed to the menu and card reads.
    TDateTime t = 0;
    bool open = true;
    bool exists = false;
    bool ok = true;
    std::optional<DbErrorKind> failure;
    std::optional<OwnedList<AListZav>> establishments;
    std::optional<EstablishmentRow> current;
    std::optional<OwnedList<AListKuh>> stations;
    std::optional<WholeMenu> menu;
    std::optional<WholeCards> cards;
    std::optional<OwnedList<AListEdIzm>> units;
    std::optional<OwnedList<AListModif>> modifiers;
    std::optional<OwnedList<AListOB>> staff;
    std::optional<OwnedList<AListPrimUdalBl>> reasons;
    std::optional<OwnedList<NarSkidStep>> steps;
    std::optional<KeyDishes> keyDishes;
    std::optional<OwnedList<AListBron>> reservations;
    std::optional<OwnedList<AListDost>> deliveries;
    std::optional<std::vector<LayoutRow>> layout;
    std::optional<std::array<QString, 3>> mailing;
    std::optional<OwnedList<AListMYzik>> languages;
    std::optional<OwnedList<AListMYBl>> translations;
};

// Declared here because the step lambda in ReadReference calls it before its definition.
void PutReferenceParts(ReferenceRead& r);

void ReadReference(const ReadContext& c, ReferenceRead& r) {
    // With no open connection, nothing is read and the load counts as a connection failure.
    if (!IsDatabaseOpen()) {
        r.open = false;
        r.ok = false;
        r.failure = DbErrorKind::Connection;
        return;
    }
    // Each catalogue runs through Step. Its result is ANDed into ok, so one failure makes the
    // whole load false while the later catalogues are still read. The hook runs after each step,
    // including failed ones. With putEach, whatever was read goes straight into the model.
    auto step = [&](const char* what, auto&& f) {
        r.ok &= Step(what, f, r.failure);
        if (RS().hooks.catalogueRead)
            RS().hooks.catalogueRead(what);
        if (r.putEach)
            PutReferenceParts(r);
    };
    step("the establishment", [&] { r.exists = EstablishmentExists(c.establishment); });
    // The establishment list is read even when the establishment is unknown, so a different one
    // can still be chosen.
    step("the establishments", [&] { r.establishments = ReadEstablishments(); });
    if (!r.exists) {
        // An establishment the database does not know: its catalogues stay as
        // the data file gave them rather than being mixed with other rows.
        return;
    }
    step("the current establishment", [&] { r.current = ReadCurrentEstablishment(c); });
    step("the cook stations", [&] { r.stations = ReadStations(c); });
    // The menu and the card holders are read only when the caller asks for them. Reloads through
    // TakeCatalogueReload never ask.
    if (r.loadMenu)
        step("the menu", [&] {
            WholeMenu m;
            ReadWholeMenu(c, r.t, m);
            r.menu = std::move(m);
        });
    if (r.loadCards)
        step("the card holders", [&] {
            WholeCards w;
            ReadWholeCards(c, r.t, w);
            r.cards = std::move(w);
        });
    step("the units", [&] { r.units = ReadUnits(); });
    step("the modifiers", [&] { r.modifiers = ReadModifiers(); });
    step("the staff", [&] { r.staff = ReadStaff(c); });
    step("the removal reasons", [&] { r.reasons = ReadRemovalReasons(); });
    step("the discount steps", [&] { r.steps = ReadDiscountSteps(c); });
    step("the function-key dishes", [&] { r.keyDishes = ReadKeyDishes(c); });
    // Reservations and deliveries are read only when the settings use them. Otherwise the model's
    // lists are left as they were.
    if (c.reservations)
        step("the reservations", [&] { r.reservations = ReadReservations(c); });
    if (c.deliveries)
        step("the deliveries", [&] { r.deliveries = ReadOpenDeliveries(); });
    step("the hall layout", [&] { r.layout = ReadHallLayout(c); });
    step("the mailing texts", [&] { r.mailing = ReadMailingTexts(); });
    step("the menu languages", [&] { r.languages = ReadMenuLanguages(c); });
    step("the dish-name translations", [&] { r.translations = ReadTranslations(c); });
}

// What was read and is not in the model yet goes there, each part once.
void PutReferenceParts(ReferenceRead& r) {
    Model& m = TheModel();
    // Puts a part read into its place, and lets go of it.
    auto put = [](auto& part, auto&& into) {
        // A part that is empty (never read, or already put) is skipped, and reset() empties it
        // after it is put. Calling this after every step therefore puts each part exactly once.
        if (!part)
            return;
        into(*part);
        part.reset();
    };
    put(r.establishments, [&](OwnedList<AListZav>& l) {
        // The swap leaves the old list in the optional, where the reset that follows frees it.
        m.ListZav.swap(l);
        if (RS().hooks.establishmentsLoaded)
            RS().hooks.establishmentsLoaded(int(m.ListZav.size()));
    });
    put(r.current, PutCurrentEstablishment);
    put(r.stations, [&](OwnedList<AListKuh>& l) { m.ListKuh.swap(l); });
    put(r.menu, PutWholeMenu);
    put(r.cards, PutWholeCards);
    put(r.units, [&](OwnedList<AListEdIzm>& l) { m.ListEdIzm.swap(l); });
    put(r.modifiers, [&](OwnedList<AListModif>& l) { m.ListModif.swap(l); });
    put(r.staff, [&](OwnedList<AListOB>& l) { m.ListOB.swap(l); });
    put(r.reasons, [&](OwnedList<AListPrimUdalBl>& l) { m.ListPrimUdalBl.swap(l); });
    put(r.steps, [&](OwnedList<NarSkidStep>& l) {
        m.ListNarSkid.swap(l);
        if (RS().hooks.discountStepsLoaded)
            RS().hooks.discountStepsLoaded(int(m.ListNarSkid.size()));
    });
    put(r.keyDishes, PutKeyDishes);
    put(r.reservations, [&](OwnedList<AListBron>& l) { m.ListBron.swap(l); });
    put(r.deliveries, [&](OwnedList<AListDost>& l) {
        PutOpenDeliveries(l);
        // The delivery-client list is freed as well, whenever new deliveries are put.
        FreeRecordList(m.ListDostKl);
    });
    put(r.layout, PutHallLayout);
    // The three texts go in order to the general mailing text, then RassilTekstDR, then
    // RassilTekstDR7.
    put(r.mailing, [](const std::array<QString, 3>& texts) {
        Settings& s = TheSettings();
        s.RassilTekst = texts[0];
        s.RassilTekstDR = texts[1];
        s.RassilTekstDR7 = texts[2];
    });
    put(r.languages, [&](OwnedList<AListMYzik>& l) { m.ListMYzik.swap(l); });
    put(r.translations, [&](OwnedList<AListMYBl>& l) { m.ListMYBl.swap(l); });
}

// The end of the load: what is left goes into the model, then its stamp.
// False when the load failed (see LoadReferenceData).
bool FinishReference(ReferenceRead& r) {
    // Parts that are still held (all of them when putEach is false) are put first, even when the
    // load then counts as failed.
    PutReferenceParts(r);
    // With no connection or an unknown establishment, the stamp does not move and the staff box is
    // not refilled.
    if (!r.open || !r.exists)
        return false;
    // A catalogue that the lost link cut short is read again by the next
    // refresh: the stamp stays. One the server cannot give (its table is not
    // as this program reads it) would fail again on every pass and reload
    // the screens each time; the stamp moves past it as past a whole load.
    if (r.ok || r.failure != DbErrorKind::Connection)
        TheDbGlobals().RefStamp = r.t;
    if (RS().hooks.fillStaffCombo)
        RS().hooks.fillStaffCombo();
    return r.ok;
}

} // namespace

ReferenceHooks& RefHooks() { return RS().hooks; }

void ResetReferenceState() { RS() = RefState{}; }
KAVIO_PROGRAM_RESET(ResetReferenceState, kResetRankCore + 90);

// Carries one reload through its three steps. It is held by shared_ptr so that the thread running
// the reads and the UI thread can both keep it alive.
struct CatalogueReload {
    CatalogueReloadRequest what;
    ReadContext c;
    ServerAccessStep access;
    bool accessPlanned = false;
    // The stamps' time, when the caller took it; else asked before the
    // first read.
    std::optional<TDateTime> time;
    // What was read.
    TDateTime t = 0;
    MenuChanges menu;
    CardChanges cards;
    ReferenceRead reference;
    std::exception_ptr error; // what cut the menu's or the card holders' reads short
    // Makes ApplyCatalogueReload act only once per reload.
    bool applied = false;
};

namespace {

std::shared_ptr<CatalogueReload> TakeReload(const CatalogueReloadRequest& what, bool planAccess) {
    // The zaved filter is refreshed before ContextNow copies it, and the reference data needs it.
    // The picture folder is prepared for both the reference data and the card holders, while a
    // menu-only reload needs neither.
    if (what.reference) {
        EnsurePictureFolder();
        UpdateZavedFilter();
    } else if (what.cards) {
        EnsurePictureFolder();
    }
    auto w = std::make_shared<CatalogueReload>();
    w->what = what;
    w->c = ContextNow();
    if (planAccess) {
        w->access = PlanServerAccessStep();
        w->accessPlanned = true;
    }
    return w;
}

} // namespace

std::shared_ptr<CatalogueReload> TakeCatalogueReload(const CatalogueReloadRequest& what) {
    return TakeReload(what, true);
}

void RunCatalogueReload(CatalogueReload& w) {
    try {
        if (w.accessPlanned)
            RunServerAccessStep(w.access);
        // Read as time ? *time : (askClock ? server clock : local time). An explicit time,
        // including 0, is used as it is and skips the clock entirely.
        w.t = w.time ? *w.time : w.c.askClock ? ServerClockOnLink() : NowDateTime();
        if (w.what.menu)
            ReadMenuChanges(w.c, w.what.menuSince, w.menu);
        if (w.what.cards)
            ReadCardChanges(w.c, w.what.cardsSince, w.cards);
    } catch (...) {
        w.error = std::current_exception();
        return;
    }
    if (w.what.reference) {
        w.reference.t = w.t;
        ReadReference(w.c, w.reference);
    }
}

void ApplyCatalogueReload(CatalogueReload& w) {
    if (w.applied)
        return;
    w.applied = true;
    // The server access step is noted only when this reload planned one, which the direct
    // refreshes do not.
    if (w.accessPlanned)
        NoteServerAccessStep(w.access);
    DbGlobals& g = TheDbGlobals();
    if (w.what.menu) {
        // Changes are put before any error is rethrown, so what was read before a failure still
        // reaches the model.
        PutMenuChanges(w.menu);
        // The stamp moves only once every change was read: a refresh cut
        // short keeps the old one, so the next refresh reads the same
        // changes again.
        if (w.menu.complete)
            g.MenuStamp = w.what.menuStamp > 0 ? w.what.menuStamp : w.t;
    }
    if (w.what.cards) {
        PutCardChanges(w.cards);
        // CardStamp moves only when the request names one. A read with cardStamp 0 leaves it
        // unchanged.
        if (w.cards.complete && w.what.cardStamp > 0)
            g.CardStamp = w.what.cardStamp;
    }
    if (w.error)
        std::rethrow_exception(w.error);
    if (w.what.reference)
        FinishReference(w.reference);
}

void RefreshMenuSince(TDateTime since) {
    CatalogueReloadRequest what;
    what.menu = true;
    what.menuSince = since;
    const std::shared_ptr<CatalogueReload> w = TakeReload(what, false);
    // The server time is taken before the first read, so changes made during the read are picked
    // up again by the next refresh.
    w->time = ServerNow();
    // Both steps run on the calling thread, without a server access step.
    RunCatalogueReload(*w);
    ApplyCatalogueReload(*w);
}

void RefreshCardClientsSince(TDateTime since) {
    CatalogueReloadRequest what;
    what.cards = true;
    what.cardsSince = since;
    const std::shared_ptr<CatalogueReload> w = TakeReload(what, false);
    // Because t becomes 0 and cardStamp is 0, neither the server clock is asked nor CardStamp
    // moved.
    w->time = 0; // no stamp of its own
    RunCatalogueReload(*w);
    ApplyCatalogueReload(*w);
}

void LoadOpenDeliveries() {
    // Read and put directly on the calling thread, with no snapshot and no stamp.
    OwnedList<AListDost> list = ReadOpenDeliveries();
    PutOpenDeliveries(list);
}

bool LoadReferenceData(bool loadMenu, bool loadCardHolders, DbErrorKind* failureKind) {
    EnsurePictureFolder();
    UpdateZavedFilter();
    PrepareServerAccess();
    ReferenceRead r;
    r.loadMenu = loadMenu;
    r.loadCards = loadCardHolders;
    // putEach lets each catalogue reach the model as soon as it is read, instead of only at the
    // end.
    r.putEach = true;
    // Taken before the reads, so RefStamp does not pass changes made while the load ran.
    r.t = ServerNow();
    ReadReference(ContextNow(), r);
    if (FinishReference(r))
        return true;
    if (failureKind)
        *failureKind = r.failure.value_or(DbErrorKind::Other);
    return false;
}
