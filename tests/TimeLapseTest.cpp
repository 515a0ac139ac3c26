// The world map's time-lapse: frames drawn by the thread pool equal the frames "vantor render map --at"
// draws one by one; the steps, the instants, cancelling, and the command's mistakes.
#include "TestSupport.h"

#include "app/cli/CommandLine.h"
#include "app/cli/MapCommands.h"
#include "app/cli/TimeLapse.h"
#include "places/TimeZone.h"
#include "views/MapPicture.h"

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sstream>

namespace {

// Formats an instant as the UTC text "--at" accepts, with seconds and a trailing Z, for example
// "2027-01-01T00:00:00Z", so a pooled frame's instant can be handed to a single render.
std::string Iso(const SYSTEMTIME& t) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", t.wYear, t.wMonth, t.wDay, t.wHour,
                  t.wMinute, t.wSecond);
    return text;
}

// Builds a job of `frames` instants that start at 06:00 UTC on 20 March 2026 and lie stepSeconds
// apart, drawn 240 pixels wide with the zone rules of the command data folder.
MapFrameJob Job(const std::string& folder, int frames, long long stepSeconds) {
    MapFrameJob job;
    const SYSTEMTIME from = UtcTime(2026, 3, 20, 6);
    // The end lies frames × step after the start, and both ends count. For 40 frames of 600 s the
    // end is 24000 s later, which gives 41 instants; the resize below keeps the first 40, whatever
    // rounding the day-fraction serial brings to the end.
    job.Instants = TimeLapseInstants(
        from, SerialToSystemTime(SystemTimeToSerial(from) + frames * stepSeconds / 86400.0), stepSeconds);
    job.Instants.resize(std::size_t(frames));
    job.Width = 240;
    job.Folder = folder;
    // These are the same rules the render command reads, so pooled frames and single renders can
    // be compared pixel for pixel.
    job.RuleFile = CommandDataDir() + "timezone.ini";
    return job;
}

} // namespace

// A step is a whole number with an s, m, h or d suffix, and a bare number counts as minutes ("15"
// gives 900). Zero, negative, fractional, unknown-suffix and empty steps are refused.
TEST(TimeLapse, StepsAndInstants) {
    const struct {
        const char* text;
        long long seconds; // 0: refused
    } steps[] = {{"10m", 600}, {"1h", 3600}, {"30s", 30}, {"2d", 172800}, {"15", 900}, {"0m", 0},
                 {"-5m", 0},   {"m", 0},     {"1.5h", 0}, {"10x", 0},     {"", 0}};
    for (const auto& step : steps) {
        long long seconds = 0;
        // The returned flag must match whether a value is expected; the seconds are compared only
        // for accepted steps.
        EXPECT_EQ(ParseStep(step.text, seconds), step.seconds != 0) << step.text;
        if (step.seconds != 0) {
            EXPECT_EQ(seconds, step.seconds) << step.text;
        }
    }
    // A year of hours: both ends, no drift.
    const std::vector<SYSTEMTIME> hours =
        TimeLapseInstants(UtcTime(2026, 1, 1, 0), UtcTime(2027, 1, 1, 0), 3600);
    // 365 days of 24 steps is 8760 steps, and the starting instant makes 8761. Index 4380 is 182.5
    // days in: day 182 is 2 July, plus 12 hours. This checks that no rounding builds up over
    // thousands of steps.
    ASSERT_EQ(hours.size(), 8761u);
    EXPECT_EQ(Iso(hours.back()), "2027-01-01T00:00:00Z");
    EXPECT_EQ(Iso(hours[4380]), "2026-07-02T12:00:00Z");
    // 25 minutes at 10-minute steps gives 00:00, 00:10 and 00:20; an end that falls between steps
    // is not added.
    EXPECT_EQ(TimeLapseInstants(UtcTime(2026, 1, 1, 0), UtcTime(2026, 1, 1, 0, 25), 600).size(), 3u);
}

