#pragma once
// A refresh timer in place of TimerAnalizDB that notes what was done to it:
// "stop", "start" and "interval <seconds>". Registered while it lives.
#include "core/refresh/refresh_timer.h"

#include <QStringList>

class FakeRefreshTimer final : public RefreshTimerPort {
public:
    // The notes go to `log` when given, else to the timer's own list.
    explicit FakeRefreshTimer(QStringList* log = nullptr) : log_(log ? log : &own_) { SetRefreshTimerPort(this); }
    ~FakeRefreshTimer() override { SetRefreshTimerPort(nullptr); }
    FakeRefreshTimer(const FakeRefreshTimer&) = delete;
    FakeRefreshTimer& operator=(const FakeRefreshTimer&) = delete;

    bool isActive() const override { return active; }
    int interval() const override { return ms; }
    void setInterval(int value) override {
        ms = value;
        *log_ << QStringLiteral("interval %1").arg(value / 1000);
    }
    void start() override {
        active = true;
        *log_ << QStringLiteral("start");
    }
    void stop() override {
        active = false;
        *log_ << QStringLiteral("stop");
    }

    QStringList& calls() { return *log_; }

    bool active = false;
    int ms = 10000;

private:
    QStringList own_;
    QStringList* log_;
};
