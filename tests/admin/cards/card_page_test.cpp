// The card page: the add and save checks with their messages, the steps kept
// in threshold order, the manual reset, the search with its closing
// question, the sort by value, the photo of a deleted holder and the page's
// enabling rules and the camera photo, all through the page's own controls.
#include "card_fixture.h"

#include "admin/photolog/photo_log.h"
#include "admin/photolog/snapshot_writer.h"
#include "core/base/clock.h"
#include "core/base/paths.h"
#include "core/model/exchange.h"
#include "platform/camera/fake_camera_source.h"
#include "platform/desktop/disk_space.h"
#include "shell/lang/program_texts.h"
#include "shell/picture_viewer.h"
#include "shell/screen_keyboard.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace {

TEST_F(CardPageTest, AddingChecksTheNameAndTheCode) {
    addHolder(QStringLiteral("Иванов Иван"), QStringLiteral("1234-5678"));
    ASSERT_EQ(TheModel().ListKlSkid.size(), 1u);
    struct Case {
        const char* what;
        const char* name;
        const char* code;
        const char* message; // empty: added
        const char* focus;
    };
    const Case cases[] = {
        {"a name of two letters", "Ян", "99999", "ФИО клиента отсутствует или слишком мало.", "Edit_FIOKientDK"},
        {"apostrophes do not count", "Я''н", "99999", "ФИО клиента отсутствует или слишком мало.", "Edit_FIOKientDK"},
        {"four digits", "Петров", "12-34", "Код карты клиента отсутствует или слишком мал.", "Edit_KodKientDK"},
        {"the digits of another card", "Петров", " 1234 5678 ", "Данный код уже используется для клиента Иванов Иван.",
         "Edit_KodKientDK"},
        {"five digits", "Петров", "5 4 3 2 1", "", "Edit_FIOKientDK"},
    };
    for (const Case& c : cases) {
        dialogs->messages.clear();
        const size_t before = TheModel().ListKlSkid.size();
        addHolder(QString::fromUtf8(c.name), QString::fromUtf8(c.code));
        if (*c.message) {
            ASSERT_EQ(messageTexts(), QStringList{QString::fromUtf8(c.message)}) << c.what;
            EXPECT_EQ(TheModel().ListKlSkid.size(), before) << c.what;
        } else {
            EXPECT_TRUE(dialogs->messages.isEmpty()) << c.what;
            EXPECT_EQ(TheModel().ListKlSkid.size(), before + 1) << c.what;
            // The boxes are emptied for the next holder.
            EXPECT_TRUE(edit("Edit_FIOKientDK")->text().isEmpty()) << c.what;
        }
        EXPECT_TRUE(w<QWidget>(c.focus)->hasFocus()) << c.what;
    }
    const AListKlSkid& first = *TheModel().ListKlSkid[0];
    EXPECT_EQ(first.Kod, "12345678"); // the digits alone
    EXPECT_EQ(first.ID, 0);
    EXPECT_GT(first.DatS, 40000);
    EXPECT_EQ(TheModel().ListKlSkid[1]->Kod, "54321");
    EXPECT_EQ(holders->topLevelItemCount(), 2);
    EXPECT_EQ(selected(holders), 1);                              // the new holder is selected
    EXPECT_EQ(column(holders, 8), (QStringList{"••••", "••••"})); // codes are not shown
    EXPECT_TRUE(TheModel().SettingsChanged);
    EXPECT_TRUE(TheModel().PoslChanged);
}

// A birthday typed key by key into the empty date box is taken as typed:
// the digits alone, or with the dots as a person writes a date (after a
// full day or month as after a short one); the box empty again for the next
// holder.
TEST_F(CardPageTest, ABirthdayTypedIntoTheEmptyBoxIsTaken) {
    struct Case {
        const char* keys;
        QDate date;
    } cases[] = {{"17051990", QDate(1990, 5, 17)},
                 {"3.2.1985", QDate(1985, 2, 3)},
                 {"15.06.1990", QDate(1990, 6, 15)},
                 {"24.03.1985", QDate(1985, 3, 24)},
                 {"7.11.2001", QDate(2001, 11, 7)}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        auto* box = w<QDateEdit>("DateEdit_DRKientDK");
        box->setFocus();
        QTest::keyClicks(box, QString::fromLatin1(c.keys));
        QTest::keyClick(box, Qt::Key_Tab);
        ++n;
        addHolder(QStringLiteral("Клиент %1").arg(n), QStringLiteral("5555%1").arg(n));
        EXPECT_TRUE(dialogs->messages.isEmpty());
        ASSERT_EQ(TheModel().ListKlSkid.size(), size_t(n));
        EXPECT_EQ(QDate(1899, 12, 30).addDays(TheModel().ListKlSkid.back()->DR), c.date);
        EXPECT_EQ(box->date(), box->minimumDate()); // emptied for the next one
    }
}

