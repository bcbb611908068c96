#pragma once
// A sound sink for tests: records what the sound worker asked for, on which
// thread, and "plays" each file until it is stopped or finish() is called.
#include "platform/sound/sound_player.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QThread>

class RecordingSoundSink : public SoundSink {
public:
    RecordingSoundSink() { SetSoundSink(this); }
    ~RecordingSoundSink() override { SetSoundSink(nullptr); }

    void beep() override {
        QMutexLocker lock(&mutex_);
        events_ << QStringLiteral("beep");
    }
    void start(const QString& path) override {
        QMutexLocker lock(&mutex_);
        events_ << QStringLiteral("start ") + path;
        playing_ = true;
        workerThread_ = QThread::currentThread();
    }
    void stop() override {
        QMutexLocker lock(&mutex_);
        events_ << QStringLiteral("stop");
        playing_ = false;
    }
    bool isPlaying() const override {
        QMutexLocker lock(&mutex_);
        return playing_;
    }

    // The sound playing comes to its end by itself.
    void finish() {
        QMutexLocker lock(&mutex_);
        playing_ = false;
    }
    QStringList events() const {
        QMutexLocker lock(&mutex_);
        return events_;
    }
    QThread* workerThread() const {
        QMutexLocker lock(&mutex_);
        return workerThread_;
    }

private:
    mutable QMutex mutex_;
    QStringList events_;
    bool playing_ = false;
    QThread* workerThread_ = nullptr;
};
