// The world map's time-lapse: "vantor render map --from T1 --to T2 --step S -o DIR/|FILE.webm|FILE.gif",
// numbered frames drawn by a pool of threads, each frame with its own zone table, zone map and engine
// state, so that every frame is the picture "vantor render map --at T" draws.
#pragma once

#include "astro/Calendar.h"
#include "views/MapPicture.h"

#include <atomic>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

// What the frames show.
struct MapFrameJob {
    std::vector<SYSTEMTIME> Instants; // one frame each, universal time
    int Width = 1280;
    MapPictureOptions Options;
    bool ShowSeaBed = true;  // the settings' "show sea bed", as the render command follows it
    std::string Folder;      // ends in "/"; the frames are frame-000001.png, frame-000002.png, ...
    std::string ZoneMapFile; // the zone map and the rule file every worker loads for itself
    std::string RuleFile;
};

struct MapFrameRun {
    int Written = 0;        // complete frames written
    bool Cancelled = false; // stopped by the cancel flag before the last frame
    std::string Error;      // the first failure (a file that could not be written); the run stops there
};

// The name of frame n (0-based) in the folder.
std::string MapFrameFileName(const std::string& folder, std::size_t n);

// Draws and writes the frames with the given number of threads (0: one per core; at most four per core; a
// thread the system cannot start, or a worker the memory cannot hold, leaves fewer). A frame is written whole
// or not at all. The cancel flag is read before each frame: frames begun are finished, no new one is begun.
// progress(done) is called on the calling thread as frames complete (at least once at the end).
MapFrameRun RenderMapFrames(const MapFrameJob& job, int threads, const std::atomic<bool>& cancel,
                            const std::function<void(int done)>& progress);

// How many instants TimeLapseInstants gives (counted, not made; 0 for a step of nothing or to before from).
long long TimeLapseFrameCount(const SYSTEMTIME& from, const SYSTEMTIME& to, long long stepSeconds);
// The instants from..to (both included when to falls on a step), stepSeconds apart.
std::vector<SYSTEMTIME> TimeLapseInstants(const SYSTEMTIME& from, const SYSTEMTIME& to,
                                          long long stepSeconds);
// "10m", "1h", "30s", "2d" or a bare number of minutes; false for anything else or a step of nothing.
bool ParseStep(const std::string& text, long long& seconds);

// "vantor render map --from ..." with the words after "render map".
int RunTimeLapseCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
std::string TimeLapseUsage();
