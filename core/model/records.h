#pragma once
// The records of the data model. Plain structures without behaviour; each is
// owned by exactly one list or global. Fields keep their stored order, because
// the data, state and history files and the database rows are laid out by it.
// A fresh record holds zeros and empty texts except where a comment says
// otherwise (those defaults are the ones the Init... procedures give).
#include "core/base/stored_font.h"
#include "core/base/types.h"

#include <QString>
#include <array>
#include <memory>
#include <vector>

// A list that owns its records: clearing it frees them and what they own.
template <class T>
using OwnedList = std::vector<std::unique_ptr<T>>;

// Roles, the same everywhere (dishes, order lines, staff, report columns).
enum RoleIndex : quint8 { RoleKitchen = 0, RoleBar = 1, RoleWaiter = 2, RoleCashier = 3 };

// A dish of the menu.
struct AListBl {
    qint32 ID = 0;         // 0 until, in local mode, the data file gives it NextDishId
    TDateTime DAT_IZM = 0; // last change (BLUDO.DAT_IZM)
    bool Blud_Izm = false; // changed in memory
    bool Blud_Isp = false; // on sale / shown
    QString Naim_Bl;       // shown name (menu-language translation or the base name)
    QString Naim_nBl;      // base-language name
    QString Strih;         // barcode
    double Porciy = 0;     // portion size (BLUDO.PORC, rounded to 3 decimals)
    qint32 ID_ED = 0;      // unit ID (BLUDO.IDED)
    QString Naim_ED;       // unit name (EDIZM.NAME)
    double Cena = 0;       // sale price (BLUDO.CENA, rounded by the money rounding mode)
    double CenaKalk = 0;   // cost price (BLUDO.CENAZAKUP, 2 decimals)
    double KolSL = 0;      // stop-list remainder
    quint8 Otvets = 0;     // responsible role
    qint32 OtvKuh = 0;     // cook station ID
    QString Foto; // picture file name (small picture cached from BLUDO.FOTOS unless photos come only from the DB)
    bool NotSkid = false;  // no discounts apply (BLUDO.NOTSKID)
    quint8 PostSkid = 0;   // permanent discount percent 0..100
    bool ObzModif = false; // a modifier must be chosen
    bool Beskon = false;   // unlimited, never stopped
};

// A reservation.
struct AListBron {
    qint32 ID = 0;         // reservation ID (BRON.ID, generator GEN_BRON_ID)
    qint32 Stol = 0;       // table index
    TDateTime DatVrem = 0; // reserved date and time (BRON.DAT)
    quint8 Prodolz = 0;    // hours
    quint8 KGost = 0;      // number of guests (BRON.KGOST)
    QString Prim;          // note (BRON.PRIM)
};

// A delivery.
struct AListDost {
    qint32 ID = 0;    // delivery ID (DOST.ID, generator GEN_DOST_ID)
    qint32 ID_KL = 0; // delivery customer
    QString SpDost;   // delivery way (DOST.SPDOST)
    QString Prim;     // note (DOST.PRIM)
};

// A delivery customer.
struct AListDostKl {
    qint32 ID = 0; // customer ID (DOSTKL.ID, generator GEN_DOSTKL_ID)
    QString Tel;   // the lookup key
    QString FIO;   // name (DOSTKL.FIO)
    QString Adr;   // address (DOSTKL.ADR)
};

// A unit of measure.
struct AListEdIzm {
    qint32 ID_ED = 0; // unit ID (EDIZM.ID, read as MID/IDED)
    QString Naim_ED;  // unit name (EDIZM.NAME)
};

