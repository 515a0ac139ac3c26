// The world map's time-lapse: frames drawn by a pool of threads, progress, Ctrl+C, and the video through
// ffmpeg.
#include "app/cli/TimeLapse.h"
#include "app/cli/CommandLine.h"

#include "foundation/FileIo.h"
#include "graphics/PictureFile.h"
#include "graphics/PictureMemory.h"
#include "language/Dictionary.h"
#include "language/Words.h"
#include "places/TimeZone.h"
#include "settings/OptionKeys.h"
#include "settings/Setup.h"
#include "views/ViewTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

// What one thread draws with: its own picture (with its own zone map and raster) and its own zone table.
struct FrameWorker {
    // Made by map->Make for this worker alone, and only drawn through const access.
    std::shared_ptr<const ViewPicture> picture;
    // A copy of the table read once from the rule file, so no two threads share a zone table.
    std::unique_ptr<TtimeZone> zones;
};

// The most frames in one run. The command refuses a longer run, and TimeLapseInstants stops at
// this many.
constexpr std::size_t MaxFrames = 1000000;
// The threads are at most this many per core.
constexpr int MaxThreadsPerCore = 4;

// The signal (Ctrl+C, SIGTERM, SIGHUP) that asked the run to stop, 0 while none did.
std::atomic<bool> interrupted{false};
// Set together with interrupted, and read for the exit status 128 + signal.
std::atomic<int> interruptSignal{0};

// The handler only stores into the two atomics. The run polls interrupted between frames and while
// ffmpeg runs.
extern "C" void OnInterrupt(int signal) {
    interruptSignal = signal;
    interrupted = true;
}

// While this lives, SIGINT, SIGTERM and SIGHUP set `interrupted`, so that the run stops at a whole frame and
// removes its temporaries; the previous handlers come back afterwards.
class InterruptCatcher {
public:
    // Both flags are reset first, so a signal from an earlier run does not stop this one. action
    // is value-initialised, so its sa_flags are 0.
    InterruptCatcher() {
        interrupted = false;
        interruptSignal = 0;
        struct sigaction action {};
        action.sa_handler = OnInterrupt;
        sigemptyset(&action.sa_mask);
        for (std::size_t k = 0; k < std::size(Signals); ++k) sigaction(Signals[k], &action, &previous[k]);
    }
    // Puts back each signal's handler that was saved at construction.
    ~InterruptCatcher() {
        for (std::size_t k = 0; k < std::size(Signals); ++k) sigaction(Signals[k], &previous[k], nullptr);
    }
    InterruptCatcher(const InterruptCatcher&) = delete;
    InterruptCatcher& operator=(const InterruptCatcher&) = delete;

private:
    static constexpr int Signals[] = {SIGINT, SIGTERM, SIGHUP};
    // One saved handler for each entry of Signals.
    struct sigaction previous[3]{};
};

// tolower is given the unsigned char value, so bytes above 127 are never passed as negative
// numbers.
std::string Lower(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Only text is lowered, so end must be given in lower case: "Film.GIF" ends with ".gif".
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && Lower(text.substr(text.size() - end.size())) == end;
}

// The progress line: a bar on a terminal, else a line at every tenth.
class ProgressReport {
public:
    ProgressReport(std::ostream& err, int total, bool terminal)
        : err(err), total(total), terminal(terminal), start(std::chrono::steady_clock::now()) {}
    // Called with the count of frames written so far. The rate is that count over the seconds
    // since construction.
    void operator()(int done) {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double rate = seconds > 0 ? done / seconds : 0;
        char figures[96];
        std::snprintf(figures, sizeof figures, " %d/%d frames, %.1f frames/s", done, total, rate);
        if (terminal) {
            constexpr int Width = 30;
            // The bar's cells work like this: 37 of 100 frames gives 0.37 × 30 = 11.1, rounded to
            // 11 '#' and 19 blanks. With no frames at all the bar is full.
            const int filled = total > 0 ? int(std::lround(double(done) / total * Width)) : Width;
            err << "\r[" << std::string(std::size_t(filled), '#')
                << std::string(std::size_t(Width - filled), ' ') << "]" << figures << std::flush;
            // The bar is rewritten in place with \r. The line ends here only once every frame is
            // done; otherwise Finish ends it.
            if (done == total) err << "\n";
            return;
        }
        if (done == 0) return;
        // Without a terminal a line is written only when the tenth reached grows (250 of 1000
        // gives tenth 2) or at the last frame. lastDone keeps the same count from being written
        // twice.
        const int tenth = total > 0 ? done * 10 / total : 10;
        if (tenth > lastTenth || done == total) {
            lastTenth = tenth;
            if (done != lastDone) err << "vantor render:" << figures << "\n";
            lastDone = done;
        }
    }
    void Finish(int done) {
        // Ends a bar that stopped short of total, because operator() adds the newline only at
        // total.
        if (terminal && done != total) err << "\n";
    }

private:
    std::ostream& err;
    int total;
    bool terminal;
    std::chrono::steady_clock::time_point start;
    int lastTenth = -1, lastDone = -1;
};

