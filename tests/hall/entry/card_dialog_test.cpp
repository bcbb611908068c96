// The card dialog in local mode: typing with and without the automatic
// look-up, codes only from the reader, the countdown, cancel, the staff mode,
// the holder's picture and the card reader played by a stand-in library.
#include "hall/entry/entry_fixture.h"

#include "core/storage/eventlog.h"
#include "platform/cardreader/card_reader.h"
#include "shell/services.h"

#include "core/storage/safe_file.h"
#include "support/planted_names.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLibrary>
#include <QMouseEvent>
#include <QPushButton>

// No database is connected here. Holders live in memory via addHolder, and ivanov keeps Иванов's
// entry so tests can change its Foto before opening a dialog.
class CardDialog : public EntryFixture {
protected:
    void SetUp() override {
        EntryFixture::SetUp();
        TheSettings().ZakrDanDK = false;
        ivanov = &addHolder("555", "Иванов Пётр", 10, 250.5);
        // The ten-digit code is used where only a whole code set in one go may stay in the field.
        addHolder("5550001112", "Сидорова Анна", 15, 0);
        TheDialogExchange().DialogMode = 5;
    }
    AListKlSkid* ivanov = nullptr;
};

// "5" and "55" find nothing in either mode. "5-5 5" keeps the digits 555: the automatic look-up
// finds Иванов on that text, while the other mode waits for OK. PinCode receives the digits only,
// "555".
TEST_F(CardDialog, TypedCodesAreLookedUpAtTheThirdDigitOrOnOk) {
    for (bool automatic : {true, false}) {
        SCOPED_TRACE(automatic ? "automatic" : "on OK");
        TheSettings().AutEntrDK = automatic;
        TAForm12 dlg(form.get());
        // DialogOpen is true while a TAForm12 exists and false once the last one is destroyed, as
        // checked after the loop.
        EXPECT_TRUE(TheDialogExchange().DialogOpen);
        EXPECT_EQ(dlg.windowTitle(), "Ввод кода Дисконтной Карты");
        dlg.FormShow();
        for (const char* typed : {"5", "55"}) {
            dlg.PasswordEdit_KodDK->setText(typed);
            EXPECT_TRUE(dlg.Edit_FIO->text().isEmpty()) << typed;
        }
        dlg.PasswordEdit_KodDK->setText("5-5 5");
        EXPECT_EQ(dlg.Edit_FIO->text(), automatic ? "Иванов Пётр" : "");
        dlg.Button_OKClick();
        EXPECT_EQ(dlg.Edit_FIO->text(), "Иванов Пётр");
        EXPECT_EQ(dlg.Edit_Adres->text(), "ул. Садовая, 5");
        EXPECT_EQ(dlg.Edit_Skidka->text(), "10");
        // The advance 250.5 is shown with two decimals.
        EXPECT_EQ(dlg.Edit_Avans->text(), "250.50");
        EXPECT_EQ(TheDialogExchange().PinCode, "555");
        EXPECT_EQ(TheDialogExchange().DialogValue2, 10);
        EXPECT_DOUBLE_EQ(TheDialogExchange().DialogValue, 250.5);
        EXPECT_EQ(TheDialogExchange().DialogText, "Иванов Пётр");
        EXPECT_EQ(dlg.result(), QDialog::Accepted); // OK closes without the countdown
    }
    EXPECT_FALSE(TheDialogExchange().DialogOpen);
}

// With ZaprVdDK, OK is hidden and partial text is erased, even "55", a prefix of Иванов's code. A
// whole code set at once stays and is looked up.
TEST_F(CardDialog, WithTypingForbiddenOnlyWholeCodesStay) {
    TheSettings().ZaprVdDK = true;
    TAForm12 dlg(form.get());
    dlg.FormShow();
    EXPECT_TRUE(dlg.Button_OK->isHidden());
    for (const char* typed : {"5", "55"}) {
        dlg.PasswordEdit_KodDK->setText(typed);
        EXPECT_TRUE(dlg.PasswordEdit_KodDK->text().isEmpty()) << typed;
    }
    dlg.PasswordEdit_KodDK->setText("5550001112"); // as the reader puts it
    EXPECT_EQ(dlg.Edit_FIO->text(), "Сидорова Анна");
}

