// Tests of the JSON writer: the escaping of strings, the texts of numbers, and the three layouts as the
// commands' outputs use them nested in one another.
#include "foundation/Json.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(JsonWriter, StringsAreEscapedAndAlwaysUtf8) {
    const struct {
        std::string text;
        std::string json;
    } cases[] = {
        {"plain", "\"plain\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"C:\\temp\\", "\"C:\\\\temp\\\\\""},
        {"a\nb\tc\rd", "\"a\\u000ab\\u0009c\\u000dd\""},
        {std::string("nul\0x", 5), "\"nul\\u0000x\""},
        {"\x01\x1f\x7f", "\"\\u0001\\u001f\x7f\""},     // DEL needs no escape
        {"Z\xc3\xbcrich \xe2\x82\xac \xf0\x9f\x8c\x99", // UTF-8 passes as it is
         "\"Z\xc3\xbcrich \xe2\x82\xac \xf0\x9f\x8c\x99\""},
        {"Z\xfcrich \x80", "\"Z\xc3\xbcrich \xe2\x82\xac\""}, // Windows-1252 is read as such
        {"", "\"\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JsonString(c.text), c.json) << c.text;
        JsonWriter json;
        json.Object(JsonWriter::Inline).Key(c.text).String(c.text).End();
        // Keys are escaped as strings are, and a JSON reader gets the UTF-8 text back.
        EXPECT_EQ(json.Text(), "{" + c.json + ": " + c.json + "}");
        const QJsonDocument read = QJsonDocument::fromJson(QByteArray::fromStdString(json.Text()));
        ASSERT_TRUE(read.isObject()) << json.Text();
    }
    const QJsonDocument read = QJsonDocument::fromJson(
        R"({"k": )" + QByteArray::fromStdString(JsonString("tab\t \"q\" \\ \x02 caf\xc3\xa9")) + "}");
    EXPECT_EQ(read.object().value("k").toString(), QString::fromUtf8("tab\t \"q\" \\ \x02 caf\xc3\xa9"));
}

TEST(JsonWriter, NumbersReadBackOrAreShortened) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        const char* exact;   // Number: reads back as the same double
        const char* shorter; // ShortNumber: whole numbers whole, others ten digits
    } cases[] = {
        {0.1, "0.10000000000000001", "0.1"},
        {-12.5, "-12.5", "-12.5"},
        {1920, "1920", "1920"},
        {-0.0, "-0", "0"},
        {123456789012.0, "123456789012", "123456789012"},
        {1e20, "1e+20", "1e+20"},
        {2.0 / 3, "0.66666666666666663", "0.6666666667"},
        {nan, "null", "null"},
        {-infinity, "null", "null"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JsonNumber(c.value), c.exact) << c.value;
        JsonWriter exact, shorter;
        EXPECT_EQ(exact.Number(c.value).Text(), c.exact);
        EXPECT_EQ(shorter.ShortNumber(c.value).Text(), c.shorter);
        if (std::isfinite(c.value)) {
            EXPECT_EQ(std::stod(c.exact), c.value);
        }
    }
    JsonWriter other;
    other.Array(JsonWriter::Inline).Integer(-7).Integer(4294967295LL).Bool(true).Bool(false).Null().End();
    EXPECT_EQ(other.Text(), "[-7, 4294967295, true, false, null]");
}

TEST(JsonWriter, LayoutsNestAsTheOutputsHaveThem) {
    // Lines inside Lines indent one step each; an Inline container inside keeps to its line; an Inline
    // container's Break goes under its first item; Tight has no blanks; empty containers close at once, but
    // for LinesAlways.
    JsonWriter json;
    json.Object().Key("name").String("x").Key("list").Array();
    json.Object(JsonWriter::Inline).Key("a").Integer(1).Key("inner").Array();
    json.Array(JsonWriter::Tight).Integer(1).Integer(2).End();
    json.End().End();
    json.Object(JsonWriter::Inline).Key("b").Integer(2).Break().Key("c").Array(JsonWriter::Inline).End();
    json.End();
    json.End().Key("empty").Object().End().Key("kept").Array(JsonWriter::LinesAlways).End();
    json.Key("nested").Object().Key("deep").Object();
    json.Key("k").Null().End().End();
    EXPECT_EQ(json.End().Text(), "{\n"
                                 "  \"name\": \"x\",\n"
                                 "  \"list\": [\n"
                                 "    {\"a\": 1, \"inner\": [\n"
                                 "      [1,2]\n"
                                 "    ]},\n"
                                 "    {\"b\": 2,\n"
                                 "     \"c\": []}\n"
                                 "  ],\n"
                                 "  \"empty\": {},\n"
                                 "  \"kept\": [\n"
                                 "  ],\n"
                                 "  \"nested\": {\n"
                                 "    \"deep\": {\n"
                                 "      \"k\": null\n"
                                 "    }\n"
                                 "  }\n"
                                 "}");

    // A step of one blank, and a Lines container inside an Inline one.
    JsonWriter narrow(1);
    narrow.Object(JsonWriter::Inline).Key("rows").Array().Integer(1).Integer(2).End().End();
    EXPECT_EQ(narrow.Text(), "{\"rows\": [\n 1,\n 2\n]}");
}

} // namespace
