// Against the real Firebird server: what the menu editor and the staff list
// enter on one workstation is loaded by another (its full reference load and
// its menu refresh). Skipped without the test server.
#include "core/db/db_fixture.h"
#include "menu_dialog_steps.h"

#include "admin/menu/dish_dialog.h"
#include "admin/menu/dish_import.h"
#include "admin/menu/dish_type_dialog.h"
#include "admin/menu/editor_seams.h"
#include "admin/menu/menu_editor.h"
#include "admin/menu/menu_rules.h"
#include "admin/staff/staff_list.h"
#include "core/base/paths.h"
#include "core/db/db_query.h"
#include "core/db/reference_db.h"
#include "core/model/exchange.h"
#include "core/model/records_ops.h"
#include "core/text/ui_line_ids.h"
#include "core/text/ui_text.h"
#include "hall/menu/menu_browse.h"
#include "hall/menu/menu_state.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "shell/lang/lang.h"
#include "shell/main_window.h"
#include "support/db_outage.h"
#include "support/question_hook.h"
#include "support/second_workstation.h"
#include "support/test_pictures.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <xlsxwriter.h>

namespace {

// Each test runs against the test database with a scripted dialog service standing in for every
// dialog, message, file chooser and input box, and with a main window on which the menu editor and
// the staff list are registered; the model is the only memory the simulated workstations share.
class MenuNetwork : public dbtest::DbTest {
protected:
    // Warnings are turned off here, so the delete commands ask nothing unless a test turns
    // `Pok_Predupr` back on. UI lines come from `UiLineFallback` unless a test sets another
    // provider.
    void SetUpDatabase() override {
        SetUiLineProvider([](int n) { return UiLineFallback(n); });
        TheModel().RoleNames = {"Кухня", "Бармен", "Официант", "Кассир"};
        TheSettings().IspolZvuk = false;
        TheSettings().WorkMode = 0;
        TheSettings().Pok_Predupr = false;
        // The establishment row with ID 1: the staff rows the tests insert by hand name `ID_ZAV`
        // 1.
        Sql("insert into ZAVED (ID, ZAVED) values (1, 'Кафе')");
        // The dialog service and the window are built before the editor and the staff list are
        // registered.
        dialogs = std::make_unique<ScriptedDialogService>();
        form = std::make_unique<TAForm1>();
        RegisterMenuEditor();
        RegisterStaffList();
    }

    // The window goes first, then the dialog service, and both before the base class's teardown.
    void TearDown() override {
        form.reset();
        dialogs.reset();
        dbtest::DbTest::TearDown();
    }

    void addType(const QString& name) { AddTypeByDialog(*dialogs, name); }

    // The handler is queued before `AddDish` opens the dish dialog for the selected type; it fills
    // the name, unit and price, always sets the portion to 250, and presses OK. The strings are
    // captured by copy.
    void addDish(const QString& name, const QString& price, const QString& unit) {
        dialogs->dialogHandlers.push_back([=](QDialog& d) {
            auto& f = dynamic_cast<TAForm4&>(d);
            f.Edit1->setText(name);
            f.Edit2->setText("250");
            f.ComboBox5->setEditText(unit);
            f.CurrencyEdit->setText(price);
            f.Button_OK->click();
            return f.result();
        });
        AddDish();
    }

    // "Импортировать из Excel" on the first type, without a message.
    void importIntoFirstType(const QString& file) {
        // Type row 0 is selected in both lists so the import lands in the first type; the file is
        // queued as the file chooser's answer before `Import_E` fires. If any message was shown,
        // the first one's text is printed.
        FillTypeCheckList(0);
        ShowTypeDishes(0);
        dialogs->files.push_back(file);
        form->findChild<QAction*>("Import_E")->trigger();
        EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.value(0).text.toStdString();
    }

    // Another workstation: nothing in memory, then its reference load.
    void loadOnAnotherWorkstation() {
        // The reset empties memory, so the role names are set again, as in `SetUpDatabase`, before
        // the reference load fills the model from the database alone.
        ResetModel();
        TheModel().RoleNames = {"Кухня", "Бармен", "Официант", "Кассир"};
        ASSERT_TRUE(LoadReferenceData(true, false));
    }

