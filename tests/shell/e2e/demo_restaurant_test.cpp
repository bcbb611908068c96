// The developers' demo restaurant is a folder the program starts on: its
// data file and state file load back with the menu, the staff and the busy
// orders, and every dish has its picture in the picture folder. The demo
// program's "pictures" command writes every picture it promises, the help's
// among them, and shows a screen in the program's own lines of its language.
#include "core/model/model.h"
#include "core/base/paths.h"
#include "core/settings/settings.h"
#include "core/storage/datafile.h"
#include "core/storage/statefile.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "support/reset_state.h"
#include "tools/kavio_demo/demo.h"
#include "tools/kavio_demo/demo_setup.h"
#include "admin/staff/staff_list.h"
#include "shell/lang/lang.h"
#include "shell/main_window.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(DemoRestaurant, LoadsBackAsTheProgramReadsIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath("demo");
    ScriptedDialogService dialogs;
    ResetProgramState();
    ASSERT_TRUE(MakeDemoRestaurant(folder, true));

    ResetProgramState();
    SetExeDir(folder);
    ASSERT_EQ(LoadDataFile(), DataFileLoad::Loaded);
    const Model& m = TheModel();
    ASSERT_EQ(m.ListTip.size(), 3u);
    int dishes = 0;
    for (const auto& type : m.ListTip)
        for (const auto& dish : type->Bludi) {
            ++dishes;
            EXPECT_TRUE(QFileInfo(ThePaths().FotoDirBS + dish->Foto).isFile()) << dish->Foto.toStdString();
        }
    EXPECT_EQ(dishes, 11);
    EXPECT_EQ(m.ListOB.size(), 2u);
    EXPECT_EQ(m.ListModif.size(), 1u);
    EXPECT_TRUE(TheSettings().IspFotoBl); // asked for the pictures

    LoadStateFileAtStart();
    const struct {
        int table, order;
        size_t lines;
    } busy[] = {{1, 0, 2}, {6, 0, 2}, {9, 0, 1}, {9, 1, 2}};
    for (const auto& b : busy) {
        const AListStol& o = *m.ListStolK[size_t(b.table)]->PLStol[size_t(b.order)];
        EXPECT_EQ(o.PLStol.size(), b.lines) << b.table << "/" << b.order;
        EXPECT_EQ(o.Naim_OB, QStringLiteral("Анна")) << b.table;
    }
    EXPECT_TRUE(m.ListStolK[0]->PLStol[0]->PLStol.empty());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    ResetProgramState();
}

#ifdef KAVIO_DEMO_FILE
TEST(DemoPictures, ThePicturesCommandWritesEveryPicture) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath("pictures");
    QProcess demo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    demo.setProcessEnvironment(env);
    demo.start(QStringLiteral(KAVIO_DEMO_FILE), {"pictures", folder});
    ASSERT_TRUE(demo.waitForFinished(180000)) << "kavio_demo did not end";
    EXPECT_EQ(demo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(demo.exitCode(), 0) << demo.readAllStandardError().toStdString();
    const char* const pictures[] = {
        "hall.png",
        "scheme.png",
        "keypad.png",
        "kitchen.png",
        "payment_cash.png",
        "settings_ru_window.png",
        "settings_ru_TabSheet_NOsn.png",
        "settings_en_TabSheet_NBO.png",
        "kitchen_settings.png",
        "database_page_local.png",
        "database_page_server.png",
        "cards_page_ru.png",
        "mailing_greetings_ru.png",
        "mailing_news_ru.png",
        "back_office_menu.png",
        "dish_dialog.png",
        "staff_page.png",
        "orders_by_days_page1.png",
        "orders_by_dishes_page1.png",
        "orders_by_workers_page1.png",
        "day_close_page1.png",
    };
    for (const char* name : pictures) {
        const QImage picture(QDir(folder).filePath(name));
        EXPECT_FALSE(picture.isNull()) << name;
        EXPECT_GT(picture.width(), 100) << name;
    }
    for (const char* name : {"payment_check.pdf", "delivery_check.pdf"})
        EXPECT_GT(QFileInfo(QDir(folder).filePath(name)).size(), 1000) << name;
    // Every picture of the help is made by the command, in its language, at
    // the size the tree's copy has.
    int help = 0;
    for (const char* lang : {"ru", "en"}) {
        const QDir tree(QStringLiteral(KAVIO_SOURCE_DIR "/docs/help/") + QLatin1String(lang));
        for (const QString& name : tree.entryList({QStringLiteral("*.png")}, QDir::Files)) {
            SCOPED_TRACE((QLatin1String(lang) + QLatin1Char('/') + name).toStdString());
            ++help;
            const QImage made(QDir(folder).filePath(QStringLiteral("help/%1/%2").arg(QLatin1String(lang), name)));
            EXPECT_FALSE(made.isNull());
            EXPECT_EQ(made.size(), QImage(tree.filePath(name)).size());
        }
    }
    EXPECT_GE(help, 20);
}
#endif

// A screen of the demo in English is the program's English screen: the staff
// editor of the settings' waiter page, whose labels the settings area gives
// when the language reaches the window, reads English.
TEST(DemoPictures, AScreenInEnglishHasTheProgramsEnglishLabels) {
    ResetProgramState();
    QTemporaryDir exe;
    ASSERT_TRUE(exe.isValid());
    SetExeDir(exe.path());
    ScriptedDialogService dialogs;
    {
        TAForm1 form;
        UseUiLanguage(&form, 1);
        form.show();
        form.ToolBarEx1Items[4]->trigger(); // the settings
        StaffWidgets* staff = TheStaffWidgets();
        ASSERT_NE(staff, nullptr);
        EXPECT_EQ(staff->CheckBox_IspCvOf->text(), QStringLiteral("Use"));
        EXPECT_EQ(staff->Label_FIO->text(), QStringLiteral("Name"));
        EXPECT_EQ(staff->Label_Dolz->text(), QStringLiteral("Post"));
    }
    ResetLangState();
    ResetProgramState();
}

} // namespace
