// The place map's labels: with the shipped places each label overlaps no other and stays inside the map,
// at the window's sizes and at a small one, as "vantor render places --json" gives them.
#include "SettingsFixture.h"
#include "ZoneMapFixture.h"

#include "app/cli/MapCommands.h"
#include "views/MapPicture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRect>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

namespace {

class PlaceMapLabelsTest : public settings_test::SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        CopyShippedLanguagesAndZones();
        settings_test::WriteText(data + "zonemap.emf", zonemap_test::SmallWorld().toStdString());
        std::filesystem::copy_file(std::string(VANTOR_SOURCE_DATA_DIR) + "vantor.ini", data + "vantor.ini");
    }

    // The labels of the place map at a width, each with its rectangle in picture pixels.
    QJsonObject Labels(int width) {
        std::ostringstream out, err;
        EXPECT_EQ(
            RunRenderCommand(
                {"places", "--at", "2026-03-20T14:46Z", "--size", std::to_string(width), "--json"}, out, err),
            0)
            << err.str();
        return QJsonDocument::fromJson(QByteArray::fromStdString(out.str())).object();
    }
};

QRect RectOf(const QJsonValue& value) {
    const QJsonArray r = value.toObject()["rect"].toArray();
    return QRect(r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt());
}

TEST_F(PlaceMapLabelsTest, LabelsOverlapNoOtherAndStayInsideTheMap) {
    for (const int width : {1920, 1366, 960}) {
        const QJsonObject json = Labels(width);
        EXPECT_EQ(json["width"].toInt(), width);
        EXPECT_EQ(json["height"].toInt(), MapPictureSize(width, true).height());
        const QRect map = MapRectangle(width, true);
        const QJsonArray labels = json["labels"].toArray();
        // The shipped list's selected places, among them the crowded ones.
        QStringList names;
        for (const QJsonValue& label : labels) names << label.toObject()["label"].toString();
        for (const char* name :
             {"London", "Istanbul", "Moscow", "Honolulu", "Los Angeles", "Santiago", "Buenos Aires", "Dubai",
              "Bangkok", "Singapore", "Auckland", "McMurdo Station"})
            EXPECT_TRUE(names.contains(QString::fromLatin1(name))) << name;
        for (qsizetype i = 0; i < labels.size(); ++i) {
            const QRect box = RectOf(labels[i]);
            const QString name = labels[i].toObject()["label"].toString();
            EXPECT_TRUE(map.contains(box)) << width << ": " << name.toStdString() << " leaves the map";
            for (qsizetype j = i + 1; j < labels.size(); ++j)
                EXPECT_FALSE(box.intersects(RectOf(labels[j])))
                    << width << ": " << name.toStdString() << " overlaps "
                    << labels[j].toObject()["label"].toString().toStdString();
        }
    }
}

TEST_F(PlaceMapLabelsTest, ALabelWithRoomKeepsItsOwnPosition) {
    // London's label (code 11, above right) has room at 1920 pixels: it starts at its dot, above it.
    const QJsonObject json = Labels(1920);
    const QRect map = MapRectangle(1920, true);
    const int dotX = map.left() + static_cast<int>(std::lround((-0.1257 + 180) / 360 * map.width()));
    const int dotY = map.top() + static_cast<int>(std::lround((90 - 51.5085) / 180 * map.height()));
    for (const QJsonValue& label : json["labels"].toArray()) {
        if (label.toObject()["label"].toString() != "London") continue;
        const QRect box = RectOf(label);
        EXPECT_NEAR(box.left(), dotX, 1);
        EXPECT_NEAR(box.bottom() + 1, dotY, 1);
        return;
    }
    ADD_FAILURE() << "no label for London";
}

} // namespace