    std::unique_ptr<ScriptedDialogService> dialogs;
    std::unique_ptr<TAForm1> form;
};

// A type, a dish and a worker entered here must come back from a fresh reference load with the
// same keys and fields.
TEST_F(MenuNetwork, ADishAndAWorkerAddedHereAreLoadedByAnotherWorkstation) {
    addType("Супы");
    addDish("Борщ", "150,5", "гр");
    ASSERT_EQ(TheModel().ListTip.size(), 1u);
    const AListTip& type = *TheModel().ListTip[0];
    ASSERT_EQ(type.Bludi.size(), 1u);
    const qint32 typeId = type.ID;
    const qint32 dishId = type.Bludi[0]->ID;
    EXPECT_GT(typeId, 0); // the keys their own inserts returned
    EXPECT_GT(dishId, 0);
    EXPECT_GT(type.Bludi[0]->ID_ED, 0);
    // The unit row that `ID_ED` points to carries the name typed in the dialog.
    EXPECT_EQ(One("select NAME from EDIZM where IDED=" + QString::number(type.Bludi[0]->ID_ED), "NAME"), "гр");

    // The staff page is driven through its widgets: name, role and password are typed, then Add is
    // clicked.
    StaffWidgets& w = *TheStaffWidgets();
    w.Edit_FIO->setText("Анна");
    w.ComboBoxEx_Dolz->setCurrentIndex(RoleWaiter);
    w.Edit_IspCvOfPar->setText("4321");
    w.Button_OB_Dobav->click();
    ASSERT_EQ(TheModel().ListOB.size(), 1u);
    const qint32 workerId = TheModel().ListOB[0]->ID;
    EXPECT_GT(workerId, 0);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.value(0).text.toStdString();
    // The `IZMEN` row with ID 1 has both of its stamps set once the changes are stored.
    EXPECT_GT(One("select DATTU from IZMEN where ID=1", "DATTU").toDouble(), 0);
    EXPECT_GT(One("select DAT from IZMEN where ID=1", "DAT").toDouble(), 0);

    loadOnAnotherWorkstation();
    ASSERT_EQ(TheModel().ListTip.size(), 1u);
    const AListTip& loaded = *TheModel().ListTip[0];
    EXPECT_EQ(loaded.ID, typeId);
    EXPECT_EQ(loaded.Naim_Tip, "Супы");
    EXPECT_TRUE(loaded.Tip_Isp);
    ASSERT_EQ(loaded.Bludi.size(), 1u);
    const AListBl& dish = *loaded.Bludi[0];
    EXPECT_EQ(dish.ID, dishId);
    EXPECT_EQ(dish.Naim_Bl, "Борщ");
    // "150,5" was typed with a comma and loads back as 150.5.
    EXPECT_DOUBLE_EQ(dish.Cena, 150.5);
    EXPECT_DOUBLE_EQ(dish.Porciy, 250);
    EXPECT_EQ(dish.Naim_ED, "гр");
    EXPECT_TRUE(dish.Blud_Isp);
    ASSERT_EQ(TheModel().ListOB.size(), 1u);
    EXPECT_EQ(TheModel().ListOB[0]->ID, workerId);
    EXPECT_EQ(TheModel().ListOB[0]->Naim_OB, "Анна");
    EXPECT_EQ(TheModel().ListOB[0]->Otvets, RoleWaiter);
    EXPECT_EQ(TheModel().ListOB[0]->Parol, "4321");
}

// Sheet columns are name, price, portion and unit. Row 1 has only a name and a price given as text
// with a comma, so it loads as "Уха 120.5 " with an empty unit. The dish that was there before
// must be marked deleted, not left among the type's dishes.
TEST_F(MenuNetwork, ImportedDishesReplaceTheTypesRowsForEveryWorkstation) {
    addType("Супы");
    addDish("Борщ", "150", "гр");
    const qint32 oldId = TheModel().ListTip[0]->Bludi[0]->ID;
    const QString file = QDir(ThePaths().ExeDir).filePath("menu.xlsx");
    lxw_workbook* book = workbook_new(QFile::encodeName(file).constData());
    lxw_worksheet* s = workbook_add_worksheet(book, nullptr);
    worksheet_write_string(s, 0, 0, "Щи", nullptr);
    worksheet_write_number(s, 0, 1, 90, nullptr);
    worksheet_write_number(s, 0, 2, 300, nullptr);
    worksheet_write_string(s, 0, 3, "мл", nullptr);
    worksheet_write_string(s, 1, 0, "Уха", nullptr);
    worksheet_write_string(s, 1, 1, "120,5", nullptr);
    // The workbook must be closed, and the file written, before the import reads it.
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    importIntoFirstType(file);
    ASSERT_EQ(TheModel().ListTip[0]->Bludi.size(), 2u);
    for (const auto& d : TheModel().ListTip[0]->Bludi)
        EXPECT_GT(d->ID, 0); // the keys their own inserts returned
    // The old dish's row still exists and carries a deletion stamp in `UDAL_DT`.
    EXPECT_GT(One("select UDAL_DT from BLUDO where ID=" + QString::number(oldId), "UDAL_DT").toDouble(), 0);

    loadOnAnotherWorkstation();
    ASSERT_EQ(TheModel().ListTip.size(), 1u);
    QStringList names;
    for (const auto& d : TheModel().ListTip[0]->Bludi)
        names << d->Naim_Bl + " " + QString::number(d->Cena) + " " + d->Naim_ED;
    EXPECT_EQ(names, (QStringList{"Щи 90 мл", "Уха 120.5 "}));
}

// One long row sits between two short ones: column 0 has 200 characters (cut to 150), column 3 has
// 40 (cut to 30) and column 5 has 80 (cut to 60). All three rows must get keys, and the database
// must hold three undeleted dishes.
TEST_F(MenuNetwork, OverlongCellsOfAnImportAreCutAndEveryRowIsStored) {
    addType("Супы");
    const QString file = QDir(ThePaths().ExeDir).filePath("long.xlsx");
    // Lengths are counted in characters, not UTF-8 bytes: 200 `щ` are 400 bytes.
    const QByteArray longName = QString(200, u'щ').toUtf8();
    const QByteArray longUnit = QString(40, u'г').toUtf8();
    const QByteArray longCode = QByteArray(80, '7');
    lxw_workbook* book = workbook_new(QFile::encodeName(file).constData());
    lxw_worksheet* s = workbook_add_worksheet(book, nullptr);
    worksheet_write_string(s, 0, 0, "Борщ", nullptr);
    worksheet_write_string(s, 1, 0, longName.constData(), nullptr);
    worksheet_write_number(s, 1, 1, 90, nullptr);
    worksheet_write_number(s, 1, 2, 300, nullptr);
    worksheet_write_string(s, 1, 3, longUnit.constData(), nullptr);
    worksheet_write_string(s, 1, 5, longCode.constData(), nullptr);
    worksheet_write_string(s, 2, 0, "Уха", nullptr);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    importIntoFirstType(file);
    const auto& dishes = TheModel().ListTip[0]->Bludi;
    ASSERT_EQ(dishes.size(), 3u);
    for (const auto& d : dishes)
        EXPECT_GT(d->ID, 0) << d->Naim_Bl.toStdString(); // stored, the rows after the long one too
    EXPECT_EQ(dishes[1]->Naim_Bl, QString(150, u'щ'));
    EXPECT_EQ(dishes[1]->Naim_ED, QString(30, u'г'));
    EXPECT_EQ(dishes[1]->Strih, QString(60, u'7'));
    EXPECT_GT(dishes[1]->ID_ED, 0);
    // Only the rows of this import are undeleted: the type had no dishes before.
    EXPECT_EQ(Count("select count(*) from BLUDO where UDAL_DT is null"), 3);
}

// Both picture columns of the dish get the same JPEG through one parameter, `:f0`. Removing the
// picture in the dialog must reach the database only when the dialog is confirmed with OK.
TEST_F(MenuNetwork, ThePicturesOfADishGoOnlyWhenItsDialogIsConfirmed) {
    addType("Супы");
    addDish("Борщ", "150", "гр");
    const qint32 id = TheModel().ListTip[0]->Bludi[0]->ID;
    DbQuery q("update BLUDO set FOTOS=:f0, FOTOB=:f0 where ID=" + QString::number(id));
    q.setBlob(0, JpegBytes({90, 120}));
    q.exec();
    q.finish();
    FillTypeCheckList(0);
    ShowTypeDishes(0);
    QTreeWidget* list = TheMenuWidgets()->ListView1;
    list->setCurrentItem(list->topLevelItem(0));
    list->topLevelItem(0)->setSelected(true);
    // Each call queues a handler that clicks remove-picture and then OK or Cancel, then opens the
    // dish through the `Izmen_Blud` action on the selected row.
    auto removePicture = [this](bool confirm) {
        dialogs->dialogHandlers.push_back([confirm](QDialog& d) {
            auto& f = dynamic_cast<TAForm4&>(d);
            f.Button_UdalFoto->click();
            (confirm ? f.Button_OK : f.Button_Cansel)->click();
            return f.result();
        });
        form->findChild<QAction*>("Izmen_Blud")->trigger();
    };
    const QString stored =
        "select count(*) from BLUDO where FOTOS is not null and FOTOB is not null and ID=" + QString::number(id);
    // Cancel comes first, so the confirmed run still finds the blobs to remove.
    removePicture(false);
    EXPECT_EQ(Count(stored), 1); // cancelled: the pictures stay
    removePicture(true);
    EXPECT_EQ(Count(stored), 0);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.value(0).text.toStdString();
}

// A 40-character unit typed in the dialog is kept as its first 30 characters, both on the dish and
// in its `EDIZM` row.
TEST_F(MenuNetwork, ALongUnitTypedInTheDishDialogIsCutToWhatTheDatabaseKeeps) {
    addType("Супы");
    addDish("Борщ", "150", QString(40, u'г'));
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.value(0).text.toStdString();
    const AListBl& dish = *TheModel().ListTip[0]->Bludi[0];
    EXPECT_EQ(dish.Naim_ED, QString(30, u'г'));
    EXPECT_EQ(One("select NAME from EDIZM where IDED=" + QString::number(dish.ID_ED), "NAME"), QString(30, u'г'));
}

// Another workstation stores a unit while this one's dish dialog is open with
// the same new unit typed: the dish takes that unit, and the database keeps
// one row of the name.
TEST_F(MenuNetwork, AUnitAnotherWorkstationAddedMeanwhileIsTakenNotAddedTwice) {
    // The unit count is taken before the dialog opens; afterwards exactly one row more is
    // expected.
    addType("Супы");
    const qint32 before = qint32(Count("select count(*) from EDIZM"));
    testsupport::SecondWorkstation other(dbFile);
    qint32 theirs = 0;
    dialogs->dialogHandlers.push_back([&](QDialog& d) {
        auto& f = dynamic_cast<TAForm4&>(d);
        f.Edit1->setText("Солянка");
        f.Edit2->setText("300");
        f.ComboBox5->setEditText("порц");
        f.CurrencyEdit->setText("210");
        // The other connection stores "порц" after the unit is typed but before OK is pressed. Its
        // key is then read back through this connection, to compare with what the dish takes.
        EXPECT_TRUE(other.write({"insert into EDIZM (NAME) values ('порц')"}));
        theirs = One("select IDED from EDIZM where NAME='порц'", "IDED").toInt();
        f.Button_OK->click();
        return f.result();
    });
    FillTypeCheckList(0);
    ShowTypeDishes(0);
    form->findChild<QAction*>("Dobv_Blud")->trigger();
    ASSERT_GT(theirs, 0);
    ASSERT_EQ(TheModel().ListTip[0]->Bludi.size(), 1u);
    const AListBl& dish = *TheModel().ListTip[0]->Bludi[0];
    EXPECT_EQ(dish.ID_ED, theirs);
    EXPECT_EQ(Count("select count(*) from EDIZM where NAME='порц'"), 1);
    EXPECT_EQ(Count("select count(*) from EDIZM"), before + 1);
    // The dish's `EDIZM` column holds the other workstation's key.
    EXPECT_EQ(One("select EDIZM from BLUDO where ID=" + SqlInt(dish.ID), "EDIZM"), SqlInt(theirs));
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.value(0).text.toStdString();
}

// The other workstation's menu is a deep copy taken right after its load, together with the stamp
// it loaded up to. Its refresh from that stamp must see this workstation's reorder, delete, add
// and price change.
TEST_F(MenuNetwork, ChangesReachAnotherWorkstationsMenuRefresh) {
    addType("Супы");
    addDish("Борщ", "150", "гр");
    addDish("Щи", "90", "гр");
    // The other workstation loads the menu; its copy is kept aside.
    loadOnAnotherWorkstation();
    // `MenuStamp` after the load marks how far the copy is up to date.
    const TDateTime loadedUpTo = TheDbGlobals().MenuStamp;
    OwnedList<AListTip> other;
    for (const auto& t : TheModel().ListTip) {
        auto copy = std::make_unique<AListTip>();
        copy->ID = t->ID;
        copy->Naim_Tip = t->Naim_Tip;
        copy->Tip_Isp = t->Tip_Isp;
        // Each dish is copied by value, so this workstation's later edits cannot reach the copy.
        for (const auto& d : t->Bludi)
            copy->Bludi.push_back(std::make_unique<AListBl>(*d));
        other.push_back(std::move(copy));
    }

    // This workstation moves a dish, deletes one, adds one and changes a price.
    FillTypeCheckList(0);
    ShowTypeDishes(0);
    QTreeWidget* list = TheMenuWidgets()->ListView1;
    auto select = [list](int row) {
        list->setCurrentItem(list->topLevelItem(row));
        list->topLevelItem(row)->setSelected(true);
    };
    select(1);
    ListView1DragDrop(0); // Щи first
    // After the move, row 1 is "Борщ".
    select(1);
    UdalBludClick(); // Борщ deleted (no question: warnings off)
    // The third dish is added while "Щи" and "Солянка" are the type's only other rows.
    addDish("Солянка", "180", "гр");
    // Row 0 is now "Щи"; only its price is changed, to 95.
    select(0);
    dialogs->dialogHandlers.push_back([](QDialog& d) {
        auto& f = dynamic_cast<TAForm4&>(d);
        f.CurrencyEdit->setText("95");
        f.Button_OK->click();
        return f.result();
    });
    EditDish();
    EXPECT_TRUE(dialogs->messages.isEmpty());
    // The change stamp in `IZMEN` is now later than the stamp the copy was loaded up to.
    EXPECT_GT(One("select DATTU from IZMEN where ID=1", "DATTU").toDouble(), loadedUpTo);

    // The other workstation's refresh from its own copy.
    TheModel().ListBlVid.clear();
    TheModel().ListTip.swap(other);
    RefreshMenuSince(loadedUpTo);
    ASSERT_EQ(TheModel().ListTip.size(), 1u);
    QStringList names;
    for (const auto& d : TheModel().ListTip[0]->Bludi)
        names << d->Naim_Bl;
    EXPECT_EQ(names, (QStringList{"Щи", "Солянка"}));
    EXPECT_DOUBLE_EQ(TheModel().ListTip[0]->Bludi[0]->Cena, 95);
    EXPECT_GT(TheModel().ListTip[0]->Bludi[1]->ID, 0);
}

// With `FotoBD` on, there are three cases. A usable blob is shown without the file. An
// 8-pixel-wide blob gives way to the file of the same name in the picture folder. With neither,
// the placeholder is shown and the record's file name is cleared.
TEST_F(MenuNetwork, TheStaffPageShowsThePhotoFromTheDatabaseAndFallsBackToThePictureFolder) {
    QDir().mkpath(ThePaths().FotoDir);
    ASSERT_TRUE(SaveJpeg(ThePaths().FotoDirBS + "file.jpg", {40, 60}));
    struct Row {
        qint32 id;
        const char* name;
        const char* foto;
        QByteArray blob;
        QSize shown;
        bool nameKept;
    };
    const Row rows[] = {
        {31, "Из базы", "none.jpg", JpegBytes({90, 120}), {90, 120}, true},  // the blob; the file is not needed
        {32, "Узкое фото", "file.jpg", JpegBytes({8, 120}), {40, 60}, true}, // too narrow: the file of the folder
        {33, "Без фото", "none.jpg", QByteArray(), {}, false},               // neither: the name goes
    };
    TheSettings().FotoBD = true;
    for (const Row& r : rows) {
        // The three placeholders are bound by index: `:f0` takes the name, `:f1` the file name and
        // `:f2` the blob.
        DbQuery q("insert into OB (ID, ID_ZAV, NAME, FOTO, FOTOB) values (" + QString::number(r.id) +
                  ", 1, :f0, :f1, :f2)");
        q.setText(0, QString::fromUtf8(r.name));
        q.setText(1, QString::fromLatin1(r.foto));
        q.setBlob(2, r.blob);
        q.exec();
        q.finish();
        // The model record mirrors the inserted row, so `ShowStaffItem(i)` finds row `i` by its
        // ID.
        auto ob = std::make_unique<AListOB>();
        ob->ID = r.id;
        ob->Naim_OB = QString::fromUtf8(r.name);
        ob->Foto = QString::fromLatin1(r.foto);
        TheModel().ListOB.push_back(std::move(ob));
    }
    StaffWidgets& w = *TheStaffWidgets();
    for (int i = 0; i < 3; ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.name);
        ShowStaffItem(i);
        const bool shown = r.shown.isValid();
        // The photo label and the placeholder label are never shown together.
        EXPECT_EQ(!w.Image_OB->isHidden(), shown);
        EXPECT_EQ(w.Image_NotFoto_OB->isHidden(), shown);
        if (shown) {
            // The pixmap has the picture's size scaled to fit the label with its aspect ratio
            // kept.
            EXPECT_EQ(w.Image_OB->pixmap().size(), r.shown.scaled(w.Image_OB->size(), Qt::KeepAspectRatio));
        }
        EXPECT_EQ(TheModel().ListOB[size_t(i)]->Foto.isEmpty(), !r.nameKept);
    }
}

