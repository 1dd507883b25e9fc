/*
 * Checks edge points and pixel rounding against worked values, then draws image contexts on two
 * threads and looks up the cache directory under a temporary device root.
 */
#include "platform/frameworks/vxcommoncore/VXGraphics.h"

#include "platform/frameworks/vxcommoncore/UXApplication+VXAdditions.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBProcessInfo.h"
#include "platform/core/OBRuntime.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXScreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

TEST(VXGraphics, EdgePointsAtAnglesAndTheirOpposites) {
    GFRect r = GFRectMake(0, 0, 40, 20);
    struct Case {
        GFFloat angle;
        GFPoint expected;
    };
    // The centre is (20, 10). At atan2(10, 20) the ray meets both edges at once, in the corner
    // (40, 20); adding pi to pi / 4 gives the point opposite to (30, 20).
    const Case cases[] = {
        {0, {40, 10}}, {M_PI, {0, 10}}, {M_PI / 2, {20, 20}}, {-M_PI / 2, {20, 0}},
        {M_PI / 4, {30, 20}}, {M_PI / 4 + M_PI, {10, 0}}, {std::atan2(10.0, 20.0), {40, 20}},
    };
    for (const auto& c : cases) {
        GFPoint p = GFRectEdgePointAtAngle(r, c.angle);
        EXPECT_NEAR(p.x, c.expected.x, 1e-9) << c.angle;
        EXPECT_NEAR(p.y, c.expected.y, 1e-9) << c.angle;
    }
    // Both half sizes are 0, so the distance along the ray is 0 and the centre comes back whatever
    // the angle.
    GFPoint centre = GFRectEdgePointAtAngle(GFRectMake(5, 5, 0, 0), 1);
    EXPECT_EQ(centre.x, 5);
}

TEST(VXGraphics, RoundsToThePixelGrid) {
    EXPECT_EQ(GFFloatRoundForScale(10.3, 2), 10.5);
    EXPECT_EQ(GFFloatRoundForScale(10.2, 2), 10);
    // At scale 3 this is 30.6 pixels, rounded to 31. The expected value is the same division, so
    // the two can be compared exactly.
    EXPECT_EQ(GFFloatRoundForScale(10.2, 3), 31.0 / 3);
    EXPECT_EQ(GFFloatRoundForScale(10.5, 0), 11);
    EXPECT_EQ(GFFloatRoundForScale(-2.5, 1), -3);
}

TEST(VXGraphics, ImageContextAtScreenScaleOnAnyThread) {
    auto draw = [] {
        VXGraphicsBeginImageContextWithOptions(GFSize{3, 2}, false, 0);
        Ref<UXImage> image = UXGraphicsGetImageFromCurrentImageContext();
        UXGraphicsEndImageContext();
        return image;
    };
    Ref<UXImage> here = draw();
    ASSERT_TRUE(here);
    EXPECT_EQ(here->scale(), UXScreen::mainScreen()->scale());
    Ref<UXImage> there;
    // The thread is joined within this statement, so the image is complete before it is read
    // below.
    std::thread([&] { there = draw(); }).join();
    ASSERT_TRUE(there);
    EXPECT_EQ(there->size().width, 3);
}

TEST(VXGraphics, ApplicationCacheDirectoryIsTheProgramsCachesFolder) {
    OBTemporaryDeviceRoot root;
    std::string path = applicationCacheDirectory();
    EXPECT_EQ(path, OBProcessInfo::processInfo()->cachesDirectory());
    EXPECT_TRUE(OBFileManager::defaultManager()->fileExistsAtPath(path));
    // Sent to the class object by name, the call must lead to the same folder as the plain
    // function.
    OBValue byName = obSendBoxed(obClassOf<UXApplication>(), obSel("applicationCacheDirectory"));
    EXPECT_EQ(byName.string(), path);
}
