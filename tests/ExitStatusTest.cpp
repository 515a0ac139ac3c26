// The commands' exit statuses and messages side by side: 2 for a wrong command line, 1 for an input that
// is missing or damaged and for a result that cannot be written, each message "vantor COMMAND: ...".
#include "SettingsFixture.h"
#include "app/cli/BookCommand.h"
#include "app/cli/CalendarCommand.h"
#include "app/cli/EmfCommand.h"
#include "app/cli/InfoCommand.h"
#include "app/cli/LanguagesCommand.h"
#include "app/cli/PlacesCommand.h"
#include "app/cli/SunPathCommand.h"
#include "app/cli/TimeCommand.h"
#include "foundation/DataFolder.h"

#include <sstream>

using namespace settings_test;

namespace {

using Command = int (*)(const std::vector<std::string>&, std::ostream&, std::ostream&);

class ExitStatusTest : public SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        FindDataDir(); // the first start's copy of the shipped data, which every command then finds
        ReleaseDataDirKey();
        data = DataDir;
        // Place 2 lies off the earth in the file; CET's offset is beyond a day, so the table leaves it out.
        WriteText(data + "vantor.ini", "[default]\nlocations=2\ncurrent=1\n"
                                       "[location 1]\nlabel=Paris\nzone=CET\nlat=48.85\nlong=2.35\n"
                                       "[location 2]\nlabel=Nowhere\nzone=UK\nlat=1e20\nlong=0\n");
        std::string rules = ReadText(data + "timezone.ini");
        rules.replace(rules.find("[CET]\nname=Central Europe\ntime=1.00"), 35,
                      "[CET]\nname=Central Europe\ntime=1e20");
        WriteText(data + "timezone.ini", rules);
        WriteText(Path("damaged.emf"), std::string(200, '\x01'));
        WriteText(Path("damaged.tav"), "not a print book, though long enough to be read as one at all.");
        WriteText(Path("bad/timezone.ini"), "[General]\ntzdata=2026a\n");
        WriteText(Path("wordless.ini"), "[general]\nFile=Datei\n");
    }
};

TEST_F(ExitStatusTest, OneStatusAndOnePrefixForEveryCommand) {
    const std::string emf = VANTOR_FIXTURES_DIR "emf/bitmap-inkscape.emf";
    const std::string nowhere = Path("no-folder/");
    const struct {
        const char* name;
        Command run;
        std::vector<std::string> args;
        int status;
    } cases[] = {
        // A wrong command line.
        {"info", RunInfoCommand, {"--lat", "91", "--lon", "0"}, 2},
        {"info", RunInfoCommand, {"--place", "Atlantis"}, 2},
        {"time", RunTimeCommand, {"--zone", "NOPE"}, 2},
        {"emf", RunEmfCommand, {"play", emf, "-o", Path("x.png"), "--size", "0x5"}, 2},
        {"book", RunBookCommand, {"page", Path("damaged.tav"), "1", "--size", "9x"}, 2},
        {"calendar", RunCalendarCommand, {"--month", "13"}, 2},
        {"sunpath", RunSunPathCommand, {"--place", "Atlantis"}, 2},
        {"zones", RunZonesCommand, {"rule", "NOPE"}, 2},
        {"zones", RunZonesCommand, {"import", Path("bad/rules.ini")}, 2},
        {"languages", RunLanguagesCommand, {"import", Path("UK English.ini")}, 2},
        {"places", RunPlacesCommand, {"select", "Atlantis"}, 2},
        // An input that is missing or damaged.
        {"emf", RunEmfCommand, {"dump", Path("damaged.emf")}, 1},
        {"emf", RunEmfCommand, {"dump", Path("none.emf")}, 1},
        {"emf", RunEmfCommand, {"play", Path("damaged.emf"), "-o", Path("x.png")}, 1},
        {"book", RunBookCommand, {"info", Path("damaged.tav")}, 1},
        {"book", RunBookCommand, {"page", Path("damaged.tav"), "1"}, 1},
        {"book", RunBookCommand, {"print", Path("none.tav"), "-o", Path("x.pdf")}, 1},
        {"time", RunTimeCommand, {"--zone", "CET"}, 1},
        {"info", RunInfoCommand, {"--place", "Nowhere"}, 1},
        {"sunpath", RunSunPathCommand, {"--place", "2"}, 1},
        {"places", RunPlacesCommand, {"select", "Nowhere"}, 1},
        {"zones", RunZonesCommand, {"import", Path("bad/timezone.ini")}, 1},
        {"zones", RunZonesCommand, {"rule", "CET", "--rules", Path("none.ini")}, 1},
        {"languages", RunLanguagesCommand, {"import", Path("wordless.ini")}, 1},
        // A result that cannot be written.
        {"emf", RunEmfCommand, {"play", emf, "-o", nowhere + "x.png"}, 1},
        {"book", RunBookCommand, {"make", "--year", "2026", "-o", nowhere + "x.tav"}, 1},
        {"languages", RunLanguagesCommand, {"export", "German", nowhere + "German.ini"}, 1},
    };
    for (const auto& c : cases) {
        std::string joined = c.name;
        for (const std::string& a : c.args) joined += " " + a;
        SCOPED_TRACE(joined);
        std::ostringstream out, err;
        EXPECT_EQ(c.run(c.args, out, err), c.status) << err.str();
        const std::string prefix = std::string("vantor ") + c.name + ": ";
        EXPECT_EQ(err.str().rfind(prefix, 0), 0u) << err.str();
        // The usage follows a wrong command line only.
        EXPECT_EQ(err.str().find("\nusage: ") != std::string::npos, c.status == 2) << err.str();
    }
    EXPECT_FALSE(std::filesystem::exists(nowhere));
}

} // namespace