// The worker's photo exists only as a blob. A change made on the page must leave that blob as it
// was, and clearing the file name must then remove both the blob and the name.
TEST_F(MenuNetwork, ChangingAWorkerKeepsThePhotoOnlyTheDatabaseHolds) {
    // The photo came from another workstation: this one has no file of it.
    TheSettings().FotoBD = true;
    const QByteArray blob = JpegBytes({90, 120});
    DbQuery q("insert into OB (ID, ID_ZAV, NAME, OTV, FOTO, FOTOB) values (41, 1, 'Анна', 2, 'anna.jpg', :f0)");
    q.setBlob(0, blob);
    q.exec();
    q.finish();
    auto ob = std::make_unique<AListOB>();
    ob->ID = 41;
    ob->Naim_OB = "Анна";
    ob->Otvets = RoleWaiter;
    ob->Foto = "anna.jpg";
    TheModel().ListOB.push_back(std::move(ob));
    StaffWidgets& w = *TheStaffWidgets();
    // Row 0 is made current in the list's model and then shown, as a click on it would do.
    w.ListViewOB->setCurrentIndex(w.ListViewOBModel->index(0, 1));
    ShowStaffItem(0); // the row clicked
    ASSERT_EQ(w.Edit_FotoOB->text(), "anna.jpg");
    w.Edit_IspCvOfPar->setText("9876");
    w.Button_OB_Korrk->click();
    EXPECT_EQ(One("select PASW from OB where ID=41", "PASW"), "9876");
    DbQuery photo("select FOTOB from OB where ID=41");
    ASSERT_TRUE(photo.execFirst());
    EXPECT_EQ(photo.blobField("FOTOB"), blob);
    photo.finish();

    // A photo removed on the page goes from the database too.
    w.Edit_FotoOB->clear();
    w.Button_OB_Korrk->click();
    // Both photo columns end up null.
    EXPECT_EQ(Count("select count(*) from OB where ID=41 and FOTOB is null and FOTO is null"), 1);
}

