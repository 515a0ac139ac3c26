// What the command-line commands share: the option parser, reading numbers, sizes and instants, the
// computer's clock.
#pragma once

#include "astro/Calendar.h"

#include <initializer_list>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// A size in pixels; Height 0 when only the width was given.
struct PixelSize {
    int Width = 0;
    int Height = 0;
};

// The sizes an option accepts: its form and the range of each side.
struct SizeLimits {
    enum Shape { WxH, W, WOrWxH } Form = WxH;
    int MinWidth = 1, MaxWidth = 10000;
    int MinHeight = 1, MaxHeight = 10000;
};

// The options of one command, declared, then read from the words after the command's name. Every command
// reads its words through this, so each gives the same messages:
//   CommandLine line("info", InfoCommandUsage(), out, err);
//   line.Flag("--json").Option("--at").Option("--lat");
//   if (!line.Parse(args)) return line.Status();
//   SYSTEMTIME at;
//   std::optional<double> latitude;
//   if (!line.Instant(at) || !line.Number("--lat", -90, 90, latitude)) return line.Status();
// A word that starts with "-" must be a declared option ("--help" and "-h" always are); other words are
// positional. Each message goes to err as "vantor COMMAND: message", after a wrong command line followed by
// the usage with status 2, after an input that cannot be read or a result that cannot be written with
// status 1.
class CommandLine {
public:
    CommandLine(std::string command, std::string usage, std::ostream& out, std::ostream& err);

    // An option given alone ("--json").
    CommandLine& Flag(const std::string& name);
    // An option followed by its value ("--at 2026-03-20T14:46Z"); given twice, the last value counts.
    CommandLine& Option(const std::string& name);
    // Several of each at once.
    CommandLine& Flags(std::initializer_list<const char*> names);
    CommandLine& Options(std::initializer_list<const char*> names);

    // Reads the words. False when the command stops here: after "--help" (the usage on out, status 0), or
    // for an unknown option or an option without its value (a message, status 2).
    bool Parse(const std::vector<std::string>& args);

    bool Has(const std::string& name) const; // the flag or the option was given
    std::optional<std::string> Value(const std::string& name) const;
    const std::vector<std::string>& Positional() const { return positional; }

    // The instant of "--at" (YYYY-MM-DDTHH:MM[:SS]Z, universal time), the computer's clock without it.
    // False, with the message, for an instant that is not one.
    bool Instant(SYSTEMTIME& time);
    // A finite decimal number from min to max; empty when the option was not given. False, with the message,
    // for any other value.
    bool Number(const std::string& name, double min, double max, std::optional<double>& value);
    // A whole number from min to max (both at least 0), as Number.
    bool Whole(const std::string& name, int min, int max, std::optional<int>& value);

    // The pixel size of an option, "WxH", "W" or either as the limits' form says, each side within its range;
    // empty when the option was not given, Height 0 for "W". False, with the message, for any other value.
    bool Size(const std::string& name, const SizeLimits& limits, std::optional<PixelSize>& size);

    // A wrong command line: writes "vantor COMMAND: message" and the usage to err; gives status 2, which
    // Status gives from then on.
    int Fail(const std::string& message);
    // A right command line whose run fails: an input that cannot be read (missing, damaged), a result that
    // cannot be written, nothing found. Writes "vantor COMMAND: message" to err; gives status 1, which Status
    // gives from then on.
    int FailRun(const std::string& message);
    // 0 after "--help", 2 after Fail, 1 after FailRun, else 0.
    int Status() const { return status; }

private:
    std::string command;
    std::string usage;
    std::ostream& out;
    std::ostream& err;
    std::map<std::string, bool> declared; // name -> takes a value
    std::map<std::string, std::string> given;
    std::vector<std::string> positional;
    int status = 0;
};

// FindDataDir for a command, its note (a recorded data folder that was gone) told on standard error as the
// program's messages are without a window.
void FindCommandDataDir();
// The user's data folder (ending in "/") that holds the rule file "timezone.ini" and "languages/" for a
// command: DataDir, found (and on a first start made) by FindCommandDataDir when not yet known.
std::string CommandDataDir();

// The language file a command line names: a path when the name holds a "/", else the file of that name in
// the data folder's "languages/" (".ini" may be left off); the reference language of that folder when the
// name is empty. Empty when there is no such file.
std::string LanguageFileOf(const std::string& dataFolder, const std::string& name);

// A finite decimal number, the whole text (a leading "+" allowed).
bool ParseNumber(const std::string& text, double& value);
// One to nine decimal digits, the whole text.
bool ParseDigits(std::string_view text, int& value);
// YYYY-MM-DDTHH:MM[:SS]Z, a valid date of years 1 to 3999; the day of week is filled in.
bool ParseInstant(const std::string& text, SYSTEMTIME& time);
// YYYY-MM-DDTHH:MM:SS of the record, without offset.
std::string IsoLocalText(const SYSTEMTIME& time);