// ZakrDanSekDK 3 gives Timer1 3000 ms to close, while Timer2 ticks every 1000 ms to count down in
// the caption. The title is the holder's name, or the plain dialog title for the unknown 999. It
// reads " - 3", then " - 2", then " - 1", then the bare text after three ticks.
TEST_F(CardDialog, CountdownInTheCaptionThenClose) {
    TheSettings().ZakrDanDK = true;
    TheSettings().ZakrDanSekDK = 3;
    struct Case {
        const char* code;
        QString name;
    };
    for (const Case& c : {Case{"555", "Иванов Пётр"}, Case{"999", "Ввод кода Дисконтной Карты"}}) {
        SCOPED_TRACE(c.code);
        TAForm12 dlg(form.get());
        dlg.FormShow();
        dlg.PasswordEdit_KodDK->setText(c.code);
        EXPECT_TRUE(dlg.Timer1->isActive());
        EXPECT_EQ(dlg.Timer1->interval(), 3000);
        EXPECT_EQ(dlg.Timer2->interval(), 1000);
        QStringList captions{dlg.windowTitle()};
        for (int i = 0; i < 3; ++i) {
            // The ticks are driven by calling Timer2Timer directly, so the test never waits.
            dlg.Timer2Timer();
            captions << dlg.windowTitle();
        }
        EXPECT_EQ(captions, (QStringList{c.name + " - 3", c.name + " - 2", c.name + " - 1", c.name}));
        // With the countdown running, OK does not accept. The dialog stays unresolved until
        // Timer1Timer closes it as accepted, even for the unknown code.
        dlg.Button_OKClick(); // OK waits for the countdown
        EXPECT_TRUE(dlg.isVisible() || dlg.result() == 0);
        dlg.Timer1Timer();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_FALSE(TheDialogExchange().DialogOpen);
    }
}

// With PokDanDK off, a found card accepts at once without filling the holder's fields, yet the
// discount 10 still reaches DialogValue2.
TEST_F(CardDialog, FoundWithoutTheHoldersDataClosesAtOnce) {
    TheSettings().PokDanDK = false;
    TAForm12 dlg(form.get());
    dlg.FormShow();
    dlg.PasswordEdit_KodDK->setText("555");
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(dlg.Edit_FIO->text().isEmpty());
    EXPECT_EQ(TheDialogExchange().DialogValue2, 10);
}

// Cancel after a found card clears PinCode and both values, so the caller sees no card.
TEST_F(CardDialog, CancelReturnsNoCode) {
    TAForm12 dlg(form.get());
    dlg.FormShow();
    dlg.PasswordEdit_KodDK->setText("555");
    dlg.Button_CanselClick();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_TRUE(TheDialogExchange().PinCode.isEmpty());
    EXPECT_EQ(TheDialogExchange().DialogValue2, 0);
    EXPECT_EQ(TheDialogExchange().DialogValue, 0);
}

// Only the file name part is looked for in the picture folder: the Windows path still shows the
// 300x400 ivanov.jpg. "../outside.jpg" is not shown although the file exists one level up.
// DialogFoto gets the name as written only when a picture is shown.
TEST_F(CardDialog, HolderPictureFromThePictureFolderOnly) {
    writePicture("ivanov.jpg", {300, 400});
    QImage outside(QSize(50, 50), QImage::Format_RGB32);
    outside.fill(Qt::red);
    ASSERT_TRUE(outside.save(dir.path() + "/outside.jpg", "JPEG"));
    struct Case {
        const char* foto;
        bool shown;
    };
    for (const Case& c : {Case{"ivanov.jpg", true}, Case{"C:\\Kavio\\foto\\ivanov.jpg", true},
                          Case{"../outside.jpg", false}, Case{"missing.jpg", false}, Case{"a.jp", false}}) {
        SCOPED_TRACE(c.foto);
        ivanov->Foto = c.foto;
        TheDialogExchange().DialogFoto.clear();
        TAForm12 dlg(form.get());
        dlg.FormShow();
        dlg.PasswordEdit_KodDK->setText("555");
        EXPECT_EQ(!dlg.Image_Foto->isHidden(), c.shown);
        EXPECT_EQ(dlg.Image_NotFoto_B->isHidden(), c.shown);
        EXPECT_EQ(dlg.picture().size(), c.shown ? QSize(300, 400) : QSize(0, 0));
        EXPECT_EQ(TheDialogExchange().DialogFoto, c.shown ? QString(c.foto) : QString());
    }
}