// An order line; the same record serves closed checks, kitchen-screen orders,
// the function-key dishes and the rows of the order view.
struct AListStolB {
    TDateTime DAT_OTM = 0; // marked ready; 0 while not all of it is ready
    TDateTime DAT_IZM = 0; // time the line was added or changed (STOLB.DAT_IZM)
    qint32 ID = 0;         // dish ID; special order-view rows use -100
    QString Naim;          // shown name
    QString Naim_nBl;      // base-language name (tickets, stored files)
    double Kol = 1;        // quantity, 3 decimals
    double Porc = 100;     // portion (BLUDO.PORC); default 100
    QString EdIzm;         // unit name (EDIZM.NAME)
    double Cena = 0;       // price (STOLB.CENA)
    quint8 Otvets = 0;     // responsible role (STOLB.OTV): 0 kitchen, 1 bar, 2 waiter, 3 cashier
    qint32 OtvKuh = 0;     // kitchen station ID (STOLB.OTVKUH)
    quint8 Prim = 0;       // note state bits: cook later, take away, served, cancelled
    QString Modif;         // modifier text (MODIFT.MODIF)
    qint32 IDModif = 0;    // modifier ID (STOLB.IDMOD)
    QString PrimK;         // free note text
    double BilPet = 0;     // quantity already printed on tickets
    double GotBl = 0;      // quantity marked ready
    bool NotSkid = true;   // no discounts (STOLB.NOTSKID); default true in InitOrderLine
    quint8 PostSkid = 0;   // permanent discount percent (STOLB.POSTSKID)
    double CenaKalk = 0;   // cost price (STOLB.CENAZAKUP)
    // time the quantity was last typed in, a correction (STOLB.DAT_ISPR); 0: only added to
    TDateTime DAT_ISPR = 0;
};

using StolBList = OwnedList<AListStolB>;

// A closed check or a cash operation of the shift (a cash operation has NStol
// -1, NChek 0 and the signed amount).
struct AListKas {
    qint32 ID = 0;      // DB ID of the order
    QString IDpr;       // empty for checks and cash operations
    qint32 ID_OB = 0;   // worker ID
    QString Naim_OB;    // worker name
    quint8 Otvets = 0;  // worker role
    TDateTime Dat = 0;  // payment time
    qint32 NStol = 0;   // table number (STOL.NOM)
    qint32 NChek = 0;   // check number (STOL.NCHET)
    quint8 Klient = 0;  // guest count
    quint8 Skidka = 0;  // discount percent
    double Obsluz = 0;  // service charge
    double Avans = 0;   // advance from the discount card
    double Nalich = 0;  // cash given
    double Sdacha = 0;  // change
    double Summa = 0;   // sum of the lines
    double SumSkid = 0; // discount amount
    double Sum_Itg = 0; // total to pay
    double KolBl = 0;   // number of items
    QString Kod;        // discount-card code
    qint32 ID_Dost = 0; // delivery ID
    StolBList PLStol;   // its own copies of the check's lines
    quint8 Udal = 0;    // 0 for checks and cash operations
};

// A discount-card holder.
struct AListKlSkid {
    qint32 ID = 0;         // holder ID (KLSKID.ID)
    TDateTime DatS = 0;    // date the card was issued (KLSKID.DATS)
    TDateTime DAT_IZM = 0; // last change (KLSKID.DAT_IZM)
    QString FIO;           // holder name (KLSKID.FIO)
    QString Adres;         // address (KLSKID.ADRES)
    QString Foto;          // photo file (KLSKID.FOTO, blob FOTOB)
    QString Tel;           // phone (KLSKID.TEL)
    QString Email;         // e-mail (KLSKID.EMAIL)
    QString Kod;           // card code (KLSKID.KOD)
    qint32 DR = 0;         // birthday day number; 10000 or less = none
    double Avans = 0;      // advance (prepaid balance) on the card (KLSKID.AVANS)
    quint8 Skidka = 0;     // fixed discount percent (KLSKID.SKIDKA)
    double Summa = 0;      // accumulated purchases (KLSKID.SUMMA)
    double UtogSm = 0;     // accumulated sum after discounts (KLSKID.UTOGSM)
    qint32 DatRas = 0;     // last mailing, whole day number
    bool Izm = false;      // changed in memory
};

