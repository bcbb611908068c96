#include "shell/kiosk.h"

#include "core/settings/settings.h"
#include "shell/main_window.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace {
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
    // A window that does not fill the screen is the place to come back to.
    if (w->height() != full.height() && w->width() != full.width()) {
        Settings& s = TheSettings();
        s.MainHeight = w->height();
        s.MainWidth = w->width();
        s.MainLeft = w->x();
        s.MainTop = w->y();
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
    if (s.MainWidth > 0 && s.MainHeight > 0) {
        w->resize(s.MainWidth, s.MainHeight);
        w->move(s.MainLeft, s.MainTop);
    }
    w->activateWindow();
}

void TakeMainWindowPlace() {
    TAForm1* w = AForm1();
    if (!w || InKioskMode() || w->isMaximized() || w->isFullScreen() || w->isMinimized())
        return;
    Settings& s = TheSettings();
    const QRect frame = w->frameGeometry();
    s.MainLeft = frame.x();
    s.MainTop = frame.y();
    s.MainWidth = w->width();
    s.MainHeight = w->height();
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
    w->resize(place.size());
    w->move(place.topLeft());
}