// `DbOutage` works on a database of its own, so the establishment row is inserted again. Each
// outage kind gets the same round: with the link down, deleting the dish and then the type must
// report no link, keep both in memory and, once the link is back, leave both undeleted in the
// database.
TEST_F(MenuNetwork, ADishOrTypeTheDatabaseCannotDeleteStaysInTheMenu) {
    using testsupport::Outage;
    testsupport::DbOutage outage;
    ASSERT_EQ(outage.openFreshDatabase(), QString());
    Sql("insert into ZAVED (ID, ZAVED) values (1, 'Кафе')");
    for (Outage kind : {Outage::Stopped, Outage::Cut}) {
        SCOPED_TRACE(testsupport::OutageName(kind));
        ASSERT_EQ(outage.start(), QString());
        // Memory and both tables are emptied, so each round starts from one type with one dish.
        FreeRecordList(TheModel().ListTip);
        Sql("delete from BLUDO");
        Sql("delete from TIP");
        addType("Супы");
        addDish("Борщ", "150", "гр");
        ASSERT_GT(TheModel().ListTip[0]->Bludi[0]->ID, 0);
        FillTypeCheckList(0);
        ShowTypeDishes(0);
        QTreeWidget* list = TheMenuWidgets()->ListView1;
        list->setCurrentItem(list->topLevelItem(0));
        list->topLevelItem(0)->setSelected(true);
        // Messages from setting up the round are dropped, so `ToldNoLink` sees only the delete's
        // messages.
        dialogs->messages.clear();

        outage.begin(kind);
        form->findChild<QAction*>("Udal_Blud")->trigger();
        EXPECT_TRUE(testsupport::ToldNoLink(dialogs->messages));
        ASSERT_EQ(TheModel().ListTip.size(), 1u);
        EXPECT_EQ(TheModel().ListTip[0]->Bludi.size(), 1u); // still on every other workstation's menu
        dialogs->messages.clear();
        form->findChild<QAction*>("Udal_Tip")->trigger();
        EXPECT_TRUE(testsupport::ToldNoLink(dialogs->messages));
        EXPECT_EQ(TheModel().ListTip.size(), 1u);

        // Back online, the database still holds one undeleted dish and one undeleted type.
        ASSERT_TRUE(outage.back());
        EXPECT_EQ(Count("select count(*) from BLUDO where UDAL_DT is null"), 1);
        EXPECT_EQ(Count("select count(*) from TIP where UDAL_DT is null"), 1);
    }
}

