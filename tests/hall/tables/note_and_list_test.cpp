/*
 * Tests the table note editor and the table list panel. TableNote drives EditTableNote and
 * Prim_StolClick through a scripted dialog queue: queued inputs answer prompts, nullopt cancels,
 * and dialog handlers drive the screen keyboard in touch mode. TableList adds two staff records
 * and a worker combo and reloads the list model. It then checks the rows, and checks that
 * Button_IspDopStolClick writes the editors back into the chosen table record.
 */
#include "hall/tables/hall_fixture.h"

#include "hall/tables/table_buttons.h"
#include "hall/tables/table_list.h"
#include "shell/screen_keyboard.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeView>

class TableNote : public HallFixture {
protected:
    void SetUp() override {
        HallFixture::SetUp();
        TheSettings().KolStolik = 4;
        CreateTableButtons();
        // Every note edit in these tests acts on table index 2.
        TheModel().CurStol = 2;
    }
};

TEST_F(TableNote, OkStoresTheNoteAndRebuildsTheHints) {
    dialogs->inputs.push_back(QString("у окна, 2 детских стула"));
    // Set before the call, so the test can check that the dialog leaves barcode scanning ready.
    TheDialogExchange().ScanReady = true;
    int refreshes = 0;
    SetSyncTickHook([&] { ++refreshes; });
    // DbMode 2 with WorkMode 1 makes the edit run one sync tick, which the hook counts, and
    // restart the timer.
    TheSettings().DbMode = 2;
    TheSettings().WorkMode = 1;
    Prim_StolClick();
    ASSERT_EQ(dialogs->prompts.size(), 1);
    EXPECT_EQ(dialogs->prompts[0], "Примечание");
    EXPECT_EQ(table(2).Prim, "у окна, 2 детских стула");
    EXPECT_EQ(table(2).PrimT, "Примечание");
    EXPECT_EQ(w().TableButtonsN[2]->hintText(), "у окна, 2 детских стула");
    EXPECT_TRUE(TheDialogExchange().ScanReady);
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(timer->isActive());
}

TEST_F(TableNote, CancelKeepsTheNoteAndTakesBarcodesAgain) {
    table(2).Prim = "старое";
    // nullopt answers the prompt as a cancel.
    dialogs->inputs.push_back(std::nullopt);
    EditTableNote();
    EXPECT_EQ(table(2).Prim, "старое");
    // PrimT, the note's title, is set only by an accepted edit.
    EXPECT_TRUE(table(2).PrimT.isEmpty());
    EXPECT_TRUE(TheDialogExchange().ScanReady);
}

TEST_F(TableNote, ANewNoteIsWrittenAtTheNextSavePoint) {
    // The note is kept in the state file, which is written only when changed.
    TheModel().StolChanged = false;
    dialogs->inputs.push_back(std::nullopt);
    EditTableNote();
    // A cancelled edit leaves StolChanged false, so nothing is written. An accepted edit sets it.
    EXPECT_FALSE(TheModel().StolChanged);
    dialogs->inputs.push_back(QString("у окна"));
    EditTableNote();
    EXPECT_TRUE(TheModel().StolChanged);
}

TEST_F(TableNote, TouchModeKeepsTheNoteWhenTheKeyboardIsClosedWithoutEnter) {
    // With IspSensor and EkranKL on, the note is edited on the AForm18 screen keyboard instead of
    // a text prompt, so prompts stays empty.
    TheSettings().IspSensor = true;
    TheSettings().EkranKL = true;
    table(2).Prim = "a";
    dialogs->dialogHandlers.push_back([](QDialog& d) {
        auto& keyboard = dynamic_cast<TAForm18&>(d);
        keyboard.Edit1->setText("ab");
        // Rejecting the keyboard discards "ab", even though the edit field changed.
        return int(QDialog::Rejected);
    });
    EditTableNote();
    EXPECT_EQ(dialogs->dialogs, QStringList{"AForm18"});
    EXPECT_TRUE(dialogs->prompts.isEmpty());
    EXPECT_EQ(table(2).Prim, "a");
}

TEST_F(TableNote, TouchModeEditsTheNoteOnTheScreenKeyboard) {
    TheSettings().IspSensor = true;
    TheSettings().EkranKL = true;
    table(2).Prim = "у окна";
    dialogs->dialogHandlers.push_back([](QDialog& d) {
        auto& keyboard = dynamic_cast<TAForm18&>(d);
        EXPECT_EQ(keyboard.Edit1->text(), "у окна");
        keyboard.Edit1->setText("у окна, детский стул");
        // Enter accepts the keyboard. The handler returns the result the dialog set, and the new
        // text becomes the note.
        emit keyboard.Edit1->returnPressed();
        return d.result();
    });
    EditTableNote();
    EXPECT_EQ(dialogs->dialogs, QStringList{"AForm18"});
    EXPECT_TRUE(dialogs->prompts.isEmpty());
    EXPECT_EQ(table(2).Prim, "у окна, детский стул");
}

