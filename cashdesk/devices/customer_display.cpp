/*
 * Builds the customer display's two lines and writes them through the driver that VibDispPok
 * chooses. The builders fit a text beside an amount into 20 characters: the amount from
 * DisplayNumberText stays whole, and the text is cut to the room left, with one blank between
 * them. The Display* entry points do nothing while IspDispPok is off; otherwise they build the
 * lines and pass them to ShowOnCustomerDisplay. The last two functions serve the settings page:
 * enabling the display's controls and opening the driver's own dialog.
 */
#include "cashdesk/devices/customer_display.h"

#include "cashdesk/devices/device_drivers.h"
#include "core/settings/settings.h"
#include "core/text/numbers.h"
#include "core/text/strings.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "shell/messages.h"
#include "shell/services.h"
#include "core/settings/money.h"

#include <QAbstractButton>

#include <algorithm>

namespace {
// A width of at least 0: a text longer than the line leaves no room, it
// never makes a negative cut.
int Room(qsizetype used) { return std::max(0, static_cast<int>(19 - used)); }
} // namespace

QString DisplayNumberText(double amount) {
    if (TheSettings().RoundingMode > 2)
        return QString::number(RoundHalfUp(amount));
    return FirstCommaToDot(QString::number(amount, 'f', 2));
}

DisplayLines QtyPriceLines(const QString& itemText, const QString& totalCaption, double total, double itemAmount) {
    DisplayLines out;
    const QString a = DisplayNumberText(itemAmount);
    // Example: an amount text "150.00" (6 characters) leaves a room of 13, so the item text is cut
    // to 13 and the line is at most 20 characters. A shorter item text gives a shorter line,
    // because this line is not padded.
    out.line1 = itemText.left(Room(a.size())) + u' ' + a;
    QString t = DisplayNumberText(total);
    AppendCurrencyUnit(t);
    const int w = Room(t.size());
    // The caption is cut to the room and padded on the left, so it ends right before the total.
    // For example, a total text of 10 characters gives w = 9 and a line of 9 + 1 + 10 = 20.
    out.line2 = totalCaption.left(w).rightJustified(w, u' ') + u' ' + t;
    return out;
}

DisplayLines NamePriceLines(const QString& text1, const QString& text2, const QString& text3, double amount) {
    DisplayLines out;
    const int w1 = Room(text2.size());
    // text1 is padded to the room, so text2 ends at column 20 whenever text2 is at most 19
    // characters.
    out.line1 = text1.left(w1).leftJustified(w1, u' ') + u' ' + text2;
    // An amount under 0.01 shows no number; text3 then gets 19 characters followed by a trailing
    // blank.
    const QString n = amount >= 0.01 ? DisplayNumberText(amount) : QString();
    const int w3 = Room(n.size());
    out.line2 = text3.left(w3).leftJustified(w3, u' ') + u' ' + n;
    return out;
}

QString CenterDisplayText(const QString& text) {
    QString t = text;
    bool end = true;
    // A text of 20 or more characters is left as it is. "AB" gets 18 blanks, 9 after it and 9
    // before; "ABC" gets 17, 9 after and 8 before.
    while (t.size() < kDisplayWidth) {
        if (end)
            t += u' ';
        else
            t.prepend(u' ');
        end = !end;
    }
    return t;
}

DisplayLines TwoTexts(const QString& text1, const QString& text2) {
    return {CenterDisplayText(text1), CenterDisplayText(text2)};
}