TEST_F(MenuNetwork, ARefreshWhileADialogIsOpenLeavesTheEditOnTheRightEntry) {
    // The built-in table supplies the real text of `DataNotSaved`; indexes outside it fall back to
    // `UiLineFallback`.
    const QStringList table = BuiltInLangTable(0);
    SetUiLineProvider([table](int n) { return n >= 0 && n < table.size() ? table[n] : UiLineFallback(n); });
    addType("Супы");
    addType("Салаты");
    addType("Напитки");
    // Type row 0 is selected before the dish is added, so "Борщ" goes into "Супы".
    FillTypeCheckList(0);
    addDish("Борщ", "150", "гр");
    const qint32 borschId = TheModel().ListTip[0]->Bludi[0]->ID;
    ShowTypeDishes(0);
    QTreeWidget* list = TheMenuWidgets()->ListView1;
    list->setCurrentItem(list->topLevelItem(0));
    list->topLevelItem(0)->setSelected(true);
    // Another workstation deletes the dish while its dialog is open here.
    auto deletedElsewhere = [](const QString& table, qint32 id) {
        const TDateTime since = TheDbGlobals().MenuStamp;
        Sql("update " + table + " set UDAL_DT=" + SqlReal(ServerNow()) + " where ID=" + QString::number(id));
        RefreshMenuSince(since);
    };
    // The price is typed, then the dish is deleted elsewhere and refreshed away, and only then is
    // OK pressed. The edit must not land on another record. One `DataNotSaved` message is
    // expected, and the stored price stays 150.
    dialogs->dialogHandlers.push_back([&](QDialog& d) {
        auto& f = dynamic_cast<TAForm4&>(d);
        f.CurrencyEdit->setText("170");
        deletedElsewhere("BLUDO", borschId);
        f.Button_OK->click();
        return f.result();
    });
    form->findChild<QAction*>("Izmen_Blud")->trigger();
    EXPECT_TRUE(TheModel().ListTip[0]->Bludi.empty());
    ASSERT_EQ(dialogs->messages.size(), 1); // the change is not stored, and says so
    EXPECT_EQ(dialogs->messages[0].text.trimmed(), UiLine(UiLineId::DataNotSaved).trimmed());
    EXPECT_FALSE(UiLine(UiLineId::DataNotSaved).trimmed().isEmpty());
    EXPECT_DOUBLE_EQ(One("select CENA from BLUDO where ID=" + QString::number(borschId), "CENA").toDouble(), 150);

    // "Салаты" is to be deleted; meanwhile "Супы" before it goes elsewhere.
    TheSettings().Pok_Predupr = true;
    const qint32 soupsId = TheModel().ListTip[0]->ID;
    // Row 1 is "Салаты".
    FillTypeCheckList(1);
    HookTheNextQuestion(dialogs, [&] { deletedElsewhere("TIP", soupsId); });
    form->findChild<QAction*>("Udal_Tip")->trigger();
    QStringList names;
    for (const auto& t : TheModel().ListTip)
        names << t->Naim_Tip;
    EXPECT_EQ(names, QStringList{"Напитки"});
    EXPECT_EQ(Count("select count(*) from TIP where UDAL_DT is null"), 1);
}

