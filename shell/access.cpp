/*
 * Asks for access codes and checks them against the stored passwords, maps a welcome-page code to
 * a mode, sets the program title, and polls the card reader into the main window's barcode field.
 * AskAccessCode leaves its result in the dialog exchange's PinCode, so SettingsAccessDenied can
 * check the same code again after AccessDenied without asking twice. The card poll keeps
 * g_barcodeTarget from one poll to the next, and the registered reset clears it.
 */
#include "shell/access.h"

#include "core/base/program_state.h"
#include "core/db/db_common.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/settings/local_config.h"
#include "core/settings/settings.h"
#include "core/storage/eventlog.h"
#include "core/text/card_codes.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "platform/cardreader/card_reader.h"
#include "platform/dialogs/dialog_service.h"
#include "shell/lang/lang.h"
#include "shell/pin_pad_dialog.h"
#include "shell/main_window.h"
#include "shell/messages.h"
#include "shell/modes.h"
#include "shell/services.h"
#include "core/build_info.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QStackedWidget>
#include <algorithm>

namespace {
// The card-reader poll remembers what it put into the barcode field.
KAVIO_PROGRAM_STATE_BY(g_barcodeTarget, ResetCardPollState);
// Holds the code the poll last wrote, so that a later empty read clears the field only while it
// still shows that code and leaves text the user typed alone.
CardPollTarget g_barcodeTarget;
} // namespace

void ResetCardPollState() { g_barcodeTarget.clear(); }
KAVIO_PROGRAM_RESET(ResetCardPollState, kResetRankShell + 30);

QString AskAccessCode() {
    DialogExchange& d = TheDialogExchange();
    // Cleared first, so every branch that gets no code returns an empty string.
    d.PinCode.clear();
    if (TheSettings().IspSensor) {
        d.DialogText2.clear();
        ShowPinPad();
    } else {
        ClickBeep();
        if (TheSettings().IspPaswPK && StaffCardDialogService()) {
            d.DialogMode = 0;
            d.DialogFoto.clear();
            StaffCardDialogService()->readStaffCard();
        } else {
            QString typed;
            // The prompt "Пароль: " (line 208 and a colon), as the language pass set it.
            QString prompt = TheLangState().PasswordDialogPrompt;
            // Used when the language pass left the prompt empty.
            if (prompt.isEmpty())
                prompt = UiLine(208).trimmed() + QStringLiteral(": "); // "Пароль"
            QString caption = TheLangState().PasswordDialogCaption.trimmed();
            if (caption.isEmpty())
                caption = UiLine(UiLineId::EnterPassword).trimmed();
            // A cancelled prompt leaves PinCode empty; only the digits are kept, so "12a3" becomes
            // "123".
            if (Dialogs().passwordQuery(caption, prompt, typed))
                d.PinCode = DigitsOnly(typed);
        }
    }
    return d.PinCode;
}

bool AccessDenied(bool on, const QString& code1, const QString& code2) {
    if (!on)
        return false;
    const QString code = AskAccessCode();
    return !(CodeMatches(code, code1) || CodeMatches(code, code2));
}

bool SettingsAccessDenied(bool checkAccess) {
    const Settings& s = TheSettings();
    if (!checkAccess || !s.IspParolN)
        return false;
    // A match with ParolN or ParolN2 opens the settings; otherwise the code just asked, still in
    // PinCode, gets a second chance against the service code.
    if (!AccessDenied(true, s.ParolN, s.ParolN2))
        return false;
    return !CodeMatches(TheDialogExchange().PinCode, ServiceCode());
}

int WelcomeModeForCode(const QString& code) {
    if (code.isEmpty())
        return -1;
    const Settings& s = TheSettings();
    // A code that matches nothing gives the hall. Each later match overwrites the mode, so a code
    // equal to both ParolA and ParolN gives settings.
    int mode = ModeHall;
    if (CodeMatches(code, s.ParolA) || CodeMatches(code, s.ParolA2))
        mode = ModeBackOffice;
    if (CodeMatches(code, s.ParolZ) || CodeMatches(code, s.ParolZ2))
        mode = ModeCashDesk;
    if (CodeMatches(code, s.ParolN) || CodeMatches(code, s.ParolN2) || CodeMatches(code, ServiceCode()))
        mode = ModeSettings;
    return mode;
}

void SetAppTitle() {
    QString title = QString::fromLatin1(kProgramTitle);
    if (!TheSettings().Name_Zavd.isEmpty())
        title += QStringLiteral(" - ") + TheSettings().Name_Zavd;
    QGuiApplication::setApplicationDisplayName(title);
    // The main window's caption is the same title with a blank in front.
    if (TAForm1* w = AForm1())
        w->setWindowTitle(QStringLiteral(" ") + title);
}

void PollCardReader() {
    const Settings& s = TheSettings();
    // Returns at once unless IspDK or IspStrih is on together with IspRFID_BL or IspRFID_DK, and
    // no dialog is open.
    if (!((s.IspDK || s.IspStrih) && (s.IspRFID_BL || s.IspRFID_DK)) || TheDialogExchange().DialogOpen)
        return;
    CardReader& reader = MainCardReader();
    if (!reader.isBound())
        return;
    TAForm1* w = AForm1();
    if (!w || !w->Edit_Strih)
        return;
    const QString code = reader.readCard();
    // An empty read means there is no card at the reader.
    if (code.isEmpty()) {
        if (g_barcodeTarget.mayClear(w->Edit_Strih->text()))
            w->Edit_Strih->clear();
        g_barcodeTarget.clear();
        return;
    }
    SettingsPage* settings = SettingsPageService();
    const int settingsPage = settings ? settings->shownPage() : -1;
    QLineEdit* holderCode = settings ? settings->cardHolderCode() : nullptr;
    // On settings page 4 the code goes into the card-holder field. The barcode field is emptied
    // and the target forgotten, so the next empty read leaves the barcode field alone.
    if (w->PageControl1->currentIndex() == TAForm1::PageSettings && settingsPage == 4 && holderCode) {
        holderCode->setText(code);
        w->Edit_Strih->clear();
        g_barcodeTarget.clear();
    } else {
        w->Edit_Strih->setText(code);
        g_barcodeTarget.wrote(code);
    }
    // The beep sounds only when a card was read.
    ClickBeep();
}
