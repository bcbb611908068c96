#include "core/sync/kitchen_sync.h"

#include "core/base/program_state.h"
#include "core/db/db_common.h"
#include "core/db/kitchen_db.h"
#include "core/db/order_db.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/refresh/refresh_timer.h"
#include "core/settings/money.h"
#include "core/settings/settings.h"
#include "core/sync/sync_pass.h"
#include "core/sync/sync_tick.h"
#include "core/text/numbers.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace {

constexpr double kMinute = 1.0 / 1440.0;
constexpr double kNoTime = 9999;

KitchenView& SilentKitchenView() {
    static KitchenView view;
    return view;
}
KAVIO_PROGRAM_STATE_KEPT(view,
                         "the program's own service object: the silent view used while none is set; it holds nothing");

struct KitchenSyncState {
    KitchenView* view = nullptr;
    // Places closed by the kitchen, with the time of closing.
    std::map<KitchenPlace, TDateTime> closed;
};

KitchenSyncState& KS() {
    static KitchenSyncState st;
    return st;
}
KAVIO_PROGRAM_STATE_BY(st, ResetKitchenSync);

KitchenPlace PlaceOf(const AListKuhn& o) { return {o.ID_ZAV, o.Stol, qint32(o.Zakaz)}; }

// What one pass has counted so far.
struct PassFlags {
    bool changed = false;   // something changed (for this order or an earlier one)
    bool withSound = false; // a change that plays the changes sound at the end
};

QString Note(int line, double quantity) { return UiLine(line) + QLatin1Char(' ') + QtyTextOf(quantity); }

bool SameModifier(qint32 a, qint32 b) { return std::max(a, 0) == std::max(b, 0); }