// Makes the video of the frames with ffmpeg (started with an argument list, no shell) into the output's
// new file beside it, then puts that in place. An interruption stops ffmpeg; false then without an error.
bool MakeVideo(const QString& ffmpeg, const std::string& folder, AtomicFile& output, int framesPerSecond,
               std::string& error) {
    // Only a .gif ending, in any case, picks GIF; every other output is written as WebM.
    const bool gif = EndsWith(output.Target(), ".gif");
    // -y lets ffmpeg write over the temporary file the atomic writer already made. The input
    // pattern numbers the frames the same way MapFrameFileName does.
    QStringList arguments = {"-y",
                             "-loglevel",
                             "error",
                             "-framerate",
                             QString::number(framesPerSecond),
                             "-i",
                             QString::fromStdString(folder) + "frame-%06d.png"};
    // For GIF the frames are split into two streams: one makes a palette and the other is mapped
    // onto it. WebM uses VP9 with bitrate 0 and -crf 32, which is libvpx's constant-quality
    // setting.
    if (gif)
        arguments << "-vf"
                  << "split[a][b];[a]palettegen[p];[b][p]paletteuse"
                  << "-f"
                  << "gif";
    else
        arguments << "-c:v"
                  << "libvpx-vp9"
                  << "-b:v"
                  << "0"
                  << "-crf"
                  << "32"
                  << "-pix_fmt"
                  << "yuv420p"
                  << "-f"
                  << "webm";
    // The file the atomic writer made (a random name it created itself), never a name guessed beforehand.
    arguments << QString::fromStdString(output.TemporaryName());
    QProcess process;
    // ffmpeg's error output goes straight to this process's error stream.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(ffmpeg, arguments);
    bool started = process.waitForStarted();
    // It waits in steps of 100 ms so an interruption is seen while ffmpeg runs. On an interruption
    // ffmpeg is killed and reaped, the temporary file is discarded, and error is left untouched.
    while (started && !process.waitForFinished(100))
        if (interrupted) {
            process.kill();
            process.waitForFinished(-1);
            output.Discard();
            return false;
        }
    // A failed start, a crash or a non-zero exit code each discard the temporary file.
    if (!started || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        output.Discard();
        error = "ffmpeg could not make " + output.Target();
        return false;
    }
    // Commit is reached only after ffmpeg succeeded; it puts the new file in place of the target.
    if (!output.Commit()) {
        error = "could not write " + output.Target();
        return false;
    }
    return true;
}

} // namespace

std::string MapFrameFileName(const std::string& folder, std::size_t n) {
    char name[32];
    // n counts from 0 but the names count from 1, so n = 0 gives frame-000001.png. folder must
    // already end with '/'.
    std::snprintf(name, sizeof name, "frame-%06zu.png", n + 1);
    return folder + name;
}

namespace {
// Whole seconds of an instant, so that no rounding drifts over a long run.
long long WholeSeconds(const SYSTEMTIME& t) {
    // Serial days times 86400 give seconds, rounded once for each instant.
    return std::llround(SystemTimeToSerial(t) * 86400.0);
}
} // namespace

long long TimeLapseFrameCount(const SYSTEMTIME& from, const SYSTEMTIME& to, long long stepSeconds) {
    // From 00:00 to 01:00 with a 600 s step this gives 3600 / 600 + 1 = 7 frames. To 00:25 it
    // gives 1500 / 600 + 1 = 3 frames (00:00, 00:10, 00:20), so the end is left out when no step
    // lands on it.
    const long long first = WholeSeconds(from), last = WholeSeconds(to);
    if (stepSeconds <= 0 || last < first) return 0;
    return (last - first) / stepSeconds + 1;
}