// "Тест E-mail" without the mail settings names every one that is missing,
// in the UI language; with all of them and no address, that the address is
// missing.
TEST_F(CardPageTest, ATestMailSaysWhichSettingIsMissing) {
    type("Edit_EmailKientDK", QStringLiteral("anna@example.com"));
    struct Setting {
        QString Settings::*field;
        int caption;
    } settings[] = {
        {&Settings::PNLogin, 1196}, {&Settings::PNParol, 208}, {&Settings::PNEmail, 1197}, {&Settings::PNHost, 1198}};
    const std::vector<std::vector<int>> missingSets = {{0}, {1}, {2}, {3}, {1, 3}, {0, 1, 2, 3}};
    const std::pair<int, const char*> languages[] = {{0, "ru"}, {1, "en"}, {4, "uk"}, {3, "be"}, {6, "pl"}, {8, "bg"}};
    for (const auto& [index, code] : languages) {
        TheSettings().LangIndex = quint8(index);
        const QString lang = QLatin1String(code);
        for (const std::vector<int>& missing : missingSets) {
            SCOPED_TRACE(std::to_string(missing.size()) + " missing, from " + std::to_string(missing[0]) + " " + code);
            for (const Setting& s : settings)
                TheSettings().*(s.field) = QStringLiteral("x");
            QStringList captions;
            for (int m : missing) {
                TheSettings().*(settings[m].field) = QString();
                captions << UiLine(settings[m].caption);
            }
            dialogs->messages.clear();
            press("Button_TestEmailDK");
            EXPECT_EQ(messageTexts(), QStringList{ProgramTextIn(lang, ProgramTextId::MailSettingMissing)
                                                      .arg(captions.join(QStringLiteral(", ")), UiLine(146))});
        }
    }
    for (const Setting& s : settings)
        TheSettings().*(s.field) = QStringLiteral("x");
    type("Edit_EmailKientDK", QString());
    dialogs->messages.clear();
    press("Button_TestEmailDK");
    ASSERT_EQ(messageTexts().size(), 1);
    EXPECT_TRUE(messageTexts()[0].startsWith(ProgramText(ProgramTextId::MailAddressMissing).section(u'%', 0, 0)));
}

TEST_F(CardPageTest, SavingKeepsTheHolderOwnCodeAndTakesTheBoxes) {
    addHolder(QStringLiteral("Иванов Иван"), QStringLiteral("11111"));
    addHolder(QStringLiteral("Петрова Анна"), QStringLiteral("22222"));
    pick(holders, 1);
    EXPECT_EQ(edit("Edit_FIOKientDK")->text(), "Петрова Анна");
    type("Edit_AdresKientDK", QStringLiteral("ул. Мира, 5"));
    spin("SpinEdit_SkidKientDK")->setValue(7);
    w<QDoubleSpinBox>("CalcEdit_PredoplKientDK")->setValue(-150);
    w<QDateEdit>("DateEdit_DRKientDK")->setDate(QDate(1990, 5, 17));
    press("Button_RedKlientDK");
    EXPECT_TRUE(dialogs->messages.isEmpty());
    const AListKlSkid& h = *TheModel().ListKlSkid[1];
    EXPECT_EQ(h.Kod, "22222");
    EXPECT_EQ(h.Adres, "ул. Мира, 5");
    EXPECT_EQ(h.Skidka, 7);
    EXPECT_DOUBLE_EQ(h.Avans, 150); // the advance is never negative
    EXPECT_EQ(h.DR, QDate(1899, 12, 30).daysTo(QDate(1990, 5, 17)));
    EXPECT_EQ(selected(holders), 1);
    EXPECT_EQ(holders->topLevelItem(1)->text(4), "17.05.1990");
    // The other holder's code is refused.
    type("Edit_KodKientDK", QStringLiteral("111-11"));
    press("Button_RedKlientDK");
    EXPECT_EQ(messageTexts(), QStringList{"Данный код уже используется для клиента Иванов Иван."});
    EXPECT_EQ(TheModel().ListKlSkid[1]->Kod, "22222");
}