void ShowOnCustomerDisplay(const QString& line1, const QString& line2) {
    DeviceDrivers& dv = TheDeviceDrivers();
    // VibDispPok 1 uses DisplayDriver2 and any other value uses DisplayDriver; without the chosen
    // object nothing is shown and no message appears.
    if (TheSettings().VibDispPok == 1) {
        if (!dv.DisplayDriver2)
            return;
        AutomationObject& d = *dv.DisplayDriver2;
        try {
            // All three calls run even after one of them fails; ok collects their results.
            bool ok = d.callInt(QStringLiteral("ClearDispl")) == 0;
            ok = d.callInt(QStringLiteral("EnterStr"), {0, line1}) == 0 && ok;
            ok = d.callInt(QStringLiteral("EnterStr"), {1, line2}) == 0 && ok;
            if (ok)
                return;
        } catch (const AutomationError&) {}
        QString text;
        try {
            // The driver's own description is shown, or a fixed access-error text if reading it
            // throws.
            text = d.getString(QStringLiteral("ResultCodeDescriptor"));
        } catch (const AutomationError&) {
            text = UiLine(UiLineId::ObjectAccessError) + QStringLiteral(" DrvDspl.v1_2");
        }
        ShowInfo(text);
        return;
    }
    if (!dv.DisplayDriver)
        return;
    AutomationObject& d = *dv.DisplayDriver;
    try {
        d.call(QStringLiteral("ClearTExt"));
        d.call(QStringLiteral("DisplayTextAt"), {0, 0, line1, 0});
        d.call(QStringLiteral("DisplayTextAt"), {1, 0, line2, 0});
        // Only the ResultCode after the last call is checked.
        if (d.getInt(QStringLiteral("ResultCode")) != 0)
            ShowInfo(UiLine(UiLineId::DeviceError) + QStringLiteral(": ") +
                     d.getString(QStringLiteral("ResultDescription")));
    } catch (const AutomationError& e) {
        ShowInfo(UiLine(UiLineId::DeviceError) + QStringLiteral(": ") + e.message());
    }
}

void DisplayQtyPriceLines(const QString& itemText, const QString& totalCaption, double total, double itemAmount) {
    if (!TheSettings().IspDispPok)
        return;
    const DisplayLines l = QtyPriceLines(itemText, totalCaption, total, itemAmount);
    ShowOnCustomerDisplay(l.line1, l.line2);
}

void DisplayNamePriceLines(const QString& text1, const QString& text2, const QString& text3, double amount) {
    if (!TheSettings().IspDispPok)
        return;
    const DisplayLines l = NamePriceLines(text1, text2, text3, amount);
    ShowOnCustomerDisplay(l.line1, l.line2);
}

void DisplayTwoTexts(const QString& text1, const QString& text2) {
    if (!TheSettings().IspDispPok)
        return;
    const DisplayLines l = TwoTexts(text1, text2);
    ShowOnCustomerDisplay(l.line1, l.line2);
}

void Check_IspDispPokClick(const DeviceControls& c) {
    // A missing use box counts as unticked, and missing controls are skipped.
    const bool on = c.Check_IspDispPok && c.Check_IspDispPok->isChecked();
    for (QWidget* w : {c.Radio_VibDispPok0, c.Radio_VibDispPok1, c.Button_NastrDriverDP})
        if (w)
            w->setEnabled(on);
}

void Button_NastrDriverDPClick() {
    DeviceDrivers& dv = TheDeviceDrivers();
    try {
        if (TheSettings().VibDispPok == 1) {
            if (!dv.DisplayDriver2)
                throw AutomationError(QStringLiteral("DrvDspl.v1_2"), QStringLiteral("The driver was not created."));
            dv.DisplayDriver2->call(QStringLiteral("ShowVisual"));
        } else {
            if (!dv.DisplayDriver)
                throw AutomationError(QStringLiteral("AddIn.Line45"), QStringLiteral("The driver was not created."));
            dv.DisplayDriver->call(QStringLiteral("ShowProperties"));
        }
    } catch (const AutomationError&) {
        // Tells apart an existing object from one never made, for the chosen driver; 1442 is the
        // option's UI line.
        ShowDeviceUnreachable(TheSettings().VibDispPok == 1 ? bool(dv.DisplayDriver2) : bool(dv.DisplayDriver), 1442);
    }
}
