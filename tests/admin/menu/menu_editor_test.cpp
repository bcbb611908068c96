// The back office's type and dish lists: commands through their dialogs,
// deleting with the data file written, checks, sorting, drag and drop.
#include "menu_editor_fixture.h"

#include "hall/editing/editing_seams.h"
#include "hall/editing/order_adjustments.h"
#include "shell/services.h"
#include "support/test_pictures.h"

#include "core/model/exchange.h"
#include "core/settings/settings.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolButton>
#include <QDropEvent>
#include <QStackedWidget>

namespace {

// Fills the type dialog and presses OK; returns the result after the presses.
std::function<int(QDialog&)> TypeDialog(QStringList names, int icon) {
    return [names, icon](QDialog& d) {
        auto& f = dynamic_cast<TAForm5&>(d);
        EXPECT_EQ(f.ComboBoxEx1->count(), kDishTypeIconCount);
        f.ComboBoxEx1->setCurrentIndex(icon);
        for (const QString& n : names) {
            f.Edit1->setText(n);
            f.Button_OK->click();
        }
        return f.result();
    };
}

struct DishFields {
    QString name, portion, unit, price, barcode;
    int role = 0;
};

std::function<int(QDialog&)> DishDialog(QList<DishFields> presses) {
    return [presses](QDialog& d) {
        auto& f = dynamic_cast<TAForm4&>(d);
        for (const DishFields& p : presses) {
            f.Edit1->setText(p.name);
            f.Edit2->setText(p.portion);
            f.ComboBox5->setEditText(p.unit);
            f.CurrencyEdit->setText(p.price);
            f.Edit_Strih->setText(p.barcode);
            f.ComboBox12->setCurrentIndex(p.role);
            f.Button_OK->click();
        }
        return f.result();
    };
}

void Drop(QWidget* viewport, QPoint pos, const char* source, Qt::KeyboardModifiers mods) {
    QMimeData mime;
    mime.setData("application/x-kavio-drag-source", source);
    // The enter makes the view the drag's target; the drop then goes to it.
    QDragEnterEvent enter(pos, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, mods);
    QApplication::sendEvent(viewport, &enter);
    QDropEvent drop(QPointF(pos), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, mods);
    QApplication::sendEvent(viewport, &drop);
}

} // namespace

class MenuEditor : public MenuEditorFixture {};

TEST_F(MenuEditor, AddingATypeRefusesTheNewNameThenAppendsAndSaves) {
    TheSettings().AutoSohrTipBl = true;
    dialogs->dialogHandlers.push_back(TypeDialog({"Новый тип", "НАПИТКИ", " Десерты "}, 5));
    DobvTipClick();
    EXPECT_EQ(messageTexts(), (QStringList{"Измените наименование типа", "Данное наименование типа уже существует"}));
    EXPECT_EQ(typeNames(), (QStringList{"Супы", "Напитки", "Десерты"}));
    const AListTip& t = *TheModel().ListTip.back();
    EXPECT_EQ(t.ID, 0);
    EXPECT_TRUE(t.Tip_Isp);
    EXPECT_TRUE(t.Tip_Izm);
    EXPECT_EQ(t.N_Yarl, 5);
    EXPECT_EQ(types()->currentRow(), 2);
    EXPECT_EQ(types()->count(), 3);
    // The data file holds the new type: nothing is left to save.
    EXPECT_TRUE(savedSinceLastLook());
    EXPECT_FALSE(TheModel().PoslChanged);
    EXPECT_FALSE(TheModel().SettingsChanged);
}

TEST_F(MenuEditor, TypeCommandsOnlyInTheBackOfficeAndWithoutASharedMenu) {
    struct Case {
        int mode;
        bool shared, sharedAtStart;
    } cases[] = {{1, false, false}, {0, true, false}, {0, false, true}};
    for (const Case& c : cases) {
        TheSettings().WorkMode = c.mode;
        TheSettings().IspEdinMenu = c.shared;
        TheModel().IspEdinMenuStart = c.sharedAtStart;
        show(0);
        DobvTipClick();
        KorrTipClick();
        UdalTipClick();
        IzmSkidkaTipClick();
        CheckListBox1DragDrop(1, true, false);
    }
    EXPECT_TRUE(dialogs->dialogs.isEmpty());
    EXPECT_TRUE(dialogs->messages.isEmpty());
    EXPECT_EQ(typeNames(), (QStringList{"Супы", "Напитки"}));
}

