#pragma once
// The customer display: two lines of 20 characters facing the guest, on the
// ATOL ("AddIn.Line45", VibDispPok 0) or the Shtrih-M ("DrvDspl.v1_2",
// VibDispPok 1) driver. The builders do nothing while IspDispPok is off.
#include <QString>

class QWidget;

inline constexpr int kDisplayWidth = 20;

// The amount as the display shows it: a whole number when RoundingMode is
// above 2, else two decimals with a dot.
QString DisplayNumberText(double amount);

// The two lines each builder makes (what they then show).
struct DisplayLines {
    QString line1;
    QString line2;
};
DisplayLines QtyPriceLines(const QString& itemText, const QString& totalCaption, double total, double itemAmount);
DisplayLines NamePriceLines(const QString& text1, const QString& text2, const QString& text3, double amount);
DisplayLines TwoTexts(const QString& text1, const QString& text2);
// A text shorter than 20 characters centred to 20: a blank at its end, then
// one at its start, and so on; a longer one unchanged.
QString CenterDisplayText(const QString& text);

// Writes the two lines to the chosen display driver; errors are shown, never
// raised.
void ShowOnCustomerDisplay(const QString& line1, const QString& line2);
void DisplayQtyPriceLines(const QString& itemText, const QString& totalCaption, double total, double itemAmount);
void DisplayNamePriceLines(const QString& text1, const QString& text2, const QString& text3, double amount);
void DisplayTwoTexts(const QString& text1, const QString& text2);

// The display's controls of the settings pages enabled by its use box
// Check_IspDispPok (shell/services.h, DeviceControls).
struct DeviceControls;
void Check_IspDispPokClick(const DeviceControls& controls);
// "  Настройка драйвера" of the display.
void Button_NastrDriverDPClick();