// A FIFO or a link planted at the holder's picture name: the code typed
// finds the holder within seconds, without the picture, and nothing is
// written where a link points.
TEST_F(CardDialog, AFifoOrALinkAtThePicturesNameIsNotShownAndNeverHangs) {
    // A picture and a FIFO are made outside the picture folder. Each kEveryPlanted kind is then
    // put at ivanov.jpg's name in the folder, pointing at or standing in for them.
    testsupport::OutsideTargets outside;
    ASSERT_TRUE(testsupport::MakeOutsideTargets(dir.path(), outside));
    const QString& outsidePicture = outside.picture;
    const QString& outsideFifo = outside.fifo;
    const QString name = ThePaths().FotoDirBS + "ivanov.jpg";
    for (const testsupport::Planted planted : testsupport::kEveryPlanted) {
        SCOPED_TRACE(testsupport::PlantedText(planted));
        ASSERT_TRUE(testsupport::PlantAt(name, planted, outsidePicture, outsideFifo));
        // A missing target reads as an empty array, so the before and after comparison holds
        // either way.
        const QByteArray before = ReadWholeFile(outsidePicture).value_or("");
        ivanov->Foto = "ivanov.jpg";
        TheDialogExchange().DialogFoto.clear();
        QElapsedTimer clock;
        clock.start();
        TAForm12 dlg(form.get());
        dlg.FormShow();
        dlg.PasswordEdit_KodDK->setText("555");
        // The clock covers building the dialog and the look-up. Reading a FIFO with no writer
        // would block, which this bound catches.
        EXPECT_LT(clock.elapsed(), 5000) << "a planted name never holds the dialog";
        EXPECT_TRUE(dlg.Image_Foto->isHidden());
        EXPECT_FALSE(dlg.Image_NotFoto_B->isHidden());
        EXPECT_TRUE(dlg.picture().isNull());
        EXPECT_EQ(ReadWholeFile(outsidePicture).value_or(""), before);
        // The FIFO must still be a FIFO afterwards, so it was neither replaced nor written
        // through.
        EXPECT_TRUE(testsupport::IsFifo(outsideFifo));
    }
    QFile::remove(name);
}

TEST_F(CardDialog, DoubleClickOnThePictureOpensTheViewer) {
    writePicture("ivanov.jpg", {300, 400});
    ivanov->Foto = "ivanov.jpg";
    TAForm12 dlg(form.get());
    dlg.FormShow();
    dlg.PasswordEdit_KodDK->setText("555");
    QSize viewerSize;
    // The handler records the viewer's size and rejects, so the test never shows a window.
    dialogs->dialogHandlers.push_back([&](QDialog& viewer) {
        viewerSize = viewer.size();
        return int(QDialog::Rejected);
    });
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(dlg.Image_Foto, &click);
    EXPECT_EQ(dialogs->dialogs, QStringList{"AForm61"});
    EXPECT_EQ(viewerSize, QSize(300, 450)); // the picture's height fits: 400 + 50
}