class TableList : public HallFixture {
protected:
    void SetUp() override {
        HallFixture::SetUp();
        TheSettings().KolStolik = 5;
        for (int id : {7, 9}) {
            auto ob = std::make_unique<AListOB>();
            ob->ID = id;
            // Staff ids are 7 and 9. The combo's third item, "Гость", has no staff record.
            ob->Naim_OB = id == 7 ? "Анна" : "Борис";
            TheModel().ListOB.push_back(std::move(ob));
        }
        w().ComboBoxEx_FIO_Rab->addItems({"Анна", "Борис", "Гость"});
        w().ListView_NStolModel->reload();
    }
    void choose(int row) {
        // Sets the view's current row as a real selection would, then calls the click handler that
        // loads the editors from that table.
        const QModelIndex i = w().ListView_NStolModel->index(row, 0);
        w().ListView_NStol->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect |
                                                                     QItemSelectionModel::Rows);
        ListView_NStolClick(row);
    }
    QString cell(int row, int col) { return w().ListView_NStolModel->index(row, col).data().toString(); }
};

TEST_F(TableList, RowsShowTheTablesInUse) {
    table(1).NameStol = "Терраса";
    table(1).Naim_OB = "Анна";
    table(1).Skidka = 5;
    table(1).Color = 0x00FF00;
    // There is one row per table up to KolStolik 5, and column 0 shows the one-based table number.
    EXPECT_EQ(w().ListView_NStolModel->rowCount(), 5);
    EXPECT_EQ(cell(1, 0), "2");
    EXPECT_EQ(cell(1, 1), "Терраса");
    EXPECT_EQ(cell(1, 2), "Анна");
    EXPECT_EQ(cell(1, 3), "5");
    // A zero discount shows as an empty cell, and a table without a colour has no background.
    EXPECT_EQ(cell(0, 3), "");
    EXPECT_EQ(w().ListView_NStolModel->index(1, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(0, 255, 0));
    EXPECT_FALSE(w().ListView_NStolModel->index(0, 1).data(Qt::BackgroundRole).isValid());
}

TEST_F(TableList, ApplyWritesTheEditorsBack) {
    table(3).Naim_OB = "Борис";
    table(3).Skidka = 7;
    choose(3);
    EXPECT_EQ(w().ComboBoxEx_FIO_Rab->currentText(), "Борис");
    EXPECT_EQ(w().SpinEdit_SkidStol->value(), 7);

    TheSettings().DbMode = 2;
    w().Edit_NameStol->setText("  Бар 'Угол'! ");
    // The name "  Бар 'Угол'! " comes back as "Бар Угол": spaces are trimmed and the quote and
    // exclamation marks dropped.
    SetTableColourButtonValue(0x0000FF);
    w().SpinEdit_SkidStol->setValue(12);
    w().ComboBoxEx_FIO_Rab->setCurrentIndex(0);
    Button_IspDopStolClick();
    EXPECT_EQ(table(3).NameStol, "Бар Угол");
    EXPECT_EQ(table(3).Color, 0x0000FFu);
    EXPECT_EQ(table(3).Skidka, 12);
    EXPECT_EQ(table(3).Naim_OB, "Анна");
    // A combo name found in the staff list also sets ID_OB, here 7.
    EXPECT_EQ(table(3).ID_OB, 7);
    EXPECT_TRUE(TheModel().PoslChanged);

    w().ComboBoxEx_FIO_Rab->setCurrentIndex(2); // not on the staff list
    Button_IspDopStolClick();
    // A name not on the list is stored with ID_OB 0. No selection (index -1) clears the name.
    EXPECT_EQ(table(3).Naim_OB, "Гость");
    EXPECT_EQ(table(3).ID_OB, 0);

    w().ComboBoxEx_FIO_Rab->setCurrentIndex(-1);
    Button_IspDopStolClick();
    EXPECT_TRUE(table(3).Naim_OB.isEmpty());
    EXPECT_EQ(table(3).ID_OB, 0);
}

TEST_F(TableList, ColourEditorFollowsItsOption) {
    // The colour editor is enabled only while its option is checked.
    Check_IspFonStolClick(false);
    EXPECT_FALSE(w().Color_FonStol->isEnabled());
    Check_IspFonStolClick(true);
    EXPECT_TRUE(w().Color_FonStol->isEnabled());
}
