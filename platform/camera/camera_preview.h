#pragma once
// The preview window of the camera: while it is shown and a camera runs, it
// shows the camera's newest frame (ten times a second), scaled to fit and
// centred; otherwise it stays dark.
#include <QImage>
#include <QWidget>

class QTimer;

class CameraPreview : public QWidget {
    Q_OBJECT
public:
    explicit CameraPreview(QWidget* parent = nullptr);
    // The frame shown now (null when none).
    const QImage& shownFrame() const { return frame_; }
    // Takes the newest frame now (the timer does it while shown).
    void refresh();

    // The preview inside a window of a page: the window itself when it is a
    // preview, else a preview filling it (made on first use).
    static CameraPreview* In(QWidget* window);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer* timer_ = nullptr;
    QImage frame_;
};
