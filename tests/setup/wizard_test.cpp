// The wizard's pages as a user walks through them: titles, buttons and their
// texts, the licence tick, the start-menu folder name, Cancel and closing.
#include "setup_fixture.h"

#include "setup/common/install_record.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

namespace {

// One page's visible state: its index, the heading text, whether Back and Cancel are shown, and
// the Next button's text and whether it is enabled.
struct PageView {
    int page;
    const char* title;
    bool back;
    const char* next;
    bool nextEnabled;
    bool cancel;
};

PageView ViewOf(TSetupForm& f) {
    // The strings are static so the returned pointers stay valid after the call. Each call
    // overwrites them, so a PageView from ViewOf is good only until the next ViewOf.
    static QByteArray title, next;
    title = f.Label_verh->text().toUtf8();
    next = f.Button_Next->text().toUtf8();
    return {f.PageControl1->currentIndex(), title.constData(),           f.Button_Back->isVisible(), next.constData(),
            f.Button_Next->isEnabled(),     f.Button_Otmena->isVisible()};
}

void ExpectView(TSetupForm& f, const PageView& want) {
    const PageView got = ViewOf(f);
    // The trace carries the expected page index, so a failure tells which page was being checked.
    SCOPED_TRACE(want.page);
    EXPECT_EQ(got.page, want.page);
    EXPECT_STREQ(got.title, want.title);
    EXPECT_EQ(got.back, want.back);
    EXPECT_STREQ(got.next, want.next);
    EXPECT_EQ(got.nextEnabled, want.nextEnabled);
    EXPECT_EQ(got.cancel, want.cancel);
}

// Saves a picture of the window when the pictures folder is given.
void Picture(TSetupForm& f, const QString& name) {
    // Pictures are saved only when KAVIO_SETUP_PICTURES names a folder. Each one goes there as
    // setup_<name>.png.
    const QByteArray folder = qgetenv("KAVIO_SETUP_PICTURES");
    if (!folder.isEmpty())
        f.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/setup_%1.png").arg(name));
}

using Wizard = SetupHome;

TEST_F(Wizard, PagesTitlesAndButtonsFromStartToFinish) {
    auto form = makeForm(BuiltSetup());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Установка - Kavio 2.09"));
    EXPECT_EQ(form->size(), QSize(494, 364));
    // Equal minimum and maximum sizes mean the window has a fixed size and cannot be resized.
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    // Each row is the page reached by pressing Next on the row before. On the licence page Next
    // starts disabled until the tick in case 1 enables it.
    const PageView views[] = {
        {0, "Описание Kavio 2.09", false, "Далее >", true, true},
        {1, "Лицензионное соглашение на  Kavio 2.09", true, "Далее >", false, true},
        {2, "Выбор каталога для  Kavio 2.09", true, "Далее >", true, true},
        {3, "Программа Kavio 2.09 в Пуск -> программы", true, "Далее >", true, true},
        {4, "Установка  Kavio 2.09", true, "Установить", true, true},
        {5, "Установка  Kavio 2.09  завершена.", false, "Готово", true, false},
    };
    // Collects every value the progress bar takes. -1 is appended once, as a marker, after the
    // mid-install checks have run.
    QList<int> percents;
    for (const PageView& v : views) {
        ExpectView(*form, v);
        Picture(*form, QStringLiteral("page%1").arg(v.page));
        switch (v.page) {
        case 0:
            // Only emulators of the devices are there, and the page says so.
            EXPECT_TRUE(form->Memo_Opisanie->toPlainText().contains(
                QStringLiteral("Фискальные регистраторы, банковский терминал и дисплей покупателя\n"
                               "в этой версии работают только как встроенные эмуляторы")))
                << form->Memo_Opisanie->toPlainText().toStdString();
            // The description must no longer list the devices as a bullet item.
            EXPECT_FALSE(form->Memo_Opisanie->toPlainText().contains(
                QStringLiteral("• фискальные регистраторы, банковский терминал и дисплей покупателя;")));
            break;
        case 1:
            form->CheckBox_Soglas->click();
            EXPECT_TRUE(form->Button_Next->isEnabled());
            break;
        case 2: {
            auto* model = qobject_cast<QFileSystemModel*>(form->TreeView_Papki->model());
            // Picking the parent folder in the tree makes the installation folder that parent plus
            // "/Kavio 2.09".
            form->TreeView_Papki->setCurrentIndex(model->index(parent));
            EXPECT_EQ(form->Edit_Katalog->text(), installFolder());
            EXPECT_TRUE(form->Label_Mesto->text().startsWith(QStringLiteral("Программе необходимо ")))
                << form->Label_Mesto->text().toStdString();
            break;
        }
        case 3:
            EXPECT_EQ(form->Label_Papka->text(),
                      QStringLiteral("Папка Kavio 2.09. Для продолжения нажмите кнопку Далее."));
            EXPECT_EQ(form->Edit_Papka->text(), QStringLiteral("Kavio 2.09"));
            EXPECT_TRUE(form->CheckBox_Pusk->isChecked());
            break;
        case 4:
            EXPECT_EQ(form->Label_Ustanov->text(), QStringLiteral("Устанавливается в ") + installFolder());
            EXPECT_TRUE(form->CheckBox_Desktop->isChecked());
            // The progress bar while the files are written.
            QObject::connect(form->Gauge, &QProgressBar::valueChanged, form.get(), [&](int value) {
                percents << value;
                // Runs only on the first value of 50 or more, because the -1 marker blocks
                // repeats. At that moment the installation is under way: the bar is shown, Next
                // reads "Установка" and the desktop box is locked.
                if (value >= 50 && !percents.contains(-1)) {
                    EXPECT_TRUE(form->Gauge->isVisible());
                    EXPECT_EQ(form->Button_Next->text(), QStringLiteral("Установка"));
                    EXPECT_FALSE(form->CheckBox_Desktop->isEnabled());
                    Picture(*form, QStringLiteral("progress"));
                    percents << -1;
                }
            });
            break;
        case 5:
            EXPECT_EQ(form->RadioButton_Lang.size(), 12);
            EXPECT_TRUE(form->RadioButton_Lang[0]->isChecked());
            EXPECT_EQ(form->RadioButton_Lang[6]->text(), QStringLiteral("Polski"));
            EXPECT_TRUE(form->Label_Lang->text().contains(QStringLiteral("Выберите язык для старта")));
            EXPECT_TRUE(form->CheckBox_Zapusk->isChecked());
            EXPECT_FALSE(form->Gauge->isVisible());
            break;
        }
        // On page 4 this click is "Установить" and runs the installation. The connection made
        // above sees its progress before the loop reaches page 5.
        if (v.page < 5)
            form->Button_Next->click();
    }
    // The marker proves the mid-install checks ran, and the last value shows the bar ended at 100.
    EXPECT_TRUE(percents.contains(-1));
    EXPECT_EQ(percents.last(), 100);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // Finishing hides the window and opens the vendor page once. It also starts the program
    // through the seam, which records the program path and its working folder joined by "|".
    form->Button_Next->click(); // Готово
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(opened, QList<QUrl>{VendorPageUrl()});
    EXPECT_EQ(started, QStringList{installFolder() + QStringLiteral("/Kavio209|") + installFolder()});
}

TEST_F(Wizard, BackFromTheFolderPageClearsTheLicenceTick) {
    auto form = makeForm(BuiltSetup());
    form->Button_Next->click();
    form->CheckBox_Soglas->click();
    form->Button_Next->click();
    ASSERT_EQ(form->PageControl1->currentIndex(), 2);
    // Going back from the folder page clears the tick, so the licence page shows Next disabled
    // again.
    form->Button_Back->click();
    ExpectView(*form, {1, "Лицензионное соглашение на  Kavio 2.09", true, "Далее >", false, true});
    EXPECT_FALSE(form->CheckBox_Soglas->isChecked());
    form->Button_Next->click(); // disabled: stays
    EXPECT_EQ(form->PageControl1->currentIndex(), 1);
    form->Button_Back->click();
    ExpectView(*form, {0, "Описание Kavio 2.09", false, "Далее >", true, true});
}

TEST_F(Wizard, CancelAndCloseAskUntilInstalledThenCloseFinishes) {
    auto form = makeForm(BuiltSetup());
    // Two No answers, one for Cancel and one for closing the window. Each asks the same question
    // and leaves the wizard open.
    dialogs.answers = {MsgAnswer::No, MsgAnswer::No};
    form->Button_Otmena->click();
    form->close();
    EXPECT_TRUE(form->isVisible());
    ASSERT_EQ(dialogs.messages.size(), 2);
    // Each part of the warning text is padded with 15 spaces.
    const QString pad(15, QLatin1Char(' '));
    for (const MessageRequest& m : dialogs.messages) {
        EXPECT_EQ(m.caption, QStringLiteral("Внимание"));
        EXPECT_EQ(m.buttons, MsgButtons::YesNo);
        EXPECT_EQ(m.text, pad + QStringLiteral("Установка Kavio 2.09 на ваш компьютер ещё не завершена.\n\n") + pad +
                              QStringLiteral("Вы желаете прервать процесс установки?") + pad);
    }
    EXPECT_EQ(dialogs.beeps, (QList<BeepKind>{BeepKind::Warning, BeepKind::Warning}));

    // After the installation the window's close button is Finish: no question.
    walkToInstall(*form, parent);
    ASSERT_TRUE(form->finished());
    form->RadioButton_Lang[1]->click();
    // Once the installation is finished, closing acts like Готово. No question is asked, the
    // chosen language index 1 is written to yazik.txt, and the program is started once.
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(dialogs.messages.size(), 2);
    // The index is stored as four bytes; index 1 reads 01 00 00 00.
    EXPECT_EQ(ReadAll(installFolder() + QStringLiteral("/yazik.txt")), QByteArray("\x01\x00\x00\x00", 4));
    EXPECT_EQ(started.size(), 1);

    // Yes ends a fresh wizard at once.
    auto other = makeForm(BuiltSetup());
    // A single Yes is enough: Cancel closes the fresh wizard at once.
    dialogs.answers = {MsgAnswer::Yes};
    other->Button_Otmena->click();
    EXPECT_FALSE(other->isVisible());
}

// A reinstall over an installation that works in another language offers
// that language, so "Готово" keeps it.
TEST_F(Wizard, AReinstallPreselectsTheInstallationsLanguage) {
    // Each round writes an earlier language index into yazik.txt as a qint32 in host byte order
    // and reinstalls into the same folder. It then checks that the index is preselected and that
    // Готово writes it back unchanged.
    for (const qint32 earlier : {1, 6, 0}) {
        SCOPED_TRACE(earlier);
        ASSERT_TRUE(QDir().mkpath(installFolder()));
        QFile yazik(installFolder() + QStringLiteral("/yazik.txt"));
        ASSERT_TRUE(yazik.open(QIODevice::WriteOnly | QIODevice::Truncate));
        yazik.write(QByteArray(reinterpret_cast<const char*>(&earlier), 4));
        yazik.close();
        auto form = makeForm(BuiltSetup());
        walkToInstall(*form, parent);
        ASSERT_TRUE(form->finished());
        EXPECT_TRUE(form->RadioButton_Lang[earlier]->isChecked());
        form->Button_Next->click(); // Готово
        EXPECT_EQ(ReadAll(installFolder() + QStringLiteral("/yazik.txt")),
                  QByteArray(reinterpret_cast<const char*>(&earlier), 4));
    }
}

TEST_F(Wizard, StartMenuFolderNameIsOnePathComponent) {
    const struct {
        const char* name;
        bool ok;
    } cases[] = {{"Kavio", true}, {"Касса 1", true}, {"", false},     {".", false},      {"..", false},
                 {"a/b", false},  {"a\\b", false},   {"a\nb", false}, {" Kavio", false}, {"Kavio ", false}};
    // Names with a leading or trailing space, a newline, a separator, "." or ".." are refused.
    // "Касса 1", with an inner space and Cyrillic letters, is accepted.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsValidMenuFolderName(QString::fromUtf8(c.name)), c.ok);
    }
    auto form = makeForm(BuiltSetup());
    form->Button_Next->click();
    form->CheckBox_Soglas->click();
    form->Button_Next->click();
    form->Button_Next->click();
    ASSERT_EQ(form->PageControl1->currentIndex(), 3);
    // "../x" is refused when Next is pressed: the wizard stays on page 3 and shows one message.
    form->Edit_Papka->setText(QStringLiteral("../x"));
    form->Button_Next->click();
    EXPECT_EQ(form->PageControl1->currentIndex(), 3);
    ASSERT_EQ(dialogs.messages.size(), 1);
    // Without the start-menu entry the name does not matter.
    form->CheckBox_Pusk->click();
    EXPECT_FALSE(form->Edit_Papka->isEnabled());
    EXPECT_FALSE(form->ListBox_Papki->isEnabled());
    form->Button_Next->click();
    EXPECT_EQ(form->PageControl1->currentIndex(), 4);
}

