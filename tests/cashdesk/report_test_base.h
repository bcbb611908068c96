#pragma once
// What the cash-desk and the reports fixtures share: fresh program state with
// the Russian UI lines, a program folder of their own, scripted dialogs, a
// recording print sink that the reports print to ("Reports"), fresh report
// components, and the day-close button of the back office on a main window.
#include "support/reset_state.h"

#include "cashdesk/printing/report_components.h"
#include "cashdesk/printing/report_output.h"
#include "core/base/paths.h"
#include "core/db/db_common.h"
#include "core/settings/settings.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "platform/report/report_print.h"
#include "platform/report/report_texts.h"
#include "shell/lang/lang.h"
#include "shell/main_window.h"

#include <gtest/gtest.h>

#include <QDateEdit>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTemporaryDir>

class ReportTestBase : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        TheSettings().LangIndex = 0;
        TheSettings().IspolZvuk = false;
        ApplyLanguage();
        SetExeDir(dir.path());
        DestroyReportComponents();
        CreateReportComponents();
        TheSettings().PrinterOtchet = QStringLiteral("Reports");
        SetPrintSink(&sink);
        SetReportOutputToScreen([] { return false; });
    }
    void TearDown() override {
        SetPrintSink(nullptr);
        DestroyReportComponents();
        ResetProgramState();
    }

    // Message texts shown, without the padding blanks.
    QStringList messages() const {
        QStringList out;
        for (const MessageRequest& m : dialogs.messages)
            out << m.text.trimmed();
        return out;
    }

    QTemporaryDir dir;
    ScriptedDialogService dialogs;
    RecordingPrintSink sink;
};

// The administrator page's "Показать" of an earlier day close, beside its
// date and shift boxes, on the settings tab of `form`.
inline QPushButton* DayCloseButton(TAForm1& form) {
    return form.TabSheet_Nastr ? form.TabSheet_Nastr->findChild<QPushButton*>(QStringLiteral("Button_PokZD")) : nullptr;
}