std::vector<SYSTEMTIME> TimeLapseInstants(const SYSTEMTIME& from, const SYSTEMTIME& to,
                                          long long stepSeconds) {
    std::vector<SYSTEMTIME> instants;
    if (stepSeconds <= 0) return instants;
    const long long first = WholeSeconds(from), last = WholeSeconds(to);
    // Steps advance on whole seconds and each one is turned back into a date, so a long run does
    // not pile up rounding. The list stops at MaxFrames.
    for (long long t = first; t <= last && instants.size() < MaxFrames; t += stepSeconds)
        instants.push_back(SerialToSystemTime(double(t) / 86400.0));
    return instants;
}

// Returns in seconds the length of a count with an optional unit letter: s, m, h or d.
bool ParseStep(const std::string& text, long long& seconds) {
    if (text.empty()) return false;
    long long unit = 60;
    std::string digits = text;
    switch (text.back()) {
    case 's':
        unit = 1;
        break;
    case 'm':
        unit = 60;
        break;
    case 'h':
        unit = 3600;
        break;
    case 'd':
        unit = 86400;
        break;
    default:
        unit = 0;
    }
    // With no unit letter the whole text is the count and it means minutes: "90" gives 5400 s.
    if (unit != 0)
        digits.pop_back();
    else
        unit = 60;
    int count = 0;
    if (!ParseDigits(digits, count) || count <= 0 || count > 1000000) return false;
    // count is at most 1000000 and the product is taken in long long, so 1000000d = 86400000000 s
    // fits.
    seconds = count * unit;
    return true;
}

MapFrameRun RenderMapFrames(const MapFrameJob& job, int threads, const std::atomic<bool>& cancel,
                            const std::function<void(int done)>& progress) {
    MapFrameRun run;
    const std::size_t total = job.Instants.size();
    // hardware_concurrency may report 0, so at least one core is assumed.
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    if (threads <= 0) threads = cores;
    // More threads than a few per core only cost memory (each has its own picture and zone table).
    threads = std::min(threads, MaxThreadsPerCore * cores);
    // The run never uses more threads than frames, and always at least one. With 8 cores, no
    // --threads and 5 frames, 8 becomes min(8, 32) and then 5.
    threads = int(std::min<std::size_t>(std::size_t(threads), std::max<std::size_t>(total, 1)));

    // Each worker's picture and zone table, made here so that a missing file is told before any frame.
    const ViewEntry* map = FindView("map");
    ViewRequest request;
    // The context's universal time and zones are set for each frame later.
    request.Context = CurrentViewContext(SYSTEMTIME{}, nullptr);
    request.Context.ShowSeaBed = job.ShowSeaBed;
    if (!job.Options.Shadows) request.Switches.insert("--no-shadows");
    // "--no-moon" is passed only while shadows are on, which matches job.Options.Moon being false
    // without shadows.
    if (job.Options.Shadows && !job.Options.Moon) request.Switches.insert("--no-moon");
    if (!job.Options.Strip) request.Switches.insert("--no-strip");
    if (job.Options.WhiteSea) request.Switches.insert("--white-sea");
    std::vector<FrameWorker> workers;
    // The rule file is read once here, and each worker copies this table.
    const TtimeZone zones(job.RuleFile, ShowAppMessage);
    for (int k = 0; k < threads; ++k) {
        FrameWorker worker;
        try {
            worker.picture = map->Make(request, run.Error);
            // A picture that cannot be made ends the run, with the error Make left in run.Error
            // and no frame drawn.
            if (!worker.picture) return run;
            worker.zones = std::make_unique<TtimeZone>(zones);
        } catch (const std::bad_alloc&) {
            if (workers.empty()) {
                run.Error = "not enough memory to draw the frames";
                return run;
            }
            break; // fewer workers, as many as the memory allows
        }
        workers.push_back(std::move(worker));
    }
    // The words the strip reads, loaded before the threads read them.
    (void)Translate(Word::Morning);
    const ViewContext& base = request.Context;
    // Every frame uses the size that the first picture gives for job.Width.
    const QSize size = workers[0].picture->SizeFor(job.Width);

    std::atomic<std::size_t> next{0};
    std::atomic<int> done{0};
    std::atomic<bool> failed{false};
    std::mutex mutex;
    std::condition_variable finished;
    // Each thread takes the next frame number from next. The atomic increment gives each number to
    // one thread only, and frame n has its own file, so no two threads write the same file.
    const auto work = [&](FrameWorker& worker) {
        for (;;) {
            // This is checked before a number is taken, so after a cancel or a failure no new
            // frame is started.
            if (cancel || failed) break;
            const std::size_t n = next++;
            if (n >= total) break;
            ViewContext context = base;
            context.Universal = job.Instants[n];
            context.Zones = worker.zones.get();
            std::string error;
            bool written = false;
            try {
                written = SavePicture(
                    MapFrameFileName(job.Folder, n), size,
                    [&](Canvas& canvas) { worker.picture->Draw(canvas, QRect(QPoint(0, 0), size), context); },
                    error, worker.picture->Title());
            } catch (const std::exception& e) {
                error = e.what();
            }
            // The mutex guards run.Error. Only the first error is kept, and failed stops the other
            // workers at their next frame.
            std::lock_guard lock(mutex);
            if (!written) {
                if (run.Error.empty()) run.Error = error;
                failed = true;
            } else {
                ++done;
            }
            // Wakes the waiting loop, so progress is reported soon after each frame.
            finished.notify_one();
        }
    };
    // A thread the system cannot start leaves fewer threads; with none, this thread draws the frames.
    std::vector<std::thread> pool;
    for (FrameWorker& worker : workers) {
        try {
            pool.emplace_back(work, std::ref(worker));
        } catch (const std::system_error&) {
            break;
        }
    }
    // When no thread could be started, the first worker draws every frame here, before the loop
    // below runs.
    if (pool.empty()) work(workers[0]);
    int reported = -1;
    {
        std::unique_lock lock(mutex);
        for (;;) {
            // Waits at most 200 ms, so a cancel or a failure is seen even without a notification.
            finished.wait_for(lock, std::chrono::milliseconds(200));
            const int now = done;
            if (now != reported && progress) {
                reported = now;
                // The lock is released while the callback runs, so the workers can record frames
                // in the meantime.
                lock.unlock();
                progress(now);
                lock.lock();
            }
            // After Ctrl+C the workers finish the frames they began and take no more.
            if (done >= int(total) || failed || cancel) break;
        }
    }
    // Every thread is joined before run is returned, because the workers and counters live in this
    // function's locals.
    for (std::thread& thread : pool) thread.join();
    run.Written = done;
    // Cancelled is set only when the stop came before all frames and no frame failed; a cancel
    // after the last frame counts as finished.
    run.Cancelled = cancel && done < int(total) && run.Error.empty();
    // The final count is reported if the loop last saw an earlier one.
    if (progress && reported != done) progress(done);
    return run;
}

