#pragma once
// The kitchen pass of the network refresh (WorkMode 2): keeps one panel per
// open order of the establishment up to date with what the hall changed,
// drops the orders that left the kitchen, places panels for new orders,
// follows guests and waiter, shows a message addressed to the kitchen, plays
// the kitchen sounds and sets the period of the next refresh.
//
// The pass decides what the panels show; the panels themselves belong to the
// kitchen screen, which the pass reaches through KitchenView (the data core
// knows no widgets). Database errors end the pass and reach SyncTick, which
// reports them; what the pass had already updated stays.
#include "core/base/types.h"

#include <QPoint>
#include <QString>

#include <vector>

struct AListKuhn;

// Caption images of a kitchen panel.
enum KitchenImage : int {
    KitchenImageNone = -1,
    KitchenImageAdded = 34,    // a dish was added
    KitchenImageHeader = 35,   // guests or waiter changed
    KitchenImageNew = 36,      // a new panel
    KitchenImageQuantity = 37, // a quantity changed
    KitchenImageReduced = 38,  // a quantity reduced or a dish cancelled
};

// Sounds of the kitchen screen (PlaySoundNo).
enum KitchenSound : int { SoundNewPanel = 1, SoundChanges = 2, SoundReduced = 3, SoundOrderLeft = 4 };

class KitchenView {
public:
    virtual ~KitchenView() = default;
    // The order's panel exists, holds this order and is shown.
    virtual bool panelShown(const AListKuhn&) { return false; }
    virtual void setCaptionImage(const AListKuhn&, int /*image*/) {}
    // FillKitchenPanelList and FillKitchenPanelHeader of a shown panel.
    virtual void fillPanelList(AListKuhn&, bool /*scrollDown*/) {}
    virtual void fillPanelHeader(AListKuhn&) {}
    // The order's panel is marked free, loses its image, moves off screen and
    // hides (only when it is shown).
    virtual void freePanel(AListKuhn&) {}
    // LayoutKitchenPanels without the new-order flag.
    virtual void layoutPanels() {}
    // The size of the kitchen page and the top-left corners of its shown
    // panels.
    virtual int pageWidth() { return 0; }
    virtual int pageHeight() { return 0; }
    virtual std::vector<QPoint> shownPanelCorners() { return {}; }
    // The first panel slot 0..100 without a panel or with a free one that no
    // kitchen order claims; -1 when none.
    virtual int freeSlot() { return -1; }
    // CreateKitchenPanel at row r, column c with the new-order flag, the
    // panel brought to the front.
    virtual void createPanel(AListKuhn&, int /*row*/, int /*column*/) {}
    virtual void playSound(int /*n*/) {}
    virtual void focusInput() {}
    // The status-bar countdown restarts (counter 0, gauge full, text "0").
    virtual void restartCountdown() {}
    // The status text and, with `gaugeMax` above 0, the gauge's maximum.
    virtual void showKitchenStatus(const QString& /*text*/, int /*gaugeMax*/) {}
};

// The screen the pass talks to; nullptr puts the silent default back. Not
// owned.
void SetKitchenView(KitchenView* view);
KitchenView& KitchenViewInUse();

// Installs KitchenPass as the kitchen branch of SyncTick.
void InstallKitchenPass();

// The kitchen pass with pass time P.
void KitchenPass(TDateTime P);

// The kitchen closed the panel of that order at `time`: the pass brings the
// order back only once it changes after that time (or a new order takes its
// place).
void RememberClosedKitchenOrder(qint32 establishment, qint32 table, qint32 order, TDateTime time);
// Forgets the closed orders (tests, state reset).
void ResetKitchenSync();

// Whether the pass shows lines of a role (KuhnRoli bit 1 kitchen, 2 bar,
// 4 waiter, 8 cashier; a role above 3 counts as the kitchen; without bar,
// waiter and cashier the kitchen is shown).
bool KitchenStateShown(int role);
// A line's ready mark holds a real time (not the changed mark 1).
bool KitchenLineReady(TDateTime readyTime);