// The stored lines against the kitchen's copies of one order.
void UpdateOrderLines(AListKuhn& o, const std::vector<KitchenLineRow>& rows, TDateTime P, PassFlags& pass) {
    KitchenView& view = KitchenViewInUse();
    const Settings& s = TheSettings();
    const TDateTime minuteAgo = P - kMinute;
    bool scrollDown = false;

    // Ready lines lose their change notes.
    for (auto& line : o.PLBlud)
        if (KitchenLineReady(line->DAT_OTM))
            line->PrimK.clear();

    // Each stored row answers one local line: the one at its position when
    // dish and note bits agree, else the first one of the same dish, note
    // bits and modifier that no row has answered yet (a line removed in the
    // middle moves the ones after it up).
    std::vector<bool> matched(o.PLBlud.size(), false);
    for (const KitchenLineRow& r : rows) {
        if (r.dish < 1)
            continue;
        AListStolB* found = nullptr;
        if (r.poz >= 0 && size_t(r.poz) < o.PLBlud.size() && !matched[size_t(r.poz)]) {
            AListStolB& l = *o.PLBlud[size_t(r.poz)];
            if (l.ID == r.dish && l.Prim == r.prim) {
                found = &l;
                matched[size_t(r.poz)] = true;
            }
        }
        for (size_t i = 0; !found && i < o.PLBlud.size(); ++i) {
            AListStolB& l = *o.PLBlud[i];
            if (!matched[i] && l.ID == r.dish && l.Prim == r.prim && SameModifier(l.IDModif, r.idMod)) {
                found = &l;
                matched[i] = true;
            }
        }
        if (found) {
            AListStolB& L = *found;
            L.DAT_IZM = std::max(L.DAT_IZM, r.izm);
            if (o.DAT_IZM < minuteAgo && L.DAT_IZM < minuteAgo && KitchenStateShown(L.Otvets))
                view.setCaptionImage(o, KitchenImageNone);
            L.Otvets = quint8(std::clamp(r.otv, 0, 255));
            L.OtvKuh = r.otvKuh;
            L.DAT_OTM = r.otm;
            if (KitchenStateShown(L.Otvets)) {
                if (r.got > L.GotBl) {
                    L.PrimK = Note(656, r.got - L.GotBl);
                    pass.changed = pass.withSound = true;
                }
                if (r.kol > L.Kol) {
                    view.setCaptionImage(o, KitchenImageQuantity);
                    L.PrimK = Note(340, r.kol - L.Kol);
                    pass.changed = pass.withSound = true;
                } else if (r.kol < L.Kol) {
                    view.playSound(SoundReduced);
                    view.setCaptionImage(o, KitchenImageQuantity);
                    L.PrimK = Note(341, L.Kol - r.kol);
                    pass.changed = true;
                }
            }
            L.GotBl = r.got;
            L.Kol = r.kol;
            if (s.KolonPorcVid > 1)
                L.Porc = r.porc;
            L.Cena = RoundMoney(r.cena);
            L.CenaKalk = Round2(r.cenaKalk);
            L.NotSkid = r.notSkid;
            L.PostSkid = quint8(std::clamp(r.postSkid, 0, 100));
            if (L.DAT_IZM < minuteAgo && L.DAT_OTM < minuteAgo && !L.PrimK.isEmpty()) {
                L.PrimK.clear();
                pass.changed = true;
                scrollDown = true;
            }
            if (!SameModifier(r.idMod, L.IDModif) && KitchenStateShown(L.Otvets)) {
                L.IDModif = r.idMod;
                L.Modif = r.modif;
                pass.changed = true;
            }
            continue;
        }
        // A dish the kitchen has not seen yet.
        auto line = std::make_unique<AListStolB>();
        InitOrderLine(*line);
        line->DAT_IZM = r.izm;
        line->DAT_OTM = r.otm;
        line->ID = r.dish;
        const KitchenDish dish = ReadKitchenDish(r.dish);
        line->Naim = line->Naim_nBl = dish.name;
        line->Porc = dish.porc;
        line->EdIzm = dish.unit;
        line->Kol = r.kol;
        line->Cena = RoundMoney(r.cena);
        line->Otvets = quint8(std::clamp(r.otv, 0, 255));
        line->OtvKuh = r.otvKuh;
        line->Prim = quint8(std::clamp(r.prim, 0, 255));
        line->IDModif = r.idMod;
        line->Modif = r.modif;
        line->GotBl = r.got;
        line->PrimK = UiLine(340); // "Добавлено"
        const bool shown = KitchenStateShown(line->Otvets);
        if (shown && r.kolBr < line->Kol) {
            view.setCaptionImage(o, KitchenImageAdded);
            line->PrimK = Note(340, line->Kol - r.kolBr);
            pass.withSound = true;
        } else if (shown && r.kolBr > line->Kol) {
            view.setCaptionImage(o, KitchenImageReduced);
            line->PrimK = Note(341, r.kolBr - line->Kol);
            pass.withSound = true;
        }
        o.PLBlud.push_back(std::move(line));
        matched.push_back(true);
        if (shown) {
            pass.changed = true;
            scrollDown = true;
        }
    }

    // Lines no longer stored: first shown as cancelled, removed on a later
    // pass (one removal per order and pass).
    for (size_t i = 0; i < o.PLBlud.size(); ++i) {
        AListStolB& L = *o.PLBlud[i];
        if (matched[i])
            continue;
        const bool shown = KitchenStateShown(L.Otvets);
        if (L.Kol <= 0) {
            o.PLBlud.erase(o.PLBlud.begin() + std::ptrdiff_t(i));
            if (shown)
                pass.changed = true;
            break;
        }
        if (shown && view.panelShown(o)) {
            view.setCaptionImage(o, KitchenImageReduced);
            L.Kol = 0;
            L.PrimK = UiLine(UiLineId::Cancelled);
            view.playSound(SoundReduced);
            pass.changed = true;
        }
    }

    if (pass.changed)
        view.fillPanelList(o, scrollDown);
}

// A place for the panel of an order that has none. True when it was placed.
bool PlacePanel(AListKuhn& o, TDateTime P) {
    KitchenView& view = KitchenViewInUse();
    const Settings& s = TheSettings();
    const int width = s.ShirPanK > 0 ? s.ShirPanK : 1;
    const int rowsShown = std::max<int>(1, s.KolRad);
    const int pageW = view.pageWidth();
    const int pageH = view.pageHeight();
    const int columns = pageW / width;
    const int places = columns * rowsShown;
    const int H = (pageH - 2 * rowsShown) / rowsShown;
    const std::vector<QPoint> corners = view.shownPanelCorners();
    int c = 0, r = 0;
    for (int attempt = 0; attempt <= places; ++attempt, ++c) {
        if (pageW < width * (c + 1) + 2) {
            c = 0;
            ++r;
        }
        if (r >= rowsShown) {
            if (s.OcheredKuh)
                return false;
            r = 0;
        }
        const int top = r * (H + 2);
        const int left = c * (width + 2);
        const bool taken = std::any_of(corners.begin(), corners.end(), [&](const QPoint& p) {
            return std::abs(p.y() - top) < 10 && std::abs(p.x() - left) < 10;
        });
        if (taken)
            continue;
        if (o.NPanel < 0 || o.NPanel >= KitchenPanelCount) {
            const int slot = view.freeSlot();
            // Every slot holds a panel: the order waits like a queued one.
            if (slot < 0)
                return false;
            o.NPanel = slot;
        }
        o.DAT_IZM = P;
        view.createPanel(o, r, c);
        view.playSound(SoundNewPanel);
        return true;
    }
    return false;
}

