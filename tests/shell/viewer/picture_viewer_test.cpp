// The picture viewer: the window fitted to the picture inside the main
// window, the pictures it refuses, the three sources (the database blob, a
// dish's cached big picture, the picture file) and the staff page's choice.
#include "shell/picture_viewer.h"

#include "core/db/db_fixture.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/base/paths.h"
#include "core/settings/settings.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "shell/main_window.h"
#include "support/reset_state.h"

#include <QBuffer>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(ViewerFit, WindowSizeForPictureAndMainWindow) {
    struct Case {
        QSize picture, main, window;
    };
    const Case cases[] = {
        {{2000, 1000}, {1024, 768}, {974, 537}}, // too wide: fitted to the width, then the height again
        {{200, 100}, {1024, 768}, {200, 150}},   // small: its own size and the bar
        {{400, 2000}, {1024, 768}, {134, 718}},  // too high: 668 high, width 400 x 668 / 2000 = 133.6
        {{25, 200}, {1000, 200}, {12, 150}},     // 12.5: halves go to the even neighbour
        {{35, 200}, {1000, 200}, {18, 150}},     // 17.5
        {{1500, 300}, {1024, 768}, {975, 245}},
        {{974, 100}, {1024, 768}, {974, 150}}, // as wide as the main window less 50
        {{10, 10}, {1024, 768}, {10, 60}},
        {{100, 100}, {40, 40}, {1, 51}}, // a main window too small still gives a size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.width() << "x" << c.picture.height() << " in " << c.main.width()
                                        << "x" << c.main.height());
        EXPECT_EQ(FitViewerWindow(c.picture, c.main), c.window);
    }
    for (QSize tiny : {QSize(9, 500), QSize(500, 9), QSize(0, 0), QSize(-5, 100)})
        EXPECT_TRUE(FitViewerWindow(tiny, {1024, 768}).isEmpty());
}

QByteArray Jpeg(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(10, 140, 60));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

class Viewer : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        ASSERT_TRUE(dir.isValid());
        SetExeDir(dir.path());
        QDir().mkpath(ThePaths().FotoDir);
        TheSettings().IspolZvuk = false;
        dialogs = std::make_unique<ScriptedDialogService>();
        form = std::make_unique<TAForm1>();
        form->resize(1024, 768);
        TheDialogExchange().DialogText = "Борщ";
    }
    void TearDown() override {
        SetViewerDishPictureHook({});
        form.reset();
        dialogs.reset();
    }
    void writeFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The size of the viewer window run, or an empty size when none was.
    QSize shownSize() {
        QSize size;
        dialogs->dialogHandlers.push_back([&size](QDialog& d) {
            size = d.size();
            EXPECT_EQ(d.windowTitle(), "Борщ");
            return int(QDialog::Rejected);
        });
        const bool shown = ShowPhotoViewer();
        EXPECT_EQ(shown, !size.isEmpty());
        if (!shown)
            dialogs->dialogHandlers.clear();
        return size;
    }

    QTemporaryDir dir;
    std::unique_ptr<ScriptedDialogService> dialogs;
    std::unique_ptr<TAForm1> form;
};

