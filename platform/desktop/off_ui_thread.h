#pragma once
// Work that waits on the network (mail, the internet check) runs on a worker
// thread of its own. The UI thread keeps answering meanwhile: it paints, runs
// its timers and shows a busy box with `label` that keeps the user from
// starting a second action, and it returns when the work is done. The box has
// a Cancel button: it asks the work to stop (the work looks at the flag it is
// given and ends early), and so does a stop request of the program.
#include <QString>
#include <atomic>
#include <functional>

// The busy box's objectName, and its Cancel button's.
inline constexpr const char* BusyBoxName = "BusyProgress";
inline constexpr const char* BusyCancelName = "BusyCancel";

// The flag a piece of work is handed: set when it is to stop.
using CancelFlag = std::atomic<bool>;

// Runs `work` off the UI thread; false when it was asked to stop (the
// user's Cancel, CancelOffUiThreadWork) before it ended.
bool RunOffUiThread(const QString& label, const std::function<void(const CancelFlag& cancelled)>& work);
// The same for work that cannot be stopped early.
void RunOffUiThread(const QString& label, const std::function<void()>& work);

// Asks every work under way to stop (the program is to end). UI thread.
void CancelOffUiThreadWork();
