// The staff list: checks and messages, photos, sort, reorder, colours,
// tables of a worker, and the order panel's worker box with its lock.
#include "core/db/db_fixture.h"
#include "support/db_outage.h"
#include "admin/menu/editor_seams.h"
#include "admin/staff/staff_list.h"
#include "admin/staff/staff_rules.h"
#include "hall/orderview/worker_box.h"
#include "core/base/paths.h"
#include "core/model/exchange.h"
#include "core/model/records_ops.h"
#include "core/storage/storage_hooks.h"
#include "hall/hall_test_base.h"
#include "hall/hall_widgets.h"
#include "hall/menu/menu_browse.h"
#include "hall/menu/menu_state.h"
#include "shell/lang/lang.h"
#include "shell/modes.h"
#include "hall/waiter_login.h"
#include "hall/hall_layout.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>

// Fixture for the staff tests. Each test starts from a reset hall holding the message lines the
// staff checks use, a temporary program folder with its picture folder, a 1000×700 form with the
// staff list registered, and two workers. Иванов is a waiter with code 1234, and Петрова is a
// cashier with no code.
class Staff : public HallTestBase {
protected:
    void SetUp() override {
        // The numbered texts are the pieces the checks and prompts build their messages from. The
        // expected strings in the tests below are assembled from exactly these, so editing one
        // here changes what every test must see.
        ResetHall({{112, "Отсутствует ФИО работника."},
                   {113, "Не указана должность работника."},
                   {114, "Работник или пароль"},
                   {115, "уже присутствует в списке."},
                   {457, "Файл с таким именем уже существует."},
                   {458, "Заменить и ввести данные?"},
                   {460, "из списка?"},
                   {495, "Удалить работника"},
                   {835, "занимает столики"},
                   {836, "столики не занимает"}});
        // The picture folder is created only after SetExeDir points the program folder at the
        // temporary one, so the files the tests write and read through FotoDirBS stay inside that
        // folder.
        ASSERT_TRUE(dir.isValid());
        SetExeDir(dir.path());
        QDir().mkpath(ThePaths().FotoDir);
        BuildForm(1000, 700);
        RegisterStaffList();
        // The pointers stay valid while the records remain in ListOB; they must not be used after
        // the list is freed.
        ivanov = &addWorker(1, "Иванов", RoleWaiter, "1234");
        petrova = &addWorker(2, "Петрова", RoleCashier, "");
        // The argument is the row to select (0 selects Иванов in the sort test); here -1 is
        // passed, so the page opens without a chosen row.
        ShowStaffList(-1);
    }

    // The model's list owns the record through its unique_ptr. The returned reference survives the
    // move, because only the pointer moves. The colour 16777215 is what the change test later
    // expects a worker to keep while own colours are off.
    AListOB& addWorker(qint32 id, const QString& name, quint8 role, const QString& code) {
        auto ob = std::make_unique<AListOB>();
        ob->ID = id;
        ob->Naim_OB = name;
        ob->Otvets = role;
        ob->Parol = code;
        ob->Color = 16777215;
        TheModel().ListOB.push_back(std::move(ob));
        return *TheModel().ListOB.back();
    }

    StaffWidgets& w() { return *TheStaffWidgets(); }
    // Fills the four inputs that the add and change buttons read. The role is a combo index, where
    // -1 means no role; an empty photo means none is stored.
    void type(const QString& name, int role, const QString& code, const QString& photo = {}) {
        w().Edit_FIO->setText(name);
        w().ComboBoxEx_Dolz->setCurrentIndex(role);
        w().Edit_IspCvOfPar->setText(code);
        w().Edit_FotoOB->setText(photo);
    }
    QStringList names() {
        QStringList out;
        for (const auto& ob : TheModel().ListOB)
            out << ob->Naim_OB;
        return out;
    }
    // Texts are trimmed because the composed messages may carry padding around them.
    QStringList messageTexts() {
        QStringList out;
        for (const auto& m : dialogs->messages)
            out << m.text.trimmed();
        return out;
    }
    // Writes a single-colour picture of the given size and returns its path. The size is what the
    // scaling checks measure; the colour only makes a replacing file differ from the one it
    // replaces.
    QString jpeg(const QString& path, QSize size, QColor color = Qt::blue) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        EXPECT_TRUE(image.save(path, "JPG"));
        return path;
    }

    QTemporaryDir dir;
    AListOB* ivanov = nullptr;
    AListOB* petrova = nullptr;
};

