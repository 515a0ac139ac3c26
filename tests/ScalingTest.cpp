// Tests of the interface scaling rules.
#include "ui/common/UiScaling.h"

#include <gtest/gtest.h>

namespace {

class ScalingTest : public ::testing::Test {
protected:
    void TearDown() override { UiScale = 1.0; }
};

TEST_F(ScalingTest, SizesAtTheNormalScale) {
    EXPECT_EQ(UiScale, 1.0);
    EXPECT_EQ(UiFontName, "Arial");
    EXPECT_EQ(Scaled(16), 16);
    EXPECT_EQ(Scaled(2.5), 2); // halves go to the even neighbour
    EXPECT_EQ(ButtonSize(), 16);
    EXPECT_EQ(RowSize(), 25);
    EXPECT_EQ(SmallFontHeight(), 11);
}

TEST_F(ScalingTest, SizesAtOneAndAHalf) {
    UiScale = 1.5;
    EXPECT_EQ(Scaled(16), 24);
    EXPECT_EQ(ButtonSize(), 24);
    EXPECT_EQ(RowSize(), 38);         // 37.5 to the even neighbour
    EXPECT_EQ(SmallFontHeight(), 16); // 16.5 to the even neighbour
}

TEST_F(ScalingTest, FontHeights) {
    const struct {
        double scale;
        double h;
        int dpi;
        int expected;
    } cases[] = {
        {1.0, -11, 96, -11}, {1.0, -12.3, 96, -13}, {1.0, -8, 96, -11},     {1.0, 14, 96, 14},
        {1.0, 0, 96, 11},    {1.0, -15, 120, -12},  {1.5, -11, 96, -15},    {1.5, -10, 96, -14},
        {0.5, -30, 96, -15}, {1.0, -11.2, 96, -11}, {1.0, -11.25, 96, -12},
    };
    for (const auto& c : cases) {
        UiScale = c.scale;
        EXPECT_EQ(ScaledFontHeight(c.h, c.dpi), c.expected) << c.scale << " " << c.h << " " << c.dpi;
    }
    UiScale = 1.0;
    EXPECT_EQ(ScaledFontHeight(-8), -11); // the minimum, on the screen at hand
}

} // namespace
