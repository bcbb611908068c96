#pragma once
// Network mode: the catalogues of the current establishment from the
// database, in place of those of the data file. A full load at start, after a
// change of establishment and when another workstation announces a change;
// incremental refreshes of the menu and of the card holders.
//
// Each catalogue is read into a new list that replaces the old one only when
// it was read to its end, so a failed statement keeps what was loaded before
// and the other catalogues still load; a row that cannot be used is skipped.
// Names of picture and template files taken from rows are used only when
// they are bare file names: the file is written into the picture folder, and a
// name with a folder, ".." or a drive is cleared and nothing is written.
#include "core/model/records.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class DbQuery;
enum class DbErrorKind;

// What the load needs of the screens and of the picture cache; each may be
// left empty.
struct ReferenceHooks {
    // Bounds of the hall scheme; empty: only negative places are corrected.
    std::function<QSize()> screenSize;
    // The establishment list of the database settings page got `count` items.
    std::function<void(int count)> establishmentsLoaded;
    // The discount-step list view got `count` items.
    std::function<void(int count)> discountStepsLoaded;
    // One catalogue of the load was read (`what` names it as the log does),
    // on the thread that reads it: the refresh's database thread when the
    // load is not waited for.
    std::function<void(const char* what)> catalogueRead;
    // The staff box of the orders screen is filled again (FillStaffCombo).
    std::function<void()> fillStaffCombo;
    // The cache file of a dish's small picture (FetchDishPhoto with "S"),
    // given the stored size SIZES (-1 when the row did not hold it) and the
    // extension RASSH of the row: the blob is to be read only when that file
    // is missing or differs in size. Empty: no picture.
    std::function<QString(const AListBl& dish, qint64 storedSize, const QString& extension)> dishPhoto;
};

ReferenceHooks& RefHooks();
// Hooks emptied and the remembered list positions forgotten (tests).
void ResetReferenceState();

// The full load. False when some catalogue could not be read (what it had
// stays) or the establishment has no ZAVED row (then only the establishment
// list is read and every other list is kept); when the link to the server
// was lost during the load, RefStamp stays where it was, so the next
// refresh loads again. A false result gives in
// `failureKind` the kind of the first database failure (Other when the
// establishment is unknown). Never throws.
bool LoadReferenceData(bool loadMenu, bool loadCardHolders, DbErrorKind* failureKind = nullptr);

// All dish types and dishes; sets MenuStamp. Errors reach the caller; the old
// menu then stays.
void LoadMenu();
// Applies the menu changes made since `since`; sets MenuStamp to the server
// time taken before the first read. Errors reach the caller, MenuStamp then
// stays as it was.
void RefreshMenuSince(TDateTime since);
void ReadDishTypeRow(AListTip& type, const DbQuery& row);
void ReadDishRow(AListBl& dish, const DbQuery& row);

// All card holders; sets CardStamp. Errors reach the caller; the old list
// then stays.
void LoadCardClients();
// Applies the card-holder changes since `since` (CardStamp is set by the caller).
void RefreshCardClientsSince(TDateTime since);
// The holder with card code `code` read again from its row (the current sums
// of every workstation's payments): refilled in ListKlSkid, or appended when
// this workstation has not loaded it yet. False when there is no such row.
// Errors reach the caller.
bool ReloadCardClientByCode(const QString& code);
// Its two halves: the holder's row read (for the database thread, with what
// it needs of the settings taken before on the UI thread), nothing when there
// is no such row; and the holder put into ListKlSkid.
struct CardReadParams {
    QString establishmentIdFilter; // as EstablishmentIdFilter gives it
    bool picturesInDb = false;     // FotoBD: the photo stays in the row
};
CardReadParams CardReadParamsNow();
std::optional<AListKlSkid> ReadCardClientByCode(const QString& code, const CardReadParams& p);
void PutCardClient(AListKlSkid holder);

// The deliveries of the open orders (of every establishment).
void LoadOpenDeliveries();

// The reloads of changed catalogues in three steps, for work that must not
// wait for the server on the UI thread (RefreshMenuSince,
// RefreshCardClientsSince and LoadReferenceData are these steps in a row):
// 1. TakeCatalogueReload, on the UI thread: what the reads need of this
//    workstation's state (the establishment and its filters, the settings
//    rows are read by, the types loaded, the function-key dishes).
// 2. RunCatalogueReload, on any thread: the rows read into records of their
//    own, and the pictures and templates they name fetched into the picture
//    folder; nothing of the model or the settings is touched. Never throws.
// 3. ApplyCatalogueReload, on the UI thread: what was read goes into the
//    model as the functions above put it, with the stamps and the screens'
//    hooks. A read of the menu or the card holders that failed is thrown
//    here, after what it read before the failure was applied (the stamp of
//    that catalogue stays, so the next refresh reads it again); the
//    reference data keeps its failures as LoadReferenceData does.
struct CatalogueReloadRequest {
    bool menu = false; // the menu changes since `menuSince`
    TDateTime menuSince = 0;
    TDateTime menuStamp = 0; // MenuStamp once all were read (0: the time of the read)
    bool cards = false;      // the card-holder changes since `cardsSince`
    TDateTime cardsSince = 0;
    TDateTime cardStamp = 0; // CardStamp once all were read (0: it stays)
    bool reference = false;  // the reference data, as LoadReferenceData(false, false)
};
struct CatalogueReload;
std::shared_ptr<CatalogueReload> TakeCatalogueReload(const CatalogueReloadRequest& what);
void RunCatalogueReload(CatalogueReload& reload);
void ApplyCatalogueReload(CatalogueReload& reload);

// The stored size (SIZE<c>) and extension (RASSH) of a dish's picture of size
// class B, M or S; no blob is read.
struct DishPictureInfo {
    qint64 size = 0;
    QString extension;
};
DishPictureInfo ReadDishPictureInfo(qint32 dishId, QChar sizeClass);
// The picture blob FOTO<c> of a dish (empty when there is none).
QByteArray ReadDishPicture(qint32 dishId, QChar sizeClass);

// The stop list switched a dish off: VKL cleared and DAT_IZM set to the
// server time in one update. Errors reach the caller.
void TakeDishOffSaleInDb(qint32 dishId);
// Its statement alone, at `time` (for the database thread: the server is
// reached before).
void TakeDishOffSaleInDb(qint32 dishId, TDateTime time);

// Whether ZAVED holds the establishment.
bool EstablishmentExists(qint32 id);

// The bare file name a row's picture or template name may be written under in
// the picture folder, or an empty text when the name is not a bare name.
QString PictureFileName(const QString& storedName);
