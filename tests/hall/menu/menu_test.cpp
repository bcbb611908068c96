/*
 * Tests of the hall menu: the type and dish lists, the choice between the picture list and the
 * name list, the wrapping step and page moves, the menu editor's tables, adding a dish to the
 * order by click or drag, and the photo cache and resizing helpers. The Menu fixture extends
 * MenuFixture with a handle to the menu widgets and helpers that read a list's texts and write
 * test pictures into the photo folder. Most tests set flags in TheSettings, call showMenu or a
 * fill function, then read the widgets and TheModel. Pictures reuses the same fixture for the file
 * helpers, and the PictureListControl and MenuPaging tests need no fixture.
 */
#include "hall/adding/menu_fixture.h"

#include "hall/menu/picture_list.h"
#include "hall/menu/picture_cache.h"
#include "shell/lang/caption_pass.h"

#include <QApplication>
#include <QBuffer>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeView>
#include <QTreeWidget>
#include <QTest>
#include <memory>

class Menu : public MenuFixture {
protected:
    // Every test reaches the menu's list boxes and group boxes through this reference, so it only
    // works once the fixture has created the menu widgets.
    MenuWidgets& mw() { return *TheMenuWidgets(); }
    // Collects the visible texts in row order, so a whole list can be compared with one
    // QStringList.
    QStringList names(QListWidget* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    // Makes the photo folder if needed and saves a solid image of the given size under FotoDirBS,
    // so the code under test finds a real file; format picks the encoder, "JPG" by default.
    void writePicture(const QString& name, QSize size, const char* format = "JPG") {
        QDir().mkpath(ThePaths().FotoDir);
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        ASSERT_TRUE(image.save(ThePaths().FotoDirBS + name, format));
    }
};

TEST_F(Menu, TypeAndDishListsShowWhatIsInUseAndOnSale) {
    // A type not in use is left out of the type list, so the three shown types give the status
    // text "1 из 3" below.
    addType("Архив", false);
    AListTip& desserts = addType("Десерты", true);
    addDish(desserts, 31, "Торт", 90, false);
    // With DobCenaLB set, each dish name is followed by its price, as in "Борщ - 150.00".
    TheSettings().DobCenaLB = true;
    showMenu();
    EXPECT_EQ(names(mw().ListBox1), (QStringList{"Супы", "Напитки", "Десерты"}));
    EXPECT_EQ(names(mw().ListBox2), (QStringList{"Борщ - 150.00", "Солянка - 180.00"}));
    EXPECT_EQ(mw().ListBox2->currentRow(), 0);
    EXPECT_EQ(form->StatusPanel1->text(), "Тип блюда 1 из 3");

    // A type whose dishes are all off sale shows an empty list.
    mw().ListBox1->setCurrentRow(2);
    SelectDishType();
    EXPECT_TRUE(TheModel().ListBlVid.empty());
    EXPECT_EQ(mw().ListBox2->count(), 0);

    // A position beyond the last takes the last type.
    FillShownDishes(9);
    EXPECT_TRUE(TheModel().ListBlVid.empty());
    FillShownDishes(1);
    EXPECT_EQ(TheModel().ListBlVid, std::vector<AListBl*>{tea});
}

TEST_F(Menu, PicturesShownWhenAtLeastOneFileExists) {
    TheSettings().IspFotoBl = true;
    for (int i = 0; i < 3; ++i)
        addDish(*soups, 40 + i, QString("Блюдо %1").arg(i), 10);
    writePicture("borsch.jpg", {40, 30});
    borsch->Foto = "C:\\Kavio\\foto\\borsch.jpg"; // a Windows path from an old data file
    solyanka->Foto = "missing.jpg";
    showMenu();
    TPictureList* list = mw().PictureList;
    // The thumbnails and the list's rows are expected to stay in step, one row per dish.
    ASSERT_EQ(list->Thumbnails().Count(), 5);
    EXPECT_EQ(list->count(), 5);
    EXPECT_FALSE(list->Thumbnails().Item(0)->Picture().isNull());
    for (int i = 1; i < 5; ++i)
        EXPECT_TRUE(list->Thumbnails().Item(i)->Picture().isNull());
    EXPECT_EQ(list->Thumbnails().Item(1)->Caption(), "Солянка");
    EXPECT_FALSE(mw().GroupBoxPicList->isHidden());
    EXPECT_TRUE(mw().ListBox2->isHidden());

    // No picture at all: the name list.
    borsch->Foto.clear();
    // With no dish left that has a picture file, reselecting the type swaps the group box for the
    // plain name list with all five dishes.
    SelectDishType();
    EXPECT_TRUE(mw().GroupBoxPicList->isHidden());
    EXPECT_FALSE(mw().ListBox2->isHidden());
    EXPECT_EQ(mw().ListBox2->count(), 5);
}

TEST_F(Menu, StepButtonsWrapAndTypeStepSelectsTheType) {
    showMenu();
    mw().ListBox2->setCurrentRow(1);
    // Moving down from the last of the two dishes wraps to row 0, and moving up from row 0 wraps
    // back to row 1.
    ListBox2DownButtonClick();
    EXPECT_EQ(mw().ListBox2->currentRow(), 0);
    ListBox2UpButtonClick();
    EXPECT_EQ(mw().ListBox2->currentRow(), 1);

    ListBox1UpButtonClick(); // from the first type to the last
    EXPECT_EQ(mw().ListBox1->currentRow(), 1);
    EXPECT_EQ(TheModel().ListBlVid, std::vector<AListBl*>{tea});
}

TEST(MenuPaging, PageSteps) {
    // WrapStep moves an index by the step and wraps it around the count: 0 minus 1 in 4 gives 3, 3
    // plus 1 gives 0, and with a count of 0 the result is -1.
    EXPECT_EQ(WrapStep(0, 4, -1), 3);
    EXPECT_EQ(WrapStep(3, 4, 1), 0);
    EXPECT_EQ(WrapStep(0, 0, 1), -1);
    struct Case {
        bool up;
        int top, selected, page, count;
        int newTop, newSelected;
    };
    // Worked cases: up from top 5, selection 7 with page 4 gives 1 and 3; up from 2 and 3 would go
    // below zero, so both become 0; down from 15 by 8 would reach 23, past the last index 19, so
    // the selection becomes 19 and the top stays at 14.
    const Case cases[] = {
        {true, 5, 7, 4, 20, 1, 3},
        {true, 2, 3, 4, 20, 0, 0},      // not below 0
        {false, 0, 0, 4, 20, 4, 4},     // the top follows the selection
        {false, 14, 15, 8, 20, 14, 19}, // past the end: the last, top stays
    };
    for (const Case& c : cases) {
        const PageResult r = c.up ? PageUp(c.top, c.selected, c.page) : PageDown(c.top, c.selected, c.page, c.count);
        EXPECT_EQ(r.top, c.newTop);
        EXPECT_EQ(r.selected, c.newSelected);
    }
}

TEST_F(Menu, MenuEditorDishTable) {
    TheSettings().IspStopList = true;
    TheSettings().SpisKuh = true;
    borsch->Naim_ED = "г";
    borsch->Porciy = 250;
    borsch->KolSL = 7;
    borsch->OtvKuh = 5;
    solyanka->Blud_Isp = false;
    solyanka->Beskon = true;
    // Role 9 is outside the known roles; the table is expected to show it as "Кухня" and reset the
    // field to 0.
    solyanka->Otvets = 9; // invalid role
    auto kuh = std::make_unique<AListKuh>();
    kuh->ID = 5;
    kuh->Povar = "Горячий цех";
    TheModel().ListKuh.push_back(std::move(kuh));
    drinks->Tip_Isp = false;

    // drinks has Tip_Isp cleared, so its box comes out unchecked while soups stays checked.
    FillTypeCheckList(0);
    QListWidget* types = mw().CheckListBox1;
    ASSERT_EQ(types->count(), 2);
    EXPECT_EQ(types->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(types->item(1)->checkState(), Qt::Unchecked);

    ShowTypeDishes(0);
    QTreeWidget* table = mw().ListView1;
    ASSERT_EQ(table->topLevelItemCount(), 2);
    QTreeWidgetItem* a = table->topLevelItem(0);
    EXPECT_EQ(a->checkState(0), Qt::Checked);
    EXPECT_EQ(a->text(1), "Борщ");
    // The portion text is the Porciy number followed by the Naim_ED unit.
    EXPECT_EQ(a->text(2), "250 г");
    // The KolSL count is shown as is; for a dish with Beskon set the column is left empty.
    EXPECT_EQ(a->text(3), "7");
    EXPECT_EQ(a->text(4), "150.00");
    EXPECT_EQ(a->text(5), "Кухня");
    // OtvKuh 5 matches the added AListKuh with ID 5, so its Povar name is shown in the last
    // column.
    EXPECT_EQ(a->text(6), "Горячий цех");
    QTreeWidgetItem* b = table->topLevelItem(1);
    EXPECT_EQ(b->checkState(0), Qt::Unchecked);
    EXPECT_EQ(b->data(0, Qt::UserRole).toInt(), 1);
    EXPECT_EQ(b->text(3), ""); // unlimited
    EXPECT_EQ(b->text(5), "Кухня");
    EXPECT_EQ(solyanka->Otvets, 0);
    EXPECT_EQ(form->StatusPanel1->text(), "Тип блюда 1 из 2");
}

TEST_F(Menu, ClicksAddByTheClickSetting) {
    showMenu();
    TheSettings().KolKlik = true;
    // The argument says whether the press hit an item; a press below the items must not add
    // anything.
    ListBox2ListBoxMouseDown(false); // below the items
    EXPECT_TRUE(lines().empty());
    ListBox2ListBoxMouseDown(true);
    EXPECT_EQ(lines().size(), 1u);
    // With KolKlik on, a single press already adds a portion, so the double click is expected to
    // leave Kol at 1; with KolKlik off, the double click adds the second portion.
    ListBox2ListBoxDblClick(); // a double click adds only without single clicks
    EXPECT_EQ(lines()[0]->Kol, 1);
    TheSettings().KolKlik = false;
    ListBox2ListBoxDblClick();
    EXPECT_EQ(lines()[0]->Kol, 2);
}

// One drag of a dish from the dish list onto the order view adds one
// portion: a press on the dish (which adds it when a single click adds), a
// move that starts the drag with the list's own data, and the drop on the
// view's viewport as Qt delivers them.
TEST_F(Menu, OneDragOfADishOntoTheOrderAddsOnePortion) {
    // Both click settings are run, each round on a fixture rebuilt by SetUp and closed by
    // TearDown, so one round's order lines and settings do not carry into the next.
    for (const bool singleClick : {true, false}) {
        SCOPED_TRACE(singleClick ? "a single click adds" : "a double click adds");
        SetUp();
        TheSettings().KolKlik = singleClick;
        showMenu();
        form->show();
        QListWidget* list = mw().ListBox2;
        ASSERT_TRUE(list->dragEnabled());
        ASSERT_TRUE(list->model()->supportedDragActions() & Qt::CopyAction);
        const QPoint press = list->visualItemRect(list->item(1)).center(); // Солянка
        QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, press);
        ASSERT_EQ(list->currentRow(), 1);
        ASSERT_TRUE(list->currentItem()->flags().testFlag(Qt::ItemIsDragEnabled));
        // The mime data comes from the list's own model for the current index, which is what a
        // real drag from this list would carry.
        std::unique_ptr<QMimeData> data(list->model()->mimeData({list->currentIndex()}));
        ASSERT_TRUE(data);
        // The drag events go to the order view's viewport, the widget Qt delivers drops to; enter
        // and move must be accepted, or Qt would never deliver the drop.
        QWidget* target = TheHallWidgets()->ListView3->viewport();
        const QPoint at(target->width() / 2, target->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDragMoveEvent move(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        ASSERT_TRUE(move.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, press);
        // Exactly one line with Kol 1 in both rounds: when a single click adds, the press added it
        // and the drop must not add again; otherwise the drop alone adds it.
        ASSERT_EQ(lines().size(), 1u);
        EXPECT_EQ(lines()[0]->ID, solyanka->ID);
        EXPECT_DOUBLE_EQ(lines()[0]->Kol, 1);

        TearDown();
    }
}

// The picture cache and resizing.

class Pictures : public Menu {};

TEST_F(Pictures, CacheWritesTheBlobOnceAndOnlyInsideTheFolder) {
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray blob;
    {
        QBuffer buffer(&blob);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG");
    }
    ASSERT_GT(blob.size(), 100);

    // 100 bytes or less: no file.
    EXPECT_EQ(CacheDishPhoto(11, u'S', 100, ".jpg", blob), QString());
    EXPECT_FALSE(QFileInfo::exists(ThePaths().FotoDirBS + "foto11_S.jpg"));

    // The extension is lowercased, and the file name is built from the dish id and the letter, as
    // foto11_S.jpg.
    const QString name = CacheDishPhoto(11, u'S', blob.size(), ".JPG", blob);
    EXPECT_EQ(name, ThePaths().FotoDirBS + "foto11_S.jpg");
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), blob); // the blob's own bytes
    f.close();

    // A file of the stored size is left alone; a different size is rewritten.
    QByteArray marker(blob.size(), 'x');
    {
        QFile w(name);
        ASSERT_TRUE(w.open(QIODevice::WriteOnly));
        w.write(marker);
    }
    // The file on disk already has the stored size, so it is kept even though its bytes are the
    // marker and not the picture.
    CacheDishPhoto(11, u'S', blob.size(), ".jpg", blob);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), marker);
    f.close();
    // The size differs here, but the new bytes are not a picture, so the marker file is still left
    // in place.
    CacheDishPhoto(11, u'S', blob.size() + 5, ".jpg", QByteArray(blob.size() + 5, 'y')); // not a picture
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), marker);
    f.close();
    {
        QFile w(name);
        ASSERT_TRUE(w.open(QIODevice::WriteOnly));
        w.write("short");
    }
    // A file whose size differs from the stored size is rewritten with the blob.
    CacheDishPhoto(11, u'S', blob.size(), ".jpg", blob);
    EXPECT_EQ(QFileInfo(name).size(), blob.size());

    // Extensions from the row: only plain picture kinds.
    EXPECT_EQ(SafePictureExtension(".png"), ".png");
    EXPECT_EQ(SafePictureExtension("jpeg"), ".jpeg");
    // Anything that is not a plain picture extension, including path parts, falls back to ".jpg",
    // so the cached name always stays inside the photo folder.
    EXPECT_EQ(SafePictureExtension("/../../x.exe"), ".jpg");
    EXPECT_EQ(SafePictureExtension(".exe"), ".jpg");
    EXPECT_EQ(SafePictureExtension(""), ".jpg");
    EXPECT_EQ(CacheDishPhoto(12, u'B', blob.size(), "\\..\\..\\evil", blob), ThePaths().FotoDirBS + "foto12_B.jpg");
}