// The limit and its message agree: exactly MaxFrames frames are allowed, one more is refused with its
// true count; an output that cannot be written is told before any frame is drawn.
TEST(TimeLapse, LimitsAndOutputsAreCheckedBeforeTheWork) {
    const SYSTEMTIME from = UtcTime(2026, 1, 1, 0);
    // The instant `seconds` after `from`, reached through the day-fraction serial.
    const auto later = [&](long long seconds) {
        return SerialToSystemTime(SystemTimeToSerial(from) + seconds / 86400.0);
    };
    // Both ends count. 999999 s at 1 s is 1000000 frames, exactly the limit, and one second more
    // is 1000001. 3600 s at 600 gives 7 frames (0 to 3600), 3599 gives 6, and an end before the
    // start gives none.
    EXPECT_EQ(TimeLapseFrameCount(from, later(999999), 1), 1000000);
    EXPECT_EQ(TimeLapseFrameCount(from, later(1000000), 1), 1000001);
    EXPECT_EQ(TimeLapseFrameCount(from, later(3600), 600), 7);
    EXPECT_EQ(TimeLapseFrameCount(from, later(3599), 600), 6);
    EXPECT_EQ(TimeLapseFrameCount(later(60), from, 1), 0);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The first end is exactly 1000000 s (11 days 13:46:40) after the start, one frame over the
    // limit, and is a usage error (2). The second writes to an existing folder named like a video,
    // and fails with 1.
    const struct {
        std::string to, out;
        int status;
        const char* message;
    } cases[] = {
        {"2026-01-12T13:46:40Z", dir.filePath("f/").toStdString(), 2, "1000001 frames; at most 1000000"},
        {"2026-01-01T01:00Z", dir.filePath("d.webm").toStdString(), 1, "it is a folder"},
    };
    // Makes "d.webm" a folder, so the second case's output cannot be written as a file.
    QDir().mkpath(dir.filePath("d.webm"));
    for (const auto& c : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(RunRenderCommand(
                      {"map", "--from", "2026-01-01T00:00:00Z", "--to", c.to, "--step", "1s", "-o", c.out},
                      out, err),
                  c.status);
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        EXPECT_EQ(err.str().find("frames/s"), std::string::npos) << "no frame drawn: " << err.str();
    }
    // The refused run must not have created its output folder.
    EXPECT_FALSE(QDir(dir.filePath("f")).exists());
}

// More threads than a few per core are not made: a thousand asked for draw the frames all the same.
TEST(TimeLapse, ThreadsBeyondTheCoresAreCapped) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const MapFrameJob job = Job(dir.path().toStdString() + "/", 40, 600);
    std::atomic<bool> cancel{false};
    // 1024 threads are asked for and no progress callback is given; all 40 frames must still be
    // written without error.
    const MapFrameRun run = RenderMapFrames(job, 1024, cancel, nullptr);
    EXPECT_TRUE(run.Error.empty()) << run.Error;
    EXPECT_EQ(run.Written, 40);
}

// Each frame of the pool is the picture the render command draws alone for its instant: no frame reads
// another's engine state, zone clock or raster.
TEST(TimeLapse, FramesFromThePoolEqualFramesRenderedOneByOne) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.filePath("frames/").toStdString();
    QDir().mkpath(QString::fromStdString(folder));
    // 8 frames 97 minutes apart span almost 13 hours, so the night and the moon visibly differ
    // between frames.
    const MapFrameJob job = Job(folder, 8, 97 * 60); // hours apart, the night and the moon move
    std::atomic<bool> cancel{false};
    std::vector<int> progress;
    // Progress counts are recorded so the test can check they never decrease and finish at 8.
    const MapFrameRun run = RenderMapFrames(job, 4, cancel, [&](int done) { progress.push_back(done); });
    ASSERT_TRUE(run.Error.empty()) << run.Error;
    EXPECT_EQ(run.Written, 8);
    EXPECT_FALSE(run.Cancelled);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 8);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    QImage first;
    // Each instant is rendered alone at the job's width of 240. Both images are converted to RGB32
    // so that only pixels are compared, not the stored format.
    for (std::size_t n = 0; n < job.Instants.size(); ++n) {
        const std::string alone = dir.filePath(QString("alone-%1.png").arg(n)).toStdString();
        std::ostringstream out, err;
        ASSERT_EQ(
            RunRenderCommand({"map", "--at", Iso(job.Instants[n]), "--size", "240", "-o", alone}, out, err),
            0)
            << err.str();
        const QImage pooled(QString::fromStdString(MapFrameFileName(folder, n)));
        const QImage single(QString::fromStdString(alone));
        ASSERT_FALSE(pooled.isNull());
        EXPECT_EQ(pooled.convertToFormat(QImage::Format_RGB32), single.convertToFormat(QImage::Format_RGB32))
            << "frame " << n;
        // Every later frame must differ from the first, so a pool that drew one instant eight
        // times cannot pass.
        if (n == 0) {
            first = pooled;
        } else {
            EXPECT_NE(pooled, first) << "frame " << n << " shows another instant";
        }
    }
}

