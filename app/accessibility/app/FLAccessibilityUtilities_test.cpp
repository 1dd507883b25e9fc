#include "app/accessibility/app/FLAccessibilityUtilities.h"

#include "app/accessibility/app/DXBookPluginAccessibility.h"
#include "app/accessibility/app/VXAccessibilityStopTesting.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "app/reader/bookmodel/FLPageLocation.h"
#include "app/reader/epub/FLFlowingBookViewController.h"
#include "app/reader/shell/controls/FLScrubberControl.h"
#include "app/reader/thumbnails/FLThumbnailBookViewController.h"
#include "app/reader/thumbnails/FLThumbnailScrubber.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBKeyValueCoding.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// A reader of the real class that shows the given pages (and, for a flowing
// book, stands at the given location), as the running reader would.
template <class Reader>
Ref<OBObject> readerShowing(OBRange pages, Ref<FLPageLocation> location = nullptr) {
    OBClass* real = obClassOf<Reader>();
    const std::string name = "TFLShowing" + real->name() + std::to_string(pages.location) + "_" +
                             std::to_string(pages.length) + (location ? "L" : "");
    OBClass* cls = OBRegistry::shared().classNamed(name);
    if (!cls) {
        cls = OBRegistry::shared().allocateClass(name, real);
        cls->addMethodWithClosure(obSel("currentPages"),
                                  std::function<OBRange(OBObject*)>([pages](OBObject*) { return pages; }));
        if (location)
            cls->addMethodWithClosure(obSel("currentPageLocation"), std::function<Ref<OBObject>(OBObject*)>(
                                                                        [location](OBObject*) { return location; }));
    }
    Ref<OBObject> reader = FLBookViewController::makeWithBook<Reader>(nullptr);
    reader->obSetClass(cls);
    return reader;
}

template <class Scrubber>
void giveScrubber(OBObject* reader, int64_t pageCount) {
    Ref<Scrubber> scrubber = Scrubber::make();
    scrubber->setPageCount(pageCount);
    obSetValueForKey(reader, OBValue(Ref<OBObject>(scrubber)), "_scrubber");
}

}  // namespace

class FLAccessibilityUtilitiesTest : public UXToolkitTest {
protected:
    void SetUp() override {
        const std::string folder = root.path() + "/Folians.bundle";
        std::filesystem::create_directories(folder + "/en.lproj");
        std::ofstream(folder + "/en.lproj/Accessibility.strings")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
               "<key>loading.book</key><string>Loading book</string>\n</dict>\n</plist>\n";
        previous = Ref(OBBundle::mainBundle());
        OBBundle::setMainBundle(OBBundle::bundleWithPath(folder));
    }
    void TearDown() override {
        OBBundle::setMainBundle(previous);
        UXToolkitTest::TearDown();
    }
    Ref<OBBundle> previous;
};

TEST_F(FLAccessibilityUtilitiesTest, TextsComeFromTheAppsTableAndMissingOnesAreEmpty) {
    EXPECT_EQ(FLAXLocString("loading.book"), "Loading book");
    EXPECT_EQ(FLAXLocString("no.such.key"), "");
    EXPECT_EQ(FLAXLocString("Selection_Menu_Copy"), "") << "another module's table";
}

TEST_F(FLAccessibilityUtilitiesTest, MissingTextStopsWhileChecking) {
    expectStopsWhileChecking([] { (void)FLAXLocString("no.such.key"); }, "");
}

TEST_F(FLAccessibilityUtilitiesTest, SafeBlockDropsWhatTheClosureRaisesWhateverTheChecks) {
    for (bool report : {false, true}) {
        RVAccessibilityValidationCapture capture(report, true);
        bool after = false;
        FLAccessibilityPerformSafeBlock([] { throw OBException("TestFailure", "raised"); });
        FLAccessibilityPerformSafeBlock([] { throw std::runtime_error("plain"); });
        FLAccessibilityPerformSafeBlock([&after] { after = true; });
        FLAccessibilityPerformSafeBlock(nullptr);
        EXPECT_TRUE(after);
        EXPECT_TRUE(capture.lines.empty());
    }
    EXPECT_FALSE(FLAXDontHideCalloutBar);
}

TEST_F(FLAccessibilityUtilitiesTest, PageNumberAndCountOfEachKindOfReader) {
    struct Case {
        const char* name;
        Ref<OBObject> controller;
        int64_t scrubberPages;
        int64_t page, count;
    };
    Case cases[] = {
        {"book, pages 5 and 6", readerShowing<FLBookViewController>({5, 2}), -1, 5, 7},
        {"picture book", readerShowing<FLThumbnailBookViewController>({7, 1}), 40, 7, 40},
        {"flowing book", readerShowing<FLFlowingBookViewController>({8, 2}), 40, 8, 40},
        {"not a book", Ref<OBObject>(UXViewController::make()), -1, 0, 0},
        {"none", nullptr, -1, 0, 0},
    };
    giveScrubber<FLThumbnailScrubber>(cases[1].controller.get(), 40);
    giveScrubber<FLScrubberControl>(cases[2].controller.get(), 40);
    for (const Case& c : cases) {
        EXPECT_EQ(FLAccessibilityCurrentPageNumberOfController(c.controller.get()), c.page) << c.name;
        EXPECT_EQ(DXAccessibilityCurrentPageNumber(c.controller.get()), c.page) << c.name;
        EXPECT_EQ(FLAccessibilityPageCountOfController(c.controller.get()), c.count) << c.name;
    }
}

TEST_F(FLAccessibilityUtilitiesTest, NoOpenBookAnswersNoneAndZero) {
    EXPECT_EQ(_FLAccessibilityBookViewController(), nullptr);
    EXPECT_EQ(_FLAccessibilityCurrentPageNumber(), 0);
    EXPECT_EQ(_FLAccessibilityPageCount(), 0);
}

TEST_F(FLAccessibilityUtilitiesTest, PageStatusSpeaksTheFlowingLocation) {
    struct Case {
        const char* name;
        Ref<OBObject> controller;
        std::string status;
    };
    const Case cases[] = {
        {"offset 3, ordinal 2", readerShowing<FLFlowingBookViewController>({9, 1}, FLPageLocation::makeWithOrdinal_andOffset(2, 3)),
         "page 6"},
        {"book", readerShowing<FLBookViewController>({12, 1}), "page 12"},
        {"no grouping", readerShowing<FLBookViewController>({12345, 1}), "page 12345"},
    };
    for (const Case& c : cases) EXPECT_EQ(DXAccessibilityCurrentPageStatus(c.controller.get()), c.status) << c.name;
}