TEST_F(Pictures, ResizeJpegAndPng) {
    writePicture("big.jpg", {3000, 4000});
    writePicture("small.jpg", {800, 600});
    writePicture("wide.png", {1000, 500}, "PNG");
    ASSERT_TRUE(ResizeJpegFile(ThePaths().FotoDirBS + "big.jpg", ThePaths().FotoDirBS + "big_out.jpg", 2000));
    // The longer side is scaled to the limit and the shorter one follows the ratio: 3000 by 4000
    // with limit 2000 gives 1500 by 2000, while 800 by 600 is already within the limit and stays
    // as it is.
    EXPECT_EQ(QImage(ThePaths().FotoDirBS + "big_out.jpg").size(), QSize(1500, 2000));
    ASSERT_TRUE(ResizeJpegFile(ThePaths().FotoDirBS + "small.jpg", ThePaths().FotoDirBS + "small_out.jpg", 2000));
    EXPECT_EQ(QImage(ThePaths().FotoDirBS + "small_out.jpg").size(), QSize(800, 600));
    ResizePngFile(ThePaths().FotoDirBS + "wide.png", ThePaths().FotoDirBS + "wide_out.png", 200);
    // 1000 by 500 limited to 200 gives 200 by 100.
    EXPECT_EQ(QImage(ThePaths().FotoDirBS + "wide_out.png").size(), QSize(200, 100));
    EXPECT_EQ(ScaledToSide({300, 900}, 300), QSize(100, 300)); // portrait: by its height

    // JPEG errors are swallowed, PNG errors reach the caller.
    EXPECT_FALSE(ResizeJpegFile(ThePaths().FotoDirBS + "none.jpg", ThePaths().FotoDirBS + "none_out.jpg", 100));
    EXPECT_FALSE(QFileInfo::exists(ThePaths().FotoDirBS + "none_out.jpg"));
    EXPECT_THROW(ResizePngFile(ThePaths().FotoDirBS + "none.png", ThePaths().FotoDirBS + "x.png", 100), PictureError);
    // PhotoFileSize takes a name relative to the photo folder and returns -1 when the file is
    // missing.
    EXPECT_EQ(PhotoFileSize("small.jpg"), QFileInfo(ThePaths().FotoDirBS + "small.jpg").size());
    EXPECT_EQ(PhotoFileSize("none.jpg"), -1);
}