// CheckStaffEntry takes a name, a role index, a code and the row to skip (the worker being
// changed, or -1 when adding). It returns the line of the first failing check with its message, or
// 0 and an empty message. A blank name fails first, then a missing role, then a clash. Names clash
// regardless of case, and codes clash with dashes ignored, so "12-34" matches 1234. An empty code
// clashes with nobody.
TEST_F(Staff, ChecksAndTheirMessages) {
    struct Case {
        QString name;
        int role;
        QString code;
        int skip;
        int line;
        QString message;
    } cases[] = {
        {"  ", 2, "", -1, 112, "Отсутствует ФИО работника."},
        {"Сидоров", -1, "", -1, 113, "Не указана должность работника."},
        {"иванов", 2, "", -1, 114, "Работник или пароль - Иванов - уже присутствует в списке."},
        {"Сидоров", 2, "12-34", -1, 114, "Работник или пароль - Иванов - уже присутствует в списке."},
        {"Сидоров", 2, "", -1, 0, ""},   // an empty code clashes with nobody
        {"Иванов", 3, "1234", 0, 0, ""}, // himself, unchanged
        {"ПЕТРОВА", 2, "", 0, 114, "Работник или пароль Петрова уже присутствует в списке."},
    };
    // Each failure is labelled with the case's name, so the failing row can be found.
    for (const Case& c : cases) {
        const StaffCheck r = CheckStaffEntry(c.name, c.role, c.code, c.skip);
        EXPECT_EQ(r.uiLine, c.line) << c.name.toStdString();
        EXPECT_EQ(r.message, c.message) << c.name.toStdString();
    }
}

// The first click, with no role chosen, only shows the role message. The second adds " Сид'оров "
// as "Сидоров" (trimmed, apostrophe dropped) and "99 88" as "9988". The colour is taken from
// SetStaffColor because the own-colours box is ticked. The new record has ID 0 and Izm set, the
// inputs are cleared, the new row 2 is selected, and both change flags are raised.
TEST_F(Staff, AddingThroughThePage) {
    EXPECT_EQ(w().Edit_IspCvOfPar->echoMode(), QLineEdit::Password);
    TheSettings().IspDanBO = true;
    type("Сидоров", -1, "");
    w().Button_OB_Dobav->click();
    type(" Сид'оров ", RoleWaiter, "99 88");
    w().CheckBox_IspCvOf->setChecked(true);
    SetStaffColor(0x00FF00);
    w().Button_OB_Dobav->click();
    EXPECT_EQ(messageTexts(), QStringList{"Не указана должность работника."});
    ASSERT_EQ(names(), (QStringList{"Иванов", "Петрова", "Сидоров"}));
    const AListOB& added = *TheModel().ListOB.back();
    EXPECT_EQ(added.ID, 0);
    EXPECT_EQ(added.Otvets, RoleWaiter);
    EXPECT_EQ(added.Parol, "9988");
    EXPECT_EQ(added.Color, 0x00FF00u);
    EXPECT_TRUE(added.Foto.isEmpty());
    EXPECT_TRUE(added.Izm);
    EXPECT_TRUE(w().Edit_FIO->text().isEmpty());
    EXPECT_TRUE(w().Edit_IspCvOfPar->text().isEmpty());
    EXPECT_EQ(w().ComboBoxEx_Dolz->currentIndex(), -1);
    EXPECT_EQ(SelectedStaffRow(), 2);
    EXPECT_TRUE(TheModel().PoslChanged);
    EXPECT_TRUE(TheModel().SettingsChanged);
    // The list shows whether a code is set, never the code.
    const QModelIndex code = w().ListViewOBModel->index(2, 3);
    EXPECT_EQ(code.data().toString(), "****");
    EXPECT_EQ(w().ListViewOBModel->index(1, 3).data().toString(), "");
    EXPECT_EQ(w().ListViewOBModel->index(2, 2).data().toString(), "Официант");
    // The worker box lists everybody but the kitchen.
    QComboBox* box = TheHallWidgets()->OfficeComboBoxOB;
    // Three items: Иванов, Петрова and the new Сидоров. Items may be padded, hence the trim.
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->itemText(2).trimmed(), "Сидоров");
}

