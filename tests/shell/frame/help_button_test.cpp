// "Помощь" on the third tool bar: the help page of the screen shown opens in
// the desktop's browser, in Russian or, for every other UI language, in
// English; a missing page or a desktop where nothing opens it is said in a
// message, never passed over in silence.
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
#include <QFileInfo>
#include <QStackedWidget>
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
    void page(const QString& name) {
        ASSERT_TRUE(QDir(dir.path()).mkpath(QFileInfo(dir.filePath(name)).path()));
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<!DOCTYPE html><title>help</title>");
    }
    QUrl url(const char* name) const { return QUrl::fromLocalFile(dir.filePath(QString::fromLatin1(name))); }

    QTemporaryDir dir;
    QString oldCurrent;
    ScriptedDialogService dialogs;
    std::unique_ptr<TAForm1> form;
    QAction* help = nullptr;
};

TEST_F(HelpButton, OpensThePageOfTheWorkModeInTheUiLanguage) {
    for (const char* lang : {"ru", "en"})
        for (const char* name : {"index", "back_office", "hall", "kitchen", "cashdesk", "settings"})
            page(QStringLiteral("help/%1/%2.html").arg(QLatin1String(lang), QLatin1String(name)));
    Browser browser;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &browser, "open");
    form->show();
    // Each mode as its tool bar button enters it; -1 is the welcome page.
    const struct {
        int modeItem;
        quint8 lang;
        const char* page;
    } cases[] = {{-1, 0, "help/ru/index.html"},  {0, 0, "help/ru/back_office.html"}, {1, 0, "help/ru/hall.html"},
                 {2, 0, "help/ru/kitchen.html"}, {3, 0, "help/ru/cashdesk.html"},    {4, 0, "help/ru/settings.html"},
                 {-1, 1, "help/en/index.html"},  {0, 1, "help/en/back_office.html"}, {1, 1, "help/en/hall.html"},
                 {2, 6, "help/en/kitchen.html"}, {3, 3, "help/en/cashdesk.html"},    {4, 13, "help/en/settings.html"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        TheSettings().LangIndex = c.lang;
        if (c.modeItem < 0)
            form->PageControl1->setCurrentIndex(TAForm1::PageWelcome);
        else
            form->ToolBarEx1Items[c.modeItem]->trigger();
        browser.pages.clear();
        help->trigger();
        EXPECT_EQ(browser.pages, QList<QUrl>{url(c.page)});
    }
    EXPECT_TRUE(dialogs.messages.isEmpty());
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

TEST_F(HelpButton, SaysWhenThePageIsMissingOrNothingOpensIt) {
    TheSettings().LangIndex = 1;
    form->PageControl1->setCurrentIndex(TAForm1::PageWelcome);
    help->trigger();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains(
        ProgramText(ProgramTextId::HelpMissing).arg(QStringLiteral("help/en/index.html"))))
        << dialogs.messages[0].text.toStdString();

    // The page is there, but this desktop (the offscreen one of the tests)
    // has nothing that opens a page.
    page(QStringLiteral("help/en/index.html"));
    dialogs.messages.clear();
    help->trigger();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains(
        ProgramText(ProgramTextId::HelpNotOpened).arg(dir.filePath(QStringLiteral("help/en/index.html")))))
        << dialogs.messages[0].text.toStdString();
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("xdg-open")));
}

} // namespace

#include "help_button_test.moc"