// A timed guest account (built only by the event-journal report).
struct AListKlient {
    qint32 ID = 0;         // account ID
    qint32 NChet = 0;      // check number
    QString Kod;           // card code
    qint32 IDKL = 0;       // card holder ID
    QString FIO;           // guest name
    QString Tel;           // phone
    TDateTime DatPrih = 0; // arrival time
    TDateTime DatUhod = 0; // leave time
    quint8 Skidka = 0;     // discount percent
    double Avans = 0;      // advance
    double AvansKl = 0;    // advance of the holder
    double AvansNDK = 0;   // advance without a card
    qint32 IDTarif = 0;    // tariff ID
    QString TarifS;        // tariff name
    double Stoim = 0;      // cost
    double StoimTU = 0;    // cost of goods and services
    double Nalich = 0;     // cash
    double SVhod = 0;      // entrance fee
    double StoimItg = 0;   // total
    QString Prim;          // note
    QString Koment;        // comment
    StolBList PLStol;      // lines (owned)
};

// A kitchen or bar station.
struct AListKuh {
    qint32 ID = 0;    // station ID (KUH.ID)
    qint32 IDbd = 0;  // equals ID after a DB load; 0 from the data file
    QString Povar;    // station / cook name (KUH.NAME)
    TColor Color = 0; // colour (KUH.COL)
    QString Parol;    // station password (KUH.PASW), asked when marking dishes ready
    QString Printr;   // ticket printer name (KUH.PRINTER)
    QString FilChk;   // ticket template file name
    bool Izm = false; // changed in memory
};

// An order shown on the kitchen screen.
struct AListKuhn {
    qint32 ID_ZAV = 0;      // establishment ID (STOL.ID_ZAV)
    qint32 Stol = 0;        // table number (STOL.NOM)
    quint8 Zakaz = 0;       // order (check) number on the table (STOL.ZAK)
    quint8 Klient = 0;      // guest count
    TDateTime DAT_SOZD = 0; // panels are sorted by it
    TDateTime DAT_IZM = 0;  // last change
    qint32 ID_OB = 0;       // waiter ID
    QString Naim_OB;        // waiter name
    qint32 NPanel = 0;      // kitchen panel index 0..100
    qint32 Color = 0;       // panel colour
    bool BPChek = false;    // copied from the order flag BPChek
    qint32 OtvKuh = 0;      // kitchen station ID
    StolBList PLBlud;       // the order lines shown on the panel (AListStolB, owned)
};

// A dish-name translation.
struct AListMYBl {
    qint32 ID = 0;   // language ID
    QString Name_Bl; // dish name in the base language (BL)
    QString Name_MY; // translated name (MYBL)
};

// A menu language.
struct AListMYzik {
    qint32 ID = 0;    // language ID (MYZIK.ID)
    qint32 IDbd = 0;  // DB ID
    QString Name;     // language name (MYZIK.NAME)
    QString Flag;     // flag picture file
    QString Chek;     // receipt template file
    bool Izm = false; // changed in memory
};

// A modifier.
struct AListModif {
    qint32 ID = 0; // modifier ID (MODIFT.ID)
    QString Modif; // modifier text (MODIFT.MODIF)
};

// A staff member.
struct AListOB {
    qint32 ID = 0;     // staff ID (OB.ID)
    QString Naim_OB;   // name (OB.NAME)
    quint8 Otvets = 0; // role (4 and above are not loaded)
    TColor Color = 0;  // colour of the worker on the table buttons (OB.COL)
    QString Parol;     // personal password or ID-card code
    QString Foto;      // photo file name (OB.FOTO / blob FOTOB)
    bool Izm = false;  // changed in memory
};

// A report row; each report says what its columns hold.
struct AListOtch {
    qint32 ID = 0;                 // row key (dish, worker or event ID)
    std::array<QString, 12> PokV;  // the row's text columns
    qint32 Otvets = 0;             // role or group
    qint32 OtvKuh = 0;             // station ID
    double Cena = 0;               // price or sum
    double Kol = 0;                // quantity
    double Obsluz = 0;             // service charge
    double Skidka = 0;             // discount
    std::array<double, 4> Otv{};   // a value per role 0..3
    std::array<double, 4> OtvBS{}; // a second value per role 0..3
};

