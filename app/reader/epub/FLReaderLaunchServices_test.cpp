/*
 * Walks the launch services through launch, repeated launch, clean-up and a clean-up with no
 * launch, looking at the process-wide protocol and script class state along the way.
 */
#include "FLReaderLaunchServices.h"

#include "app/reader/bookmodel/web/FLBookURLProtocol.h"
#include "app/reader/webutil/FoliansJSObject.h"

#include <gtest/gtest.h>

TEST(FLReaderLaunchServices, LaunchServesTheBookSchemesAndCleanUpStopsThemOnce) {
    const bool before = FLBookURLProtocol::isRegistered();
    // Start unregistered, so that the registration seen below can only come from the launch call.
    if (before) FLBookURLProtocol::unregisterProtocol();
    FLReaderLaunchServices::applicationDidFinishLaunching();
    EXPECT_TRUE(FLReaderLaunchServices::isRunning());
    EXPECT_TRUE(FLBookURLProtocol::isRegistered());
    EXPECT_NE(FoliansJSObject::getJSClassDefinition(false), nullptr) << "the page script class is made at launch";
    FLReaderLaunchServices::applicationDidFinishLaunching();  // a second launch changes nothing
    EXPECT_TRUE(FLBookURLProtocol::isRegistered());
    FLReaderLaunchServices::applicationWillTerminate();
    EXPECT_FALSE(FLReaderLaunchServices::isRunning());
    EXPECT_FALSE(FLBookURLProtocol::isRegistered());
    EXPECT_EQ(FoliansJSObject::getJSClassDefinition(false), nullptr);
    // Clean-up without a launch leaves a protocol someone else registered alone.
    FLBookURLProtocol::registerProtocol();
    FLReaderLaunchServices::applicationWillTerminate();
    EXPECT_TRUE(FLBookURLProtocol::isRegistered());
    // If the protocol was registered before the test it stays so; otherwise the test takes its own
    // registration back.
    if (!before) FLBookURLProtocol::unregisterProtocol();
}
