// What the main window does with the widgets of the work areas: the stored
// column widths of each area's list views, the splitters the clock gives
// back after their limit disabled them, and the tool tips that follow the
// hints setting.
#include "support/program_session.h"
#include "support/wait_until.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

#include <span>

namespace {

class AreaWidgets : public ProgramSession {};

bool HandlesEnabled(QWidget* w) {
    if (auto* s = qobject_cast<QSplitter*>(w)) {
        for (int i = 1; i < s->count(); ++i)
            if (!s->handle(i)->isEnabled())
                return false;
        return true;
    }
    return w->isEnabled();
}

TEST_F(AreaWidgets, EveryAreasStoredColumnWidthsReachItsViewAndFollowTheUser) {
    struct Case {
        const char* view;
        std::span<qint32> (*widths)(Settings&);
    };
    const Case cases[] = {
        {"ListView1", [](Settings& s) { return std::span<qint32>(s.ListView1Widths); }},     // the menu editor
        {"ListView3", [](Settings& s) { return std::span<qint32>(s.ListView3Widths); }},     // the order
        {"ListView_DK", [](Settings& s) { return std::span<qint32>(s.ListView_DKWidths); }}, // the card holders
    };
    int n = 0;
    for (const Case& c : cases) {
        c.widths(TheSettings())[1] = 150 + 7 * ++n;
    }
    SaveRestaurant();
    TAForm1& w = Start();
    n = 0;
    for (const Case& c : cases) {
        auto* view = w.findChild<QTreeView*>(QString::fromLatin1(c.view));
        ASSERT_NE(view, nullptr) << c.view;
        EXPECT_EQ(view->columnWidth(1), 150 + 7 * ++n) << c.view;
        // A column the user drags is stored by the next save.
        view->header()->resizeSection(2, 133);
        EXPECT_EQ(c.widths(TheSettings())[2], 133) << c.view;
    }
}

TEST_F(AreaWidgets, TheClockGivesBackEverySplitterItsLimitDisabled) {
    TAForm1& w = Start();
    const char* names[] = {"SplitterEx1", "SplitterEx2", "SplitterEx3", "SplitterExH", "SplitterExH2", "ExPanel_NK"};
    for (const char* name : names) {
        auto* s = w.findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(s, nullptr) << name;
        SetSplitterEnabled(s, false);
        EXPECT_FALSE(HandlesEnabled(s)) << name;
    }
    // The clock's next second.
    ASSERT_TRUE(w.Timer1->isActive());
    auto allBack = [&w, &names] {
        for (const char* name : names)
            if (!HandlesEnabled(w.findChild<QWidget*>(QString::fromLatin1(name))))
                return false;
        return true;
    };
    KAVIO_ASSERT_SOON(allBack(), 3000);
}

TEST_F(AreaWidgets, ToolTipsOfTheToolBarAndTheCashPageFollowTheHintsSetting) {
    TAForm1& w = Start();
    const char* buttons[] = {"Print_N", "Print_Y", "Podsc_Kass", "Ochist_Kass", "Ochist_Istor", "Zakrit_Kassa"};
    QStringList shown;
    for (const char* name : buttons) {
        auto* b = w.findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        EXPECT_FALSE(b->toolTip().isEmpty()) << name;
        shown << b->toolTip();
    }
    // "Показывать подсказки" on the settings' main page, taken over with "Применить".
    auto apply = [&w](bool hints) {
        w.ToolBarEx1Items[4]->trigger();
        ASSERT_EQ(w.PageControl1->currentIndex(), int(TAForm1::PageSettings));
        auto* box = w.findChild<QAbstractButton*>(QStringLiteral("PokazHint"));
        ASSERT_NE(box, nullptr);
        if (box->isChecked() != hints)
            box->click();
        // The page is taken over only with the establishment's name and address.
        for (const auto& [edit, text] :
             {std::pair{"Edit_Name_Zavd", "Кафе Ромашка"}, std::pair{"Edit_Adr_Zavd", "ул. Садовая, 12"}})
            w.findChild<QLineEdit*>(QString::fromLatin1(edit))->setText(QString::fromUtf8(text));
        auto* links = w.findChild<QListWidget*>(QStringLiteral("LinkBar_Nastr"));
        ASSERT_NE(links, nullptr);
        emit links->itemClicked(links->item(2));
        ASSERT_EQ(TheSettings().PokazHint, hints);
    };
    apply(false);
    for (const char* name : buttons)
        EXPECT_TRUE(w.findChild<QAbstractButton*>(QString::fromLatin1(name))->toolTip().isEmpty()) << name;
    apply(true);
    for (int i = 0; i < int(std::size(buttons)); ++i)
        EXPECT_EQ(w.findChild<QAbstractButton*>(QString::fromLatin1(buttons[i]))->toolTip(), shown[i]) << buttons[i];
}

} // namespace
