// "Помощь" on the third tool bar: the help page of the UI language opens in
// the desktop's browser; a missing page or a desktop where nothing opens it
// is said in a message, never passed over in silence.
#include "shell/main_window.h"

#include "core/base/paths.h"
#include "core/settings/settings.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "shell/lang/program_texts.h"
#include "support/reset_state.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Stands for the desktop's browser: notes each page it is given.
class Browser : public QObject {
    Q_OBJECT
public:
    QList<QUrl> pages;
public slots:
    void open(const QUrl& url) { pages << url; }
};

class HelpButton : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ResetProgramState();
        SetExeDir(dir.path());
        oldCurrent = QDir::currentPath();
        QDir::setCurrent(dir.path());
        form = std::make_unique<TAForm1>();
        help = form->findChild<QAction*>(QStringLiteral("ToolBarEx3Item0"));
        ASSERT_NE(help, nullptr);
    }
    void TearDown() override {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        form.reset();
        QDir::setCurrent(oldCurrent);
        ResetProgramState();
    }
    void page(const char* name) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<!DOCTYPE html><title>help</title>");
    }

    QTemporaryDir dir;
    QString oldCurrent;
    ScriptedDialogService dialogs;
    std::unique_ptr<TAForm1> form;
    QAction* help = nullptr;
};

TEST_F(HelpButton, OpensThePageOfTheUiLanguageInTheBrowser) {
    page("Kavio_help9_ru.html");
    page("Kavio_help9_en.html");
    Browser browser;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &browser, "open");
    const struct {
        quint8 lang;
        const char* page;
    } cases[] = {{0, "Kavio_help9_ru.html"},
                 {1, "Kavio_help9_en.html"},
                 {3, "Kavio_help9_ru.html"},
                 {6, "Kavio_help9_en.html"},
                 {13, "Kavio_help9_ru.html"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.lang));
        browser.pages.clear();
        TheSettings().LangIndex = c.lang;
        help->trigger();
        EXPECT_EQ(browser.pages, QList<QUrl>{QUrl::fromLocalFile(dir.filePath(QString::fromLatin1(c.page)))});
    }
    EXPECT_TRUE(dialogs.messages.isEmpty());
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

TEST_F(HelpButton, SaysWhenThePageIsMissingOrNothingOpensIt) {
    TheSettings().LangIndex = 1;
    help->trigger();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains(
        ProgramText(ProgramTextId::HelpMissing).arg(QStringLiteral("Kavio_help9_en.html"))))
        << dialogs.messages[0].text.toStdString();

    // The page is there, but this desktop (the offscreen one of the tests)
    // has nothing that opens a page.
    page("Kavio_help9_en.html");
    dialogs.messages.clear();
    help->trigger();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains(
        ProgramText(ProgramTextId::HelpNotOpened).arg(dir.filePath(QStringLiteral("Kavio_help9_en.html")))))
        << dialogs.messages[0].text.toStdString();
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("xdg-open")));
}

} // namespace

#include "help_button_test.moc"