// A reason for removing a dish.
struct AListPrimUdalBl {
    qint32 ID = 0; // reason ID
    QString Prim;  // reason text
};

// One order of a table (one check tab).
struct AListStol {
    TDateTime DAT_SOZD = 0; // order creation time (STOL.DAT_SOZD)
    TDateTime DAT_IZM = 0;  // last change (STOL.DAT_IZM)
    bool ZapBD = true;      // no change waiting to be written to the database
    qint32 IDZAK = 0;       // DB ID; 0 = not stored yet
    qint32 ID_OB = 0;       // waiter/bartender ID (STOL.ID_OB)
    QString Naim_OB;        // waiter name (OB.NAME)
    quint8 Otvets = 0;      // role of that worker (OB.OTV)
    bool BPChek = false;    // printed mark, cleared when dishes are added
    bool BPChekR = false;   // bill printed, cleared when lines are removed
    qint32 NChek = 0;       // check number (STOL.NCHET), given by AssignCheckNumber
    quint8 Skidka = 0;      // discount percent (STOL.SKIDKA)
    double Obsluz = 0;      // service charge value (STOL.OBSLUZ)
    double Avans = 0;       // advance paid from the discount card (STOL.AVANS)
    double Nalich = 0;      // cash given (STOL.NAL)
    double Sdacha = 0;      // change (STOL.SDACHA)
    bool IzmObsl = false;   // service charge changed by hand
    quint8 Klient = 1;      // guest count, 1 for a new order
    qint32 IDKL = 0;        // discount-card holder
    QString Kod;            // discount-card code (KLSKID.KOD)
    qint32 ID_Dost = 0;     // 0 = not a delivery
    StolBList PLStol;       // the order lines (AListStolB, owned)
};

using StolList = OwnedList<AListStol>;

// One hall table.
struct AListStolK {
    quint8 PozZak = 0;  // order shown first when the table is chosen
    qint32 ID_Bron = 0; // reservation marking the table, 0 = none
    QString NameStol;   // table name shown instead of the number (additional table properties)
    qint32 Left = 0;    // x of the table button on the hall scheme (NAZNOB.LEFTT)
    qint32 Top = 0;     // y on the hall scheme (NAZNOB.TOP)
    qint32 Width = 50;  // 30..500
    qint32 Height = 50; // 30..500
    quint8 Skidka = 0;  // discount percent of the table
    TColor Color = 0;   // table colour (additional table properties)
    qint32 ID_OB = 0;   // worker assigned to the table (when workers are assigned to tables)
    QString Naim_OB;    // name of that worker
    QString Prim;       // table note (hint of the table buttons)
    QString PrimT;      // note title (UI line 297 when empty and a note exists)
    QString PrimV;      // reservation text appended to the hint (time, guests, note)
    StolList PLStol;    // exactly 10 orders
};

// A time-sheet entry.
struct AListTabelVrem {
    qint32 ID_OB = 0;      // worker ID
    QString Naim_OB;       // worker name
    TDateTime DatRegP = 0; // time the arrival was registered
    TDateTime DatPrih = 0; // arrival time
    TDateTime DatRegU = 0; // time the leave was registered
    TDateTime DatUhod = 0; // leave time
};

// A dish type, owning its dishes.
struct AListTip {
    qint32 ID = 0;            // type ID (TIP.ID)
    TDateTime DAT_IZM = 0;    // last change (TIP.DAT_IZM)
    bool Tip_Izm = false;     // changed in memory, to be written back (set by the menu editor)
    bool Tip_Isp = false;     // type is in use / shown (TIP.VKL)
    QString Naim_Tip;         // type name (TIP.NAZVA)
    quint8 N_Yarl = 0;        // icon index 0..42
    bool IzmPozBl = false;    // order of the dishes inside the type changed (reset on load)
    OwnedList<AListBl> Bludi; // the dishes of this type (AListBl, owned)
};