TEST_F(CardPageTest, StepsStayInThresholdOrderAndAnEditSelectsItsStep) {
    tick("RadioBox_SkidDK2");
    RunCardsHandlers(root);
    for (auto [sum, pct] : {std::pair{500, 5}, {100, 2}, {1000, 10}})
        addStep(sum, pct);
    EXPECT_EQ(column(steps, 0), (QStringList{"100.00", "500.00", "1000.00"}));
    EXPECT_EQ(column(steps, 1), (QStringList{"2", "5", "10"}));
    EXPECT_EQ(selected(steps), 2); // the last one added
    addStep(500, 7);
    EXPECT_EQ(messageTexts(), QStringList{"Данная сумма уже есть в списке."});
    EXPECT_EQ(TheModel().ListNarSkid.size(), 3u);
    dialogs->messages.clear();

    // Saving the second of three changes only the second; moved past the
    // third it is sorted there and stays selected.
    pick(steps, 1);
    w<QDoubleSpinBox>("SpinEdit_SkidNarDK1")->setValue(2000);
    spin("SpinEdit_SkidNarDK2")->setValue(15);
    press("Button_RedNarSkidDK");
    EXPECT_TRUE(dialogs->messages.isEmpty());
    EXPECT_EQ(column(steps, 0), (QStringList{"100.00", "1000.00", "2000.00"}));
    EXPECT_EQ(column(steps, 1), (QStringList{"2", "10", "15"}));
    EXPECT_EQ(selected(steps), 2);
    // Another step's threshold is refused; the same step may keep its own.
    w<QDoubleSpinBox>("SpinEdit_SkidNarDK1")->setValue(100);
    press("Button_RedNarSkidDK");
    EXPECT_EQ(messageTexts(), QStringList{"Данная сумма уже есть в списке."});
    dialogs->messages.clear();
    w<QDoubleSpinBox>("SpinEdit_SkidNarDK1")->setValue(2000);
    spin("SpinEdit_SkidNarDK2")->setValue(20);
    press("Button_RedNarSkidDK");
    EXPECT_TRUE(dialogs->messages.isEmpty());
    EXPECT_EQ(TheModel().ListNarSkid[2]->SKIDKA, 20);

    // Deleting asks with the threshold and the percent.
    pick(steps, 0);
    dialogs->answers = {MsgAnswer::No, MsgAnswer::Yes};
    press("Button_UdalNarSkidDK");
    EXPECT_EQ(TheModel().ListNarSkid.size(), 3u);
    press("Button_UdalNarSkidDK");
    EXPECT_EQ(column(steps, 0), (QStringList{"1000.00", "2000.00"}));
    EXPECT_EQ(messageTexts().last(), "Удалить сумму 100.00 со скидкой 2% из списка?");
}

TEST_F(CardPageTest, TheManualResetKeepsAdvancesAndSumsAfterDiscounts) {
    tick("RadioBox_SkidDK2");
    RunCardsHandlers(root);
    AListKlSkid& a = holder(QStringLiteral("Иванов"), QStringLiteral("11111"));
    a.Skidka = 10;
    a.Summa = 5000;
    a.UtogSm = 4500;
    a.Avans = 300;
    dialogs->answers = {MsgAnswer::No};
    press("Button_SbrosNarDK");
    EXPECT_EQ(a.Skidka, 10);
    press("Button_SbrosNarDK"); // unscripted: Yes
    EXPECT_EQ(messageTexts().last(), "Вы действительно хотите сбросить скидки всех клиентов?");
    EXPECT_EQ(a.Skidka, 0);
    EXPECT_DOUBLE_EQ(a.Summa, 0);
    EXPECT_DOUBLE_EQ(a.UtogSm, 4500);
    EXPECT_DOUBLE_EQ(a.Avans, 300);
    EXPECT_GT(TheSettings().SbosNarDat, 40000);
    EXPECT_EQ(selected(holders), 0);
}

