#pragma once
// The records of the data model. Plain structures without behaviour; each is
// owned by exactly one list or global. Fields keep their stored order, because
// the data, state and history files and the database rows are laid out by it.
// A fresh record holds zeros and empty texts except where a comment says
// otherwise (those defaults are the ones the Init... procedures give).
#include "core/model/types.h"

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
    qint32 ID = 0;            // 0 until, in local mode, the data file gives it NextDishId
    TDateTime DAT_IZM = 0;
    bool Blud_Izm = false;    // changed in memory
    bool Blud_Isp = false;    // on sale / shown
    QString Naim_Bl;          // shown name (menu-language translation or the base name)
    QString Naim_nBl;         // base-language name
    QString Strih;            // barcode
    double Porciy = 0;
    qint32 ID_ED = 0;
    QString Naim_ED;
    double Cena = 0;
    double CenaKalk = 0;
    double KolSL = 0;         // stop-list remainder
    quint8 Otvets = 0;        // responsible role
    qint32 OtvKuh = 0;        // cook station ID
    QString Foto;
    bool NotSkid = false;
    quint8 PostSkid = 0;      // permanent discount percent 0..100
    bool ObzModif = false;    // a modifier must be chosen
    bool Beskon = false;      // unlimited, never stopped
};

// A reservation.
struct AListBron {
    qint32 ID = 0;
    qint32 Stol = 0;          // table index
    TDateTime DatVrem = 0;
    quint8 Prodolz = 0;       // hours
    quint8 KGost = 0;
    QString Prim;
};

// A delivery.
struct AListDost {
    qint32 ID = 0;
    qint32 ID_KL = 0;         // delivery customer
    QString SpDost;
    QString Prim;
};

// A delivery customer.
struct AListDostKl {
    qint32 ID = 0;
    QString Tel;              // the lookup key
    QString FIO;
    QString Adr;
};

// A unit of measure.
struct AListEdIzm {
    qint32 ID_ED = 0;
    QString Naim_ED;
};

// An order line; the same record serves closed checks, kitchen-screen orders,
// the function-key dishes and the rows of the order view.
struct AListStolB {
    TDateTime DAT_OTM = 0;    // marked ready; 0 while not all of it is ready
    TDateTime DAT_IZM = 0;
    qint32 ID = 0;            // dish ID; special order-view rows use -100
    QString Naim;             // shown name
    QString Naim_nBl;         // base-language name (tickets, stored files)
    double Kol = 1;           // quantity, 3 decimals
    double Porc = 100;
    QString EdIzm;
    double Cena = 0;
    quint8 Otvets = 0;
    qint32 OtvKuh = 0;
    quint8 Prim = 0;          // note state bits: cook later, take away, served, cancelled
    QString Modif;
    qint32 IDModif = 0;
    QString PrimK;            // free note text
    double BilPet = 0;        // quantity already printed on tickets
    double GotBl = 0;         // quantity marked ready
    bool NotSkid = true;
    quint8 PostSkid = 0;
    double CenaKalk = 0;
};

using StolBList = OwnedList<AListStolB>;

// A closed check or a cash operation of the shift (a cash operation has NStol
// -1, NChek 0 and the signed amount).
struct AListKas {
    qint32 ID = 0;            // DB ID of the order
    QString IDpr;
    qint32 ID_OB = 0;
    QString Naim_OB;
    quint8 Otvets = 0;
    TDateTime Dat = 0;        // payment time
    qint32 NStol = 0;
    qint32 NChek = 0;
    quint8 Klient = 0;
    quint8 Skidka = 0;
    double Obsluz = 0;
    double Avans = 0;
    double Nalich = 0;
    double Sdacha = 0;
    double Summa = 0;
    double SumSkid = 0;
    double Sum_Itg = 0;
    double KolBl = 0;
    QString Kod;
    qint32 ID_Dost = 0;
    StolBList PLStol;         // its own copies of the check's lines
    quint8 Udal = 0;
};

