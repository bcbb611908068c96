// A report printed from its preview with no report printer chosen and no
// printer of the system says so in the UI language, and where to choose one.
#include "shell/main_window.h"

#include "admin/settings/settings_page.h"
#include "core/settings/settings.h"
#include "core/text/ui_text.h"
#include "platform/report/report_print.h"
#include "shell/lang/lang.h"
#include "shell/lang/program_texts.h"
#include "support/program_session.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// ProgramSession as it stands; the test starts the program with Start and ends it with Close.
class NoPrinter : public ProgramSession {};

TEST_F(NoPrinter, PrintingFromThePreviewSaysThatNoPrinterIsChosenAndWhere) {
    // A default system printer would give the report somewhere to go, so the test needs a system
    // without one.
    if (!QPrinterInfo::defaultPrinterName().isEmpty())
        GTEST_SKIP() << "the system has a default printer";
    auto holder = std::make_unique<AListKlSkid>();
    holder->FIO = QStringLiteral("Анна Белова");
    holder->Kod = QStringLiteral("12345");
    TheModel().ListKlSkid.push_back(std::move(holder));
    // The card holder and IspDK are set before SaveRestaurant, so the program started next sees
    // them.
    TheSettings().IspDK = true;
    // With no report printer chosen, the report has nowhere to print and opens in the preview.
    TheSettings().PrinterOtchet.clear();
    SaveRestaurant();
    TAForm1& w = Start();
    // Pairs each LangIndex value with the code ProgramTextIn takes. The indexes are not
    // consecutive, so each pair is spelled out.
    const std::pair<int, const char*> languages[] = {{0, "ru"}, {1, "en"}, {4, "uk"}, {3, "be"}, {6, "pl"}, {8, "bg"}};
    for (const auto& [index, code] : languages) {
        SCOPED_TRACE(code);
        TheSettings().LangIndex = quint8(index);
        ApplyLanguage(&w);
        ASSERT_TRUE(ShowSettingsPage(false));
        auto* pages = w.findChild<QTabWidget*>(QStringLiteral("PageControl_Nastr"));
        ASSERT_NE(pages, nullptr);
        pages->setCurrentWidget(w.findChild<QWidget*>(QStringLiteral("TabSheet_DK")));
        QString printed;
        // Every dialog that has a ButtonPrint gets it clicked. A message is kept only if that
        // click added one, and the dialog is then rejected so the preview closes.
        dialogs->dialogHandlers.push_back([&](QDialog& d) {
            if (auto* print = d.findChild<QPushButton*>(QStringLiteral("ButtonPrint"))) {
                const int before = int(dialogs->messages.size());
                print->click();
                if (int(dialogs->messages.size()) > before)
                    printed = dialogs->messages.back().text.trimmed();
            }
            return int(QDialog::Rejected);
        });
        // The earlier language's messages are dropped so the count taken in the handler starts
        // fresh.
        dialogs->messages.clear();
        auto* list = w.findChild<QAbstractButton*>(QStringLiteral("Button_SpisDK"));
        ASSERT_NE(list, nullptr);
        list->click(); // no printer: the report opens in the preview
        EXPECT_EQ(dialogs->dialogs.last(), "ReportPreview");
        EXPECT_EQ(printed,
                  ProgramTextIn(QLatin1String(code), ProgramTextId::ReportNoPrinter).arg(UiLine(209), UiLine(196)));
    }
    Close();
}

} // namespace