TEST_F(Viewer, PictureFileShownFittedAndRejectedOnes) {
    writeFile(ThePaths().FotoDir + "/borsch.jpg", Jpeg({2000, 1000}));
    writeFile(ThePaths().FotoDir + "/thin.jpg", Jpeg({9, 500}));
    writeFile(ThePaths().FotoDir + "/notes.jpg", "not a picture at all");
    writeFile(dir.path() + "/outside.jpg", Jpeg({300, 300}));
    struct Case {
        QString file;
        QSize window;
    };
    const Case cases[] = {
        {ThePaths().FotoDirBS + "borsch.jpg", {974, 537}},
        {"borsch.jpg", {974, 537}},                  // a bare name is taken in the picture folder
        {"C:\\Kavio\\foto\\borsch.jpg", {974, 537}}, // a stored Windows path: its bare name
        {ThePaths().FotoDirBS + "thin.jpg", {}},
        {ThePaths().FotoDirBS + "notes.jpg", {}},
        {ThePaths().FotoDirBS + "missing.jpg", {}},
        {"", {}},
        {"../outside.jpg", {}}, // never outside the picture folder
        {dir.path() + "/outside.jpg", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        TheDialogExchange().DialogMode = 2;
        TheDialogExchange().FotoViewFile = c.file;
        EXPECT_EQ(shownSize(), c.window);
    }
    EXPECT_EQ(dialogs->dialogs.size(), 3);
}

TEST_F(Viewer, DishInNetworkModeGetsItsCachedBigPicture) {
    writeFile(ThePaths().FotoDir + "/foto7_B.jpg", Jpeg({200, 100}));
    qint32 asked = 0;
    SetViewerDishPictureHook([&](qint32 id) {
        asked = id;
        return ThePaths().FotoDirBS + "foto7_B.jpg";
    });
    TheSettings().DbMode = 2;
    TheSettings().ServerHost = "127.0.0.1";
    TheDialogExchange().DialogMode = 1;
    TheDialogExchange().DialogId = 7;
    TheDialogExchange().FotoViewFile = "old.jpg";
    EXPECT_EQ(shownSize(), QSize(200, 150));
    EXPECT_EQ(asked, 7);
    EXPECT_EQ(TheDialogExchange().FotoViewFile, ThePaths().FotoDirBS + "foto7_B.jpg");
    TheSettings().DbMode = 0;
}

TEST_F(Viewer, StaffPictureChoice) {
    QLineEdit edit;
    QLabel image, placeholder;
    edit.setText("old.jpg");
    image.hide();
    writeFile(dir.path() + "/new.jpg", Jpeg({40, 40}));
    dialogs->files.push_back(dir.path() + "/new.jpg");
    EXPECT_TRUE(ChooseStaffPicture(&edit, &image, &placeholder));
    EXPECT_EQ(edit.text(), dir.path() + "/new.jpg");
    EXPECT_FALSE(image.isHidden());
    EXPECT_TRUE(placeholder.isHidden());
    EXPECT_TRUE(TheModel().PoslChanged);
    dialogs->files.push_back(QString()); // cancelled
    EXPECT_FALSE(ChooseStaffPicture(&edit, &image, &placeholder));
    EXPECT_TRUE(edit.text().isEmpty());
}

class ViewerDb : public Viewer {
protected:
    void SetUp() override {
        Viewer::SetUp();
        KAVIO_REQUIRE_DB_SERVER();
        ASSERT_EQ(dbtest::ConnectFreshDatabase(dbFile), QString());
    }
    void TearDown() override {
        CloseDatabase();
        if (!dbFile.isEmpty())
            QFile::remove(dbFile);
        Viewer::TearDown();
    }
    static void insert(const QString& sql, const QByteArray& blob) {
        DbQuery q(sql);
        q.setBlob(0, blob);
        q.exec();
        q.finish();
    }
    QString dbFile;
};

TEST_F(ViewerDb, PicturesOnlyFromTheDatabase) {
    insert("insert into BLUDO (ID, NAZVA, FOTOB) values (5, 'Борщ', :f0)", Jpeg({200, 100}));
    insert("insert into KLSKID (ID, FIO, FOTOB) values (5, 'Иванов', :f0)", Jpeg({100, 100}));
    insert("insert into OB (ID, NAME, FOTOB) values (5, 'Мария', :f0)", Jpeg({300, 200}));
    insert("insert into OB (ID, NAME, FOTOB) values (6, 'Сергей', :f0)", "broken");
    // A picture file of the same name is not what is shown.
    writeFile(ThePaths().FotoDir + "/same.jpg", Jpeg({50, 50}));
    TheDialogExchange().FotoViewFile = "same.jpg";
    TheSettings().FotoBD = true;
    struct Case {
        int mode, id;
        QSize window;
    };
    const Case cases[] = {
        {1, 5, {200, 150}}, {2, 5, {100, 150}}, {3, 5, {300, 250}}, {3, 6, {}}, // a blob that is no picture
        {2, 9, {}},                                                             // no such row
        {0, 5, {50, 100}},                                                      // no table for this mode: the file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << "/" << c.id);
        TheDialogExchange().DialogMode = c.mode;
        TheDialogExchange().DialogId = c.id;
        EXPECT_EQ(shownSize(), c.window);
    }
}

} // namespace
