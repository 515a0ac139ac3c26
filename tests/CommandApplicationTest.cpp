// The commands that draw nothing run in the core application: the whole program is started for each and
// must load no platform plugin (which would mean a GUI application, a screen and fonts), while keeping its
// statuses and its output; a command that draws still gets the GUI application.
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

namespace {

class CommandApplicationTest : public ::testing::Test {
protected:
    QTemporaryDir home;

    struct Result {
        int status = -1;
        QByteArray out, err;
    };

    // Runs the program with this test's own folders and Qt's plugin loader telling each plugin it loads.
    Result Run(const QStringList& args) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home.path());
        environment.insert("XDG_DATA_HOME", home.path() + "/data");
        environment.insert("XDG_CONFIG_HOME", home.path() + "/config");
        environment.insert("XDG_CACHE_HOME", home.path() + "/cache");
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("QT_DEBUG_PLUGINS", "1");
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(home.path());
        process.start(VANTOR_BINARY, args);
        Result result;
        if (!process.waitForFinished(120000)) return result;
        result.out = process.readAllStandardOutput();
        result.err = process.readAllStandardError();
        if (process.exitStatus() == QProcess::NormalExit) result.status = process.exitCode();
        return result;
    }

    static bool LoadedPlatform(const Result& result) { return result.err.contains("/platforms"); }
};

TEST_F(CommandApplicationTest, CommandsThatDrawNothingLoadNoPlatform) {
    ASSERT_TRUE(home.isValid());
    const QString at = "2026-07-01T12:00Z";
    const struct {
        QStringList args;
        int status;
        const char* output; // a piece of standard output, or of standard error when the status is not 0
    } cases[] = {
        {{"about", "--json"}, 0, "\"version_line\""},
        {{"time", "--zone", "CET", "--at", at}, 0, "Local time   2026-07-01T14:00:00"},
        {{"time", "--zone", "NOPE"}, 2, "vantor time: unknown zone key"},
        {{"zones", "--json", "--at", at}, 0, "\"key\": \"CET\""},
        {{"zones", "rule", "CET", "--year", "2027"}, 0, "CET"},
        {{"info", "--lat", "51.5", "--lon", "-0.12", "--at", at}, 0, "Sun\n"},
        {{"info", "--place", "London", "--at", at, "--json"}, 0, "\"label\": \"London\""},
        {{"info", "--lat", "91", "--lon", "0"}, 2, "vantor info: "},
        {{"places", "--at", at}, 0, "London"},
        {{"places", "select", "Atlantis"}, 2, "vantor places: "},
        {{"settings", "list"}, 0, "settings file: "},
        {{"settings", "get", "nothing"}, 2, "vantor settings: unknown key"},
        {{"find-place", "Lyon", "--country", "FR"}, 0, "Lyon"},
        {{"find-place", "zzzzzzqq"}, 1, "vantor find-place: no place matches"},
        {{"book", "info", "none.tav"}, 1, "vantor book: "},
        {{"zone", "--lat", "48.85", "--lon", "2.35", "--at", at}, 0, "Zone         CET"},
        {{"angle", "51.5", "--lat"}, 0, "51 30 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Result result = Run(c.args);
        EXPECT_EQ(result.status, c.status) << result.err.toStdString();
        EXPECT_TRUE((c.status == 0 ? result.out : result.err).contains(c.output))
            << result.out.toStdString() << result.err.toStdString();
        EXPECT_FALSE(LoadedPlatform(result)) << result.err.left(400).toStdString();
    }
    // What draws needs the platform: the check above would see it.
    const Result drawn = Run({"render", "clock", "--at", at, "-o", home.path() + "/clock.png"});
    EXPECT_EQ(drawn.status, 0) << drawn.err.toStdString();
    EXPECT_TRUE(LoadedPlatform(drawn));
}

} // namespace
