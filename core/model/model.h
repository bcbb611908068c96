#pragma once
// The in-memory working state of the program: every global list, the current
// selection and the counters. One instance, reached through TheModel(); ResetModel()
// puts it back to its start values (tests call it between cases).
#include "core/model/history_checks.h"
#include "core/model/records.h"

#include <QString>
#include <array>
#include <memory>
#include <vector>

// The highest table index; the hall holds TableCount + 1 tables.
inline constexpr qint32 TableCount = 300;
// Orders (tabs) of every table.
inline constexpr int OrdersPerTable = 10;
// Dishes on the function keys F1 to F12.
inline constexpr int FunctionKeyCount = 12;
// Kitchen panels of the kitchen screen (indexes 0..100).
inline constexpr int KitchenPanelCount = 101;

// The kitchen panel colours in their start order (0x00BBGGRR).
inline constexpr std::array<TColor, 39> KuhnPanelColors = {
    0xFFFFFF, 0x888EFF, 0xFCB36B, 0x83FC6B, 0x6BF3FC, 0xF0FC6B, 0xCDE5E5, 0xFC896B, 0x6BBDFC, 0xFCDC6B,
    0x6BFC97, 0x9C88FF, 0xFDFFC8, 0x6BFCD5, 0xD9D9DA, 0xCDD0E5, 0x30FD01, 0xFC6B6B, 0x6B94FC, 0xCB88FF,
    0xFF88D4, 0xFD7E01, 0xCDE5D6, 0xFAFD01, 0xA1FD01, 0xF588FF, 0xE4CDE5, 0xFF889E, 0x01FD8F, 0xFDB901,
    0x01FAFD, 0x01CBFD, 0x0195FD, 0xB9FC6B, 0xFD01FA, 0xE5CDCD, 0xD3D3D2, 0xFE7B7B, 0xC8FFDE};

struct Model {
    // The hall: 301 tables, each owning exactly 10 orders.
    OwnedList<AListStolK> ListStolK;
    OwnedList<AListKuhn> ListKuhn;         // kitchen-screen orders, at most 101
    StolBList ListZakazView;               // copies shown in the order view (+ rows with ID -100)
    StolBList* ListZakazViewSrc = nullptr; // alias: the line list the view was built from
    OwnedList<AListTip> ListTip;           // the menu
    std::vector<AListBl*> ListBlVid;       // alias: the shown dishes of the chosen type
    OwnedList<AListKas> ListKas;           // checks and cash operations of the shift
    HistoryCheckList ListKasIstr;          // history of closed checks (made on first use)
    OwnedList<AListKas> ListKasPeriod;     // checks of a report period or a return
    OwnedList<AListOB> ListOB;
    StolBList ListBlF; // function-key dishes, always 12
    OwnedList<AListZakPr> ListZakPr;
    OwnedList<AListUdalBl> ListUdalBl;
    OwnedList<AListUdalBl> ListUdalBlZDen;
    OwnedList<NarSkidStep> ListNarSkid;
    OwnedList<AListKlSkid> ListKlSkid;
    OwnedList<AListKuh> ListKuh;
    OwnedList<AListZav> ListZav;
    OwnedList<KuhnColorEntry> ListKuhnColor; // the 39 panel colours
    OwnedList<AListEdIzm> ListEdIzm;
    OwnedList<AListZDen> ListZDen;
    OwnedList<AListOtch> ListOtch;
    OwnedList<AListOtch> ListOtch2;
    OwnedList<AListOtch> ListOtchLog;
    OwnedList<AListOtch> ListOtchOtv;
    OwnedList<AListOtch> ListOtchBl;
    OwnedList<AListModif> ListModif;
    OwnedList<AListPrimUdalBl> ListPrimUdalBl;
    OwnedList<AListDost> ListDost;
    OwnedList<AListDostKl> ListDostKl;
    OwnedList<AListBron> ListBron;
    OwnedList<AListBron> ListBronStol; // copies of one table's reservations
    OwnedList<AListMYzik> ListMYzik;
    OwnedList<AListMYBl> ListMYBl;
    OwnedList<AListTabelVrem> ListTabelVrem;
    StolBList ListVozvrChek; // copies of the lines of the check being returned
    OwnedList<AListVozvBl> ListVozvBl;

    // The current selection; LocateOrder fills the four aliases.
    qint32 CurStol = 0; // table 0..300
    quint8 CurZak = 0;  // order 0..9
    AListStolK* CurStolK = nullptr;
    StolList* CurPLStol = nullptr;
    AListStol* CurZakaz = nullptr;
    StolBList* CurPLZak = nullptr;

    std::unique_ptr<AListBl> CurBl; // the dish being edited in the dish dialog
    std::unique_ptr<AListOB> CurOB; // the current worker
    AListDost* CurDost = nullptr;   // alias: the delivery just entered (in ListDost)
    AListOtch* CurOtch = nullptr;   // alias: the report row handed to a data set

    qint32 NomCheta = 0;      // the last check number given
    qint32 NextDishId = 0;    // local mode: ID of the next new dish
    double NewBlPorciy = 100; // defaults of a new dish
    quint8 NewBlOtvets = 0;
    QString NewBlEdIzm;

    bool StolChanged = true;       // hall changed since the state file was written
    bool PoslChanged = false;      // a catalogue changed since the data file was written
    bool SettingsChanged = false;  // a setting changed since then
    bool IspEdinMenuStart = false; // IspEdinMenu as it was fixed at start

    std::array<QString, 4> RoleNames; // role names in the UI language
};

Model& TheModel();

// Puts the model back to its start values: every list empty except the hall
// (301 tables x 10 new orders), the 12 function-key lines and the 39 panel
// colours; CurBl and CurOB fresh; the selection aliases pointing at table 0,
// order 0.
void ResetModel();