TEST_F(Staff, ChangingShowingAndDeleting) {
    // A click loads the row into the inputs, and the status reads the row number out of the count,
    // here 1 of 2.
    ListViewOBClick(0);
    EXPECT_EQ(w().Edit_FIO->text(), "Иванов");
    EXPECT_EQ(w().ComboBoxEx_Dolz->currentIndex(), RoleWaiter);
    EXPECT_EQ(form->StatusPanel1->text(), "Работник 1из2");
    type("Иванов И.", RoleBar, "555");
    w().Button_OB_Korrk->click();
    EXPECT_TRUE(dialogs->messages.isEmpty());
    EXPECT_EQ(ivanov->Naim_OB, "Иванов И.");
    EXPECT_EQ(ivanov->Otvets, RoleBar);
    EXPECT_EQ(ivanov->Parol, "555");
    // The colour stays 16777215, the value addWorker gave, because own colours are not in use.
    EXPECT_EQ(ivanov->Color, 16777215u); // colours not in use: white
    // A clash with another worker.
    type("Иванов И.", RoleBar, "", "");
    ListViewOBClick(1);
    // Changing Петрова to "иванов и." clashes, regardless of case, with the renamed row 0. She is
    // left as she was.
    type("иванов и.", RoleCashier, "");
    w().Button_OB_Korrk->click();
    EXPECT_EQ(messageTexts().back(), "Работник или пароль Иванов И. уже присутствует в списке.");
    EXPECT_EQ(petrova->Naim_OB, "Петрова");
    // Deleting asks; the last row is selected afterwards.
    dialogs->answers = {MsgAnswer::No, MsgAnswer::Yes};
    w().Button_OB_Udal->click();
    EXPECT_EQ(names().size(), 2);
    EXPECT_EQ(messageTexts().back(), "Удалить работника Петрова из списка?");
    w().Button_OB_Udal->click();
    EXPECT_EQ(names(), QStringList{"Иванов И."});
    EXPECT_EQ(SelectedStaffRow(), 0);
}

// A picture from outside is copied into the picture folder under its bare name and scaled to 600
// high, keeping its shape: 800×1200 becomes 400×600. The original stays where it was.
TEST_F(Staff, PhotosAreScaledIntoThePictureFolder) {
    const QString outside = jpeg(dir.path() + "/big.jpg", {800, 1200});
    type("Сидоров", RoleWaiter, "", outside);
    w().Button_OB_Dobav->click();
    const AListOB& added = *TheModel().ListOB.back();
    EXPECT_EQ(added.Foto, "big.jpg");
    EXPECT_EQ(QImage(ThePaths().FotoDirBS + "big.jpg").size(), QSize(400, 600));
    EXPECT_TRUE(QFile::exists(outside));

    // Chosen from the picture folder itself: kept (and scaled in place), nothing asked.
    const QString inside = jpeg(ThePaths().FotoDirBS + "self.jpg", {300, 900});
    type("Кузнецов", RoleWaiter, "", inside);
    w().Button_OB_Dobav->click();
    EXPECT_TRUE(dialogs->messages.isEmpty());
    EXPECT_EQ(TheModel().ListOB.back()->Foto, "self.jpg");
    // Scaled in place: 300×900 × 600/900 gives 200×600.
    EXPECT_EQ(QImage(inside).size(), QSize(200, 600));

    // Another file of that name: asked; No adds nothing and keeps the file.
    const QString other = jpeg(dir.path() + "/self.jpg", {100, 100}, Qt::red);
    dialogs->answers = {MsgAnswer::No};
    type("Орлов", RoleWaiter, "", other);
    w().Button_OB_Dobav->click();
    // The prompt joins its two lines with a blank CRLF line and a 15-space indent.
    EXPECT_EQ(messageTexts().back(),
              QString("Файл с таким именем уже существует.\r\n\r\n") + QString(15, ' ') + "Заменить и ввести данные?");
    // With No, the fourth worker is not added and self.jpg stays 200×600.
    EXPECT_EQ(names().size(), 4);
    EXPECT_EQ(QImage(inside).size(), QSize(200, 600));
    // Yes replaces it with the new copy.
    dialogs->answers = {MsgAnswer::Yes};
    w().Button_OB_Dobav->click();
    EXPECT_EQ(names().size(), 5);
    // With Yes, the file is overwritten by the 100×100 copy, which is not enlarged.
    EXPECT_EQ(QImage(inside).size(), QSize(100, 100));
    EXPECT_EQ(TheModel().ListOB.back()->Foto, "self.jpg");

    // A file that is no picture: the old file stays and the worker has no photo.
    QFile bad(dir.path() + "/big.jpg");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    dialogs->answers = {MsgAnswer::Yes};
    type("Зайцев", RoleWaiter, "", bad.fileName());
    // Even with Yes, an unreadable picture leaves the worker without a photo and big.jpg still
    // 400×600.
    w().Button_OB_Dobav->click();
    EXPECT_TRUE(TheModel().ListOB.back()->Foto.isEmpty());
    EXPECT_EQ(QImage(ThePaths().FotoDirBS + "big.jpg").size(), QSize(400, 600));
    // A short name means no photo.
    EXPECT_TRUE(StoreStaffPhoto("a.j").isEmpty());
}

