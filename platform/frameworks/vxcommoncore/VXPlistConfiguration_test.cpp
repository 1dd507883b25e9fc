/*
 * Checks how a loaded layout resource turns into values by key as the environment changes. The
 * fixture writes a layout into a temporary bundle, makes that the main bundle, loads it by name
 * and attaches an environment that follows a 400 × 600 view. The tests then resize the view or set
 * the environment's flag, invalidate, and read the values back. The main bundle is shared by the
 * whole process, so it is swapped for each test and put back afterwards.
 */
#include "platform/frameworks/vxcommoncore/VXPlistConfiguration.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/VXPlistConfigurationEnvironment.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXView.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// An environment with a key of its own, as the readers' environments add them.
class TScrollEnvironment : public VXPlistConfigurationEnvironment {
public:
    static Ref<TScrollEnvironment> make() { return adopt(new TScrollEnvironment()); }
    bool scroll = false;
    // Answers its own key and sends the rest up to the base class, without which a condition on
    // "landscape" would find no value here.
    OBValue impl_valueForKey(const std::string& key) {
        if (key == "scroll") return OBValue(scroll);
        return obSendSuper<OBValue>(this, obClassOf<VXPlistConfigurationEnvironment>(), obSel("valueForKey:"), key);
    }
    static void registerOnce() {
        // The static's initialiser runs once in the process, so the class is defined a single time
        // although SetUp calls this for each test.
        static bool once = [] {
            OBRegistry::shared()
                .def<TScrollEnvironment, VXPlistConfigurationEnvironment>("TScrollEnvironment")
                .dispatched("valueForKey:", &TScrollEnvironment::impl_valueForKey);
            return true;
        }();
        (void)once;
    }
};

// Two variants over one set of defaults. The second accepts landscape true or false, so it depends
// on scroll alone, and its integer 1 has to match the environment's boolean true. It names only
// headerToolbarHeight, which leaves hasSpreadPages to the first variant or the default.
constexpr const char* kLayout = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>defaults</key><dict>
    <key>headerToolbarHeight</key><real>44</real>
    <key>contentInsets</key><array><integer>20</integer><integer>30</integer><integer>40</integer><integer>30</integer></array>
    <key>hasSpreadPages</key><false/>
  </dict>
  <key>variants</key><array>
    <dict><key>conditions</key><dict><key>landscape</key><true/></dict>
          <key>values</key><dict><key>hasSpreadPages</key><true/><key>headerToolbarHeight</key><real>32</real></dict></dict>
    <dict><key>conditions</key><dict><key>scroll</key><integer>1</integer><key>landscape</key><array><true/><false/></array></dict>
          <key>values</key><dict><key>headerToolbarHeight</key><real>50</real></dict></dict>
  </array>
</dict></plist>)";

class VXPlistConfigurationTest : public UXToolkitTest {
protected:
    OBTemporaryDeviceRoot root;
    // Taken while the fixture is constructed, before SetUp replaces the main bundle, so that
    // TearDown can restore it.
    Ref<OBBundle> previous = OBBundle::mainBundle();
    Ref<UXView> view = UXView::make({{0, 0}, {400, 600}});
    Ref<TScrollEnvironment> environment;
    Ref<VXPlistConfiguration> configuration = VXPlistConfiguration::make();

    void SetUp() override {
        TScrollEnvironment::registerOnce();
        std::string folder = root.path() + "/App.bundle";
        OBFileManager::defaultManager()->createDirectoryAtPath(folder, true);
        // The stream is a temporary that closes at the end of this statement, so the whole text is
        // on disk before loadConfiguration reads it.
        std::ofstream(folder + "/epubLayout.plist") << kLayout;
        OBBundle::setMainBundle(OBBundle::bundleWithPath(folder));
        environment = TScrollEnvironment::make();
        environment->setView(view.get());
        ASSERT_TRUE(configuration->loadConfiguration("epubLayout"));
        configuration->setEnviroment(environment.get());
    }
    void TearDown() override {
        OBBundle::setMainBundle(previous);
        UXToolkitTest::TearDown();
    }
};

