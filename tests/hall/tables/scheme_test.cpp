/*
 * Tests the table scheme page, where TableButtonsS buttons are placed, dragged and resized. The
 * fixture places table 3 at (10, 20), 50 by 50, builds the buttons and opens the scheme through
 * Button_PokStoliClick, which turns on edit mode. Mouse events go straight to the button with both
 * local and global positions. On release, a drag or resize writes Left, Top, Width and Height back
 * to the table record. These values survive the data file and are held on screen when the buttons
 * are rebuilt.
 */
#include "hall/tables/hall_fixture.h"

#include "core/base/paths.h"
#include "core/storage/datafile.h"
#include "hall/tables/table_buttons.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTemporaryDir>

class Scheme : public HallFixture {
protected:
    void SetUp() override {
        HallFixture::SetUp();
        TheSettings().KolStolik = 6;
        table(3).Left = 10;
        table(3).Top = 20;
        table(3).Width = 50;
        table(3).Height = 50;
        CreateTableButtons();
        form->show();
        Button_PokStoliClick();
        b = w().TableButtonsS[3];
    }

    void send(QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons held) {
        // Builds the event with both the local and the global position, since the button reads
        // global positions while dragging.
        QMouseEvent e(type, QPointF(local), QPointF(b->mapToGlobal(local)), button, held, Qt::NoModifier);
        QApplication::sendEvent(b, &e);
    }
    // A move to a point of the scheme page, as the mouse would report it.
    void moveToPage(QPoint onPage, Qt::MouseButtons held) {
        // Maps a point on the scheme page to global coordinates and then into the button's own, as
        // the mouse would report it after the button has moved.
        const QPoint global = form->TabSheet_Stoli->mapToGlobal(onPage);
        QMouseEvent e(QEvent::MouseMove, QPointF(b->mapFromGlobal(global)), QPointF(global), Qt::NoButton, held,
                      Qt::NoModifier);
        QApplication::sendEvent(b, &e);
    }
    void press(QPoint p) { send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton); }
    void move(QPoint p) { send(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton); }
    void release(QPoint p) { send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton); }

    TableButton* b = nullptr;
};

TEST_F(Scheme, EditingStartsFromTheSettingsButton) {
    EXPECT_TRUE(TheHallState().SchemeEditMode);
    EXPECT_TRUE(TheModel().PoslChanged);
    EXPECT_EQ(form->PageControl1->currentIndex(), int(TAForm1::PageScheme));
    EXPECT_EQ(form->StatusPanel1->text(), "Столики");
    EXPECT_EQ(b->geometry(), QRect(10, 20, 50, 50));

    TheSettings().WorkMode = 1;
    // In WorkMode 1 the tables button leaves edit mode. In WorkMode 3 it leaves edit mode on, as a
    // later test shows.
    ButtonLabel_StoliClick();
    EXPECT_FALSE(TheHallState().SchemeEditMode);
}

TEST_F(Scheme, DragMovesTheButtonAndStoresItsPlace) {
    press(QPoint(12, 8));
    EXPECT_TRUE(TheHallState().SchemeDragging);
    moveToPage(QPoint(150, 100), Qt::LeftButton);
    // The grab offset (12, 8) is kept, so page point (150, 100) puts the corner at (138, 92). Page
    // point (-20, 300) gives (-32, 292), with no clamping.
    EXPECT_EQ(b->pos(), QPoint(138, 92));
    moveToPage(QPoint(-20, 300), Qt::LeftButton); // partly off the scheme: it stays there
    EXPECT_EQ(b->pos(), QPoint(-32, 292));
    release(QPoint(12, 8));
    EXPECT_FALSE(TheHallState().SchemeDragging);
    // Release stores the new place and leaves the size unchanged.
    EXPECT_EQ(table(3).Left, -32);
    EXPECT_EQ(table(3).Top, 292);
    EXPECT_EQ(table(3).Width, 50);
    EXPECT_FALSE(b->isChecked()); // editing never selects the table
    EXPECT_EQ(TheModel().CurStol, 0);
}

