#pragma once
// The values through which dialogs receive and return their data, the payment
// exchange values and two hall-wide flags. One instance, reached through TheDialogExchange().
#include "core/base/types.h"

#include <QString>

struct DialogExchange {
    bool DialogOk = false; // set true by a dialog that ends with OK
    QString DialogText;
    QString DialogText2;
    qint32 DialogMode = 0;
    qint32 DialogId = 0;
    qint32 DialogIndex = 0; // list index of the record edited
    double DialogValue = 0;
    qint32 DialogValue2 = 0;
    QString DialogWorker;
    QString KeypadMode;   // mode letters of the numeric keypad
    QString KeyboardText; // in/out text of the on-screen keyboard
    QString PinCode;
    quint8 TouchAction = 0;
    QString FotoViewFile;
    QString DialogFoto;
    bool DialogOpen = false; // the dish or card dialog is open
    // The report period (inclusive), its grouping and the show-all flag.
    TDateTime PeriodStart = 0;
    TDateTime PeriodEnd = 0;
    qint32 PeriodGrouping = 0;
    bool PeriodShowAll = false;
    qint32 LangError = 0; // 5 after a caption line was too long

    // Payment.
    double OplSumma = 0;    // amount due
    double OplNalich = 0;   // amount typed into the cash field
    double OplSdacha = 0;   // change
    bool PechFiskal = true; // print the fiscal receipt of this payment
    QString ChekKontakt;    // customer's phone or e-mail for the receipt

    bool ZakazLocked = false; // the worker may not change orders
    bool ScanReady = true;    // barcode processing allowed
};

DialogExchange& TheDialogExchange();

// Puts every exchange value back to its start value.
void ResetExchange();