// A second click on the same column reverses the order. Names sort without regard to case: "анна"
// comes before "Иванов" even though capital И comes first in Unicode. Roles sort by their names
// (Кассир, Кухня, Официант). The selection follows Иванов throughout.
TEST_F(Staff, SortReorderAndColours) {
    addWorker(3, "анна", RoleKitchen, "");
    ShowStaffList(0); // Иванов selected
    struct Sort {
        int column;
        QStringList order;
    } sorts[] = {
        {1, {"анна", "Иванов", "Петрова"}}, {1, {"Петрова", "Иванов", "анна"}},
        {2, {"Петрова", "анна", "Иванов"}}, // Кассир, Кухня, Официант
        {2, {"Иванов", "анна", "Петрова"}}, {3, {"Иванов", "анна", "Петрова"}}, // the code column does not sort
    };
    for (const Sort& s : sorts) {
        ListViewOBColumnClick(s.column);
        EXPECT_EQ(names(), s.order) << s.column;
        EXPECT_EQ(TheModel().ListOB[size_t(SelectedStaffRow())]->Naim_OB, "Иванов");
    }
    // Dropped below the last row: to the end.
    ShowStaffList(0);
    // Dropping below the last row (-1) moves the selected Иванов to the end, and dropping on row 0
    // moves him to the top. The selection moves with him.
    ListViewOBDragDrop(-1);
    EXPECT_EQ(names(), (QStringList{"анна", "Петрова", "Иванов"}));
    EXPECT_EQ(SelectedStaffRow(), 2);
    ListViewOBDragDrop(0);
    EXPECT_EQ(names(), (QStringList{"Иванов", "анна", "Петрова"}));
    EXPECT_EQ(SelectedStaffRow(), 0);

    // Colours: by role, or by the worker's own colour.
    TheSettings().IfBO = true;
    EXPECT_EQ(StaffRowColor(0, false), TheSettings().CvO2);
    EXPECT_EQ(StaffRowColor(1, false), TheSettings().CvK2);
    EXPECT_EQ(StaffRowColor(2, false), TheSettings().CvKs2);
    petrova->Color = 0x123456;
    EXPECT_EQ(StaffRowColor(2, true), 0x123456u);
    TheSettings().IspCvOf = true;
    EXPECT_EQ(StaffRowColor(2, false), 0x123456u);
    TheSettings().IspCvOf = false;
    TheSettings().IfBO = false;
    EXPECT_EQ(StaffRowColor(0, false), 0u);
    w().CheckBox_IspCvOf->click();
    EXPECT_TRUE(w().Color_Officnt->isEnabled());
}

