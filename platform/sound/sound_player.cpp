#include "platform/sound/sound_player.h"

#include "core/base/program_state.h"
#include "core/base/paths.h"
#include "core/settings/settings.h"
#include "platform/dialogs/dialog_service.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSoundEffect>
#include <QThread>
#include <QUrl>
#include <memory>

namespace {
// Plays through Qt Multimedia. Lives on the worker thread: its one sound
// object is made there at the first sound.
class QtSoundSink : public SoundSink {
public:
    void beep() override { Dialogs().beep(BeepKind::Information); }
    void start(const QString& path) override {
        if (!effect_)
            effect_ = std::make_unique<QSoundEffect>();
        effect_->setSource(QUrl::fromLocalFile(path));
        effect_->play();
    }
    void stop() override {
        if (effect_)
            effect_->stop();
    }
    bool isPlaying() const override { return effect_ && effect_->isPlaying(); }

private:
    std::unique_ptr<QSoundEffect> effect_;
};

// The sound thread's worker. It gets its sink and the UI thread's report
// object when it is made, and the path and number of each sound with the
// request; it touches no global, setting or record.
class TThread_Zvuk : public QObject {
public:
    TThread_Zvuk(SoundSink* sink, QObject* reports) : sink_(sink), reports_(reports) {}

    // Runs on the worker thread.
    void play(const QString& path, int n) {
        if (!sink_) {
            owned_ = std::make_unique<QtSoundSink>();
            sink_ = owned_.get();
        }
        // The file is opened for reading and closed again at once: this tests
        // that it exists and can be read.
        // Only a regular file: a FIFO at the name would block the open.
        QFile file(path);
        const bool readable = !path.isEmpty() && QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly);
        file.close();
        if (!readable) {
            QMetaObject::invokeMethod(
                reports_, [n] { ClearSoundFileSetting(n); }, Qt::QueuedConnection);
            return;
        }
        if (sink_->isPlaying())
            sink_->stop();
        sink_->start(path);
    }

    // Runs on the worker thread before it ends.
    void shutDown() {
        if (sink_ && sink_->isPlaying())
            sink_->stop();
        owned_.reset();
        sink_ = nullptr;
    }

    static void ClearSoundFileSetting(int n);

private:
    SoundSink* sink_;
    std::unique_ptr<SoundSink> owned_;
    QObject* reports_; // never deleted
};

struct SoundState {
    SoundSink* testSink = nullptr;
    std::function<void(int)> clearedHandler;
    QThread* thread = nullptr;
    TThread_Zvuk* worker = nullptr;
    QObject* reports = nullptr; // on the UI thread
    bool quitHooked = false;
};

SoundState& State() {
    static SoundState* state = new SoundState; // never destroyed: the worker may outlive statics
    return *state;
}
KAVIO_PROGRAM_STATE_KEPT(state, "a worker thread's: shared with the sound worker, which may outlive a reset");

void TThread_Zvuk::ClearSoundFileSetting(int n) {
    Settings& s = TheSettings();
    switch (n) {
    case 1: s.FZvukKuh.clear(); break;
    case 2: s.FZvukKuh2.clear(); break;
    case 3: s.FZvukKuh3.clear(); break;
    case 4: s.FZvukKuh4.clear(); break;
    default: return;
    }
    if (State().clearedHandler)
        State().clearedHandler(n);
}

void EnsureWorker() {
    SoundState& st = State();
    if (st.thread)
        return;
    if (!st.reports)
        st.reports = new QObject; // lives on the thread that plays the first sound
    if (!st.quitHooked && QCoreApplication::instance()) {
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { StopSoundWorker(); });
        st.quitHooked = true;
    }
    st.thread = new QThread;
    st.thread->setObjectName(QStringLiteral("Thread_Zvuk"));
    st.worker = new TThread_Zvuk(st.testSink, st.reports);
    st.worker->moveToThread(st.thread);
    st.thread->start();
}
} // namespace

QString SoundFilePath(int n) {
    const Settings& s = TheSettings();
    QString name;
    switch (n) {
    case 1: name = s.FZvukKuh; break;
    case 2: name = s.FZvukKuh2; break;
    case 3: name = s.FZvukKuh3; break;
    case 4: name = s.FZvukKuh4; break;
    default: return {};
    }
    if (name.trimmed().isEmpty())
        return {};
    // A name with a folder part is used as it stands (a relative one from the
    // current folder); a bare name lies in the program folder.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.contains(QLatin1Char('/')))
        return name;
    return ThePaths().ExeDirBS + name;
}

void PlaySoundNo(int n) {
    if (n < 1 || n > 4)
        return;
    if (TheSettings().ZvukKuh) {
        if (State().testSink)
            State().testSink->beep();
        else
            Dialogs().beep(BeepKind::Information);
        return;
    }
    const QString path = SoundFilePath(n);
    EnsureWorker();
    TThread_Zvuk* worker = State().worker;
    QMetaObject::invokeMethod(
        worker, [worker, path, n] { worker->play(path, n); }, Qt::QueuedConnection);
}

void PlaySoundFile(const QString& path) {
    EnsureWorker();
    TThread_Zvuk* worker = State().worker;
    // Sound 0 names no setting: a file that cannot be read clears nothing.
    QMetaObject::invokeMethod(
        worker, [worker, path] { worker->play(path, 0); }, Qt::QueuedConnection);
}

void SetSoundSink(SoundSink* sink) {
    StopSoundWorker();
    State().testSink = sink;
}

void SetSoundFileClearedHandler(std::function<void(int)> handler) { State().clearedHandler = std::move(handler); }

void FlushSounds() {
    SoundState& st = State();
    if (!st.thread)
        return;
    QMetaObject::invokeMethod(
        st.worker, [] {}, Qt::BlockingQueuedConnection);
    QCoreApplication::sendPostedEvents(st.reports);
}

void StopSoundWorker() {
    SoundState& st = State();
    if (!st.thread)
        return;
    TThread_Zvuk* worker = st.worker;
    QMetaObject::invokeMethod(
        worker, [worker] { worker->shutDown(); }, Qt::BlockingQueuedConnection);
    st.thread->quit();
    st.thread->wait();
    delete st.worker;
    delete st.thread;
    st.worker = nullptr;
    st.thread = nullptr;
    // Reports already posted still reach the UI thread's object.
}