TEST_F(MenuEditor, ChangingATypeKeepsItsOwnName) {
    show(1);
    dialogs->dialogHandlers.push_back(TypeDialog({"Супы", "напитки"}, 3));
    KorrTipClick();
    ASSERT_EQ(dialogs->dialogs, QStringList{"TAForm5"});
    EXPECT_EQ(messageTexts(), QStringList{"Данное наименование типа уже существует"});
    EXPECT_EQ(drinks->Naim_Tip, "напитки");
    EXPECT_EQ(drinks->N_Yarl, 3);
    EXPECT_TRUE(drinks->Tip_Izm);
    EXPECT_FALSE(savedSinceLastLook()); // AutoSohrTipBl off
    EXPECT_TRUE(TheModel().PoslChanged);
    EXPECT_TRUE(TheModel().SettingsChanged);
}

TEST_F(MenuEditor, DeletingTypesAndDishesAsksAndWritesTheDataFile) {
    TheSettings().AutoSohrTipBl = true;
    // No keeps the dish.
    show(0, 1);
    dialogs->answers = {MsgAnswer::No};
    UdalBludClick();
    EXPECT_EQ(dishNames(*soups), (QStringList{"Борщ", "Солянка"}));
    EXPECT_FALSE(savedSinceLastLook());
    // Yes deletes it; the new last row is selected.
    dialogs->answers = {MsgAnswer::Yes};
    UdalBludClick();
    EXPECT_EQ(messageTexts().back(), "Вы хотите удалить блюдо Солянка ?");
    EXPECT_EQ(dishNames(*soups), QStringList{"Борщ"});
    EXPECT_EQ(SelectedDishRow(), 0);
    EXPECT_TRUE(savedSinceLastLook());
    // The last type deleted: the selection moves to the new last one.
    show(1);
    dialogs->answers = {MsgAnswer::Yes};
    UdalTipClick();
    EXPECT_EQ(messageTexts().back(), "Вы хотите удалить тип Напитки ?");
    EXPECT_EQ(typeNames(), QStringList{"Супы"});
    EXPECT_EQ(types()->currentRow(), 0);
    EXPECT_TRUE(savedSinceLastLook());
    EXPECT_FALSE(TheModel().PoslChanged); // written with the data file
    // Without warnings nothing is asked.
    TheSettings().Pok_Predupr = false;
    const auto asked = dialogs->messages.size();
    UdalTipClick();
    EXPECT_TRUE(TheModel().ListTip.empty());
    EXPECT_EQ(dialogs->messages.size(), asked);
    EXPECT_EQ(types()->count(), 0);
}

TEST_F(MenuEditor, AddingADishThroughTheDialog) {
    TheSettings().AutoSohrTipBl = true;
    show(1);
    // Refused name, bad portion, then a zero price: asked, Yes goes back to
    // the price; the last press with a price is taken.
    dialogs->answers = {MsgAnswer::Ok, MsgAnswer::Ok, MsgAnswer::Yes};
    dialogs->dialogHandlers.push_back(DishDialog({{"Чай", "200", "мл", "30", "", 1},
                                                  {"Морс", "2x", "мл", "30", "", 1},
                                                  {"Морс", "0,3", "мл", "", "", 1},
                                                  {"Морс", "0,3", "мл", "55,5", "", 1}}));
    AddDish();
    EXPECT_EQ(messageTexts(), (QStringList{"Данное наименование блюда уже существует", "Порция записана неверно.",
                                           "Цена равно 0. Исправить?"}));
    ASSERT_EQ(dishNames(*drinks), (QStringList{"Чай", "Морс"}));
    const AListBl& morse = *drinks->Bludi.back();
    EXPECT_EQ(morse.ID, 24); // numbered as the data file was written: highest + 3
    EXPECT_EQ(morse.Naim_nBl, "Морс");
    EXPECT_DOUBLE_EQ(morse.Porciy, 0.3);
    EXPECT_DOUBLE_EQ(morse.Cena, 55.5);
    EXPECT_EQ(morse.Otvets, 1);
    EXPECT_EQ(morse.Naim_ED, "мл");
    EXPECT_EQ(morse.ID_ED, 10); // a new unit: highest + 3
    EXPECT_EQ(TheModel().ListEdIzm.size(), 2u);
    EXPECT_TRUE(morse.Blud_Isp);
    EXPECT_FALSE(morse.Blud_Izm); // written
    // The next new dish starts from this one's portion, role and unit.
    EXPECT_DOUBLE_EQ(TheModel().NewBlPorciy, 0.3);
    EXPECT_EQ(TheModel().NewBlOtvets, 1);
    EXPECT_EQ(TheModel().NewBlEdIzm, "мл");
    EXPECT_EQ(SelectedDishRow(), 1);
    EXPECT_EQ(dishes()->topLevelItem(1)->text(1), "Морс");
    EXPECT_TRUE(savedSinceLastLook());
    EXPECT_FALSE(TheDialogExchange().DialogOpen);
}

