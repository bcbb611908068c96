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
        SetReportOutputToScreen({});
        DestroyReportComponents();
        ResetReportTexts();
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

// The back office's "Показать" of an earlier day close with its date box, on
// the settings page of `form` unless the form has them already.
inline QPushButton* DayCloseButton(TAForm1& form) {
    if (auto* button = form.findChild<QPushButton*>(QStringLiteral("Button_PokZD")))
        return button;
    auto* row = new QHBoxLayout(form.TabSheet_Nastr);
    auto* day = new QDateEdit(form.TabSheet_Nastr);
    day->setObjectName(QStringLiteral("DateEdit_PokZD"));
    row->addWidget(day);
    auto* button = new QPushButton(form.TabSheet_Nastr);
    button->setObjectName(QStringLiteral("Button_PokZD"));
    row->addWidget(button);
    return button;
}
