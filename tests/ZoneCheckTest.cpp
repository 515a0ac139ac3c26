// Tests of the comparison of zone rules with the system's time-zone database ("vantor zones --check") and of
// the note that the rules may be out of date.
#include "places/ZoneCheck.h"
#include "app/cli/TimeCommand.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Central Europe with its daylight saving ending on the fourth Sunday of October in place of the last, and
// Japan right.
const char* const OneWrongSection = R"([General]
tzdata=2026f
valid until=2027-12-13

[CET]
name=Central Europe
time=1
Daylight=yes
Daylight start month=3
Daylight start day of week=0
Daylight start occurence=0
Daylight end month=10
Daylight end day of week=0
Daylight end occurence=4
daylight bias=1
iana=Europe/Berlin
iana2=Europe/Paris

[JPN]
name=Japan
time=9
Daylight=no
iana=Asia/Tokyo
)";

// The fixture gives each test its own temporary folder for rule files and keeps the output and
// error text of the last command, so checks after Run read out and err.
class ZoneCheckTest : public ::testing::Test {
protected:
    // A rule file of its own name: its zone cache lies beside it.
    std::string RuleFile(const std::string& text, const std::string& fileName = "timezone.ini") {
        const std::string name = dir.path().toStdString() + "/" + fileName;
        // The stream is a temporary, so it is closed and its text flushed before the name is
        // returned and the command reads the file.
        std::ofstream(name) << text;
        return name;
    }

    // Runs the zones command with string streams in place of the console and returns its status:
    // the tests expect 0 when nothing differs, 1 when zones differ or there are none, and 2 for a
    // wrong command line.
    int Run(const std::vector<std::string>& args) {
        std::ostringstream o, e;
        const int status = RunZonesCommand(args, o, e);
        out = o.str();
        err = e.str();
        return status;
    }

    // QTemporaryDir removes the folder and every rule file written into it when the fixture is
    // destroyed.
    QTemporaryDir dir;
    std::string out, err;
};

TEST_F(ZoneCheckTest, FindsTheWrongSectionAndItsFirstWrongDay) {
    const std::string rules = RuleFile(OneWrongSection);
    // Status 1 means at least one difference; the window runs from --from to the day before the
    // same date a year on, here 2026-12-13 to 2027-12-12.
    ASSERT_EQ(Run({"--json", "--check", "--rules", rules, "--from", "2026-12-13"}), 1) << err;
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(out)).object();
    EXPECT_EQ(o["keys"].toInt(), 2);
    // Three zones from two keys: CET names Berlin and Paris, and JPN names Tokyo.
    EXPECT_EQ(o["zones"].toInt(), 3);
    EXPECT_EQ(o["from"].toString(), "2026-12-13");
    EXPECT_EQ(o["to"].toString(), "2027-12-12");
    const QJsonArray differences = o["differences"].toArray();
    ASSERT_EQ(differences.size(), 2) << out;
    const char* zones[] = {"Europe/Berlin", "Europe/Paris"};
    for (int i = 0; i < 2; ++i) {
        const QJsonObject d = differences[i].toObject();
        EXPECT_EQ(d["key"].toString(), "CET");
        EXPECT_EQ(d["iana"].toString(), zones[i]);
        EXPECT_EQ(d["first_wrong_date"].toString(), "2027-10-24"); // the fourth Sunday; the last is the 31st
        // These are offsets in hours on the first wrong day: the rules have already ended daylight
        // saving (1) while the system still has it (2).
        EXPECT_EQ(d["ours"].toDouble(), 1);
        EXPECT_EQ(d["system"].toDouble(), 2);
    }

    // Before the wrong day comes within the twelve months, and as text.
    EXPECT_EQ(Run({"--check", "--rules", rules, "--from", "2026-10-24"}), 0) << out;
    // From 2026-10-24 the window ends on 2027-10-23, one day before the first wrong date, so
    // nothing differs; from the 25th it ends on the 24th and takes it in.
    EXPECT_NE(out.find("0 of 3 IANA zones of 2 keys differ"), std::string::npos) << out;
    EXPECT_EQ(Run({"--check", "--rules", rules, "--from", "2026-10-25"}), 1) << out;
    // The text row gives the key, the zone, the first wrong date and the two offsets in padded
    // columns.
    EXPECT_NE(out.find("CET    Europe/Berlin                   2027-10-24  1      2"), std::string::npos)
        << out;
}

