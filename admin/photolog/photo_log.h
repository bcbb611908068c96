#pragma once
// The photo log: with photo logging on, a stamped JPEG picture of the camera
// with each logged event or whenever the camera sees motion, named by the
// second it was taken ("yyyy_mm_dd__hh_nn_ss.jpg") in the photo-log folder,
// where the event journal finds it. The camera is started at start when one
// is configured and runs until the program closes; a camera that is missing
// or fails switches the photo log off for the run with a message in the
// status bar (it comes back at the next start once the camera is there).
// Photo logging switched on without a camera is said as well, and so are
// the pictures that stop while their folder's disk has no more than 100 MB
// free, and go on again once it has.
#include "core/base/types.h"

#include <QImage>
#include <QString>

class QFont;
class QWidget;
class TAForm1;

struct PhotoLogState {
    qint32 FotoLogKameraIndex = -1; // the camera's index among the video inputs, -1 none
    QString cameraName;             // the friendly name of that camera
    QImage ImageFL1;                // the newest frame
    QImage ImageFL2;                // the previous frame: the motion reference and the picture saved
    QString lastName;               // the last picture asked for (one per second)
    QString pendingMessage;         // said in the status bar once the window is shown
    bool lowSpace = false;          // the last picture found no room on its disk
};
PhotoLogState& ThePhotoLogState();
// Back to the start values (the camera is stopped).
void ResetPhotoLogState();

// The rules, without the camera:
// Pixels that differ by more than 20 in each of red, green and blue; -1
// when the two frames differ in size. Counting stops once it is above
// `enough` (when that is 0 or more).
qint64 CountChangedPixels(const QImage& a, const QImage& b, qint64 enough = -1);
// The stamp's font size: width / (length of the camera name + 40), at least 8.
int StampFontSize(int width, int nameLength);
// The stamp's font: that size in points on a 96-dpi picture.
QFont StampFont(int size);
// " dd.mm.yyyy  hh:nn:ss - <index>-<name> ".
QString StampText(TDateTime t, int index, const QString& name);
// "yyyy_mm_dd__hh_nn_ss.jpg".
QString PhotoFileName(TDateTime t);

// The folder a configured photo-log folder names: an absolute path as it
// is, a relative one under the program folder; empty for a Windows drive
// path, which names no folder here.
QString ConfiguredFolderPath(const QString& configured);
// The photo-log folder: FotoLogMesto when it has more than 2 characters and
// exists or can be made (with every missing parent); otherwise the default
// folder "fotolog" under the program folder, made when missing. With
// `create` false nothing is made (the journal, the clean-up at start).
QString ResolvePhotoLogDir(const QString& configured, const QString& defaultDir, bool create);
// The same with the configured folder already made a path (empty: none);
// touches no global, so it may run on any thread.
QString ResolvePhotoLogFolder(const QString& path, const QString& defaultDir, bool create);
QString PhotoLogDir();

// The camera: with a camera index of 0 or more the camera is started and its
// first frame taken into ImageFL2; `onThePages` also hides the card-holder
// preview (VideoWindow2) and shows the camera in the settings' photo-log
// preview (VideoWindow1). A camera that does not start switches the photo
// log off.
void StartCamera(bool onThePages = false);
// The camera is missing or failed: off for the run, said in the status bar
// while photo logging is on.
void CameraOff(const QString& name);
// Says in the status bar that photo logging has no camera: the camera
// `name` is not there, or (empty) none is chosen.
void SayNoCamera(const QString& name);
// The motion check of Timer_FotoLog. True when it asked for a picture.
bool Timer_FotoLogTimer();
// A picture of ImageFL2 stamped with `t`, saved in the background; true
// when it was queued.
bool PhotoLogSnapshot(TDateTime t);
// The camera's current frame into ImageFL2 (kept when there is none yet);
// false without a camera.
bool GrabFrame();
// WriteLog's picture of an event: the current frame into ImageFL2, then
// PhotoLogSnapshot.
void EventSnapshot(TDateTime t);
// Waits for the pictures still being written.
void WaitForPhotoLogWrites();

// Start-up: the camera whose name is FotoLogKamera, when it is attached.
void StartCameraAtLaunch();
// The window closes: the pictures are finished and the camera stops.
void StopCameraAtClose();
// The message a failure at start left for the status bar, now that the
// window is shown.
void ShowPendingPhotoLogMessage();
// Connects Timer_FotoLog to the motion check (from the window's build).
void ConnectPhotoLogTimer(TAForm1& form);
// The photo log's hooks into the event log (the picture of an event) and the
// data file (the folder its clean-up looks in).
void ConnectPhotoLogToStorage();