// A removed dish (journal).
struct AListUdalBl {
    qint32 ID = 0;        // dish ID
    TDateTime DatUdl = 0; // time of removal
    qint32 Stol = 0;      // table number
    qint32 NChet = 0;     // check number
    QString NaimBl;       // dish name
    double Kol = 0;       // quantity removed
    QString Kto;          // who removed it
    QString Prim;         // reason (the text of an AListPrimUdalBl)
    quint8 Spis = 0;      // 1 = written off
};

// A returned goods line.
struct AListVozvBl {
    QString NDOC;      // document (check) number of the return
    TDateTime DAT = 0; // time of the return
    qint32 IDBL = 0;   // dish ID
    double KOL = 0;    // quantity returned
    double CENA = 0;   // price
    qint32 KASS = 0;   // cash desk (workstation) number
};

// A day close.
struct AListZDen {
    qint32 ID = 0;          // database ID of the day close (ZAKDEN.ID)
    qint32 KasDen = 0;      // cash day as a whole day number
    quint8 Smena = 0;       // shift number
    TDateTime VremNach = 0; // start of the closed period
    TDateTime VremZkr = 0;  // time of the close
    qint32 Chekov = 0;      // number of checks
    qint32 Gostey = 0;      // number of guests
    qint32 ChekSkid = 0;    // checks with a discount
    qint32 GostSkid = 0;    // guests of those checks
    double SummSkid = 0;    // sum of the discounts
    qint32 ChekObsl = 0;    // checks with a service charge
    qint32 GostObsl = 0;    // guests of those checks
    double SummObsl = 0;    // sum of the service charges
    double Summa = 0;       // total of the checks
    double Nalich = 0;      // cash part
    double Avans = 0;       // paid from discount-card advances
    double CeniK = 0;       // sales of role 0 (kitchen)
    double CeniB = 0;       // sales of role 1 (bar)
    double CeniO = 0;       // sales of role 2 (waiter)
    double CeniKs = 0;      // sales of role 3 (cashier)
    double SummaZkr = 0;    // total at the close
    qint32 ChekVnes = 0;    // number of cash-in operations
    double VnesenDn = 0;    // sum paid in
    qint32 ChekIzyt = 0;    // number of cash-out operations
    double IzyatDn = 0;     // sum taken out
    QString Zakril;         // name of the worker who closed the day
};

// An order-history report row.
struct AListZakPr {
    qint32 Np = 0;      // row number
    qint32 Stol = 0;    // table number
    qint32 Scct = 0;    // check number
    QString Dat;        // date and time as text
    double Kol = 0;     // quantity
    QString Porc;       // portion as text
    QString EdIzm;      // unit
    QString Sum;        // sum as text
    QString FIO;        // worker name
    quint8 Prim = 0;    // note state of the line (as AListStolB.Prim)
    QString Modif;      // modifier text
    qint32 IDModif = 0; // modifier ID
};

// An establishment.
struct AListZav {
    qint32 ID = 0;  // establishment ID (ZAVED.ID, generator GEN_ZAVED_ID)
    QString PREDPR; // legal name of the firm (ZAVED.PREDPR)
    QString ZAVED;  // name of the establishment (ZAVED.ZAVED)
    QString INN;    // taxpayer number (ZAVED.INN)
    QString ADR;    // address (ZAVED.ADR)
};

// An accumulative-discount step (held by ListNarSkid).
struct NarSkidStep {
    qint32 ID = 0;
    double SUMMA = 0;  // threshold of accumulated purchases
    quint8 SKIDKA = 0; // percent from that threshold on
    bool Izm = false;  // changed flag
};

// A kitchen panel colour (held by ListKuhnColor).
struct KuhnColorEntry {
    TColor Color = 0;
    TDateTime LastUse = 0; // 0 = never
};