TEST_F(Wizard, StartMenuListShowsTheApplicationsFolders) {
    // The folders are created as Office, then Games. The list is expected to show Games first, so
    // it is ordered by name.
    for (const char* name : {"Office", "Games"})
        ASSERT_TRUE(QDir().mkpath(applications() + QLatin1Char('/') + QLatin1String(name)));
    auto form = makeForm(BuiltSetup());
    form->Button_Next->click();
    form->CheckBox_Soglas->click();
    form->Button_Next->click();
    form->Button_Next->click();
    ASSERT_EQ(form->ListBox_Papki->count(), 2);
    EXPECT_EQ(form->ListBox_Papki->item(0)->text(), QStringLiteral("Games"));
    // Selecting a row copies that folder's name into the start-menu folder field.
    form->ListBox_Papki->setCurrentRow(1);
    EXPECT_EQ(form->Edit_Papka->text(), QStringLiteral("Office"));
}

TEST_F(Wizard, TheFolderPageWaitsForAFolderChosenInTheTree) {
    // With the home folder missing, the tree opens with no folder chosen.
    identity.home = dir.filePath(QStringLiteral("gone")); // a home folder that is not there
    auto form = makeForm(BuiltSetup());
    form->Button_Next->click();
    form->CheckBox_Soglas->click();
    form->Button_Next->click();
    ASSERT_EQ(form->PageControl1->currentIndex(), 2);
    EXPECT_TRUE(form->treeFolder().isEmpty());
    // Next with no folder chosen in the tree keeps the wizard on page 2 and asks for one.
    form->Button_Next->click();
    EXPECT_EQ(form->PageControl1->currentIndex(), 2);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Выберите папку, в которую устанавливается программа."));
    auto* model = qobject_cast<QFileSystemModel*>(form->TreeView_Papki->model());
    form->TreeView_Papki->setCurrentIndex(model->index(parent));
    form->Button_Next->click();
    form->Button_Next->click();
    EXPECT_EQ(form->Label_Ustanov->text(), QStringLiteral("Устанавливается в ") + installFolder());
    // Next on page 4 runs the installation into the folder chosen in the tree.
    form->Button_Next->click();
    ASSERT_TRUE(form->finished());
    EXPECT_EQ(form->installFolder(), installFolder());
    form->Button_Next->click();
}