TEST_F(VXPlistConfigurationTest, EachKeyTakesTheLastApplyingVariantElseTheDefault) {
    struct Case {
        const char* what;
        GFSize size;
        bool scroll;
        double header;
        bool spread;
    };
    const Case cases[] = {
        {"portrait, paged", {400, 600}, false, 44, false},
        {"landscape, paged", {600, 400}, false, 32, true},
        {"landscape, scroll", {600, 400}, true, 50, true},  // the later variant wins its key only
        {"portrait, scroll", {400, 600}, true, 50, false},
    };
    for (const auto& c : cases) {
        view->setFrame({{0, 0}, c.size});
        environment->scroll = c.scroll;
        // Choices are kept between reads. Without this the second case would still read the first
        // one's 44 instead of 32.
        configuration->invalidate();
        EXPECT_EQ(configuration->floatForKey("headerToolbarHeight"), c.header) << c.what;
        EXPECT_EQ(configuration->boolForKey("hasSpreadPages"), c.spread) << c.what;
        GFEdgeInsets insets = configuration->edgeInsetsForKey("contentInsets");
        EXPECT_EQ(insets.top, 20) << c.what;
        EXPECT_EQ(insets.bottom, 40) << c.what;
    }
    // A key found in neither the defaults nor a variant reads as zero or false.
    EXPECT_EQ(configuration->floatForKey("noSuchKey"), 0);
    EXPECT_FALSE(configuration->boolForKey("noSuchKey"));
    EXPECT_EQ(configuration->edgeInsetsForKey("headerToolbarHeight"), GFEdgeInsetsZero);  // not four numbers
}

TEST_F(VXPlistConfigurationTest, ChoicesAreKeptUntilInvalidated) {
    // This first read settles the choice at 44, so turning scroll on goes unnoticed until
    // invalidate, after which the second variant gives 50.
    EXPECT_EQ(configuration->floatForKey("headerToolbarHeight"), 44);
    environment->scroll = true;
    EXPECT_EQ(configuration->floatForKey("headerToolbarHeight"), 44);
    configuration->invalidate();
    EXPECT_EQ(configuration->floatForKey("headerToolbarHeight"), 50);
}

TEST_F(VXPlistConfigurationTest, AFrozenEnvironmentKeepsAnothersValues) {
    auto frozen = VXPlistConfigurationEnvironment::make();
    view->setFrame({{0, 0}, {600, 400}});
    // Frozen while the view is 600 × 400. Turning the view back to 400 × 600 then changes the live
    // environment but not this copy.
    frozen->freeze(environment.get());
    view->setFrame({{0, 0}, {400, 600}});
    EXPECT_EQ(frozen->size(), GFSizeMake(600, 400));
    EXPECT_TRUE(frozen->isLandscape());
    EXPECT_EQ(frozen->valueForKey("landscape"), OBValue(true));
    EXPECT_EQ(frozen->valueForKey("width"), OBValue(600.0));
    EXPECT_FALSE(environment->isLandscape());
}

TEST_F(VXPlistConfigurationTest, AMissingOrMalformedResourceIsReportedAndGivesNoValues) {
    // Well-formed, but its root is an array where the layout above has a dictionary.
    std::ofstream(OBBundle::mainBundle()->bundlePath() + "/broken.plist") << "<plist><array/></plist>";
    for (const char* name : {"missing", "broken"}) {
        // A new capture for each name, so the count of one report belongs to that name alone.
        OBAssertionCapture capture;
        auto other = VXPlistConfiguration::make();
        EXPECT_FALSE(other->loadConfiguration(name));
        EXPECT_EQ(capture.reports().size(), 1u) << name;
        EXPECT_EQ(other->floatForKey("headerToolbarHeight"), 0) << name;
    }
}

}  // namespace
