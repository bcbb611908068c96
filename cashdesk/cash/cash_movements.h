#pragma once
// Cash paid into and taken out of the drawer on the cash-close page: the
// record of the shift (and of the history in local mode, of the database in
// network mode), the event, and the fiscal cash operation or the voucher.
#include "core/model/records.h"

#include <QString>

// The withdrawal and deposit buttons.
void Izyat_DenegSredstvClick();
void Vnesen_DenegSredstvClick();

// Takes -DialogValue out of the drawer (the caller sets DialogValue to the
// negative amount): the record, event 67, then the register or the voucher.
void DoCashWithdrawal();

// Creates the cash-movement record of `amount` (signed) with `text`, adds it
// to ListKas and saves the state file; in local mode with IstorZakz a copy
// goes to ListKasIstr and the history file is saved; in network mode the
// movement is stored in the database first (a failure is shown and the
// movement stays in the shift, to be counted all the same). Returns the
// record's database key (0 when not stored there).
qint32 BuildCashSlipRecord(const QString& text, AListKas*& record, double amount);

// Prints the voucher of a movement on the check printers through the client
// check's layout.
void PrintCashSlip(const AListKas& record);
