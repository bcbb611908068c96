// The photo log on the UI thread: the motion check of two 1280 x 720 frames
// (budget 5 ms) and the UI thread's share of a picture, the frame taken and
// the picture handed to the writer (budget 2 ms); the writer's own work
// (stamp, JPEG, file) runs on its thread and is measured apart.
#include "admin/photolog/photo_log.h"
#include "admin/photolog/snapshot_writer.h"
#include "bench/bench_app.h"
#include "core/base/clock.h"
#include "core/base/paths.h"
#include "core/settings/settings.h"
#include "platform/camera/fake_camera_source.h"
#include "platform/desktop/disk_space.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

QImage Noise(quint32 seed) {
    QImage f(1280, 720, QImage::Format_RGB32);
    QRandomGenerator g(seed);
    for (int y = 0; y < f.height(); ++y) {
        auto* p = reinterpret_cast<quint32*>(f.scanLine(y));
        for (int x = 0; x < f.width(); ++x)
            p[x] = 0xff000000u | (g.generate() & 0x00ffffffu);
    }
    return f;
}

struct PhotoLogBench {
    QTemporaryDir dir;
    FakeCameraSource camera;
    PhotoLogBench() {
        EnsureApp();
        SetExeDir(dir.path());
        ResetSettings();
        TheSettings().VestiLog = TheSettings().VestiFotoLog = true;
        TheSettings().FotoLogRejim = 1;
        TheSettings().FotoLogChustv = 10000;
        TheSettings().FotoLogKamera = QStringLiteral("USB Camera");
        camera.names = {QStringLiteral("USB Camera")};
        SetFreeDiskBytesStandIn([](const QString&) { return qint64(1) << 40; });
        StartCameraAtLaunch();
    }
    ~PhotoLogBench() {
        WaitForPhotoLogWrites();
        ResetPhotoLogState();
        SetFreeDiskBytesStandIn({});
    }
};

// The same scene with the sensor's noise: every pixel a little different.
QImage Jitter(const QImage& a) {
    QImage f = a.copy();
    QRandomGenerator g(7);
    for (int y = 0; y < f.height(); ++y) {
        auto* p = reinterpret_cast<quint32*>(f.scanLine(y));
        for (int x = 0; x < f.width(); ++x)
            p[x] ^= g.generate() & 0x00070707u;
    }
    return f;
}

// No motion, the slowest case: the whole frame is compared.
void BM_MotionCheck1280x720(benchmark::State& state) {
    PhotoLogBench b;
    const QImage a = Noise(1), c = Jitter(a);
    for (auto _ : state) {
        ThePhotoLogState().ImageFL2 = a;
        b.camera.frame = c;
        benchmark::DoNotOptimize(Timer_FotoLogTimer());
    }
}
BENCHMARK(BM_MotionCheck1280x720)->Unit(benchmark::kMillisecond);

// Motion: the check and the picture handed to the writer.
void BM_MotionCheckWithPicture1280x720(benchmark::State& state) {
    PhotoLogBench b;
    const QImage a = Noise(1), c = Noise(2);
    double t = 46000;
    ScopedClock clock(t);
    for (auto _ : state) {
        t += 1.0 / 86400;
        clock.set(t);
        ThePhotoLogState().ImageFL2 = a;
        b.camera.frame = c;
        benchmark::DoNotOptimize(Timer_FotoLogTimer());
        state.PauseTiming();
        WaitForPhotoLogWrites();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MotionCheckWithPicture1280x720)->Unit(benchmark::kMillisecond)->Iterations(30);

// The count alone, on two still frames (no motion at all).
void BM_CountChangedPixels1280x720(benchmark::State& state) {
    EnsureApp();
    const QImage a = Noise(3);
    const QImage c = a.copy();
    for (auto _ : state)
        benchmark::DoNotOptimize(CountChangedPixels(a, c));
}
BENCHMARK(BM_CountChangedPixels1280x720)->Unit(benchmark::kMillisecond);

// A picture with an event: the frame taken and the job queued.
void BM_SnapshotUiThreadShare(benchmark::State& state) {
    PhotoLogBench b;
    b.camera.frame = Noise(4);
    double t = 46000;
    for (auto _ : state) {
        t += 1.0 / 86400; // a new second each time
        EventSnapshot(t);
        state.PauseTiming();
        WaitForPhotoLogWrites();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SnapshotUiThreadShare)->Unit(benchmark::kMillisecond)->Iterations(30);

// The writer's work on its thread: stamp, JPEG and the file.
void BM_SnapshotWriterThread(benchmark::State& state) {
    PhotoLogBench b;
    const QImage frame = Noise(5);
    int n = 0;
    for (auto _ : state) {
        SnapshotJob job;
        job.picture = frame;
        job.stamp = StampText(46000, 0, QStringLiteral("USB Camera"));
        job.font = StampFont(StampFontSize(frame.width(), 10));
        job.resolveFolder = [] { return PhotoLogDir(); };
        job.fileName = QStringLiteral("bench_%1.jpg").arg(n++);
        benchmark::DoNotOptimize(WriteSnapshot(job));
    }
}
BENCHMARK(BM_SnapshotWriterThread)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