TEST_F(Staff, TablesOfAWorker) {
    // Model indices are one below table numbers: ListStolK[2] is table 3.
    TheSettings().KolStolik = 25;
    for (auto& order : TheModel().ListStolK[2]->PLStol)
        order->Naim_OB = "Иванов";                          // all ten orders of table 3
    TheModel().ListStolK[4]->PLStol[0]->Naim_OB = "Иванов"; // orders 1 and 2 of table 5
    TheModel().ListStolK[4]->PLStol[1]->Naim_OB = "Иванов";
    TheModel().ListStolK[6]->PLStol[3]->Naim_OB = "Иванов"; // one order of table 7
    // Each entry is followed by two spaces after a 15-space indent. Tables 3 and 7 show as bare
    // numbers, while table 5 lists its orders as 5.1 and 5.2.
    EXPECT_EQ(WorkerTablesList(*ivanov), QString(15, ' ') + "3  5.1  5.2  7  ");
    EXPECT_TRUE(WorkerTablesList(*petrova).isEmpty());
    // Network mode goes by ID; a worker not yet stored (ID 0) by name.
    TheSettings().DbMode = 2;
    EXPECT_TRUE(WorkerTablesList(*ivanov).isEmpty());
    TheModel().ListStolK[0]->PLStol[0]->ID_OB = 1;
    EXPECT_EQ(WorkerTablesList(*ivanov), QString(15, ' ') + "1  ");
    ivanov->ID = 0;
    EXPECT_EQ(WorkerTablesList(*ivanov), QString(15, ' ') + "3  5.1  5.2  7  ");
    TheSettings().DbMode = 0;
    // More than fifteen entries start a new line.
    for (int t = 10; t < 22; ++t)
        TheModel().ListStolK[size_t(t)]->PLStol[0]->Naim_OB = "Иванов";
    const QString text = WorkerTablesList(*ivanov);
    EXPECT_TRUE(text.contains("21  \r\n\r\n" + QString(15, ' ') + "22  ")) << text.toStdString();

    ShowStaffList(1);
    // A double click on the selected row reports that worker's tables, or says the worker holds
    // none.
    ListViewOBDblClick();
    EXPECT_EQ(messageTexts().back(), "Петрова столики не занимает");
    ShowStaffList(0);
    ListViewOBDblClick();
    EXPECT_TRUE(messageTexts().back().startsWith("Иванов занимает столики: \r\n\r\n"));
}

TEST_F(Staff, DoubleClicksOnThePhotoViewItAndOnThePlaceholderChooseOne) {
    auto dblClick = [](QWidget* target) {
        QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &e);
    };
    // The viewer is sized to the picture: a 200×100 photo gives a 200×150 dialog. It gets the
    // worker's name as its title, and the exchange holds mode 3 and the worker's ID.
    jpeg(ThePaths().FotoDirBS + "ivanov.jpg", QSize(200, 100));
    ivanov->Foto = "ivanov.jpg";
    ShowStaffItem(0);
    ASSERT_FALSE(w().Image_OB->isHidden());
    dialogs->dialogHandlers.push_back([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Иванов");
        EXPECT_EQ(d.size(), QSize(200, 150)); // the viewer fitted to the picture
        return int(QDialog::Accepted);
    });
    dblClick(w().Image_OB);
    EXPECT_EQ(dialogs->dialogs, QStringList{"AForm61"});
    EXPECT_EQ(TheDialogExchange().DialogMode, 3);
    EXPECT_EQ(TheDialogExchange().DialogId, 1);

    // A member without a photo: the placeholder opens the file choice there.
    ShowStaffItem(1);
    // A worker without a photo shows the placeholder. Its double click opens the file choice, puts
    // the chosen path in the photo box, shows the picture and raises PoslChanged.
    ASSERT_FALSE(w().Image_NotFoto_OB->isHidden());
    const QString chosen = jpeg(dir.filePath("new.jpg"), QSize(60, 80));
    dialogs->files.push_back(chosen);
    TheModel().PoslChanged = false;
    dblClick(w().Image_NotFoto_OB);
    EXPECT_EQ(w().Edit_FotoOB->text(), chosen);
    EXPECT_FALSE(w().Image_OB->isHidden());
    EXPECT_TRUE(TheModel().PoslChanged);
    // Cancelled, the choice empties the name.
    dialogs->files.push_back(QString());
    Button_FotoOBClick();
    EXPECT_TRUE(w().Edit_FotoOB->text().isEmpty());
    EXPECT_EQ(dialogs->dialogs.size(), 1); // no viewer for the placeholder
}