TEST(DefaultFolder, EarlierInstallationHomeOrOpt) {
    QTemporaryDir dir;
    const QString earlier = dir.filePath(QStringLiteral("Kavio 2.09"));
    const QString other = dir.filePath(QStringLiteral("My Kavio 2.09"));
    ASSERT_TRUE(QDir().mkpath(earlier) && QDir().mkpath(other));
    SetupIdentity user;
    user.home = QStringLiteral("/home/anna");
    SetupIdentity root = user;
    root.root = true;
    const struct {
        QString earlier;
        const SetupIdentity* who;
        QString want;
    } cases[] = {
        {earlier, &user, dir.path()},              // the product folder is cut off
        {other, &user, other},                     // only as a whole last component
        {{}, &user, QStringLiteral("/home/anna")}, // first installation
        {{}, &root, QStringLiteral("/opt")},       // as root
        {dir.filePath(QStringLiteral("gone/Kavio 2.09")), &user, QStringLiteral("/home/anna")},
    };
    // An earlier installation whose last component is exactly "Kavio 2.09" yields its parent. "My
    // Kavio 2.09" only ends in that text, so it is kept whole. With no earlier installation, a
    // user gets the home folder and root gets /opt. An earlier folder that no longer exists falls
    // back to the home folder.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.earlier.toStdString());
        EXPECT_EQ(DefaultParentFolder(c.earlier, *c.who), c.want);
    }
}