TEST_F(CardDialog, StaffMode) {
    // DialogMode 0 is the staff mode. ParolA "1234" opens the back office but belongs to nobody,
    // so it must show no name.
    addStaff(31, "Кассир Мария", "7777");
    TheSettings().ParolA = "1234";
    TheDialogExchange().DialogMode = 0;
    struct Case {
        const char* code;
        QString name;
        qint32 id;
    };
    // "77771": nobody, though its first digits were Мария's code.
    for (const Case& c :
         {Case{"7777", "Кассир Мария", 31}, Case{"1234", "", 0}, Case{"9999", "", 0}, Case{"77771", "", 0}}) {
        SCOPED_TRACE(c.code);
        TheDialogExchange().PinCode.clear();
        // DialogIndex and DialogWorker are reset before each case, so 0 and "" come from the
        // dialog, not from the previous case.
        TheDialogExchange().DialogIndex = -1;
        TheDialogExchange().DialogWorker.clear();
        // Only for "77771" is PinCode preset to Мария's code, to check that a stored code does not
        // make the prefix match.
        if (QString(c.code) == "77771")
            TheDialogExchange().PinCode = "7777";
        TAForm12 dlg(form.get());
        EXPECT_EQ(dlg.windowTitle(), "Идентификация персонала");
        EXPECT_TRUE(dlg.Edit_Adres->isHidden());
        EXPECT_TRUE(dlg.Edit_Avans->isHidden());
        EXPECT_EQ(dlg.PasswordEdit_KodDK->echoMode(), QLineEdit::Password);
        dlg.FormShow();
        dlg.PasswordEdit_KodDK->setText(c.code);
        // A code of nobody shows nothing, even one that opens the back office.
        EXPECT_EQ(dlg.Edit_FIO->text(), c.name);
        EXPECT_EQ(TheDialogExchange().DialogWorker, c.name);
        EXPECT_EQ(TheDialogExchange().DialogIndex, c.id);
        EXPECT_EQ(TheDialogExchange().PinCode, c.code);
        EXPECT_TRUE(dlg.Timer1->isActive());
        // In staff mode Timer1 runs for 1000 ms after any code, and Timer1Timer accepts even when
        // nobody matched.
        EXPECT_EQ(dlg.Timer1->interval(), 1000);
        dlg.Timer1Timer();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
}

TEST_F(CardDialog, StaffCardServiceOfTheShell) {
    addStaff(31, "Кассир Мария", "7777");
    ASSERT_NE(StaffCardDialogService(), nullptr);
    // With IspPaswPK on, AskAccessCode goes through the staff card dialog provided by the shell
    // service. It returns the typed code and leaves the worker's name in DialogWorker.
    TheSettings().IspPaswPK = true;
    dialogs->dialogHandlers.push_back([](QDialog& d) {
        auto& card = static_cast<TAForm12&>(d);
        EXPECT_TRUE(card.staffMode());
        card.FormShow();
        card.PasswordEdit_KodDK->setText("7777");
        card.Timer1Timer();
        return card.result();
    });
    EXPECT_EQ(AskAccessCode(), "7777");
    EXPECT_EQ(TheDialogExchange().DialogWorker, "Кассир Мария");
}

TEST_F(CardDialog, ReadsTheCardReader) {
    // KAVIO_FAKE_READER names the library that plays the card reader. FakeReader_SetCard sets what
    // the next read returns, and SetCardDialogReaderLibrary makes the dialog load the same
    // library.
    QLibrary fake(KAVIO_FAKE_READER);
    ASSERT_TRUE(fake.load()) << fake.errorString().toStdString();
    using SetCard = void (*)(const quint16*, int);
    auto setCard = reinterpret_cast<SetCard>(fake.resolve("FakeReader_SetCard"));
    ASSERT_NE(setCard, nullptr);
    SetCardDialogReaderLibrary(KAVIO_FAKE_READER);
    addHolder("04031551000000", "Петров Олег", 7, 0);

    TheSettings().IspRFID_DK = false;
    {
        TAForm12 dlg(form.get());
        dlg.FormShow();
        // With IspRFID_DK off, the dialog neither starts polling nor binds the reader.
        EXPECT_FALSE(dlg.TimerRFID->isActive());
        EXPECT_FALSE(dlg.readerBound());
    }
    TheSettings().IspRFID_DK = true;
    TAForm12 dlg(form.get());
    dlg.FormShow();
    ASSERT_TRUE(dlg.readerBound());
    EXPECT_TRUE(dlg.TimerRFID->isActive());
    // TimerRFID polls the reader every 700 ms; the test calls TimerRFIDTimer itself instead of
    // waiting.
    EXPECT_EQ(dlg.TimerRFID->interval(), 700);

    setCard(nullptr, -1); // no card
    dlg.TimerRFIDTimer();
    EXPECT_TRUE(dlg.PasswordEdit_KodDK->text().isEmpty());
    const quint16 serial[7] = {0x04, 0xA3, 0x1F, 0x5B, 0x00, 0x00, 0x00};
    // The dialog turns the seven values into the code text checked below, and that code was given
    // to Петров above, so the look-up follows at once.
    setCard(serial, 7);
    dlg.TimerRFIDTimer();
    EXPECT_EQ(dlg.PasswordEdit_KodDK->text(), "04031551000000");
    EXPECT_EQ(dlg.Edit_FIO->text(), "Петров Олег");
    setCard(nullptr, -1);
    // Closing the dialog releases the reader binding.
    dlg.accept();
    EXPECT_FALSE(dlg.readerBound()); // released on closing
}

// The order starts with one line, discount 3, code "old" and ZapBD set, so any change made by a
// card is visible.
class CardOnOrder : public CardDialog {
protected:
    void SetUp() override {
        CardDialog::SetUp();
        addLine("Суп");
        order().Skidka = 3;
        order().Kod = "old";
        order().ZapBD = true;
    }
    // The dialog answers with `code` typed and OK, or cancels.
    void answer(const QString& code, bool cancel = false) {
        // code and cancel are captured by value because the handler runs later, when the dialog
        // opens, after answer has returned.
        dialogs->dialogHandlers.push_back([code, cancel](QDialog& d) {
            auto& card = static_cast<TAForm12&>(d);
            card.FormShow();
            card.PasswordEdit_KodDK->setText(code);
            if (cancel)
                card.Button_CanselClick();
            else
                card.Button_OKClick();
            return card.result();
        });
    }
};

// Иванов lives only in memory, so IDKL stays 0. Applying the card clears ZapBD, and with VestiLog
// on the last event-log entry has code 36.
TEST_F(CardOnOrder, ApplyCardToOrder) {
    TheSettings().VestiLog = true;
    answer("555");
    ButtonLabel_DKClick();
    EXPECT_EQ(dialogs->dialogs, QStringList{"AForm12"});
    EXPECT_EQ(order().Skidka, 10);
    EXPECT_DOUBLE_EQ(order().Avans, 250.5);
    EXPECT_EQ(order().Kod, "555");
    EXPECT_EQ(order().IDKL, 0);
    EXPECT_FALSE(order().ZapBD);
    const auto log = ReadEventLog(EventLogPath());
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().Code, 36); // LogEvent::DiscountCardApplied
}