// The key of every order that belongs on the kitchen screen, by its place.
using KitchenKeys = std::map<KitchenPlace, qint32>;

qint32 KeyOf(const KitchenKeys& keys, const AListKuhn& o) {
    const auto it = keys.find(PlaceOf(o));
    return it == keys.end() ? 0 : it->second;
}

// Existing panels, with the stored lines of all of them in one read.
void RefreshShownOrders(const KitchenKeys& keys, TDateTime P, PassFlags& pass) {
    Model& m = TheModel();
    std::vector<qint32> stored;
    for (const auto& o : m.ListKuhn)
        if (const qint32 key = KeyOf(keys, *o); key > 0)
            stored.push_back(key);
    const std::map<qint32, std::vector<KitchenLineRow>> lines = ReadKitchenLinesOf(stored);
    static const std::vector<KitchenLineRow> none;
    for (auto& o : m.ListKuhn) {
        const qint32 key = KeyOf(keys, *o);
        if (key <= 0)
            continue;
        const auto it = lines.find(key);
        UpdateOrderLines(*o, it == lines.end() ? none : it->second, P, pass);
    }
}

// Orders that left the kitchen; true when there were any.
bool RemoveLeftOrders(const KitchenKeys& keys, KitchenView& view) {
    const Settings& s = TheSettings();
    Model& m = TheModel();
    bool removed = false;
    if (s.ZakRZakK != 2) {
        for (auto it = m.ListKuhn.begin(); it != m.ListKuhn.end();) {
            AListKuhn& o = **it;
            if (KeyOf(keys, o) > 0) {
                ++it;
                continue;
            }
            if (view.panelShown(o))
                view.freePanel(o);
            it = m.ListKuhn.erase(it);
            removed = true;
        }
        if (removed) {
            if (s.SdvZak)
                view.layoutPanels();
            view.playSound(SoundOrderLeft);
        }
    }
    return removed;
}

// New orders. A place closed by the kitchen comes back only with a change
// made after the closing. True when there were any.
bool AddNewOrders(const std::vector<KitchenOrderRow>& open) {
    const Settings& s = TheSettings();
    Model& m = TheModel();
    bool added = false;
    std::map<KitchenPlace, TDateTime> stillClosed;
    for (const KitchenOrderRow& r : open) {
        if (r.nom < 0 || r.nom > TableCount || r.zak < 0 || r.zak >= OrdersPerTable)
            continue;
        if (FindKitchenOrder(r.nom, r.zak, r.zav))
            continue;
        const KitchenPlace place{r.zav, r.nom, r.zak};
        if (const auto c = KS().closed.find(place); c != KS().closed.end() && r.izm <= c->second) {
            stillClosed.insert(*c);
            continue;
        }
        auto k = std::make_unique<AListKuhn>();
        k->ID_ZAV = r.zav;
        k->Stol = r.nom;
        k->Zakaz = quint8(r.zak);
        k->Klient = quint8(std::clamp(r.klient, 0, 255));
        k->ID_OB = r.idOb;
        k->Naim_OB = r.waiter;
        k->BPChek = r.chek > kNoTime;
        k->DAT_SOZD = r.sozd;
        k->DAT_IZM = r.izm;
        k->NPanel = -1;
        k->Color = 0;
        k->OtvKuh = 0;
        m.ListKuhn.push_back(std::move(k));
        added = true;
    }
    // Closed places of other establishments stay remembered; those of this
    // one are forgotten once their order is gone.
    for (const auto& [place, time] : KS().closed)
        if (std::get<0>(place) != s.CurZavedId)
            stillClosed.emplace(place, time);
    KS().closed.swap(stillClosed);
    return added;
}