// A discount-card holder.
struct AListKlSkid {
    qint32 ID = 0;
    TDateTime DatS = 0;
    TDateTime DAT_IZM = 0;
    QString FIO;
    QString Adres;
    QString Foto;
    QString Tel;
    QString Email;
    QString Kod;
    qint32 DR = 0;            // birthday day number; 10000 or less = none
    double Avans = 0;
    quint8 Skidka = 0;
    double Summa = 0;
    double UtogSm = 0;
    qint32 DatRas = 0;        // last mailing, whole day number
    bool Izm = false;
};

// A timed guest account (built only by the event-journal report).
struct AListKlient {
    qint32 ID = 0;
    qint32 NChet = 0;
    QString Kod;
    qint32 IDKL = 0;
    QString FIO;
    QString Tel;
    TDateTime DatPrih = 0;
    TDateTime DatUhod = 0;
    quint8 Skidka = 0;
    double Avans = 0;
    double AvansKl = 0;
    double AvansNDK = 0;
    qint32 IDTarif = 0;
    QString TarifS;
    double Stoim = 0;
    double StoimTU = 0;
    double Nalich = 0;
    double SVhod = 0;
    double StoimItg = 0;
    QString Prim;
    QString Koment;
    StolBList PLStol;
};

// A kitchen or bar station.
struct AListKuh {
    qint32 ID = 0;
    qint32 IDbd = 0;          // equals ID after a DB load; 0 from the data file
    QString Povar;
    TColor Color = 0;
    QString Parol;
    QString Printr;
    QString FilChk;           // ticket template file name
    bool Izm = false;
};

// An order shown on the kitchen screen.
struct AListKuhn {
    qint32 ID_ZAV = 0;
    qint32 Stol = 0;
    quint8 Zakaz = 0;
    quint8 Klient = 0;
    TDateTime DAT_SOZD = 0;   // panels are sorted by it
    TDateTime DAT_IZM = 0;
    qint32 ID_OB = 0;
    QString Naim_OB;
    qint32 NPanel = 0;        // kitchen panel index 0..100
    qint32 Color = 0;
    bool BPChek = false;
    qint32 OtvKuh = 0;
    StolBList PLBlud;
};

// A dish-name translation.
struct AListMYBl {
    qint32 ID = 0;            // language ID
    QString Name_Bl;
    QString Name_MY;
};

// A menu language.
struct AListMYzik {
    qint32 ID = 0;
    qint32 IDbd = 0;
    QString Name;
    QString Flag;             // flag picture file
    QString Chek;             // receipt template file
    bool Izm = false;
};

// A modifier.
struct AListModif {
    qint32 ID = 0;
    QString Modif;
};

// A staff member.
struct AListOB {
    qint32 ID = 0;
    QString Naim_OB;
    quint8 Otvets = 0;        // role (4 and above are not loaded)
    TColor Color = 0;
    QString Parol;            // personal password or ID-card code
    QString Foto;
    bool Izm = false;
};

// A report row; each report says what its columns hold.
struct AListOtch {
    qint32 ID = 0;
    std::array<QString, 12> PokV;
    qint32 Otvets = 0;
    qint32 OtvKuh = 0;
    double Cena = 0;
    double Kol = 0;
    double Obsluz = 0;
    double Skidka = 0;
    std::array<double, 4> Otv{};
    std::array<double, 4> OtvBS{};
};

// A reason for removing a dish.
struct AListPrimUdalBl {
    qint32 ID = 0;
    QString Prim;
};

// One order of a table (one check tab).
struct AListStol {
    TDateTime DAT_SOZD = 0;
    TDateTime DAT_IZM = 0;
    bool ZapBD = true;        // no change waiting to be written to the database
    qint32 IDZAK = 0;         // DB ID; 0 = not stored yet
    qint32 ID_OB = 0;
    QString Naim_OB;
    quint8 Otvets = 0;
    bool BPChek = false;      // printed mark, cleared when dishes are added
    bool BPChekR = false;     // bill printed, cleared when lines are removed
    qint32 NChek = 0;
    quint8 Skidka = 0;
    double Obsluz = 0;
    double Avans = 0;
    double Nalich = 0;
    double Sdacha = 0;
    bool IzmObsl = false;     // service charge changed by hand
    quint8 Klient = 1;        // guest count, 1 for a new order
    qint32 IDKL = 0;          // discount-card holder
    QString Kod;
    qint32 ID_Dost = 0;       // 0 = not a delivery
    StolBList PLStol;
};