// The callback raises the cancel flag once a frame is done. With two threads a frame already being
// drawn may still finish, so at least 1 and fewer than 40 frames are written.
TEST(TimeLapse, CancellingLeavesOnlyWholeFrames) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString() + "/";
    const MapFrameJob job = Job(folder, 40, 3600);
    std::atomic<bool> cancel{false};
    const MapFrameRun run = RenderMapFrames(job, 2, cancel, [&](int done) {
        if (done >= 1) cancel = true; // Ctrl+C after the first frame
    });
    EXPECT_TRUE(run.Cancelled);
    EXPECT_GE(run.Written, 1);
    EXPECT_LT(run.Written, 40);
    // Hidden files are listed too, so a half-written file left under a dot name would be counted.
    const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(files.size(), run.Written) << files.join(" ").toStdString(); // no partial file left
    for (const QString& file : files) {
        EXPECT_TRUE(file.startsWith("frame-") && file.endsWith(".png")) << file.toStdString();
        EXPECT_FALSE(QImage(dir.filePath(file)).isNull()) << file.toStdString();
    }
    // A cancel flag already set before the run starts means no frame is drawn.
    std::atomic<bool> before{true};
    EXPECT_EQ(RenderMapFrames(job, 2, before, nullptr).Written, 0);
}

TEST(TimeLapse, TheCommandRefusesWhatItCannotDo) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString() + "/out/";
    // A one-hour range, to which each case adds its options; every case must end with status 2 and
    // a message naming what is wrong.
    const std::vector<std::string> base = {"map", "--from", "2026-01-01T00:00Z", "--to", "2026-01-01T01:00Z"};
    const struct {
        std::vector<std::string> more;
        const char* message;
    } cases[] = {
        {{"--step", "0m", "-o", folder}, "--step"},
        {{"--step", "10m", "-o", dir.filePath("frames.png").toStdString()}, "a folder"},
        {{"--step", "10m"}, "-o"},
        {{"--step", "10m", "--threads", "0", "-o", folder}, "--threads"},
        {{"--step", "1s", "--to", "2030-01-01T00:00Z", "-o", folder}, "frames"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = base;
        args.insert(args.end(), c.more.begin(), c.more.end());
        std::ostringstream out, err;
        EXPECT_EQ(RunRenderCommand(args, out, err), 2) << c.message;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
    std::ostringstream out, err;
    // An end before the start is refused, and the output folder must not be created.
    EXPECT_EQ(RunRenderCommand({"map", "--from", "2026-01-01T01:00Z", "--to", "2026-01-01T00:00Z", "--step",
                                "10m", "-o", folder},
                               out, err),
              2);
    EXPECT_FALSE(QDir(QString::fromStdString(folder)).exists()); // nothing made for a bad command line
    // Without ffmpeg a video output fails with status 1 and names ffmpeg. With it, a GIF of the
    // hour at 10-minute steps must hold 7 images, because both ends count.
    if (QStandardPaths::findExecutable("ffmpeg").isEmpty()) {
        std::ostringstream out2, err2;
        EXPECT_EQ(RunRenderCommand({"map", "--from", "2026-01-01T00:00Z", "--to", "2026-01-01T01:00Z",
                                    "--step", "10m", "-o", dir.filePath("a.webm").toStdString()},
                                   out2, err2),
                  1);
        EXPECT_NE(err2.str().find("ffmpeg"), std::string::npos) << err2.str();
    } else {
        // With ffmpeg: an animation of the seven frames.
        const QString gif = dir.filePath("a.gif");
        std::ostringstream out2, err2;
        ASSERT_EQ(RunRenderCommand({"map", "--from", "2026-01-01T00:00Z", "--to", "2026-01-01T01:00Z",
                                    "--step", "10m", "--size", "120", "-o", gif.toStdString()},
                                   out2, err2),
                  0)
            << err2.str();
        QImageReader reader(gif);
        EXPECT_EQ(reader.format(), "gif");
        EXPECT_EQ(reader.imageCount(), 7);
    }
    // A run to a folder: seven frames of ten minutes.
    std::ostringstream out3, err3;
    // The same hour written to a folder gives 7 PNG files and a "7/7 frames" progress report on
    // the error stream.
    ASSERT_EQ(RunRenderCommand({"map", "--from", "2026-01-01T00:00Z", "--to", "2026-01-01T01:00Z", "--step",
                                "10m", "--size", "120", "-o", folder},
                               out3, err3),
              0)
        << err3.str();
    EXPECT_EQ(QDir(QString::fromStdString(folder)).entryList(QDir::Files).size(), 7);
    EXPECT_NE(err3.str().find("7/7 frames"), std::string::npos) << err3.str();
}