// Panels for the orders without one.
void PlaceNewPanels(const KitchenKeys& keys, const std::vector<KitchenOrderRow>& open, TDateTime P, PassFlags& pass,
                    KitchenView& view) {
    const Settings& s = TheSettings();
    Model& m = TheModel();
    for (auto& o : m.ListKuhn) {
        if (view.panelShown(*o))
            continue;
        qint32 key = KeyOf(keys, *o);
        if (key <= 0)
            for (const KitchenOrderRow& r : open)
                if (r.zav == o->ID_ZAV && r.nom == o->Stol && r.zak == o->Zakaz) {
                    key = r.id;
                    break;
                }
        if (key <= 0)
            continue;
        LoadOrderLines(QStringLiteral("STOLB"), o->PLBlud, key);
        if (s.OcheredKuh)
            for (auto& line : o->PLBlud)
                line->DAT_IZM = P;
        const bool waiting = std::any_of(o->PLBlud.begin(), o->PLBlud.end(), [](const auto& line) {
            return KitchenStateShown(line->Otvets) && !KitchenLineReady(line->DAT_OTM);
        });
        if (waiting && PlacePanel(*o, P))
            pass.changed = true;
    }
}

// The status and the next period.
void ShowPassStatus(KitchenView& view) {
    const Settings& s = TheSettings();
    Model& m = TheModel();
    int gaugeMax = 0;
    if (s.AvtoObovK) {
        SetRefreshInterval(KitchenPassSyncPeriodMs(int(m.ListKuhn.size())));
        gaugeMax = KitchenPassSyncPeriodMs(int(m.ListKuhn.size())) / 1000;
    }
    view.showKitchenStatus(UiLine(UiLineId::KitchenMode), gaugeMax);
}

// Guests and waiter changed in the hall.
void ApplyHallChanges(TDateTime P, PassFlags& pass, KitchenView& view) {
    const Settings& s = TheSettings();
    for (const KitchenOrderRow& r : ReadKitchenChangedOrders(P - 3.0 * s.MVremZaderzh / sync_detail::kSecondsPerDay)) {
        AListKuhn* o = FindKitchenOrder(r.nom, r.zak, r.zav);
        if (!o)
            continue;
        const bool sameHeader = o->Klient == r.klient && o->ID_OB == r.idOb;
        if (sameHeader && o->DAT_IZM == r.izm)
            continue;
        if (pass.changed)
            o->DAT_IZM = r.izm;
        if (!sameHeader) {
            view.setCaptionImage(*o, KitchenImageHeader);
            o->DAT_IZM = r.izm;
            pass.changed = pass.withSound = true;
        }
        o->Klient = quint8(std::clamp(r.klient, 0, 255));
        o->ID_OB = r.idOb;
        o->Naim_OB = r.waiter;
        if (view.panelShown(*o))
            view.fillPanelHeader(*o);
    }
}

} // namespace

void SetKitchenView(KitchenView* view) { KS().view = view; }
KitchenView& KitchenViewInUse() { return KS().view ? *KS().view : SilentKitchenView(); }

void InstallKitchenPass() {
    SetKitchenPassHook([](TDateTime P) { KitchenPass(P); });
}

void RememberClosedKitchenOrder(qint32 establishment, qint32 table, qint32 order, TDateTime time) {
    KS().closed[KitchenPlace{establishment, table, order}] = time;
}

void ResetKitchenSync() { KS() = KitchenSyncState{}; }

bool KitchenStateShown(int role) {
    const int bit = role >= 0 && role <= 3 ? role : 0;
    int roles = TheSettings().KuhnRoli & 0x0F;
    // Without the bar, waiter and cashier the screen shows the kitchen: a
    // mask with no role at all means kitchen lines only.
    if ((roles & 0x0E) == 0)
        roles |= 0x01;
    return (roles >> bit) & 1;
}

bool KitchenLineReady(TDateTime readyTime) { return readyTime > kNoTime; }

void KitchenPass(TDateTime P) {
    KitchenView& view = KitchenViewInUse();
    PassFlags pass;
    view.restartCountdown();

    const KitchenKeys keys = ReadKitchenOrderKeys();
    RefreshShownOrders(keys, P, pass);
    RemoveLeftOrders(keys, view);
    const std::vector<KitchenOrderRow> open = ReadKitchenOpenOrders();
    AddNewOrders(open);
    view.focusInput();
    // Every pass places the orders without a panel, not only one that added,
    // changed with a sound or removed an order: an order that waited for a
    // place gets the first one that is free.
    PlaceNewPanels(keys, open, P, pass, view);
    ShowPassStatus(view);
    ApplyHallChanges(P, pass, view);

    // A message to the kitchen.
    ShowKitchenTextMessage(P);

    if (pass.withSound)
        view.playSound(SoundChanges);
    view.focusInput();
}
