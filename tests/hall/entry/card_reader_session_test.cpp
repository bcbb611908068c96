// A till whose discount cards and dish tags are read by the card reader in
// its program folder: the hall's card dialog binds the reader too, and once
// it is closed the main window goes on reading the same reader.
#include "hall/entry/discount_card_dialog.h"
#include "platform/cardreader/card_reader.h"
#include "shell/status_bar.h"
#include "support/program_session.h"

#include <QFile>
#include <QLibrary>
#include <QPushButton>
#include <QTest>

namespace {

class CardReaderSession : public ProgramSession {};

TEST_F(CardReaderSession, TheMainWindowReadsTheReaderAfterTheCardDialogClosed) {
    Settings& s = StartsInTheHall();
    s.IspDK = true;
    s.IspRFID_DK = true;
    s.IspStrih = true;
    s.IspRFID_BL = true;
    s.ZaprVdDK = false;
    AddMenuDish(AddMenuType(1, QStringLiteral("Горячее")), 3, "Борщ", 250);
    const QString reader = QDir(dir.path()).filePath(QStringLiteral("libfunction.so"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KAVIO_FAKE_READER), reader));
    ASSERT_TRUE(QFile::setPermissions(reader, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                  QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                  QFile::ExeOther));
    SaveRestaurant();

    TAForm1& w = Start();
    ASSERT_TRUE(MainCardReader().isBound()) << "the first show binds the reader";
    // The stand-in counts its calls; reached before anything could unload it.
    QLibrary fake(reader);
    using Calls = int (*)();
    auto calls = reinterpret_cast<Calls>(fake.resolve("FakeReader_Calls"));
    ASSERT_NE(calls, nullptr);

    ASSERT_TRUE(Order(0));
    const int before = calls();
    bool dialogRead = false;
    dialogs->dialogHandlers.push_back([&dialogRead](QDialog& d) {
        auto& card = dynamic_cast<TAForm12&>(d);
        card.FormShow();
        dialogRead = card.readerBound();
        card.Button_CanselClick();
        return card.result();
    });
    auto* button = w.findChild<QPushButton*>(QStringLiteral("ButtonLabel_DK"));
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_EQ(dialogs->dialogs, QStringList{QStringLiteral("AForm12")});
    EXPECT_TRUE(dialogRead);

    // The clock's next ticks poll the reader for dish tags.
    TheStatusState().SecondsSinceStart = 10;
    QTest::qWait(2300);
    EXPECT_GE(calls() - before, 1);
    EXPECT_TRUE(MainCardReader().isBound());
    Close();
}

} // namespace
