// The settings pages' own captions follow the UI language: English chosen on
// the main page and saved, the controls of every page read their lines.
#include "core/settings/settings.h"
#include "shell/main_window.h"
#include "support/program_session.h"

#include <QAbstractButton>
#include <QLabel>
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

    ASSERT_NO_FATAL_FAILURE(ChooseLanguageInTheSettings(w, 1)); // English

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
        {"Label_PREDPR", QStringLiteral("Company name")},
        {"Label_ZAVED", QStringLiteral("Establishment / hall name")},
        {"Label_INN", QStringLiteral("TIN")},
        {"Label_ADR", QStringLiteral("Establishment address")},
    };
    // Every control of the name: the staff panel's colour box shares its name
    // with the hall page's.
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