using StolList = OwnedList<AListStol>;

// One hall table.
struct AListStolK {
    quint8 PozZak = 0;        // order shown first when the table is chosen
    qint32 ID_Bron = 0;       // reservation marking the table, 0 = none
    QString NameStol;
    qint32 Left = 0;
    qint32 Top = 0;
    qint32 Width = 50;        // 30..500
    qint32 Height = 50;       // 30..500
    quint8 Skidka = 0;
    TColor Color = 0;
    qint32 ID_OB = 0;
    QString Naim_OB;
    QString Prim;
    QString PrimT;
    QString PrimV;
    StolList PLStol;          // exactly 10 orders
};

// A time-sheet entry.
struct AListTabelVrem {
    qint32 ID_OB = 0;
    QString Naim_OB;
    TDateTime DatRegP = 0;
    TDateTime DatPrih = 0;
    TDateTime DatRegU = 0;
    TDateTime DatUhod = 0;
};

// A dish type, owning its dishes.
struct AListTip {
    qint32 ID = 0;
    TDateTime DAT_IZM = 0;
    bool Tip_Izm = false;
    bool Tip_Isp = false;
    QString Naim_Tip;
    quint8 N_Yarl = 0;        // icon index 0..42
    bool IzmPozBl = false;
    OwnedList<AListBl> Bludi;
};

// A removed dish (journal).
struct AListUdalBl {
    qint32 ID = 0;
    TDateTime DatUdl = 0;
    qint32 Stol = 0;
    qint32 NChet = 0;
    QString NaimBl;
    double Kol = 0;
    QString Kto;
    QString Prim;
    quint8 Spis = 0;          // 1 = written off
};

// A returned goods line.
struct AListVozvBl {
    QString NDOC;
    TDateTime DAT = 0;
    qint32 IDBL = 0;
    double KOL = 0;
    double CENA = 0;
    qint32 KASS = 0;
};

// A day close.
struct AListZDen {
    qint32 ID = 0;
    qint32 KasDen = 0;
    quint8 Smena = 0;
    TDateTime VremNach = 0;
    TDateTime VremZkr = 0;
    qint32 Chekov = 0;
    qint32 Gostey = 0;
    qint32 ChekSkid = 0;
    qint32 GostSkid = 0;
    double SummSkid = 0;
    qint32 ChekObsl = 0;
    qint32 GostObsl = 0;
    double SummObsl = 0;
    double Summa = 0;
    double Nalich = 0;
    double Avans = 0;
    double CeniK = 0;
    double CeniB = 0;
    double CeniO = 0;
    double CeniKs = 0;
    double SummaZkr = 0;
    qint32 ChekVnes = 0;
    double VnesenDn = 0;
    qint32 ChekIzyt = 0;
    double IzyatDn = 0;
    QString Zakril;
};

// An order-history report row.
struct AListZakPr {
    qint32 Np = 0;
    qint32 Stol = 0;
    qint32 Scct = 0;
    QString Dat;
    double Kol = 0;
    QString Porc;
    QString EdIzm;
    QString Sum;
    QString FIO;
    quint8 Prim = 0;
    QString Modif;
    qint32 IDModif = 0;
};

// An establishment.
struct AListZav {
    qint32 ID = 0;
    QString PREDPR;
    QString ZAVED;
    QString INN;
    QString ADR;
};

// Font style bits of a stored font.
enum TFontStyle : quint8 { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// A stored font.
struct TFon {
    quint8 Ch = 0;            // charset
    TColor Co = 0;
    qint32 He = 0;
    QString Na;
    quint8 Pi = 0;            // pitch
    qint32 Si = 0;
    quint8 St = 0;            // TFontStyle bits
};

// An accumulative-discount step (held by ListNarSkid).
struct NarSkidStep {
    qint32 ID = 0;
    double SUMMA = 0;         // threshold of accumulated purchases
    quint8 SKIDKA = 0;        // percent from that threshold on
    bool Izm = false;         // changed flag
};

// A kitchen panel colour (held by ListKuhnColor).
struct KuhnColorEntry {
    TColor Color = 0;
    TDateTime LastUse = 0;    // 0 = never
};