std::string TimeLapseUsage() {
    return "usage: vantor render map --from YYYY-MM-DDTHH:MM[:SS]Z --to YYYY-MM-DDTHH:MM[:SS]Z --step "
           "N[s|m|h|d]\n"
           "         [--size W] [--threads N] [--fps N] [--no-shadows] [--no-moon] [--no-strip] "
           "[--white-sea]\n"
           "         -o FOLDER/ | -o FILE.webm | -o FILE.gif";
}

int RunTimeLapseCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CommandLine line("render", TimeLapseUsage(), out, err);
    line.Options({"--from", "--to", "--step", "--size", "--threads", "--fps", "-o"});
    line.Flags({"--no-shadows", "--no-moon", "--no-strip", "--white-sea"});
    if (!line.Parse(args)) return line.Status();
    if (!line.Positional().empty()) return line.Fail("unexpected argument \"" + line.Positional()[0] + "\"");
    SYSTEMTIME from, to;
    const auto from_ = line.Value("--from"), to_ = line.Value("--to"), step_ = line.Value("--step");
    if (!from_ || !to_ || !step_) return line.Fail("--from, --to and --step go together");
    if (!ParseInstant(*from_, from))
        return line.Fail("--from wants YYYY-MM-DDTHH:MM[:SS]Z, not \"" + *from_ + "\"");
    if (!ParseInstant(*to_, to)) return line.Fail("--to wants YYYY-MM-DDTHH:MM[:SS]Z, not \"" + *to_ + "\"");
    long long step = 0;
    if (!ParseStep(*step_, step))
        return line.Fail("--step wants a length such as 30s, 10m, 1h or 1d, not \"" + *step_ + "\"");
    // The times are compared as serial dates; equal times give a single frame.
    if (SystemTimeToSerial(to) < SystemTimeToSerial(from)) return line.Fail("--to comes before --from");
    std::optional<PixelSize> size;
    std::optional<int> threads, fps;
    // The threads must be 1 to 1024 and the frames per second 1 to 120.
    if (!line.Size("--size", {SizeLimits::W, 60, 10000, 1, 1}, size) ||
        !line.Whole("--threads", 1, 1024, threads) || !line.Whole("--fps", 1, 120, fps))
        return line.Status();
    const std::string output = line.Value("-o").value_or("");
    if (output.empty()) return line.Fail("-o FOLDER/ or -o FILE.webm|.gif is required");
    const bool video = EndsWith(output, ".webm") || EndsWith(output, ".gif");
    // Any other output is a frame folder only when it ends with '/' or names an existing folder.
    if (!video && output.back() != '/' && !QFileInfo(QString::fromStdString(output)).isDir())
        return line.Fail("-o wants a folder (ending in \"/\") for the frames, or a .webm or .gif file");
    const long long frames = TimeLapseFrameCount(from, to, step);
    // The frames are counted before the instant list is built, so a huge run is refused without
    // allocating it.
    if (frames > static_cast<long long>(MaxFrames))
        return line.Fail("that makes " + std::to_string(frames) + " frames; at most " +
                         std::to_string(MaxFrames) + " are drawn at a time");

    // From here on SIGINT, SIGTERM and SIGHUP stop the run at a whole frame, and everything temporary goes.
    const InterruptCatcher catcher;
    // The video's file is made before any frame is drawn: an output that cannot be written is told at once.
    std::unique_ptr<AtomicFile> videoFile;
    if (video) {
        videoFile = std::make_unique<AtomicFile>(output);
        if (!videoFile->IsOpen())
            return line.FailRun(
                "cannot write " + output +
                (QFileInfo(QString::fromStdString(output)).isDir() ? ": it is a folder" : ""));
    }
    QString ffmpeg;
    if (video) {
        ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
        // A missing ffmpeg gives exit status 1 with its own message, not through line.
        if (ffmpeg.isEmpty()) {
            err << "vantor render: " << output
                << " needs the program ffmpeg, which is not installed (on Debian: apt-get install ffmpeg); "
                   "-o FOLDER/ writes the frames as PNG files without it\n";
            return 1;
        }
    }
    // The scratch folder and the frames in it are removed when it goes out of scope; it is used
    // only for a video.
    QTemporaryDir scratch;
    MapFrameJob job;
    job.Instants = TimeLapseInstants(from, to, step);
    job.Width = size ? size->Width : 1280;
    job.Options.Shadows = !line.Has("--no-shadows");
    job.Options.Moon = job.Options.Shadows && !line.Has("--no-moon");
    job.Options.Strip = !line.Has("--no-strip");
    job.Options.WhiteSea = line.Has("--white-sea");
    job.RuleFile = CommandDataDir() + "timezone.ini";
    job.ShowSeaBed = ReadOptionFlag(CommandDataDir() + SettingsFileName, Option::ShowSeaBed);
    if (video) {
        if (!scratch.isValid()) return line.FailRun("no temporary folder for the frames");
        job.Folder = scratch.path().toStdString() + "/";
    } else {
        // A frames folder gets a trailing '/' when it lacks one, because MapFrameFileName appends
        // the name directly. mkpath also makes any missing parent folders.
        job.Folder = output.back() == '/' ? output : output + "/";
        if (!QDir().mkpath(QString::fromStdString(job.Folder))) {
            err << "vantor render: cannot make the folder " << job.Folder << "\n";
            return 1;
        }
    }

    // The bar is drawn only when err is the process's own error stream and that stream is a
    // terminal; any other stream gets one line per tenth.
    const bool terminal = &err == &std::cerr && isatty(STDERR_FILENO);
    ProgressReport report(err, int(job.Instants.size()), terminal);
    const MapFrameRun run =
        RenderMapFrames(job, threads.value_or(0), interrupted, [&](int done) { report(done); });
    report.Finish(run.Written);
    // A frame error is reported ahead of an interruption.
    if (!run.Error.empty()) return line.FailRun(run.Error);
    const auto stopped = [&] {
        err << "vantor render: stopped after " << run.Written << " of " << job.Instants.size()
            << " frames; the frames written are whole" << (video ? " (no video was made)" : "") << "\n";
        // The exit status is 128 plus the signal: SIGINT (2) gives 130. SIGINT is assumed when no
        // signal was recorded.
        return 128 + (interruptSignal ? int(interruptSignal) : SIGINT);
    };
    if (run.Cancelled) return stopped();
    if (video) {
        std::string error;
        // The video runs at 25 frames per second unless --fps is given. An interruption while
        // ffmpeg runs ends the same way as one during drawing.
        if (!MakeVideo(ffmpeg, job.Folder, *videoFile, fps.value_or(25), error))
            return interrupted ? stopped() : line.FailRun(error);
    }
    return 0;
}
