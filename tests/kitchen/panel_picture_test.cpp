// The kitchen panels paint from the picture each keeps of itself: the screen
// looks exactly as the panels drawn part by part, in every state a cook
// sees, and whatever a panel shows that changes is on the next paint.
#include "kitchen_fixture.h"

#include "core/text/ui_line_ids.h"
#include "kitchen/panel_picture.h"

#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <functional>

using namespace kitchentest;

namespace {

constexpr TDateTime kNow = 46000.5;
// A place on the screen below the one row of panels.
constexpr QPoint kOffThePanels(400, 500);

// Where two screens differ: the rectangle around every differing pixel, for
// the failure message (empty when they are alike).
std::string Differences(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return "sizes differ";
    QRect box;
    for (int y = 0; y < a.height(); ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (ra[x] != rb[x])
                box |= QRect(x, y, 1, 1);
    }
    if (box.isNull())
        return {};
    return QStringLiteral("differ in %1x%2 at %3,%4")
        .arg(box.width())
        .arg(box.height())
        .arg(box.x())
        .arg(box.y())
        .toStdString();
}

class PanelPictureTest : public KitchenTest {
protected:
    void SetUp() override {
        KitchenTest::SetUp();
        Settings& s = TheSettings();
        s.KolonIzm = true;
        s.BPrimK = true;
        s.StolHV = true;
        s.IspDanBO = true;
        s.CvetStol = true;
        s.PokTimSozd = true;
        // Four orders: ready dishes and a selected one, a refused dish, a
        // long order scrolled down, and a plain one.
        AListStol& ready = order(0, 0, {RoleKitchen, RoleKitchen, RoleKitchen}, kNow);
        ready.Naim_OB = QStringLiteral("Ольга");
        ready.PLStol[1]->DAT_OTM = kNow;
        AListStol& refused = order(1, 0, {RoleKitchen, RoleKitchen}, kNow + 1.0 / 1440);
        refused.PLStol[0]->Kol = 0;
        refused.PLStol[0]->PrimK = UiLine(UiLineId::Cancelled);
        AListStol& longer = order(2, 0, {RoleKitchen}, kNow + 2.0 / 1440);
        for (int i = 0; i < 24; ++i)
            longer.PLStol.push_back(std::make_unique<AListStolB>(*longer.PLStol[0]));
        order(3, 1, {RoleKitchen}, kNow + 3.0 / 1440);
        enter();
        // The ready marks, which only network mode shows (with the
        // workstation's clock): the panels laid out again in it.
        s.DbMode = 2;
        s.ServerHost = QStringLiteral("127.0.0.1");
        s.OtmKuh = true;
        LayoutKitchenPanels(false);
        // The mouse below the panels when the window shows (a panel under it
        // is drawn as it is).
        QCursor::setPos(kOffThePanels);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        panel("ListViewE0")->List->selectRow(2);
        QScrollBar* bar = panel("ListViewE2")->List->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0);
        bar->setValue(bar->maximum() / 2);
        QApplication::processEvents();
        for (KitchenPanel* p : panels())
            ASSERT_FALSE(p->underMouse()) << p->objectName().toStdString();
    }
    void TearDown() override {
        TheSettings().DbMode = 0;
        KitchenTest::TearDown();
    }

    // The panel whose dish list has this name.
    KitchenPanel* panel(const char* listName) const {
        auto* list = page->findChild<QTableWidget*>(QString::fromLatin1(listName));
        return list ? static_cast<KitchenPanel*>(list->parentWidget()) : nullptr;
    }
    std::vector<KitchenPanel*> panels() const {
        std::vector<KitchenPanel*> out;
        for (KitchenPanel* p : KitchenPanels())
            if (p && !p->isHidden())
                out.push_back(p);
        return out;
    }
    // The screen as the window paints it when shown or uncovered.
    QImage screen() const {
        QImage image(page->size(), QImage::Format_RGB32);
        image.fill(Qt::black);
        page->render(&image);
        return image;
    }
    // The screen with every panel drawn part by part.
    QImage screenDrawnWhole() const {
        for (KitchenPanel* p : panels())
            p->Picture->setEnabled(false);
        const QImage image = screen();
        for (KitchenPanel* p : panels())
            p->Picture->setEnabled(true);
        return image;
    }
    int picturesMade() const {
        int n = 0;
        for (KitchenPanel* p : panels())
            n += p->Picture->picturesMade();
        return n;
    }
};

TEST_F(PanelPictureTest, TheScreenLooksAsThePanelsDrawnPartByPart) {
    ASSERT_EQ(panels().size(), 4u);
    const QImage drawn = screenDrawnWhole();
    const QImage first = screen();
    const int made = picturesMade();
    const QImage again = screen();
    EXPECT_EQ(Differences(first, drawn), "");
    EXPECT_EQ(Differences(again, drawn), "");
    // At rest every panel paints its kept picture.
    EXPECT_EQ(picturesMade(), made);
    EXPECT_GE(made, 4);
    // The states are really on the screen: a ticked ready mark, a selected
    // row, a refused dish's note and a scrolled list.
    EXPECT_EQ(panel("ListViewE0")->List->item(1, 0)->checkState(), Qt::Checked);
    EXPECT_TRUE(panel("ListViewE0")->List->item(2, 1)->isSelected());
    const int note = KitchenColumnLayout().note;
    ASSERT_GE(note, 0);
    EXPECT_EQ(panel("ListViewE1")->List->item(0, note)->text().trimmed(), QStringLiteral("Отменён"));
    EXPECT_GT(panel("ListViewE2")->List->verticalScrollBar()->value(), 0);
}