// Two workers are added and "Борис" is selected at index 1. While the delete question is open,
// "Анна" is deleted elsewhere and the staff is reloaded, which leaves "Борис" at index 0. He must
// still be the one deleted, leaving no undeleted worker in the database.
TEST_F(MenuNetwork, AWorkerDeletedAfterARefreshDuringTheQuestionIsTheOneAsked) {
    StaffWidgets& w = *TheStaffWidgets();
    for (const char* name : {"Анна", "Борис"}) {
        w.Edit_FIO->setText(QString::fromUtf8(name));
        w.ComboBoxEx_Dolz->setCurrentIndex(RoleWaiter);
        w.Button_OB_Dobav->click();
    }
    ASSERT_EQ(TheModel().ListOB.size(), 2u);
    const qint32 anna = TheModel().ListOB[0]->ID;
    HookTheNextQuestion(dialogs, [anna] {
        // Another workstation removes Анна; this one loads the staff anew.
        DbExec("update OB set UDAL_DT=" + SqlReal(ServerNow()) + " where ID=" + QString::number(anna));
        ASSERT_TRUE(LoadReferenceData(false, false));
    });
    ShowStaffItem(1); // Борис
    w.Button_OB_Udal->click();
    EXPECT_TRUE(TheModel().ListOB.empty());
    EXPECT_EQ(Count("select count(*) from OB where UDAL_DT is null"), 0);
}