// Each step resets ZapBD, so it shows whether the choice cleared it. Choosing a worker copies
// their ID, role and trimmed name into the current order. A cashier locks the order: the lock is
// set, both menu lists are disabled and the order list loses its context menu.
TEST_F(Staff, WorkerBoxPutsTheWorkerIntoTheOrderAndLocksForACashier) {
    Settings& s = TheSettings();
    s.IspDanBO = true;
    s.ZaprKasZakz = true;
    s.DbMode = 2; // the log goes to the journal hook
    s.ServerHost = "127.0.0.1";
    s.VestiLog = true;
    std::vector<EventLogEntry> log;
    GetStorageHooks().WriteLogRow = [&log](const EventLogEntry& e) { log.push_back(e); };
    FillStaffCombo();
    QComboBox* box = TheHallWidgets()->OfficeComboBoxOB;
    ASSERT_EQ(box->count(), 2);
    TheModel().CurStol = 3;
    TheModel().CurZak = 1;
    // LocateCurrentOrder must run after CurStol and CurZak are set, since CurZakaz is read right
    // after it.
    LocateCurrentOrder();
    AListStol& order = *TheModel().CurZakaz;

    struct Step {
        int item;
        qint32 id;
        quint8 role;
        bool locked;
        qint32 event;
        QString previous;
    } steps[] = {
        {0, 1, RoleWaiter, false, 50, ""},
        {1, 2, RoleCashier, true, 51, "Иванов (4.2)"},
        {1, 2, RoleCashier, true, 0, ""}, // the same worker again: no event
        {0, 1, RoleWaiter, false, 51, "Петрова (4.2)"},
    };
    for (const Step& st : steps) {
        const size_t before = log.size();
        order.ZapBD = true;
        box->setCurrentIndex(st.item);
        emit box->activated(st.item);
        EXPECT_EQ(order.ID_OB, st.id);
        EXPECT_EQ(order.Otvets, st.role);
        EXPECT_EQ(order.Naim_OB, box->itemText(st.item).trimmed());
        EXPECT_EQ(TheDialogExchange().ZakazLocked, st.locked);
        EXPECT_EQ(TheMenuWidgets()->ListBox1->isEnabled(), !st.locked);
        EXPECT_EQ(TheMenuWidgets()->ListBox2->isEnabled(), !st.locked);
        EXPECT_EQ(TheHallWidgets()->ListView3->contextMenuPolicy() == Qt::NoContextMenu, st.locked);
        // Choosing the worker already on the order writes no log row and leaves ZapBD set. A first
        // choice logs event 50, and a change logs 51 with text ending in the previous worker and
        // "(4.2)".
        if (st.event == 0) {
            EXPECT_EQ(log.size(), before);
            EXPECT_TRUE(order.ZapBD);
        } else {
            ASSERT_EQ(log.size(), before + 1);
            EXPECT_EQ(log.back().Code, st.event);
            EXPECT_EQ(log.back().TableCode, 6); // LogTable::OB
            EXPECT_EQ(log.back().ObjectId, st.id);
            EXPECT_FALSE(order.ZapBD);
            if (!st.previous.isEmpty()) {
                EXPECT_TRUE(log.back().Text.endsWith(st.previous)) << log.back().Text.toStdString();
            }
        }
    }
    // With personal log-ins the box does not set the worker.
    s.IspCvOfPar = true;
    emit box->activated(1);
    EXPECT_EQ(order.ID_OB, 1);
}