TEST_F(Scheme, CursorShowsTheResizeCorner) {
    // On a 50 by 50 button, x 45 is in the resize corner and x 43 is not.
    send(QEvent::MouseMove, QPoint(45, 45), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(b->cursor().shape(), Qt::SizeFDiagCursor);
    send(QEvent::MouseMove, QPoint(43, 45), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(b->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(Scheme, ResizeStopsAtTheLimitsAndClampsThatSide) {
    // Pressing in the corner starts a resize instead of a drag.
    press(QPoint(45, 46));
    ASSERT_TRUE(b->resizeGrab().has_value());
    EXPECT_FALSE(TheHallState().SchemeDragging);
    move(QPoint(65, 56));
    // The size grows by the mouse travel: 50 + (65 - 45) = 70 and 50 + (56 - 46) = 60.
    EXPECT_EQ(b->size(), QSize(70, 60));
    move(QPoint(600, 61)); // width would be 605
    // A width of 50 + 555 = 605 is over the limit, so it is clamped to 500 and the height becomes
    // 65. The resize then ends, so the next move changes nothing.
    EXPECT_EQ(b->size(), QSize(500, 65));
    EXPECT_FALSE(b->resizeGrab().has_value());
    move(QPoint(700, 200)); // the resize has ended
    EXPECT_EQ(b->size(), QSize(500, 65));
    release(QPoint(700, 200));
    EXPECT_EQ(table(3).Width, 500);
    EXPECT_EQ(table(3).Height, 65);

    press(QPoint(495, 60));
    ASSERT_TRUE(b->resizeGrab().has_value());
    // A height of 65 - 50 = 15 is below SchemeMinSide, so the height is set to SchemeMinSide and
    // the resize ends. The stored height of 30 equals it.
    move(QPoint(495, 10)); // height would be 15
    EXPECT_EQ(b->height(), SchemeMinSide);
    EXPECT_FALSE(b->resizeGrab().has_value());
    release(QPoint(495, 10));
    EXPECT_EQ(table(3).Height, 30);
}

TEST_F(Scheme, OutsideEditingAClickSelectsTheTable) {
    TheSettings().WorkMode = 3;
    ButtonLabel_StoliClick(); // not in the hall mode: nothing changes
    EXPECT_TRUE(TheHallState().SchemeEditMode);
    // Edit mode is cleared by hand. A press and release then select the table and switch to the
    // hall page without moving the button.
    TheHallState().SchemeEditMode = false;
    press(QPoint(10, 10));
    release(QPoint(10, 10));
    EXPECT_EQ(TheModel().CurStol, 3);
    EXPECT_EQ(form->PageControl1->currentIndex(), int(TAForm1::PageHall));
    EXPECT_EQ(table(3).Left, 10);
}

TEST_F(Scheme, StoredPlacesAreHeldOnScreenAtTheNextStart) {
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    table(4).Left = -5;
    // Left -5 and Top at the screen height are off screen, and width 12 is below the minimum.
    table(4).Top = screen.height();
    table(4).Width = 12;
    table(4).Height = 600;
    table(5).Left = screen.width();
    table(5).Top = 40;
    form.reset();
    form = std::make_unique<TAForm1>();
    CreateTableButtons();
    // The rebuilt buttons are pulled to 0 and widened to 30, while height 600 stays. The record
    // keeps the stored values.
    EXPECT_EQ(w().TableButtonsS[4]->geometry(), QRect(0, 0, 30, 600));
    EXPECT_EQ(w().TableButtonsS[5]->pos(), QPoint(0, 40));
    EXPECT_EQ(table(4).Left, -5); // the record keeps what was stored
}

TEST_F(Scheme, PlaceSurvivesTheDataFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Points the data file at a temporary folder.
    SetExeDir(dir.path());
    press(QPoint(5, 5));
    // A grab at (5, 5) and page point (205, 125) place the button at (200, 120). The corner drag
    // from (45, 45) to (85, 65) then makes it 90 by 70.
    moveToPage(QPoint(205, 125), Qt::LeftButton);
    release(QPoint(5, 5));
    press(QPoint(45, 45));
    move(QPoint(85, 65));
    release(QPoint(85, 65));
    ASSERT_EQ(table(3).Left, 200);
    ASSERT_EQ(table(3).Top, 120);
    ASSERT_EQ(table(3).Width, 90);
    ASSERT_EQ(table(3).Height, 70);
    SaveDataFile(false);

    // After the reset the record is back to 0, so the values checked next come from LoadDataFile.
    ResetModel();
    ResetSettings();
    ASSERT_EQ(table(3).Left, 0);
    LoadDataFile();
    EXPECT_EQ(table(3).Left, 200);
    EXPECT_EQ(table(3).Top, 120);
    EXPECT_EQ(table(3).Width, 90);
    EXPECT_EQ(table(3).Height, 70);
}