// The folder's "anna.jpg" is 40×60 and the chosen one is 60×90. After the answer, the password
// change must be in memory and in the database, the record must keep the bare file name, and the
// folder's file must now be the 60×90 one.
TEST_F(MenuNetwork, AWorkerChangedWhileThePhotoQuestionIsOpenKeepsTheChange) {
    // The chosen photo has the name of a file already in the picture folder:
    // the page asks whether to replace it, and meanwhile the staff is loaded
    // anew (another workstation's change).
    QDir().mkpath(ThePaths().FotoDir);
    ASSERT_TRUE(SaveJpeg(ThePaths().FotoDirBS + "anna.jpg", {40, 60}));
    // A separate temporary folder, so the chosen photo's path differs from the picture folder's
    // file of the same name.
    QTemporaryDir other;
    ASSERT_TRUE(SaveJpeg(other.filePath("anna.jpg"), {60, 90}));
    StaffWidgets& w = *TheStaffWidgets();
    w.Edit_FIO->setText("Анна");
    w.ComboBoxEx_Dolz->setCurrentIndex(RoleWaiter);
    w.Button_OB_Dobav->click();
    ASSERT_EQ(TheModel().ListOB.size(), 1u);
    const qint32 id = TheModel().ListOB[0]->ID;
    // The hook reloads the staff from the database while the question is open.
    HookTheNextQuestion(dialogs, [] { ASSERT_TRUE(LoadReferenceData(false, false)); });
    ShowStaffItem(0);
    w.Edit_IspCvOfPar->setText("5555");
    w.Edit_FotoOB->setText(other.filePath("anna.jpg"));
    w.Button_OB_Korrk->click(); // the question: Yes
    ASSERT_EQ(dialogs->messages.size(), 1);
    ASSERT_EQ(TheModel().ListOB.size(), 1u);
    EXPECT_EQ(TheModel().ListOB[0]->Parol, "5555");
    EXPECT_EQ(TheModel().ListOB[0]->Foto, "anna.jpg");
    EXPECT_EQ(One("select PASW from OB where ID=" + QString::number(id), "PASW"), "5555");
    EXPECT_EQ(QImage(ThePaths().FotoDirBS + "anna.jpg").size(), QSize(60, 90));
}

} // namespace
