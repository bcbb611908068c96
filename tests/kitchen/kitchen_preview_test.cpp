// The sample panel of the kitchen settings: its columns follow the options,
// and its widths become the stored widths of the panel columns.
#include "kitchen_fixture.h"

#include "kitchen/kitchen_preview.h"

#include <QHeaderView>
#include <QTableWidget>

using namespace kitchentest;

namespace {

QStringList Captions(const QTableWidget* list) {
    QStringList out;
    for (int c = 0; c < list->columnCount(); ++c)
        out << list->horizontalHeaderItem(c)->text();
    return out;
}

TEST_F(KitchenTest, SampleColumnsFollowTheOptions) {
    KitchenPanel* sample = BuildKitchenPreview(page.get());
    ASSERT_EQ(sample->objectName(), QStringLiteral("ExPanel_NK"));
    struct Case {
        bool marks, portion, station, note;
        QStringList captions;
    };
    const Case cases[] = {
        {false, true, false, true, {"Наименование", "Порция", " Кол.", "Примечание", "Модификатор"}},
        {true, false, true, false, {"", "Наименование", " Кол.", "Ответственный", "Модификатор"}},
        {true, true, true, true, {"", "Наименование", "Порция", " Кол.", "Ответственный", "Примечание", "Модификатор"}},
    };
    for (const Case& c : cases) {
        TheSettings().OtmKuh = c.marks;
        TheSettings().KolonPorc = c.portion;
        TheSettings().SpisKuh = c.station;
        TheSettings().KolonIzm = c.note;
        TheSettings().ShirPanK = 420;
        ShowKitchenPanelPreview();
        QTableWidget* list = sample->List;
        EXPECT_EQ(list->objectName(), QStringLiteral("ListView_NK"));
        EXPECT_EQ(Captions(list), c.captions);
        EXPECT_EQ(list->rowCount(), 7);
        EXPECT_EQ(sample->width(), 420);
        EXPECT_EQ(list->item(0, c.marks ? 1 : 0)->text(), QStringLiteral("Наименование1"));
    }
}

TEST_F(KitchenTest, SampleWidthsAreStoredForTheColumnsShown) {
    KitchenPanel* sample = BuildKitchenPreview(page.get());
    Settings& s = TheSettings();
    s.OtmKuh = false;
    s.SpisKuh = false;
    s.ShirKolK = {20, 10, 40, 35, 100, 100, 100}; // a name width below its least
    ShowKitchenPanelPreview();
    QTableWidget* list = sample->List;
    EXPECT_EQ(list->columnWidth(0), 50);
    // The cook drags the columns; the save stores them in column order.
    const int widths[] = {180, 60, 30, 120, 90};
    for (int c = 0; c < 5; ++c)
        list->setColumnWidth(c, widths[c]);
    sample->setFixedWidth(350);
    SaveKitchenColumnWidths();
    const std::array<quint16, 7> expected{20, 180, 60, 30, 100, 120, 90};
    EXPECT_EQ(s.ShirKolK, expected);
    EXPECT_EQ(s.ShirPanK, 350);
    // The next panel takes them.
    order(0, 0, {RoleKitchen});
    enter();
    EXPECT_EQ(panelOf(0, 0)->List->columnWidth(0), 180);
    EXPECT_EQ(panelOf(0, 0)->width(), 350);
}

// What the sample takes from its own rules (a design width grown to its
// head, a width held to its column's bounds, automatic widths, the least
// panel width) is not stored by a save: only what the cook dragged.
TEST_F(KitchenTest, ASaveStoresOnlyTheWidthsTheCookChanged) {
    KitchenPanel* sample = BuildKitchenPreview(page.get());
    Settings& s = TheSettings();
    for (bool automatic : {false, true}) {
        SCOPED_TRACE(automatic ? "automatic widths" : "stored widths");
        s.OtmKuh = false;
        s.SpisKuh = false;
        s.AvtoShir = automatic;
        s.ShirKolK = {20, 10, 40, 35, 100, 100, 100};
        s.ShirPanK = 60;
        ShowKitchenPanelPreview();
        QTableWidget* list = sample->List;
        ASSERT_EQ(list->columnWidth(0), automatic ? list->columnWidth(0) : 50);
        SaveKitchenColumnWidths();
        const std::array<quint16, 7> kept{20, 10, 40, 35, 100, 100, 100};
        EXPECT_EQ(s.ShirKolK, kept);
        EXPECT_EQ(s.ShirPanK, 60);
        // The cook drags the quantity column: that width alone is stored.
        list->setColumnWidth(2, 66);
        SaveKitchenColumnWidths();
        const std::array<quint16, 7> dragged{20, 10, 40, 66, 100, 100, 100};
        EXPECT_EQ(s.ShirKolK, dragged);
    }
}

} // namespace
