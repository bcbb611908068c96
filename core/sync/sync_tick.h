#pragma once
// The network refresh between workstations (network mode). The workstations
// never talk to each other: they meet in the database. One operation,
// SyncTick, does all the exchanging for the current work mode:
//   hall (1)          writes this workstation's changed orders, takes over the
//                     kitchen's ready marks, copies the orders that other
//                     workstations changed, drops those paid or deleted
//                     elsewhere, shows one message addressed to the hall and
//                     reloads changed catalogues;
//   kitchen (2)       the kitchen pass (installed by the kitchen screen);
//   settings (4)      reloads changed card holders and reference data;
//   back office (0)   reloads a changed menu and reference data;
//   cash desk (3)     nothing.
// A failed statement ends the pass; the error is reported once (again only
// after a pass succeeded), orders not written stay unsaved and the next
// period runs the refresh again.
#include "core/base/types.h"

#include <QString>

#include <functional>
#include <set>
#include <utility>

class SyncView;

struct SyncGlobals {
    // Lower bound of STOL.DAT_IZM for the hall's reads; after a clean pass it
    // becomes the pass time less MVremZaderzh seconds. Only grows.
    TDateTime LastPollTime = 0;
    // The last pass failed and its error was reported.
    bool ErrorReported = false;
    // Passes run and passes that ended in an error (tests, the status line).
    qint64 Passes = 0;
    qint64 FailedPasses = 0;
    // Pending messages that another workstation consumed first.
    qint64 MessagesLost = 0;
    // Slices in which passes not waited for applied what they read, and the
    // longest of them in milliseconds (measurements).
    qint64 ApplySlices = 0;
    double LongestApplySliceMs = 0;
    // Orders (table, place) the waiter sent while orders are not written
    // automatically: the next pass writes them.
    std::set<std::pair<qint32, qint32>> SendRequested;
};

SyncGlobals& TheSyncGlobals();
// Stamps, counters and the kitchen hook back to their start (the view stays).
void ResetSyncState();
// The waiter was just asked for the worker of that order (the service check
// asks before its tickets): the refresh does not ask again for it until the
// order is stored or emptied.
void RememberWorkerAsked(qint32 table, qint32 order);

// The screens the refresh talks to; nullptr puts the silent default back.
// Not owned.
void SetSyncView(SyncView* view);
SyncView& SyncViewInUse();

// The kitchen pass of the kitchen screen, run with the pass time.
void SetKitchenPassHook(std::function<void(TDateTime passTime)> hook);

// The order at (table, place) is to be written by the next pass, also while
// AvtoDobav is off ("Отправить Заказ"). A write that fails is told with its
// reason, and the order stays to be sent.
void RequestOrderSend(qint32 table, qint32 order);

// One refresh for the current WorkMode. Does nothing outside network mode.
// Never throws: a database error is reported through the view.
// On the UI thread it first hands a statement the server must answer to the
// refresh's database thread and returns at once; the pass runs when the
// answer came (a server that does not answer costs no tap any wait; its
// failure is reported as a pass's). In the hall the pass then hands its reads
// over likewise and applies what they bring in short slices from the event
// loop, each order whole; a new pass waits until it ended. While `busy`
// answers true (an order action or a dialog is on) the pass, and each of its
// slices, waits a little. From the probe to its last slice the pass holds the
// refresh's pause (BeginRefreshPass, core/refresh): the timer runs again by
// its rule once the pass ended, however it ended. Off the UI thread the pass
// is waited for.
void SyncTick();
// How long one slice of applying what a hall pass read may take, in
// milliseconds (16 unless set; tests set a short one to see many slices).
void SetSyncApplySliceMs(int ms);
void SetSyncBusyHook(std::function<bool()> busy);
// A probe or a pass is on its way (tests).
bool SyncPassPending();
// The last refresh at close: WorkMode 1, one pass that pushes the local
// orders; an error is not shown (the program is closing).
void SyncAtClose();

// The hall going over to another establishment (network mode). First every
// order of the hall with lines not written yet is written under the
// establishment it was taken in, so that none is lost or carried over; the
// reason in words when one of them could not be written (empty when all
// were): the caller then keeps the establishment.
QString WriteHallBeforeEstablishmentChange();
// Then, with CurZavedId and the establishment filter of the new one: the hall
// lets go of every order it holds and takes the open orders of the current
// establishment from the database; the refresh reads from there on. Outside
// network mode nothing happens. Database errors reach the caller (the hall is
// empty then, and the refresh brings the orders on a later pass).
void LoadHallOfCurrentEstablishment();

// Installs SyncTick as the refresh of the database layer (SetSyncTickHook)
// and `view` as its screens.
void InstallSyncTick(SyncView* view);

// The periods of the refresh timer TimerAnalizDB, in milliseconds.
// Entering the hall: MVremZaderzh x 1000 + KolStolik x 40.
int HallSyncPeriodMs();
// Entering the kitchen screen: AvtoObovKI x 1000 + KolStolik x 50.
int KitchenEntrySyncPeriodMs();
// After a kitchen pass with AvtoObovK on: (AvtoObovKI + n) x 1000 with
// n = trunc(kitchen orders / KolStolik x AvtoObovKI).
int KitchenPassSyncPeriodMs(int kitchenOrders);
// The back office and the settings pages: MVremZaderzh x 5000.
int OfficeSyncPeriodMs();
// After loading the data file: AvtoObovKI x 1000.
int DataFileSyncPeriodMs();
// After saving the settings: AvtoObovKI x 1000 + KolStolik x 40.
int SettingsSavedSyncPeriodMs();

// The texts of a hall message by its address (SOOB.NAPRV), or an empty text
// when the address is not shown by the hall: 0..510 the order is ready (the
// sender's name, trimmed, when there is one), 7777 come to the kitchen (only
// with a sender), 5555 a text from the accountant.
struct HallMessageText {
    QString title;
    QString text;
};
HallMessageText HallMessageFor(qint32 address, const QString& senderName, const QString& messageText);

// The kitchen pass: the first pending text to the kitchen (9999),
// of any establishment, consumed by this workstation and shown with the
// establishment's name, the sender's name and the time (only while the
// pop-up window holds no message). True when one was shown. Database errors
// reach the caller.
bool ShowKitchenTextMessage(TDateTime passTime);

// A day number as the refresh shows it: "dd.mm.yyyy hh:nn:ss".
QString SyncTimeText(TDateTime t);
