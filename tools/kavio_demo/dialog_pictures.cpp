// Pictures of the touch dialogs (keypad, PIN pad, screen keyboard) and of the
// modifier dialog in some of the built-in languages.
#include "tools/kavio_demo/demo.h"

#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/settings/settings.h"
#include "hall/dialogs/modifier_dialog.h"
#include "shell/keypad_dialog.h"
#include "shell/lang/lang.h"
#include "shell/pin_pad_dialog.h"
#include "shell/program_state.h"
#include "shell/screen_keyboard.h"

#include <QApplication>
#include <QDir>
#include <memory>

// Each dialog lives in its own block, so it is gone before the next one is built. processEvents
// lets it lay out and paint before the grab, and every save runs even after a failed one.
bool SaveDialogPictures(const QString& folder) {
    ResetProgramState();
    const QDir dir(folder);
    bool ok = true;
    // The keypad and PIN pad take their start values from the dialog exchange, so these are set
    // before each dialog is made.
    TheDialogExchange().KeypadMode = QStringLiteral("k");
    TheDialogExchange().DialogValue = 2.5;
    {
        TAForm7 keypad;
        keypad.show();
        QApplication::processEvents();
        ok = keypad.grab().save(dir.filePath("keypad.png")) && ok;
    }
    TheDialogExchange().DialogText2 = QStringLiteral("1234");
    {
        TAForm8 pad;
        pad.show();
        QApplication::processEvents();
        ok = pad.grab().save(dir.filePath("pinpad.png")) && ok;
    }
    TheSettings().EkranKlWidth = 1000;
    TheSettings().EkranKlHeight = 420;
    TheDialogExchange().KeyboardText = QStringLiteral("Столик у окна");
    {
        TAForm18 kb;
        kb.show();
        QApplication::processEvents();
        ok = kb.grab().save(dir.filePath("keyboard.png")) && ok;
        kb.reject();
    }

    // Three modifiers are appended, with ids that continue from the list's size, so the modifier
    // dialogs have entries to show.
    for (const char* text : {"Средней прожарки", "Без лука", "Острый"}) {
        auto modif = std::make_unique<AListModif>();
        modif->ID = qint32(TheModel().ListModif.size() + 1);
        modif->Modif = QString::fromUtf8(text);
        TheModel().ListModif.push_back(std::move(modif));
    }
    for (int index : {4, 9, 11}) {
        // The language is applied before the dialog is made, so each of indexes 4, 9 and 11 gives
        // its own modifiers_<index>.png.
        TheSettings().LangIndex = quint8(index);
        ApplyLanguage(nullptr);
        TAForm11 dialog;
        dialog.show();
        QApplication::processEvents();
        ok = dialog.grab().save(dir.filePath(QStringLiteral("modifiers_%1.png").arg(index))) && ok;
    }
    ResetProgramState();
    return ok;
}