TEST_F(Pictures, StoreDishPhotoKeepsThePictureWhenItFails) {
    writePicture("chosen.jpg", {400, 3000});
    QString name;
    // The 400 by 3000 picture is scaled so that its height is 2000, and the stored copy goes into
    // the photo folder with a name ending in _B.jpg.
    ASSERT_TRUE(StoreDishPhoto("chosen.jpg", 2000, name));
    EXPECT_TRUE(name.startsWith(ThePaths().FotoDirBS));
    EXPECT_TRUE(name.endsWith("_B.jpg"));
    EXPECT_FALSE(QFileInfo(name).fileName().contains('.') && QFileInfo(name).fileName().count('.') > 1);
    EXPECT_EQ(QImage(name).height(), 2000);

    name = "old";
    // When storing fails, the output name is cleared, so the caller's old value is not left
    // behind.
    EXPECT_FALSE(StoreDishPhoto(dir.path() + "/nothing_here.jpg", 2000, name));
    EXPECT_TRUE(name.isEmpty());
}

TEST(PictureListControl, ThumbnailsKeepTheRowsAndCellsFit) {
    TPictureList list;
    EXPECT_EQ(list.ThumbnailSize(), 64);
    EXPECT_TRUE(list.Buffered());
    EXPECT_TRUE(list.ShowCaption());
    list.Thumbnails().Add()->setCaption("a");
    list.Thumbnails().Add();
    EXPECT_EQ(list.count(), 2);
    // Updates nest: rows are matched to thumbnails only when the outer EndUpdate runs, so the
    // count stays at 2 until then.
    list.BeginUpdate();
    list.BeginUpdate();
    list.Thumbnails().Add();
    list.EndUpdate();
    EXPECT_EQ(list.count(), 2); // inside an update nothing is matched
    list.EndUpdate();
    EXPECT_EQ(list.count(), 3);
    list.Thumbnails().Delete(0);
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.Thumbnails().Item(0)->Caption(), "");
    list.Thumbnails().Clear();
    EXPECT_EQ(list.Thumbnails().Count(), 0);
    EXPECT_EQ(list.count(), 0);

    list.setThumbnailSize(120);
    EXPECT_EQ(list.ItemHeight(), 120);
    list.resize(300, 100);
    list.setOrientation(toHorizontal);
    list.Thumbnails().Add();
    EXPECT_EQ(list.Columns(), 1);
    EXPECT_EQ(list.ColumnWidth(), 120);

    const QRect area(0, 0, 100, 50);
    // Within a 100 by 50 area a picture that fits keeps its size and is centred at (30, 15). A
    // larger one is divided by its larger ratio: 200 by 50 has ratios 2 and 1, giving 100 by 25 at
    // y 12, and 50 by 100 has ratios 0.5 and 2, giving 25 by 50 at x 37.
    EXPECT_EQ(TPictureList::PictureRect({40, 20}, area), QRect(30, 15, 40, 20));  // small: own size, centred
    EXPECT_EQ(TPictureList::PictureRect({200, 50}, area), QRect(0, 12, 100, 25)); // by the larger ratio
    EXPECT_EQ(TPictureList::PictureRect({50, 100}, area), QRect(37, 0, 25, 50));
}

TEST_F(Menu, TheListsCaptionsAreReachedThroughTheirTitles) {
    // The caption pass reaches the lists' captions through their title.
    ASSERT_TRUE(SetControlText(mw().ListBox1, CaptionPart::Text, 0, "Тип блюд"));
    EXPECT_EQ(form->findChild<QLabel*>("ListBox1Caption")->text(), "Тип блюд");
}