TEST_F(Wizard, FolderPageProposesTheEarlierInstallation) {
    auto first = makeForm(BuiltSetup());
    // The first installation is finished and closed, so the second wizard below can find it.
    walkToInstall(*first, parent);
    ASSERT_TRUE(first->finished());
    first->Button_Next->click();
    auto again = makeForm(BuiltSetup());
    again->Button_Next->click();
    again->CheckBox_Soglas->click();
    again->Button_Next->click();
    // The second wizard's tree starts at the earlier installation's parent folder, and the folder
    // field shows that installation.
    EXPECT_EQ(again->treeFolder(), parent);
    EXPECT_EQ(again->Edit_Katalog->text(), installFolder());
}

TEST(FreeSpace, LabelNamesTheNeedAndTheFreeMegabytes) {
    // A need of 12 MiB plus one byte is shown rounded up to 13 Mb. A free space of 12345 MiB plus
    // seven bytes is shown as 12,345: the extra bytes are dropped and the thousands are separated
    // by a comma. Note the two spaces after "диске".
    EXPECT_EQ(FreeSpaceText(12 * 1048576 + 1, QStringLiteral("/home"), qint64(12345) * 1048576 + 7),
              QStringLiteral("Программе необходимо 13 Mb. На диске  /home:  12,345 Mb свободно."));
}

} // namespace
