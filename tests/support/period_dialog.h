#pragma once
// The report period dialog (AForm9) as the cashier ends it: the next dialogs
// the program opens end with their OK button, keeping the period shown (the
// period in PeriodStart and PeriodEnd, to the minute); `choose` may first set
// the dialog's boxes.
#include "platform/dialogs/scripted_dialogs.h"

#include <QDialog>
#include <QPushButton>

#include <functional>
#include <gtest/gtest.h>

inline void AcceptPeriodDialogs(ScriptedDialogService& dialogs, int times = 1,
                                const std::function<void(QDialog&)>& choose = {}) {
    for (int i = 0; i < times; ++i)
        dialogs.dialogHandlers.push_back([choose](QDialog& dialog) {
            EXPECT_EQ(dialog.objectName(), "AForm9");
            if (choose)
                choose(dialog);
            if (auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("Button_OK")))
                ok->click();
            return dialog.result();
        });
}