TEST_F(CardOnOrder, CancelOrAnUnknownCardChangesNothing) {
    answer("555", true);
    ApplyCardToOrder();
    EXPECT_EQ(order().Skidka, 3);
    EXPECT_TRUE(messageTexts().isEmpty());

    // An unknown code leaves discount, code and ZapBD as they were, and shows one message naming
    // the code.
    answer("4242");
    ApplyCardToOrder();
    EXPECT_EQ(order().Skidka, 3);
    EXPECT_EQ(order().Kod, "old");
    EXPECT_TRUE(order().ZapBD);
    EXPECT_EQ(messageTexts(), QStringList{"4242 - Код карты клиента отсутствует или слишком мал."});
}

TEST_F(CardOnOrder, OnlyInTheHallForAnOrderWithLines) {
    // All conditions hold at first, so the dialog opens and, with no handler queued, is rejected.
    ApplyCardToOrder();
    EXPECT_EQ(dialogs->dialogs.size(), 1); // unscripted: rejected
    dialogs->dialogs.clear();
    // The unary plus turns each captureless lambda into a plain function pointer, so the braced
    // list has a single element type.
    for (auto refuse : {+[] { TheSettings().WorkMode = 0; }, +[] { TheEntryWidgets().ButtonLabel_DK->hide(); },
                        +[] { TheModel().CurPLZak->clear(); }}) {
        refuse();
        ApplyCardToOrder();
        EXPECT_TRUE(dialogs->dialogs.isEmpty());
    }
}

// "Фото" of the dish list shows the dish of the selected order line, not the
// dish the list has selected.
TEST_F(CardDialog, DishPictureOfTheOrderLineInTheViewer) {
    writePicture("cheese.jpg", {200, 100});
    // The line gets the cheese while the list selects the tea, so the viewer's 200x100 picture
    // (200x150 with the extra 50) proves the line is followed.
    cheese->Foto = "cheese.jpg";
    writePicture("tea.jpg", {50, 80});
    tea->Foto = "tea.jpg";
    FillTypeList(0);
    SelectDishType();
    TheMenuWidgets()->ListBox2->setCurrentRow(1); // the tea
    AListStolB& line = addLine("Сыр");
    // The line's ID is what the viewer looks up; 101 is expected in DialogId as that id.
    line.ID = cheese->ID;
    ShowTableOrder(false, true);
    QTreeView* view = TheHallWidgets()->ListView3;
    // Row 0 is the only order line; selecting it gives FotoBlM a line to show.
    view->selectionModel()->select(TheHallWidgets()->ListView3Model->index(0, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    auto* photo = form->findChild<QAction*>(QStringLiteral("FotoBlM"));
    ASSERT_TRUE(photo);
    QString title;
    QSize size;
    dialogs->dialogHandlers.push_back([&](QDialog& d) {
        title = d.windowTitle();
        size = d.size();
        return int(QDialog::Rejected);
    });
    photo->trigger();
    EXPECT_EQ(dialogs->dialogs, QStringList{"AForm61"});
    EXPECT_EQ(title, "Сыр");
    EXPECT_EQ(size, QSize(200, 150));
    EXPECT_EQ(TheDialogExchange().DialogMode, 1);
    EXPECT_EQ(TheDialogExchange().DialogId, 101);
}
