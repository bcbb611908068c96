// The settings pages' own captions follow the UI language: English chosen on
// the main page and saved, the controls of every page read their lines.
#include "core/settings/settings.h"
#include "core/text/ui_text.h"
#include "shell/main_window.h"
#include "support/program_session.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QStackedWidget>
#include <QTreeWidget>

namespace {

using SettingsCaptions = ProgramSession;

// The caption a control shows: a button's or a label's text, without the
// blanks a form puts around it.
QString CaptionOf(QWidget* w) {
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text().trimmed();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text().trimmed();
    return {};
}

TEST_F(SettingsCaptions, PageControlsSpeakTheLanguageChosenInTheSettings) {
    TheSettings().PokPriv = false;
    TheSettings().Name_Zavd = QStringLiteral("Кафе «Ромашка»");
    SaveRestaurant();
    TAForm1& w = Start();

    // English chosen on the settings page and saved with the tool bar's button.
    w.ToolBarEx1Items[4]->trigger();
    ASSERT_EQ(w.PageControl1->currentIndex(), int(TAForm1::PageSettings));
    auto* lang = w.findChild<QComboBox*>(QStringLiteral("OfficeComboBox_lang"));
    ASSERT_NE(lang, nullptr);
    lang->setCurrentIndex(lang->findData(1));
    w.ToolBarEx2Items[0]->trigger();
    ASSERT_EQ(TheSettings().LangIndex, 1);

    struct Caption {
        const char* control;
        QString text;
    } const captions[] = {
        {"CheckBox_IspCvOf", QStringLiteral("Use")},
        {"Label_IspCvKuhPar", QStringLiteral("Password")},
        {"Label_SkidNarDK1", QStringLiteral("Sum")},
        {"Button_FotoSKam", QStringLiteral("Take a photo with the camera")},
        {"Button_TestEmailDK", QStringLiteral("Test E-mail")},
        {"Label_FileBD", QStringLiteral("Database file")},
        {"Label_DbUser", QStringLiteral("User")},
        {"Label_DbPassword", QStringLiteral("Password")},
        {"Label_PREDPR", UiLine(147)},
        {"Label_ZAVED", UiLine(148)},
        {"Label_INN", UiLine(1244)},
        {"Label_ADR", UiLine(1245)},
    };
    for (const Caption& c : captions) {
        const QList<QWidget*> found = w.findChildren<QWidget*>(QString::fromLatin1(c.control));
        ASSERT_FALSE(found.isEmpty()) << c.control;
        for (QWidget* control : found)
            EXPECT_EQ(CaptionOf(control).toStdString(), c.text.toStdString()) << c.control;
    }
    auto* list = w.findChild<QTreeWidget*>(QStringLiteral("ListView_MY"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("Name"));
    EXPECT_EQ(list->headerItem()->text(2), QStringLiteral("Flag"));
    EXPECT_EQ(list->headerItem()->text(3), QStringLiteral("Check template"));
    Close();
}

} // namespace
