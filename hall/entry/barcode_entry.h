#pragma once
// Dishes and discount cards by barcode. A scanner acts as a keyboard: its
// digits reach the barcode field Edit_Strih on the status bar, either typed
// into it when it has the focus or collected there by the hall's key filter
// when another widget of the main window has it. The field is taken on Enter
// and by Timer_Strih every half second (ProcessBarcodeEdit).
#include <QString>
#include <QtGlobal>
#include <optional>

class QKeyEvent;
class QObject;
struct AListBl;

// A weight barcode of the scales: 13 digits beginning with "2" whose last
// digit is the EAN-13 check digit.
struct WeightBarcode {
    QString dishCode;    // the first KolCfVK digits
    double quantity = 0; // the digits between the dish code and the check digit / 10^CtepVes
};

// True when `code` (13 digits) ends with its EAN-13 check digit.
bool Ean13CheckDigitValid(const QString& code);
// True when `code` has the form of a weight barcode (13 characters beginning with "2").
bool LooksLikeWeightBarcode(const QString& code);
// The parts of a weight barcode for the given settings; nothing when the
// code has not that form, its check digit is wrong, or its quantity digits
// are missing, zero or too large.
std::optional<WeightBarcode> ParseWeightBarcode(const QString& code, int dishDigits, int divisorPower);

// The first dish on sale, of a type in use, in menu order, whose barcode
// (Strih) equals `code`; nullptr when none.
AListBl* FindDishByBarcode(const QString& code);

// Adds the dish of a scanned code or applies the discount card of that code
// to the current order. True when the code was used.
bool ApplyScannedCode(const QString& code);

// The unknown code reported in a message box (PoluSoob 1) or in the alert
// window (otherwise, with a beep).
void ReportUnknownCode(const QString& code);

// The action ActionEnter: takes the barcode field.
void ProcessBarcodeEdit();
void ActionEnterExecute();
// Timer_Strih's tick: takes the field only once its characters have stopped
// coming for kScanPauseMs, so a code typed by a scanner is taken whole
// however its characters fall between two ticks.
inline constexpr int kScanPauseMs = 250;
void BarcodeTimerTick();
// The field changed (a character typed or collected into it).
void NoteBarcodeTyped();
void ResetBarcodeTyping();

// "Ввести штрих-код вручную": asks for a code and applies it.
void EnterBarcodeManually();
// The menu item and touch function: the same with the network timer paused
// and restarted by the sync rule.
void VvodStrihRuchClick();

// The key filter's part: a digit for another widget of the main window goes
// into the barcode field instead (true: the key was taken).
bool CollectBarcodeKey(QObject* receiver, const QKeyEvent& event);