// Each thing a panel shows, changed as the program or the cook changes it:
// the next paint shows it, as the panel drawn part by part.
TEST_F(PanelPictureTest, EveryChangeOfAPanelIsOnTheNextPaint) {
    struct Case {
        const char* what;
        const char* list; // of the panel changed
        std::function<void(KitchenPanel&, AListKuhn&)> change;
    };
    const auto refill = [](AListKuhn& k) { FillKitchenPanelList(k, false); };
    const Case cases[] = {
        {"the time of the change in the caption", "ListViewE0",
         [](KitchenPanel&, AListKuhn& k) {
             k.DAT_IZM += 7.0 / 1440;
             FillKitchenPanelHeader(k);
         }},
        {"the waiter in the header", "ListViewE0",
         [](KitchenPanel&, AListKuhn& k) {
             k.Naim_OB = QStringLiteral("Пётр");
             FillKitchenPanelHeader(k);
         }},
        {"the colour band", "ListViewE0", [](KitchenPanel& p, AListKuhn&) { p.setBandColor(0x0000C0); }},
        {"the caption image", "ListViewE0", [](KitchenPanel& p, AListKuhn&) { p.setImage(38); }},
        {"the close button", "ListViewE0",
         [](KitchenPanel& p, AListKuhn&) { p.setClosable(p.CloseButton->isHidden()); }},
        {"a dish added", "ListViewE0",
         [&](KitchenPanel&, AListKuhn& k) {
             k.PLBlud.push_back(std::make_unique<AListStolB>(*k.PLBlud[0]));
             k.PLBlud.back()->Naim = QStringLiteral("Борщ");
             refill(k);
         }},
        {"a dish's quantity", "ListViewE0",
         [&](KitchenPanel&, AListKuhn& k) {
             k.PLBlud[0]->Kol = 3;
             refill(k);
         }},
        {"a dish ready", "ListViewE0",
         [&](KitchenPanel&, AListKuhn& k) {
             k.PLBlud[0]->DAT_OTM = kNow;
             refill(k);
         }},
        {"a dish's note, as a ready mark writes it", "ListViewE0",
         [](KitchenPanel& p, AListKuhn&) {
             p.List->item(0, KitchenColumnLayout().note)->setText(QStringLiteral(" Готово"));
         }},
        {"a line clicked", "ListViewE0",
         [](KitchenPanel& p, AListKuhn&) {
             const QRect row = p.List->visualItemRect(p.List->item(0, 1));
             QTest::mouseClick(p.List->viewport(), Qt::LeftButton, {}, row.center());
         }},
        {"scrolled", "ListViewE2", [](KitchenPanel& p, AListKuhn&) { p.List->verticalScrollBar()->setValue(0); }},
        {"a column widened", "ListViewE0", [](KitchenPanel& p, AListKuhn&) { p.List->setColumnWidth(1, 60); }},
        {"resized", "ListViewE0", [](KitchenPanel& p, AListKuhn&) { p.resizeWithin(p.size() - QSize(40, 60)); }},
        {"the lines' font", "ListViewE0",
         [](KitchenPanel& p, AListKuhn&) {
             QFont f = p.List->font();
             f.setPointSize(f.pointSize() + 4);
             p.List->setFont(f);
         }},
        {"the header's font", "ListViewE0",
         [](KitchenPanel& p, AListKuhn&) {
             QFont f = p.Label->font();
             f.setBold(!f.bold());
             p.Label->setFont(f);
         }},
        {"the header without the band", "ListViewE0",
         [](KitchenPanel& p, AListKuhn&) { p.setHeaderParts(false, true, true, 30); }},
        {"the colours of the window", "ListViewE0",
         [this](KitchenPanel&, AListKuhn&) {
             QPalette pal = page->palette();
             pal.setColor(QPalette::Base, QColor(255, 255, 200));
             page->setPalette(pal);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each change on a screen just built, painted once (the pictures kept).
        TearDown();
        SetUp();
        KitchenPanel* p = panel(c.list);
        ASSERT_TRUE(p);
        AListKuhn* k = OrderOfPanel(*p);
        ASSERT_TRUE(k);
        const QImage before = screen();
        ASSERT_EQ(Differences(before, screen()), "");
        c.change(*p, *k);
        QApplication::processEvents();
        const QImage after = screen();
        EXPECT_FALSE(after == before);
        EXPECT_EQ(Differences(after, screenDrawnWhole()), "");
    }
}

} // namespace