TEST_F(CardPageTest, SearchStepsThroughTheMatchesAndAsksToStartAgain) {
    holder(QStringLiteral("Марина Соколова"), QStringLiteral("11111"));
    holder(QStringLiteral("Олег Петров"), QStringLiteral("22222"));
    holder(QStringLiteral("Сокол Игорь"), QStringLiteral("33333"));
    AListKlSkid& third = holder(QStringLiteral("Анна Белова"), QStringLiteral("44444"));
    third.Adres = QStringLiteral("ул. Соколиная, 3");
    dialogs->inputs = {QStringLiteral("  сокол  ")};
    std::vector<int> rows;
    for (int i = 0; i < 3; ++i) {
        press("Button_PoiskDK");
        rows.push_back(selected(holders));
    }
    EXPECT_EQ(rows, (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(dialogs->prompts, QStringList{"Поиск"}); // asked once
    EXPECT_TRUE(dialogs->messages.isEmpty());
    press("Button_PoiskDK");
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_EQ(dialogs->messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(messageTexts(), QStringList{"Поиск \" сокол \" завершён. Начать заново?"});
    // Each box's text carries 15 blanks of its own on each side, inside the
    // 15 that every box adds.
    const QString blanks(30, u' ');
    EXPECT_EQ(dialogs->messages[0].text, blanks + "Поиск \" сокол \" завершён. Начать заново?" + blanks);
    // The next click is a new search; a text found nowhere says so.
    dialogs->inputs = {QStringLiteral("Зайцев")};
    press("Button_PoiskDK");
    EXPECT_EQ(dialogs->prompts.size(), 2);
    EXPECT_EQ(messageTexts().last(), "\" Зайцев \" - не найдено.");
    EXPECT_EQ(dialogs->messages.last().text, blanks + "\" Зайцев \" - не найдено." + blanks);
    // A card code is found too.
    dialogs->inputs = {QStringLiteral("2222")};
    press("Button_PoiskDK");
    EXPECT_EQ(selected(holders), 1);
}

// On a touch screen with the screen keyboard the search text is typed there;
// a keyboard closed without Enter searches nothing.
TEST_F(CardPageTest, OnATouchScreenTheSearchIsTypedOnTheScreenKeyboard) {
    holder(QStringLiteral("Марина Соколова"), QStringLiteral("11111"));
    holder(QStringLiteral("Олег Петров"), QStringLiteral("22222"));
    holder(QStringLiteral("Сокол Игорь"), QStringLiteral("33333"));
    TheSettings().IspSensor = true;
    TheSettings().EkranKL = true;
    const auto type = [](const char* text, bool enter) {
        return [text, enter](QDialog& d) {
            auto& keyboard = dynamic_cast<TAForm18&>(d);
            for (const char c : QByteArray(text))
                if (TMyKeyboardButton* key = keyboard.TouchKeyboard1->key(c))
                    key->click();
            if (enter)
                keyboard.TouchKeyboard1->key(Qt::Key_Return)->click();
            return d.result();
        };
    };
    dialogs->dialogHandlers.push_back(type("3333", true));
    press("Button_PoiskDK");
    EXPECT_EQ(dialogs->dialogs, QStringList{"AForm18"});
    EXPECT_TRUE(dialogs->prompts.isEmpty()); // no plain input box
    EXPECT_EQ(selected(holders), 2);
    // The next click goes on to the next match without asking: there is none.
    press("Button_PoiskDK");
    EXPECT_EQ(dialogs->dialogs.size(), 1);
    EXPECT_EQ(messageTexts(), QStringList{"Поиск \" 3333 \" завершён. Начать заново?"});
    dialogs->messages.clear();
    dialogs->dialogHandlers.push_back(type("2222", false));
    press("Button_PoiskDK");
    EXPECT_EQ(dialogs->dialogs.size(), 2);
    EXPECT_EQ(selected(holders), 2);
    EXPECT_TRUE(dialogs->messages.isEmpty());
}

TEST_F(CardPageTest, TheHolderListShowsEveryColumnOfEachHolderWhenThePageOpens) {
    auto full = std::make_unique<AListKlSkid>();
    full->DatS = 46371.75; // 15.12.2026 in the evening
    full->FIO = QStringLiteral("Петрова Анна");
    full->Foto = QStringLiteral("anna.jpg");
    full->DR = 32645; // 17.05.1989
    full->Adres = QStringLiteral("ул. Садовая, 5");
    full->Tel = QStringLiteral("+7 900 1234567");
    full->Email = QStringLiteral("anna@example.org");
    full->Kod = QStringLiteral("4000000001");
    full->Skidka = 12;
    full->Avans = 300;
    full->Summa = 1234.5;
    full->UtogSm = 1111.055;
    TheModel().ListKlSkid.push_back(std::move(full));
    auto bare = std::make_unique<AListKlSkid>();
    bare->DatS = 46000;
    bare->FIO = QStringLiteral("Гость");
    bare->Foto = QStringLiteral("a.jp"); // too short to be a photo
    bare->DR = 9999;                     // no birthday
    TheModel().ListKlSkid.push_back(std::move(bare));
    show(); // the settings opened again fill their lists

    ASSERT_EQ(holders->topLevelItemCount(), 2);
    const QStringList rows[] = {
        {"1", "15.12.2026", "Петрова Анна", "Да", "17.05.1989", "ул. Садовая, 5", "+7 900 1234567", "anna@example.org",
         "••••", "12", "300.00", "1234.50", "1111.06"},
        {"2", "09.12.2025", "Гость", "Нет", "", "", "", "", "", "0", "0.00", "0.00", "0.00"},
    };
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 13; ++c)
            EXPECT_EQ(holders->topLevelItem(r)->text(c), rows[r][c]) << r << ' ' << c;
    EXPECT_FALSE(holders->grab().isNull()); // the rows in sight paint their texts
}

TEST_F(CardPageTest, ColumnsOfDatesDiscountsAndMoneySortAsValues) {
    struct H {
        const char* name;
        const char* code;
        double dats;
        quint8 pct;
        double sum;
    };
    for (const H& h : {H{"Борис", "11111", 46001, 5, 900}, H{"Анна", "22222", 45990, 50, 10000},
                       H{"Вера", "33333", 46010, 10, 85.5}}) {
        AListKlSkid& x = holder(QString::fromUtf8(h.name), QString::fromUtf8(h.code));
        x.DatS = h.dats;
        x.Skidka = h.pct;
        x.Summa = h.sum;
    }
    pick(holders, 1); // Анна
    QHeaderView* header = holders->header();
    struct Step {
        int column;
        QStringList names;
    };
    const Step stepsOf[] = {
        {9, {"Борис", "Вера", "Анна"}},  // 5, 10, 50 (as texts: 10, 5, 50)
        {9, {"Анна", "Вера", "Борис"}},  // the same column again: reversed
        {11, {"Вера", "Борис", "Анна"}}, // 85.50, 900.00, 10000.00
        {1, {"Анна", "Борис", "Вера"}},  // the issue dates
        {2, {"Анна", "Борис", "Вера"}},  // names
    };
    for (const Step& s : stepsOf) {
        emit header->sectionClicked(s.column);
        EXPECT_EQ(column(holders, 2), s.names) << s.column;
        // The holder selected before is selected again.
        EXPECT_EQ(holders->topLevelItem(selected(holders))->text(2), "Анна") << s.column;
    }
}

// A click on a head far to the right sorts and leaves the list on the
// columns in sight, with the holder selected before still selected.
TEST_F(CardPageTest, SortingKeepsTheListOnTheColumnsInSight) {
    for (int i = 0; i < 30; ++i)
        holder(QStringLiteral("Гость %1").arg(i), QString::number(50000 + i)).Summa = (i * 37) % 100;
    FillCardHolderList(root, 0);
    pick(holders, 3);
    holders->setFixedWidth(300); // narrower than the columns: the list scrolls across
    QApplication::processEvents();
    QScrollBar* across = holders->horizontalScrollBar();
    ASSERT_GT(across->maximum(), 0);
    QHeaderView* header = holders->header();
    for (int column : {11, 11, 7}) {
        SCOPED_TRACE(column);
        holders->scrollToItem(holders->currentItem());
        across->setValue(header->sectionPosition(column));
        QApplication::processEvents();
        const int before = across->value();
        ASSERT_GT(before, 0);
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
        EXPECT_EQ(across->value(), before);
        EXPECT_EQ(holders->currentItem()->text(2), "Гость 3");
    }
}

TEST_F(CardPageTest, DeletingRemovesOnlyAPhotoNobodyElseShows) {
    QDir().mkpath(ThePaths().FotoDir);
    auto photo = [](const QString& name) {
        QImage image(40, 60, QImage::Format_RGB32);
        image.fill(Qt::red);
        return image.save(ThePaths().FotoDirBS + name, "JPEG");
    };
    ASSERT_TRUE(photo("shared.jpg"));
    ASSERT_TRUE(photo("own.jpg"));
    ASSERT_TRUE(photo("staff.jpg"));
    // A file beside the program folder that a stored name points at.
    QFile outside(dir.filePath("outside.jpg"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write("x");
    outside.close();
    holder(QStringLiteral("Один"), QStringLiteral("11111")).Foto = QStringLiteral("shared.jpg");
    holder(QStringLiteral("Два"), QStringLiteral("22222")).Foto = QStringLiteral("shared.jpg");
    holder(QStringLiteral("Три"), QStringLiteral("33333")).Foto = QStringLiteral("own.jpg");
    holder(QStringLiteral("Четыре"), QStringLiteral("44444")).Foto = QStringLiteral("..\\outside.jpg");
    holder(QStringLiteral("Пять"), QStringLiteral("55555")).Foto = QStringLiteral("staff.jpg");
    auto ob = std::make_unique<AListOB>();
    ob->Naim_OB = QStringLiteral("Анна");
    ob->Foto = QStringLiteral("staff.jpg");
    TheModel().ListOB.push_back(std::move(ob));
    FillCardHolderList(root);

    auto remove = [this](const QString& name) {
        for (int i = 0; i < int(TheModel().ListKlSkid.size()); ++i)
            if (TheModel().ListKlSkid[size_t(i)]->FIO == name)
                pick(holders, i);
        press("Button_UdalKlientDK");
    };
    dialogs->answers = {MsgAnswer::No};
    remove(QStringLiteral("Один"));
    EXPECT_EQ(TheModel().ListKlSkid.size(), 5u);
    EXPECT_EQ(messageTexts().last(), "Удалить клиента Один из списка?");
    remove(QStringLiteral("Один"));
    EXPECT_TRUE(QFile::exists(ThePaths().FotoDirBS + "shared.jpg")); // holder "Два" shows it
    remove(QStringLiteral("Два"));
    EXPECT_FALSE(QFile::exists(ThePaths().FotoDirBS + "shared.jpg"));
    remove(QStringLiteral("Четыре"));
    EXPECT_TRUE(outside.exists()); // never outside the picture folder
    remove(QStringLiteral("Пять"));
    EXPECT_TRUE(QFile::exists(ThePaths().FotoDirBS + "staff.jpg")); // a worker shows it
    remove(QStringLiteral("Три"));
    EXPECT_FALSE(QFile::exists(ThePaths().FotoDirBS + "own.jpg"));
    EXPECT_TRUE(TheModel().ListKlSkid.empty());
}

TEST_F(CardPageTest, AChosenPhotoIsStoredScaledAndAFileOfThatNameIsReplacedOnlyOnYes) {
    QTemporaryDir pictures;
    QImage big(800, 1200, QImage::Format_RGB32);
    big.fill(Qt::blue);
    const QString chosen = pictures.filePath("guest.jpg");
    ASSERT_TRUE(big.save(chosen, "JPEG"));
    dialogs->files = {chosen};
    press("Button_FotoKientDK");
    EXPECT_EQ(edit("Edit_FotoKientDK")->text(), chosen);
    EXPECT_TRUE(w<QWidget>("Image_B")->isVisibleTo(root));
    addHolder(QStringLiteral("Гость Первый"), QStringLiteral("11111"));
    ASSERT_EQ(TheModel().ListKlSkid.size(), 1u);
    EXPECT_EQ(TheModel().ListKlSkid[0]->Foto, "guest.jpg");
    EXPECT_EQ(QImage(ThePaths().FotoDirBS + "guest.jpg").height(), 600);
    EXPECT_EQ(holders->topLevelItem(0)->text(3), "Да");
    EXPECT_TRUE(w<QWidget>("Image_NotFoto_B")->isVisibleTo(root)); // the boxes are empty again

    // Another file of that name: No keeps the stored photo and adds nobody.
    QImage other(100, 100, QImage::Format_RGB32);
    other.fill(Qt::green);
    QTemporaryDir more;
    ASSERT_TRUE(other.save(more.filePath("guest.jpg"), "JPEG"));
    type("Edit_FotoKientDK", more.filePath("guest.jpg"));
    dialogs->answers = {MsgAnswer::No};
    addHolder(QStringLiteral("Гость Второй"), QStringLiteral("22222"));
    EXPECT_EQ(TheModel().ListKlSkid.size(), 1u);
    EXPECT_EQ(QImage(ThePaths().FotoDirBS + "guest.jpg").height(), 600);
    // The holder's own stored photo chosen again is kept, never deleted first.
    pick(holders, 0);
    EXPECT_EQ(edit("Edit_FotoKientDK")->text(), "guest.jpg");
    type("Edit_FotoKientDK", ThePaths().FotoDirBS + "guest.jpg");
    press("Button_RedKlientDK");
    EXPECT_EQ(TheModel().ListKlSkid[0]->Foto, "guest.jpg");
    EXPECT_TRUE(QFile::exists(ThePaths().FotoDirBS + "guest.jpg"));
}

// A double click on the mark of a missing photo chooses the photo file as
// the file button does; on a holder's photo it opens the photo viewer.
TEST_F(CardPageTest, DoubleClicksOnThePhotoChooseItsFileAndViewIt) {
    QTemporaryDir pictures;
    QImage photo(300, 400, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    const QString chosen = pictures.filePath("guest.jpg");
    ASSERT_TRUE(photo.save(chosen, "JPEG"));
    dialogs->files = {chosen};
    QTest::mouseDClick(w<QWidget>("Image_NotFoto_B"), Qt::LeftButton);
    EXPECT_EQ(edit("Edit_FotoKientDK")->text(), chosen);
    EXPECT_TRUE(w<QWidget>("Image_B")->isVisibleTo(root));
    addHolder(QStringLiteral("Гость Первый"), QStringLiteral("11111"));
    pick(holders, 0);
    ASSERT_TRUE(w<QWidget>("Image_B")->isVisibleTo(root));
    TheDialogExchange().DialogMode = 0;
    QTest::mouseDClick(w<QWidget>("Image_B"), Qt::LeftButton);
    EXPECT_EQ(TheDialogExchange().DialogMode, ViewerCardHolder);
    EXPECT_EQ(TheDialogExchange().DialogId, TheModel().ListKlSkid[0]->ID);
    EXPECT_EQ(TheDialogExchange().DialogText, QStringLiteral("Гость Первый"));
}

TEST_F(CardPageTest, ThePageEnablesItsControlsByTheOptions) {
    auto enabled = [this](const char* name) { return w<QWidget>(name)->isEnabled(); };
    // No control says its feature is missing from the program.
    const QString missing = QStringLiteral("Этой возможности в программе пока нет.");
    EXPECT_NE(w<QWidget>("Button_FotoSKam")->toolTip(), missing);
    EXPECT_NE(w<QWidget>("Check_VklKamera")->toolTip(), missing);
    tick("RadioBox_SkidDK2");
    tick("CheckBox_SbosAutoNarDK");
    click("CheckBox_IspDK"); // off
    for (const char* name : {"Button_AddKlientDK", "ListView_DK", "Button_PoiskDK", "Edit_FIOKientDK",
                             "Button_AddNarSkidDK", "Button_NovostDK", "RadioBox_SbosNarDK1"})
        EXPECT_FALSE(enabled(name)) << name;
    EXPECT_TRUE(enabled("CheckBox_IspDK"));
    click("CheckBox_IspDK"); // on
    for (const char* name : {"Button_AddKlientDK", "ListView_DK", "Button_AddNarSkidDK", "Button_SbrosNarDK",
                             "RadioBox_SbosNarDK2", "Button_TestEmailDK"})
        EXPECT_TRUE(enabled(name)) << name;
    // The photo button follows the camera box.
    EXPECT_TRUE(enabled("Check_VklKamera"));
    EXPECT_FALSE(enabled("Button_FotoSKam"));
    click("Check_VklKamera");
    EXPECT_TRUE(enabled("Button_FotoSKam"));
    click("Check_VklKamera");
    EXPECT_FALSE(enabled("Button_FotoSKam"));
    EXPECT_FALSE(enabled("CheckBox_EdinBDDK")); // local mode
    click("RadioBox_SkidDK1");                  // a fixed discount: no steps, no reset
    for (const char* name : {"ListView_DKS", "Button_AddNarSkidDK", "SpinEdit_SkidNarDK1", "Button_SbrosNarDK",
                             "CheckBox_SbosAutoNarDK", "RadioBox_SbosNarDK1"})
        EXPECT_FALSE(enabled(name)) << name;
    click("RadioBox_SkidDK2");
    click("CheckBox_SbosAutoNarDK"); // off
    EXPECT_TRUE(enabled("Button_SbrosNarDK"));
    EXPECT_FALSE(enabled("RadioBox_SbosNarDK1"));
    tick("CheckBox_ZakrDanDK", false);
    click("CheckBox_ZakrDanDK");
    EXPECT_TRUE(enabled("SpinEdit_ZakrDanSekDK"));
    click("CheckBox_ZakrDanDK");
    EXPECT_FALSE(enabled("SpinEdit_ZakrDanSekDK"));
}

// Mail settings typed on the Main page but not saved: "Новости" says so at
// once, and opens the mailing once they are saved.
TEST_F(CardPageTest, TheNewsWithMailSettingsTypedButNotSavedSaysSo) {
    type("Edit_PNHost", QStringLiteral("smtp.example.org"));
    type("Edit_PNLogin", QStringLiteral("cafe@example.org"));
    press("Button_NovostDK");
    EXPECT_EQ(messageTexts(), QStringList{ProgramText(ProgramTextId::MailSettingsNotSaved).arg(UiLine(146))});
    EXPECT_TRUE(dialogs->dialogs.isEmpty());
    SaveSettingsFromPage();
    EXPECT_EQ(TheSettings().PNHost, "smtp.example.org");
    dialogs->messages.clear();
    dialogs->dialogHandlers.push_back([](QDialog& d) {
        d.reject();
        return d.result();
    });
    press("Button_NovostDK");
    EXPECT_TRUE(dialogs->messages.isEmpty()) << messageTexts().join('|').toStdString();
    EXPECT_EQ(dialogs->dialogs, QStringList{"TAForm17"});
}

TEST_F(CardPageTest, TheTestMailRefusesAnAddressListBeforeSending) {
    TheSettings().PNHost = QStringLiteral("127.0.0.1");
    TheSettings().PNPort = 1; // nobody listens: a send would fail with UI line 877
    TheSettings().PNLogin = TheSettings().PNParol = TheSettings().PNEmail = QStringLiteral("cafe@example.org");
    for (const char* address : {"a@example.org, b@example.org", "a@example.org;b@example.org", "a@ex\nample.org"}) {
        dialogs->messages.clear();
        type("Edit_EmailKientDK", QString::fromUtf8(address));
        press("Button_TestEmailDK");
        ASSERT_EQ(dialogs->messages.size(), 1) << address;
        EXPECT_TRUE(dialogs->messages[0].text.contains(QStringLiteral("не подходит"))) << address;
    }
    // Without the mail settings nothing is sent: the box names the setting.
    TheSettings().PNHost.clear();
    dialogs->messages.clear();
    type("Edit_EmailKientDK", QStringLiteral("a@example.org"));
    press("Button_TestEmailDK");
    EXPECT_EQ(messageTexts(),
              QStringList{ProgramText(ProgramTextId::MailSettingMissing).arg(UiLine(1198), UiLine(146))});
}

} // namespace

// The holder's photo from the camera on the real page: the camera box and
// the photo button put the picture's path into the holder's photo box, and
// "Добавить" stores it with the new holder.
TEST_F(CardPageTest, TheCameraPhotoGoesIntoTheHoldersPhotoBox) {
    FakeCameraSource camera;
    camera.names = {QStringLiteral("USB Camera")};
    camera.frame = QImage(64, 48, QImage::Format_RGB32);
    camera.frame.fill(Qt::darkGreen);
    TheSettings().FotoLogKamera = QStringLiteral("USB Camera");
    ScopedClock clock(QDateTime(QDate(2026, 3, 5), QTime(9, 30, 15)));
    SetFreeDiskBytesStandIn([](const QString&) { return qint64(1) << 40; });
    w<QCheckBox>("Check_VklKamera")->click();
    EXPECT_TRUE(w<QWidget>("VideoWindow2")->isVisible());
    press("Button_FotoSKam");
    WaitForPhotoLogWrites();
    const QString path = ThePaths().FotoLogDirDefault + "/2026_03_05__09_30_15.jpg";
    EXPECT_EQ(edit("Edit_FotoKientDK")->text(), path);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_FALSE(w<QCheckBox>("Check_VklKamera")->isChecked());
    addHolder(QStringLiteral("Петров Пётр"), QStringLiteral("12345"));
    ASSERT_EQ(TheModel().ListKlSkid.size(), 1u);
    EXPECT_FALSE(TheModel().ListKlSkid[0]->Foto.isEmpty());
    EXPECT_TRUE(QFile::exists(ThePaths().FotoDirBS + TheModel().ListKlSkid[0]->Foto));
    ResetPhotoLogState(); // the camera stops while it lives
}
