#pragma once
// Work that waits on the network (mail, the internet check) runs on a worker
// thread of its own. The UI thread keeps answering meanwhile: it paints, runs
// its timers and shows a busy box with `label` that keeps the user from
// starting a second action, and it returns when the work is done.
#include <QString>
#include <functional>

// The busy box's objectName.
inline constexpr const char* BusyBoxName = "BusyProgress";

void RunOffUiThread(const QString& label, const std::function<void()>& work);