TEST_F(MenuEditor, AZeroPriceAnsweredNoIsStored) {
    dialogs->answers = {MsgAnswer::No};
    dialogs->dialogHandlers.push_back(DishDialog({{"Хлеб", "50", "гр", "", ""}}));
    AddDish();
    ASSERT_EQ(dishNames(*soups).back(), "Хлеб");
    EXPECT_DOUBLE_EQ(soups->Bludi.back()->Cena, 0);
    EXPECT_EQ(soups->Bludi.back()->ID_ED, 7);
}

TEST_F(MenuEditor, NoDishIsAddedWhileAMenuLanguageIsChosen) {
    TheSettings().MultiYzikTek = 1;
    AddDish();
    EXPECT_TRUE(dialogs->dialogs.isEmpty());
}

TEST_F(MenuEditor, ChangingADishComparesItWithOthersNotItself) {
    show(0, 0);
    dialogs->dialogHandlers.push_back(DishDialog({{"Борщ", "300", "гр", "155,555", ""}}));
    ListView1DblClick();
    EXPECT_TRUE(dialogs->messages.isEmpty());
    EXPECT_DOUBLE_EQ(borsch->Cena, 155.56);
    EXPECT_DOUBLE_EQ(borsch->Porciy, 300);
    EXPECT_EQ(borsch->ID, 11);
    EXPECT_TRUE(borsch->Blud_Izm);
    EXPECT_EQ(dishes()->topLevelItem(0)->text(4), "155.56");
}

