/*
 * Polls the camera source every 100 ms while shown, keeps the frame it got and paints it scaled
 * and centred on black. showEvent takes a frame at once and starts the timer; hideEvent stops it,
 * so a hidden preview does not poll.
 */
#include "platform/camera/camera_preview.h"

#include "platform/camera/camera_source.h"

#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

CameraPreview::CameraPreview(QWidget* parent) : QWidget(parent), timer_(new QTimer(this)) {
    timer_->setInterval(100);
    connect(timer_, &QTimer::timeout, this, &CameraPreview::refresh);
    setMinimumSize(160, 120);
    // paintEvent fills the whole rectangle itself, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CameraPreview::refresh() {
    CameraSource& camera = Camera();
    const QImage next = camera.runningIndex() >= 0 ? camera.latestFrame() : QImage();
    // A preview that stays dark does not repaint on every tick.
    if (next.isNull() && frame_.isNull())
        return;
    frame_ = next;
    update();
}

CameraPreview* CameraPreview::In(QWidget* window) {
    if (!window)
        return nullptr;
    if (auto* preview = qobject_cast<CameraPreview*>(window))
        return preview;
    // Only direct children are searched; without one, a new preview is added to the window's
    // layout, or to a margin-less one made for it.
    if (auto* preview = window->findChild<CameraPreview*>(QString(), Qt::FindDirectChildrenOnly))
        return preview;
    auto* preview = new CameraPreview(window);
    preview->setObjectName(window->objectName() + QStringLiteral("_Preview"));
    QLayout* layout = window->layout();
    if (!layout) {
        layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(preview);
    return preview;
}

void CameraPreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (frame_.isNull())
        return;
    // A 640×480 frame in a 400×400 widget scales to 400×300 and is drawn at y 50.
    const QSize size = frame_.size().scaled(this->size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, frame_);
}

void CameraPreview::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
    timer_->start();
}

void CameraPreview::hideEvent(QHideEvent* event) {
    timer_->stop();
    QWidget::hideEvent(event);
}
