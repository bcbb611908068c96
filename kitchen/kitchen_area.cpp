#include "kitchen/kitchen_area.h"

#include "core/base/program_state.h"
#include "core/db/db_common.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/sync/kitchen_sync.h"
#include "kitchen/kitchen_panel.h"
#include "kitchen/kitchen_preview.h"
#include "kitchen/kitchen_screen.h"
#include "platform/sound/sound_player.h"
#include "shell/main_window.h"
#include "shell/modes.h"
#include "shell/services.h"
#include "shell/status_bar.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QProgressBar>
#include <QTimer>

namespace {

// The kitchen pass draws through this onto the kitchen screen.
class KitchenScreenView : public KitchenView {
public:
    bool panelShown(const AListKuhn& o) override {
        const KitchenPanel* p = PanelOfOrder(o);
        return p && !p->isHidden();
    }
    void setCaptionImage(const AListKuhn& o, int image) override {
        if (KitchenPanel* p = PanelOfOrder(o))
            p->setImage(image);
    }
    void fillPanelList(AListKuhn& o, bool scrollDown) override { FillKitchenPanelList(o, scrollDown); }
    // The caption, label and band repaint themselves where they change.
    void fillPanelHeader(AListKuhn& o) override { FillKitchenPanelHeader(o); }
    void freePanel(AListKuhn& o) override { FreeKitchenPanel(PanelOfOrder(o)); }
    void layoutPanels() override { LayoutKitchenPanels(false); }
    int pageWidth() override { return KitchenPage() ? KitchenPage()->width() : 0; }
    int pageHeight() override { return KitchenPage() ? KitchenPage()->height() : 0; }
    std::vector<QPoint> shownPanelCorners() override {
        std::vector<QPoint> corners;
        for (const KitchenPanel* p : KitchenPanels())
            if (p && !p->isHidden())
                corners.push_back(p->pos());
        return corners;
    }
    int freeSlot() override {
        for (int i = 0; i < KitchenPanelCount; ++i) {
            const KitchenPanel* p = KitchenPanels()[size_t(i)];
            if (p && !p->isFree())
                continue;
            bool claimed = false;
            for (const auto& k : TheModel().ListKuhn)
                claimed = claimed || k->NPanel == i;
            if (!claimed)
                return i;
        }
        return -1;
    }
    void createPanel(AListKuhn& o, int row, int column) override {
        if (CreateKitchenPanel(o, row, column, true))
            if (KitchenPanel* p = PanelOfOrder(o))
                p->raise();
    }
    void playSound(int n) override { PlaySoundNo(n); }
    void focusInput() override {
        if (QWidget* page = KitchenPage(); page && page->isVisible())
            page->setFocus();
    }
    void restartCountdown() override {
        TheStatusState().KitchenRefreshSeconds = 0;
        if (TAForm1* w = AForm1()) {
            w->Gauge->setValue(w->Gauge->maximum());
            w->Gauge->setFormat(QStringLiteral("0"));
        }
    }
    void showKitchenStatus(const QString& text, int gaugeMax) override {
        if (TAForm1* w = AForm1()) {
            w->StatusPanel1->setText(text);
            if (gaugeMax > 0)
                w->Gauge->setMaximum(gaugeMax);
        }
    }
};

KitchenScreenView& View() {
    static KitchenScreenView view;
    return view;
}
KAVIO_PROGRAM_STATE_KEPT(view, "the program's own service object: the kitchen's view of the refresh");

// The settings' sample panel.
class PreviewService : public KitchenPreview {
public:
    QWidget* buildPreview(QWidget* parent) override { return BuildKitchenPreview(parent); }
    void showPreview() override { ShowKitchenPanelPreview(); }
    void saveColumnWidths() override { SaveKitchenColumnWidths(); }
};

bool InKitchenMode() { return TheSettings().WorkMode == ModeKitchen; }

} // namespace

void InstallKitchenScreen(QWidget* page) {
    SetKitchenPage(page);
    SetKitchenView(&View());
    InstallKitchenPass();
    SetKitchenPanelResetHook([] { HideAllKitchenPanels(); });
}

KitchenPreview& TheKitchenPreview() {
    static PreviewService preview;
    return preview;
}
KAVIO_PROGRAM_STATE_KEPT(preview, "the program's own service object");

namespace {
// A page of the stacked work screens gets its size only while it is shown;
// the kitchen page is sized with the stack always, so the panels are placed
// on the real page when the kitchen mode is entered.
class KitchenPageSizer : public QObject {
public:
    KitchenPageSizer(QWidget* stack, QWidget* page) : QObject(stack), stack_(stack), page_(page) {
        stack->installEventFilter(this);
        page->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == stack_ && event->type() == QEvent::Resize && page_ && !page_->isVisible())
            page_->setGeometry(stack_->contentsRect());
        // The mode may be entered before the window is first shown: the
        // panels are laid out again on the page the window shows.
        if (watched == page_ && (event->type() == QEvent::Show || event->type() == QEvent::Resize) &&
            TheSettings().WorkMode == ModeKitchen)
            KitchenPageSizeChanged();
        return false;
    }

private:
    QWidget* stack_;
    QPointer<QWidget> page_;
};
} // namespace

void KitchenArea::build(TAForm1& form) {
    form.TabSheet_Kuhna->setFocusPolicy(Qt::StrongFocus);
    new KitchenPageSizer(form.PageControl1, form.TabSheet_Kuhna);
    InstallKitchenScreen(form.TabSheet_Kuhna);
    // The control panel rolled by hand: the panels fit the page's new height
    // once the window has laid it out.
    QObject::connect(&form, &TAForm1::toolPanelRollUpChanged, &form, [] {
        QTimer::singleShot(0, [] {
            if (InKitchenMode())
                FitKitchenPanelHeights();
        });
    });
}

// The settings' sample panel (ExPanel_NK), disabled at its size limits.
std::vector<QWidget*> KitchenArea::limitedSplitters() { return {KitchenPreviewPanel()}; }

void KitchenArea::layout() {
    if (InKitchenMode())
        FitKitchenPanelHeights();
}

void KitchenArea::applyFonts() {
    if (InKitchenMode())
        FitKitchenPanelHeights();
}

void KitchenArea::focusInput() {
    if (InKitchenMode())
        View().focusInput();
}

void KitchenArea::enterMode(int mode) {
    if (mode != ModeKitchen)
        return;
    // In network mode the refresh brings the orders.
    if (!IsNetworkMode()) {
        BuildKitchenOrders();
        LayoutKitchenPanels(true);
    }
}

void KitchenArea::leaveMode(int mode) {
    if (mode == ModeKitchen)
        FreeKitchenList();
}

std::vector<StateReset> KitchenArea::stateResets() const {
    return {
        KAVIO_STATE_RESET(FreeKitchenList),
        KAVIO_STATE_RESET(ResetKitchenSync),
        KAVIO_STATE_RESET(ResetKitchenScreen),
    };
}

KitchenArea& TheKitchenArea() {
    static KitchenArea area;
    return area;
}
KAVIO_PROGRAM_STATE_KEPT(area, "a registry: the work area, entered once at start");