TEST_F(ZoneCheckTest, ZonesTheSystemDoesNotKnowAreListedNotCompared) {
    const std::string rules =
        RuleFile("[JPN]\ntime=9\niana=Asia/Tokyo Mars/Olympus_Mons ../zoneinfo/Asia/Tokyo\n");
    ASSERT_EQ(Run({"--check", "--json", "--rules", rules, "--from", "2027-01-01"}), 0) << err;
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(out)).object();
    EXPECT_EQ(o["zones"].toInt(), 1);
    // Each unknown entry is given as the key and then the name, in the order the rule file lists
    // them.
    EXPECT_EQ(o["unknown_zones"].toArray(), (QJsonArray{"JPN Mars/Olympus_Mons", "JPN ../zoneinfo/Asia/Tokyo"}));

    // A rule file with only a General section has no zones to compare, and that is a failure
    // rather than zero differences.
    EXPECT_EQ(Run({"--check", "--rules", RuleFile("[General]\ntzdata=2026f\n", "empty.ini")}), 1);
    EXPECT_NE(err.find("no zones"), std::string::npos) << err;
}

TEST_F(ZoneCheckTest, WrongCommandLinesGiveStatusTwo) {
    // A flag without its value, a day that does not exist, a two-digit year and an option the
    // check does not take all give the usage text.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--check", "--from"},
             {"--check", "--from", "2027-02-30"},
             {"--check", "--from", "27-01-01"},
             {"--check", "--at", "2026-12-13T12:00Z"},
         }) {
        EXPECT_EQ(Run(args), 2) << args.back();
        EXPECT_NE(err.find("usage: vantor zones --check"), std::string::npos) << err;
    }
}

// Versions compare by year, then by letters, where a longer letter run counts as later; an empty,
// unknown or upper-case version compares equal to anything.
TEST(TzdataVersions, CompareByYearThenLetters) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    for (const Case& c : {Case{"2026f", "2026f", 0}, Case{"2025b", "2026f", -1}, Case{"2026g", "2026f", 1},
                          Case{"2026z", "2026aa", -1}, Case{"2027a", "2026zz", 1}, Case{"", "2026f", 0},
                          Case{"unknown", "2026f", 0}, Case{"2026F", "2025a", 0}}) {
        const int result = CompareTzdataVersions(c.a, c.b);
        // Only the sign of the result is checked, not its size.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " " << c.b;
    }
}

// The file's valid-until day, 2027-12-13, gives no note; the day after does, and so does a system
// tzdata newer than the 2026f the rules were made from.
TEST_F(ZoneCheckTest, StaleNoteWhenTheWindowHasPassedOrTheSystemIsNewer) {
    const std::string rules = RuleFile(OneWrongSection);
    struct Case {
        QDate today;
        const char* system;
        std::vector<const char*> words; // empty: no note
    };
    const Case cases[] = {
        {QDate(2027, 12, 13), "2026f", {}},
        {QDate(2027, 6, 1), "2025b", {}},
        {QDate(2027, 12, 14), "2026f", {"out of date", "2027-12-13", "\"vantor zones --check\""}},
        {QDate(2027, 6, 1),
         "2027a",
         {"out of date", "2027a is newer than 2026f", "\"vantor zones --check\""}},
        {QDate(2028, 1, 1), "2027b", {"2027-12-13", "2027b"}},
    };
    for (const Case& c : cases) {
        const std::string note = ZoneRulesStaleNote(rules, c.today, c.system);
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString() + " " + c.system + ": " + note);
        EXPECT_EQ(note.empty(), c.words.empty());
        // Each listed word must appear somewhere in the note, in any order.
        for (const char* word : c.words) EXPECT_NE(note.find(word), std::string::npos) << word;
    }
    // A rule file that does not say when or from what it was made gives no note.
    EXPECT_EQ(ZoneRulesStaleNote(RuleFile("[JPN]\ntime=9\n"), QDate(2040, 1, 1), "2039a"), "");
}

} // namespace
