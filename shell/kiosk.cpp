#include "shell/kiosk.h"

#include "core/settings/local_config.h"
#include "core/settings/settings.h"
#include "shell/main_window.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace {
// The last two places the normal window was seen at (dynamic properties): a
// window manager's maximising resize may come before the window knows it is
// maximised, and then the place before it is the normal one.
constexpr char kSeenNormalPlace[] = "kavioSeenNormalPlace";
constexpr char kSeenBeforePlace[] = "kavioSeenBeforePlace";

void SetFrameless(TAForm1* w, bool on) {
    if (w->windowFlags().testFlag(Qt::FramelessWindowHint) == on)
        return;
    const bool visible = w->isVisible();
    w->setWindowFlag(Qt::FramelessWindowHint, on); // hides the window
    if (visible) {
        w->reshowing = true;
        w->show();
        w->reshowing = false;
    }
}

// The window at `place` (the frame's top left, the window's own size), and
// maximised over it when it was maximised last.
void PutMainWindowAt(TAForm1* w, const QRect& place) {
    const bool maximized = MainWindowMaximized();
    // Shown maximised already: its normal place was given with the state.
    if (maximized && w->isMaximized())
        return;
    if (w->isMaximized())
        w->setWindowState(w->windowState() & ~Qt::WindowMaximized);
    w->resize(place.size());
    w->move(place.topLeft());
    // Before the first show the state goes with the window's first map, so
    // that the window manager opens it maximised over the normal place.
    if (maximized)
        w->setWindowState(w->windowState() | Qt::WindowMaximized);
}
} // namespace

bool InKioskMode() {
    TAForm1* w = AForm1();
    return w && w->windowFlags().testFlag(Qt::FramelessWindowHint);
}

void EnterKioskMode() {
    TAForm1* w = AForm1();
    if (!w)
        return;
    QScreen* screen = w->screen();
    const QRect full = screen ? screen->geometry() : w->geometry();
    // A window that does not fill the screen is the place to come back to; a
    // maximised one comes back maximised, over its own normal place.
    if (w->isMaximized()) {
        TakeMainWindowPlace();
    } else if (w->height() != full.height() && w->width() != full.width()) {
        Settings& s = TheSettings();
        s.MainHeight = w->height();
        s.MainWidth = w->width();
        s.MainLeft = w->x();
        s.MainTop = w->y();
        SetMainWindowMaximized(false);
    }
    SetFrameless(w, true);
    w->setGeometry(full);
    w->setWindowState(w->windowState() | Qt::WindowFullScreen);
    w->update();
    w->activateWindow();
}

void LeaveKioskMode() {
    TAForm1* w = AForm1();
    if (!w)
        return;
    SetFrameless(w, false);
    w->setWindowState(w->windowState() & ~Qt::WindowFullScreen);
    const Settings& s = TheSettings();
    if (s.MainWidth > 0 && s.MainHeight > 0)
        PutMainWindowAt(w, QRect(s.MainLeft, s.MainTop, s.MainWidth, s.MainHeight));
    w->activateWindow();
}

void NoteMainWindowPlace() {
    TAForm1* w = AForm1();
    if (!w || !w->isVisible() || (w->windowState() & ~Qt::WindowActive) != Qt::WindowNoState || InKioskMode())
        return;
    const QRect seen(w->frameGeometry().topLeft(), w->size());
    const QRect last = w->property(kSeenNormalPlace).toRect();
    if (last == seen)
        return;
    if (last.isValid())
        w->setProperty(kSeenBeforePlace, last);
    w->setProperty(kSeenNormalPlace, seen);
}

void TakeMainWindowPlace() {
    TAForm1* w = AForm1();
    // A window not shown yet has no place of its own: the kept one stays.
    if (!w || !w->isVisible() || InKioskMode() || w->isFullScreen() || w->isMinimized())
        return;
    Settings& s = TheSettings();
    const bool maximized = w->isMaximized();
    // A maximised window keeps the normal place it goes back to, as it was
    // last seen; a window opened maximised and never normal since keeps the
    // place it was given.
    QRect normal(w->frameGeometry().topLeft(), w->size());
    if (maximized) {
        normal = w->property(kSeenNormalPlace).toRect();
        if (normal.size() == w->size())
            normal = w->property(kSeenBeforePlace).toRect();
    }
    if (normal.isValid() && !(maximized && normal.size() == w->size())) {
        // The place is the frame's, the size the window's own.
        s.MainLeft = normal.x();
        s.MainTop = normal.y();
        s.MainWidth = normal.width();
        s.MainHeight = normal.height();
    }
    SetMainWindowMaximized(maximized);
}

void ApplyMainWindowPlace() {
    TAForm1* w = AForm1();
    const Settings& s = TheSettings();
    if (!w || s.MainWidth <= 0 || s.MainHeight <= 0)
        return;
    QRect place(s.MainLeft, s.MainTop, s.MainWidth, s.MainHeight);
    const QScreen* screen = QGuiApplication::screenAt(place.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect room = screen->availableGeometry();
        place.setSize(place.size().boundedTo(room.size()));
        if (!room.contains(place))
            place.moveTo(std::clamp(place.x(), room.left(), room.right() - place.width() + 1),
                         std::clamp(place.y(), room.top(), room.bottom() - place.height() + 1));
    }
    PutMainWindowAt(w, place);
}