// The station box shows the dish's own station, or none, and offers none: a
// dish confirmed unchanged keeps what it had.
TEST_F(MenuEditor, TheStationBoxShowsTheDishsOwnStationOrNone) {
    TheSettings().SpisKuh = true;
    for (auto [id, name] : {std::pair<qint32, const char*>{4, "Гриль"}, {5, "Пицца"}}) {
        auto kuh = std::make_unique<AListKuh>();
        kuh->ID = id;
        kuh->Povar = QString::fromUtf8(name);
        TheModel().ListKuh.push_back(std::move(kuh));
    }
    struct Case {
        const char* what;
        qint32 own;    // the dish's station before
        qint32 chosen; // the station chosen in the box, -1 none touched
        qint32 after;
    };
    const Case cases[] = {
        {"no station, confirmed unchanged", 0, -1, 0},
        {"a station, confirmed unchanged", 5, -1, 5},
        {"a station taken back to none", 5, 0, 0},
        {"no station, one chosen", 0, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        borsch->OtvKuh = c.own;
        show(0, 0);
        qint32 shown = -1;
        dialogs->dialogHandlers.push_back([&](QDialog& d) {
            auto& f = dynamic_cast<TAForm4&>(d);
            EXPECT_FALSE(f.ComboBoxExKuh->isHidden());
            EXPECT_EQ(f.ComboBoxExKuh->count(), 3); // none and the two stations
            shown = f.ComboBoxExKuh->currentData().toInt();
            if (c.chosen >= 0)
                f.ComboBoxExKuh->setCurrentIndex(f.ComboBoxExKuh->findData(c.chosen));
            f.Button_OK->click();
            return f.result();
        });
        ListView1DblClick();
        EXPECT_EQ(shown, c.own);
        EXPECT_EQ(borsch->OtvKuh, c.after);
    }
}

TEST_F(MenuEditor, ChangingADishKeepsThePriceAndRemainderItsBoxesShowRounded) {
    // Prices rounded to whole roubles on the checks; a price with kopecks
    // (imported, or typed so) is shown rounded in the box.
    TheSettings().RoundingMode = 3;
    borsch->Cena = 150.5;
    show(0, 0);
    dialogs->dialogHandlers.push_back([](QDialog& d) {
        auto& f = dynamic_cast<TAForm4&>(d);
        EXPECT_EQ(f.CurrencyEdit->text(), "151");
        f.Edit1->setText("Борщ украинский"); // only the name is changed
        f.Button_OK->click();
        return f.result();
    });
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(dishes(), &enter);
    EXPECT_EQ(borsch->Naim_Bl, "Борщ украинский");
    EXPECT_DOUBLE_EQ(borsch->Cena, 150.5);
    // A price typed in the box is taken as typed.
    dialogs->dialogHandlers.push_back([](QDialog& d) {
        auto& f = dynamic_cast<TAForm4&>(d);
        f.CurrencyEdit->setText("149,5");
        f.Button_OK->click();
        return f.result();
    });
    QApplication::sendEvent(dishes(), &enter);
    EXPECT_DOUBLE_EQ(borsch->Cena, 149.5);

    // So does a remainder of the stop list with a part of a portion left:
    // the box counts whole portions.
    TheSettings().IspStopList = true;
    TheSettings().StopListBl = 1;
    borsch->KolSL = 7.5;
    for (int typed : {-1, 9}) {
        dialogs->dialogHandlers.push_back([typed](QDialog& d) {
            auto& f = dynamic_cast<TAForm4&>(d);
            EXPECT_EQ(f.SpinEdit_KolSL->value(), 7);
            if (typed >= 0)
                f.SpinEdit_KolSL->setValue(typed);
            f.Button_OK->click();
            return f.result();
        });
        QApplication::sendEvent(dishes(), &enter);
        EXPECT_DOUBLE_EQ(borsch->KolSL, typed < 0 ? 7.5 : 9);
    }
}

TEST_F(MenuEditor, ChangingADishInAMenuLanguageKeepsItsTranslation) {
    TheSettings().MultiYzikTek = 1;
    TheSettings().IspMultiYzik = true;
    auto lang = std::make_unique<AListMYzik>();
    lang->ID = 5;
    lang->Name = "English";
    TheModel().ListMYzik.push_back(std::move(lang));
    borsch->Naim_Bl = "Borscht"; // shown in the chosen language
    show(0, 0);
    dialogs->dialogHandlers.push_back(DishDialog({{"Beet soup", "300", "гр", "150", ""}}));
    EditDish();
    ASSERT_EQ(TheModel().ListMYBl.size(), 1u);
    EXPECT_EQ(TheModel().ListMYBl[0]->ID, 5);
    EXPECT_EQ(TheModel().ListMYBl[0]->Name_Bl, "Борщ");
    EXPECT_EQ(TheModel().ListMYBl[0]->Name_MY, "Beet soup");
    EXPECT_EQ(borsch->Naim_nBl, "Борщ");
    // A second change updates that entry.
    show(0, 0);
    dialogs->dialogHandlers.push_back(DishDialog({{"Red soup", "300", "гр", "150", ""}}));
    EditDish();
    ASSERT_EQ(TheModel().ListMYBl.size(), 1u);
    EXPECT_EQ(TheModel().ListMYBl[0]->Name_MY, "Red soup");
}

TEST_F(MenuEditor, DishDialogShowsTheStopListAndStationFields) {
    Settings& s = TheSettings();
    s.IspStopList = true;
    s.StopListBl = 1;
    s.SpisKuh = true;
    auto kuh = std::make_unique<AListKuh>();
    kuh->ID = 4;
    kuh->Povar = "Гриль";
    TheModel().ListKuh.push_back(std::move(kuh));
    borsch->KolSL = 12;
    borsch->OtvKuh = 4;
    *TheModel().CurBl = *borsch;
    TAForm4 f;
    EXPECT_TRUE(f.CheckBox_KolSL->isEnabled());
    EXPECT_TRUE(f.SpinEdit_KolSL->isEnabled());
    EXPECT_EQ(f.SpinEdit_KolSL->value(), 12);
    EXPECT_EQ(f.ComboBoxExKuh->currentText(), "Гриль");
    EXPECT_FALSE(f.ComboBoxExKuh->isHidden());
    f.ComboBox12->setCurrentIndex(1);
    EXPECT_TRUE(f.ComboBoxExKuh->isHidden());
    f.ComboBox12->setCurrentIndex(0);
    f.CheckBox_KolSL->click();
    EXPECT_FALSE(f.SpinEdit_KolSL->isEnabled());
    EXPECT_FALSE(f.Edit_Strih->isEnabled()); // barcodes not in use
    TheMenuEditState().CurBlOrig = borsch;
    f.Button_OK->click();
    EXPECT_TRUE(TheModel().CurBl->Beskon);
    EXPECT_EQ(TheModel().CurBl->KolSL, 0);
    EXPECT_EQ(TheModel().CurBl->OtvKuh, 4);
}

TEST_F(MenuEditor, DishPictureChosenIsStoredScaledAndItsBareNameKept) {
    QImage big(300, 2400, QImage::Format_RGB32);
    big.fill(Qt::red);
    const QString source = dir.path() + "/outside.jpg";
    ASSERT_TRUE(big.save(source, "JPG"));
    *TheModel().CurBl = *borsch;
    TheModel().CurBl->Foto = "../../etc/passwd"; // a path from data never leaves the picture folder
    TAForm4 f;
    EXPECT_FALSE(f.pictureShown());
    dialogs->files = {source};
    f.Button_Foto->click();
    const QString stored = TheModel().CurBl->Foto;
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_FALSE(stored.contains('/'));
    EXPECT_EQ(QImage(ThePaths().FotoDirBS + stored).size(), QSize(250, 2000));
    EXPECT_TRUE(f.pictureShown());
    f.Button_UdalFoto->click();
    EXPECT_TRUE(TheModel().CurBl->Foto.isEmpty());
    EXPECT_FALSE(f.pictureShown());
}

TEST_F(MenuEditor, TickingAndUntickingRows) {
    TheSettings().IspStopList = true;
    TheSettings().StopListBl = 1;
    borsch->KolSL = 0;
    borsch->Blud_Isp = false;
    show(0);
    auto tick = [this](int row, Qt::CheckState state) {
        dishes()->topLevelItem(row)->setCheckState(0, state);
        emit dishes()->itemClicked(dishes()->topLevelItem(row), 0);
    };
    tick(0, Qt::Checked);
    EXPECT_FALSE(borsch->Blud_Isp);
    EXPECT_EQ(dishes()->topLevelItem(0)->checkState(0), Qt::Unchecked);
    tick(1, Qt::Unchecked);
    EXPECT_FALSE(solyanka->Blud_Isp);
    EXPECT_EQ(SelectedDishRow(), 1);
    EXPECT_TRUE(TheModel().PoslChanged);
    types()->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(drinks->Tip_Isp);
    EXPECT_TRUE(drinks->Tip_Izm);
}

TEST_F(MenuEditor, TypeDiscountByInputBox) {
    struct Case {
        std::optional<QString> answer;
        quint8 percent;
    } cases[] = {{std::nullopt, 0}, {"abc", 0}, {"0", 0}, {"150", 100}, {"12,7", 12}};
    for (const Case& c : cases) {
        show(0);
        dialogs->inputs = {c.answer};
        IzmSkidkaTipClick();
        EXPECT_EQ(borsch->PostSkid, c.percent) << (c.answer ? c.answer->toStdString() : "cancel");
    }
}

TEST_F(MenuEditor, ColumnClickSortsAndKeepsTheSelectedDish) {
    show(0, 1);
    ListView1ColumnClick(4);
    ListView1ColumnClick(4);
    EXPECT_EQ(dishNames(*soups), (QStringList{"Солянка", "Борщ"}));
    EXPECT_EQ(SelectedDishRow(), 0);
    EXPECT_EQ(dishes()->topLevelItem(0)->text(1), "Солянка");
    EXPECT_TRUE(TheModel().SettingsChanged);
}

TEST_F(MenuEditor, DropsWithinTheDishListAndOntoTheTypeList) {
    addDish(*soups, 13, "Харчо", 120);
    form->PageControl1->setCurrentIndex(TAForm1::PageBackOffice);
    form->show();
    QApplication::processEvents();
    show(0, 0);
    QWidget* dishView = dishes()->viewport();
    // Within the dish list: onto row 2.
    const QPoint row2 = dishes()->visualItemRect(dishes()->topLevelItem(2)).center();
    Drop(dishView, row2, "ListView1", Qt::NoModifier);
    EXPECT_EQ(dishNames(*soups), (QStringList{"Солянка", "Харчо", "Борщ"}));
    EXPECT_TRUE(soups->IzmPozBl);
    EXPECT_EQ(SelectedDishRow(), 2);
    // A drag from elsewhere is refused.
    Drop(dishView, row2, "ListBox2", Qt::NoModifier);
    EXPECT_EQ(dishNames(*soups), (QStringList{"Солянка", "Харчо", "Борщ"}));

    // Onto the second type with Ctrl: a copy with ID 0 and no barcode.
    borsch->Strih = "4600123";
    const QPoint drinksRow = types()->visualItemRect(types()->item(1)).center();
    Drop(types()->viewport(), drinksRow, "ListView1", Qt::ControlModifier);
    EXPECT_EQ(dishNames(*soups), (QStringList{"Солянка", "Харчо", "Борщ"}));
    ASSERT_EQ(dishNames(*drinks), (QStringList{"Чай", "Борщ"}));
    const AListBl& copy = *drinks->Bludi.back();
    EXPECT_EQ(copy.ID, 0);
    EXPECT_TRUE(copy.Blud_Izm);
    EXPECT_TRUE(copy.Strih.isEmpty());
    EXPECT_DOUBLE_EQ(copy.Cena, 150);
    EXPECT_EQ(types()->currentRow(), 1); // the target type's dishes are shown
    EXPECT_EQ(dishes()->topLevelItemCount(), 2);

    // Without Ctrl the dish moves.
    show(0, 0);
    Drop(types()->viewport(), drinksRow, "ListView1", Qt::NoModifier);
    EXPECT_EQ(dishNames(*soups), (QStringList{"Харчо", "Борщ"}));
    EXPECT_EQ(dishNames(*drinks), (QStringList{"Чай", "Борщ", "Солянка"}));
    EXPECT_EQ(drinks->Bludi.back()->ID, 12);

    // A type dragged onto another row moves there.
    show(0);
    Drop(types()->viewport(), drinksRow, "CheckListBox1", Qt::NoModifier);
    EXPECT_EQ(typeNames(), (QStringList{"Напитки", "Супы"}));
    EXPECT_EQ(types()->currentRow(), 1);
    EXPECT_TRUE(TheModel().PoslChanged);
}

// A drop carries the keys of its drag; Ctrl held on the keyboard while the
// dish is dropped copies it all the same.
TEST_F(MenuEditor, ADishDroppedWhileCtrlIsHeldIsCopied) {
    form->PageControl1->setCurrentIndex(TAForm1::PageBackOffice);
    form->show();
    QApplication::processEvents();
    show(0, 0);
    const QPoint drinksRow = types()->visualItemRect(types()->item(1)).center();
    QTest::keyPress(types(), Qt::Key_Control, Qt::ControlModifier);
    Drop(types()->viewport(), drinksRow, "ListView1", Qt::NoModifier);
    QTest::keyRelease(types(), Qt::Key_Control);
    ASSERT_EQ(dishNames(*soups), (QStringList{"Борщ", "Солянка"}));
    ASSERT_EQ(dishNames(*drinks), (QStringList{"Чай", "Борщ"}));
    EXPECT_EQ(drinks->Bludi.back()->ID, 0);
    // Ctrl let go: the next drop moves the dish.
    show(0, 1);
    Drop(types()->viewport(), drinksRow, "ListView1", Qt::NoModifier);
    EXPECT_EQ(dishNames(*soups), QStringList{"Борщ"});
    EXPECT_EQ(drinks->Bludi.back()->ID, 12);
}

TEST_F(MenuEditor, KeysAndPopupItemsReachTheCommands) {
    show(0);
    ASSERT_NE(form->findChild<QAction*>("Dobv_Blud"), nullptr);
    for (const char* name :
         {"Dobv_Tip", "Korr_Tip", "Udal_Tip", "IzmSkidka_Tip", "Cenniki_Tip", "Import_E", "Izmen_Blud", "Udal_Blud"})
        EXPECT_NE(form->findChild<QAction*>(name), nullptr) << name;
    // Insert on the type list opens the type dialog; on the dish list the dish dialog.
    QKeyEvent insert(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
    QApplication::sendEvent(types(), &insert);
    QApplication::sendEvent(dishes(), &insert);
    EXPECT_EQ(dialogs->dialogs, (QStringList{"TAForm5", "TAForm4"}));
    // The arrows under the type list: up from the first type wraps to the last.
    auto* up = form->findChild<QToolButton*>("CheckListBox1Up");
    auto* down = form->findChild<QToolButton*>("CheckListBox1Down");
    ASSERT_TRUE(up && down);
    EXPECT_TRUE(up->parentWidget()->isAncestorOf(types()));
    up->click();
    EXPECT_EQ(types()->currentRow(), 1);
    EXPECT_EQ(dishes()->topLevelItem(0)->text(1), "Чай");
    down->click();
    EXPECT_EQ(types()->currentRow(), 0);
    down->click();
    down->click(); // from the last type back to the first
    EXPECT_EQ(types()->currentRow(), 0);
}

TEST_F(MenuEditor, RemovingTheEditorTouchesNoListAlreadyGone) {
    // As when the main window closes: the type list goes first, and the end
    // of the dish table still sends its events through the editor's filter.
    MenuWidgets& w = *TheMenuWidgets();
    delete w.MenuEditorArea;
    w.MenuEditorArea = nullptr;
    w.CheckListBox1 = nullptr;
    w.ListView1 = nullptr;
    EXPECT_EQ(form->findChild<QObject*>("MenuEditorFilter"), nullptr);
}

TEST_F(MenuEditor, ThePriceKeypadDoesNotCountAsTheDialogsOk) {
    TheSettings().IspSensor = true;
    TheSettings().EkranKL = true;
    // The keypad answers 77.5; then the dish dialog is cancelled.
    dialogs->dialogHandlers.push_back([this](QDialog& d) {
        auto& f = dynamic_cast<TAForm4&>(d);
        dialogs->dialogHandlers.push_back([](QDialog&) {
            EXPECT_EQ(TheDialogExchange().KeypadMode, "so");
            EXPECT_DOUBLE_EQ(TheDialogExchange().DialogValue, 0);
            TheDialogExchange().DialogValue = 77.5;
            TheDialogExchange().DialogOk = true;
            return int(QDialog::Accepted);
        });
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(f.CurrencyEdit, &press);
        EXPECT_EQ(f.CurrencyEdit->text(), "77.50");
        f.reject();
        return f.result();
    });
    AddDish();
    EXPECT_EQ(dialogs->dialogs.size(), 2);
    EXPECT_EQ(dishNames(*soups), (QStringList{"Борщ", "Солянка"}));
}

#ifdef KAVIO_FAKE_READER
#include "core/text/card_codes.h"
#include "platform/cardreader/card_reader.h"

#include <QFile>
#include <QLibrary>
#include <QTimer>

TEST_F(MenuEditor, TheTagReaderFillsTheBarcodeBox) {
    TheSettings().IspStrih = true;
    TheSettings().IspRFID_BL = true;
    *TheModel().CurBl = *borsch;
    {
        // No reader library: the reader stays off, nothing is shown.
        TAForm4 f;
        f.show();
        EXPECT_FALSE(f.TimerRFID->isActive());
        f.close();
    }
    ASSERT_TRUE(QFile::copy(KAVIO_FAKE_READER, CardReaderLibraryPath()));
    QLibrary control(CardReaderLibraryPath());
    ASSERT_TRUE(control.load());
    using SetCardFn = void (*)(const quint16*, int);
    auto setCard = reinterpret_cast<SetCardFn>(control.resolve("FakeReader_SetCard"));
    ASSERT_NE(setCard, nullptr);
    setCard(nullptr, -1);
    TAForm4 f;
    f.show();
    EXPECT_TRUE(f.TimerRFID->isActive());
    EXPECT_EQ(f.TimerRFID->interval(), 700);
    f.Edit_Strih->setText("typed");
    f.TimerRFIDTimer(); // no card: the box keeps what was typed
    EXPECT_EQ(f.Edit_Strih->text(), "typed");
    const quint16 serial[7] = {0x04, 0xA1, 0x2B, 0x3C, 0x11, 0x90, 0x7F};
    setCard(serial, 7);
    f.TimerRFIDTimer();
    EXPECT_EQ(f.Edit_Strih->text(), SerialToCardCode(serial, 7));
    EXPECT_FALSE(f.Edit_Strih->text().isEmpty());
    setCard(nullptr, -1); // before closing: the dialog frees the library
    f.close();
    EXPECT_FALSE(f.TimerRFID->isActive());
}
#endif

TEST_F(MenuEditor, ADoubleClickOnTheDishPictureOpensTheViewer) {
    QDir().mkpath(ThePaths().FotoDir);
    ASSERT_TRUE(SaveJpeg(ThePaths().FotoDirBS + "borsch.jpg", {300, 200}));
    borsch->Foto = "borsch.jpg";
    *TheModel().CurBl = *borsch;
    TAForm4 f;
    f.show();
    ASSERT_TRUE(f.pictureShown());
    f.Edit1->setText("  Борщ красный ");
    dialogs->dialogHandlers.push_back([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Борщ красный");
        return int(QDialog::Accepted);
    });
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(3, 3), f.Image1->mapToGlobal(QPointF(3, 3)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.Image1, &dbl);
    EXPECT_EQ(dialogs->dialogs, QStringList{"AForm61"});
    EXPECT_EQ(TheDialogExchange().DialogMode, 1);
    EXPECT_EQ(TheDialogExchange().DialogId, 11);
    EXPECT_FALSE(TheDialogExchange().DialogOk); // the dish dialog's own answer is untouched
    f.close();
}

TEST_F(MenuEditor, AnItemOffTheMenuIsEnteredInTheDishDialogAndLeavesTheMenuAlone) {
    InstallFreeItemDialog(&TheFreeItemDishDialog());
    TheSettings().WorkMode = 1;
    TheModel().CurStol = 2;
    TheModel().CurZak = 0;
    const QStringList menuBefore = dishNames(*soups) + dishNames(*drinks);
    // A name of the menu is refused as for any new dish; then the item is taken.
    dialogs->dialogHandlers.push_back(
        DishDialog({{"борщ", "300", "гр", "100", ""}, {"Компот", "200", "мл", "55", "", 1}}));
    ASSERT_TRUE(AddFreeItem());
    EXPECT_EQ(messageTexts(), QStringList{"Данное наименование блюда уже существует"});
    const StolBList& lines = TheModel().ListStolK[2]->PLStol[0]->PLStol;
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->Naim, "Компот");
    EXPECT_DOUBLE_EQ(lines[0]->Cena, 55);
    EXPECT_DOUBLE_EQ(lines[0]->Porc, 200);
    EXPECT_EQ(lines[0]->Otvets, 1);
    EXPECT_EQ(lines[0]->ID, -1);
    EXPECT_EQ(dishNames(*soups) + dishNames(*drinks), menuBefore);
    // Cancel adds nothing.
    dialogs->dialogHandlers.push_back([](QDialog&) { return int(QDialog::Rejected); });
    EXPECT_FALSE(AddFreeItem());
    EXPECT_EQ(lines.size(), 1u);
    InstallFreeItemDialog(nullptr);
}
