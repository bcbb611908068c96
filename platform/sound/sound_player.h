#pragma once
// The sounds of the kitchen screen. `PlaySoundNo` returns at once: with the
// standard sound on it beeps, otherwise the wav file of the sound is tested
// and played on the sound worker, the program's only other thread. The worker
// holds one sound object, so a newer sound stops the one still playing. A
// file that cannot be read is reported back to the UI thread, which alone
// clears that sound's file setting.
#include <QString>
#include <functional>

// What actually makes the sound. Production plays through Qt Multimedia; tests
// install a double (offscreen has no audio device).
class SoundSink {
public:
    virtual ~SoundSink() = default;
    // The information beep; called on the UI thread.
    virtual void beep() = 0;
    // The following are called on the sound worker only.
    virtual void start(const QString& path) = 0; // starts playing the file
    virtual void stop() = 0;                     // stops what is playing
    virtual bool isPlaying() const = 0;
};

// Plays sound n (1..4): the standard beep with `ZvukKuh` on, else its file
// (`FZvukKuh`, `FZvukKuh2`..`FZvukKuh4`; a name without a folder is taken in
// the program folder).
void PlaySoundNo(int n);

// Plays a wav file by its path on the sound worker, as a sound chooser's
// play button does; a file that cannot be read stays silent and clears no
// setting.
void PlaySoundFile(const QString& path);

// The path the file setting of sound n stands for (empty for a blank name).
QString SoundFilePath(int n);

// Installs a sink (tests); nullptr puts the Qt Multimedia one back. Not owned;
// the caller keeps it alive until the worker is stopped or another is set.
void SetSoundSink(SoundSink* sink);

// Called on the UI thread after the file setting of sound n was cleared (the
// settings page uses it to show the blank name). An empty function removes it.
void SetSoundFileClearedHandler(std::function<void(int)> handler);

// Waits until the worker has handled every sound asked for so far and the UI
// thread has taken the worker's reports (tests).
void FlushSounds();

// Stops the sound and ends the worker thread (tests and shut-down); the next
// sound starts a new worker.
void StopSoundWorker();
