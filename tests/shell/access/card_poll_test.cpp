#include "shell/access/access_fixture.h"

#include "admin/settings/settings_page.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QLineEdit>
#include <QTabWidget>

namespace {

using SetCardFn = void (*)(const quint16*, int);

// The fake reader installed in the program folder; the hall reads dish tags.
class CardPollTest : public AccessFixture {
protected:
    void SetUp() override {
        AccessFixture::SetUp();
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(KAVIO_FAKE_READER), QDir(dir.path()).filePath("libfunction.so")));
        TheSettings().IspStrih = true;
        TheSettings().IspRFID_BL = true;
        TheSettings().IspolZvuk = true; // a read card sounds the click beep
        LoadMainCardReader();
        ASSERT_TRUE(MainCardReader().isBound());
        control.setFileName(CardReaderLibraryPath());
        ASSERT_TRUE(control.load());
        setCard = reinterpret_cast<SetCardFn>(control.resolve("FakeReader_SetCard"));
        ASSERT_NE(setCard, nullptr);
        setCard(nullptr, -1);
    }
    void card(std::initializer_list<quint16> serial) {
        std::vector<quint16> v(serial);
        setCard(v.data(), int(v.size()));
    }
    void noCard() { setCard(nullptr, -1); }

    QLibrary control;
    SetCardFn setCard = nullptr;
};

TEST_F(CardPollTest, ReadsIntoTheBarcodeFieldAndClearsOnlyItsOwnText) {
    QLineEdit* strih = form->Edit_Strih;
    struct Step {
        const char* typedBefore; // what a scanner put into the field before the poll (nullptr: nothing)
        bool cardOn;
        const char* field;
    };
    const Step steps[] = {
        {nullptr, true, "04031551000000"},
        {nullptr, false, ""},          // the reader's own code goes again
        {"4601234", false, "4601234"}, // a scan is never erased
        {"", true, "04031551000000"},
        {"040315510000005", false, "040315510000005"}, // the field changed after the read
        {"", false, ""},
    };
    for (const Step& s : steps) {
        if (s.typedBefore)
            strih->setText(QString::fromLatin1(s.typedBefore));
        if (s.cardOn)
            card({0x04, 0xA3, 0x1F, 0x5B, 0, 0, 0});
        else
            noCard();
        dialogs->beeps.clear();
        PollCardReader();
        EXPECT_EQ(strih->text(), QString::fromLatin1(s.field))
            << s.cardOn << " " << (s.typedBefore ? s.typedBefore : "-");
        EXPECT_EQ(dialogs->beeps.size(), s.cardOn ? 1 : 0);
    }
}

TEST_F(CardPollTest, NothingIsReadWhileADialogIsOpenOrTheOptionsAreOff) {
    card({1, 2, 3, 4, 5, 6, 7});
    const struct {
        bool dialogOpen, dk, strih, rfidBl, rfidDk;
        bool reads;
    } cases[] = {
        {true, false, true, true, false, false},   {false, false, false, true, false, false},
        {false, false, true, false, false, false}, {false, true, false, false, true, true},
        {false, false, true, true, false, true},
    };
    for (const auto& c : cases) {
        form->Edit_Strih->clear();
        TheDialogExchange().DialogOpen = c.dialogOpen;
        TheSettings().IspDK = c.dk;
        TheSettings().IspStrih = c.strih;
        TheSettings().IspRFID_BL = c.rfidBl;
        TheSettings().IspRFID_DK = c.rfidDk;
        PollCardReader();
        EXPECT_EQ(form->Edit_Strih->text().isEmpty(), !c.reads);
    }
}

TEST_F(CardPollTest, CardHolderPageTakesTheCodeInsteadOfTheBarcodeField) {
    // The settings tab's own pages: the card holders are on page 4. The
    // poll learns the page shown and its code box from the settings' entry.
    InstallSettingsPage(&TheSettingsPage());
    auto* pages = form->TabSheet_Nastr->findChild<QTabWidget*>("PageControl_Nastr");
    ASSERT_NE(pages, nullptr);
    auto* holderCode = pages->widget(4)->findChild<QLineEdit*>("Edit_KodKientDK");
    ASSERT_NE(holderCode, nullptr);
    form->PageControl1->setCurrentIndex(TAForm1::PageSettings);
    pages->setCurrentIndex(4);
    form->Edit_Strih->setText("0102");
    card({0x1A, 0x2B, 0, 0, 0, 0, 0});
    PollCardReader();
    EXPECT_EQ(holderCode->text(), QStringLiteral("10210000000000"));
    EXPECT_TRUE(form->Edit_Strih->text().isEmpty());

    pages->setCurrentIndex(3); // another settings page: the barcode field
    PollCardReader();
    EXPECT_EQ(form->Edit_Strih->text(), QStringLiteral("10210000000000"));
}

TEST_F(CardPollTest, WithoutTheLibraryPollsDoNothing) {
    ResetMainCardReader();
    form->Edit_Strih->setText("77");
    PollCardReader();
    EXPECT_EQ(form->Edit_Strih->text(), QStringLiteral("77"));
    EXPECT_TRUE(dialogs->beeps.isEmpty());
}

} // namespace