// The staff page on the shared database while the server is stopped or the
// link cut: a change it could not take is told and kept in the list, and a
// worker the database still holds is not taken off the list.
class StaffOnServer : public Staff {
protected:
    void SetUp() override {
        Staff::SetUp();
        KAVIO_REQUIRE_DB_SERVER();
        // openFreshDatabase returns an error text, which is empty on success.
        ASSERT_EQ(outage.openFreshDatabase(), QString());
    }
    bool toldNoLink() const { return testsupport::ToldNoLink(dialogs->messages); }
    testsupport::DbOutage outage;
};

TEST_F(StaffOnServer, ChangesTheDatabaseCannotTakeAreToldAndKept) {
    using testsupport::Outage;
    // Each outage kind starts from a running server and an empty list and table, so the second
    // kind sees none of the first's rows. Сидоров is added while the server is up and gets a
    // stored ID above 0.
    for (Outage kind : {Outage::Stopped, Outage::Cut}) {
        SCOPED_TRACE(testsupport::OutageName(kind));
        ASSERT_EQ(outage.start(), QString());
        FreeRecordList(TheModel().ListOB);
        DbExec(QStringLiteral("delete from OB"));
        type("Сидоров", RoleWaiter, "4321");
        w().Button_OB_Dobav->click();
        ASSERT_EQ(names(), QStringList{"Сидоров"});
        ASSERT_GT(TheModel().ListOB[0]->ID, 0);
        dialogs->messages.clear();

        outage.begin(kind);
        // During the outage, adding Орлова is told and kept in the list, and deleting Сидоров with
        // Yes is told and leaves him in place.
        type("Орлова", RoleCashier, "8765");
        w().Button_OB_Dobav->click();
        EXPECT_TRUE(toldNoLink());
        EXPECT_EQ(names(), (QStringList{"Сидоров", "Орлова"})); // what was typed stays
        dialogs->messages.clear();
        ListViewOBClick(0);
        dialogs->answers = {MsgAnswer::Yes};
        w().Button_OB_Udal->click();
        EXPECT_TRUE(toldNoLink());
        EXPECT_EQ(names(), (QStringList{"Сидоров", "Орлова"}));

        ASSERT_TRUE(outage.back());
        // Once the server is back, exactly one undeleted row remains: Сидоров. Орлова was never
        // stored.
        EXPECT_EQ(dbtest::CountRows(QStringLiteral("select count(*) from OB where UDAL_DT is null")), 1);
    }
}

// A staff photo kept only in the database while the server is away: the
// double click on the photo tells, in the UI language, that the database did
// not answer, and no viewer opens.
TEST_F(StaffOnServer, APhotoTheDatabaseCannotGiveIsTold) {
    using testsupport::Outage;
    jpeg(ThePaths().FotoDirBS + "ivanov.jpg", QSize(200, 100));
    ivanov->Foto = "ivanov.jpg";
    // FotoBD makes the photo come from the database, so its double click needs the server.
    TheSettings().FotoBD = true;
    ShowStaffItem(0);
    ASSERT_FALSE(w().Image_OB->isHidden());
    auto dblClickPhoto = [this] {
        QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(5, 5), w().Image_OB->mapToGlobal(QPointF(5, 5)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w().Image_OB, &e);
    };
    for (Outage kind : {Outage::Stopped, Outage::Cut}) {
        SCOPED_TRACE(testsupport::OutageName(kind));
        ASSERT_EQ(outage.start(), QString());
        dialogs->messages.clear();
        dialogs->dialogs.clear();
        outage.begin(kind);
        dblClickPhoto();
        EXPECT_TRUE(toldNoLink());
        EXPECT_TRUE(dialogs->dialogs.isEmpty());
        ASSERT_TRUE(outage.back());
    }
    // In English.
    ASSERT_EQ(outage.start(), QString());
    dialogs->messages.clear();
    // LangIndex 1 gives the English text. It is reset before the outage ends, so the index does
    // not carry into later code.
    TheSettings().LangIndex = 1;
    outage.begin(Outage::Stopped);
    dblClickPhoto();
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_EQ(dialogs->messages[0].text.trimmed(), "There is no connection to the database server.");
    TheSettings().LangIndex = 0;
    ASSERT_TRUE(outage.back());
}
