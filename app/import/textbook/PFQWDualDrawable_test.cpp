#include "app/import/textbook/PFQWDualDrawable.h"

#include "app/import/reader/PFXBlock.h"
#include "app/import/reader/PFXElementReaderInfo.h"
#include "app/import/reader/PFXReaderTesting.h"
#include "app/import/textbook/HXModelContentLoadOperation+PFQWContentLoad.h"
#include "app/import/textbook/PFQWContentState.h"
#include "app/import/textbook/PFQWContentTesting.h"
#include "app/import/reader/PFXFallthroughReader.h"
#include "app/import/reader/PFXHtmlTesting.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "platform/core/OBAssertion.h"

#include <gtest/gtest.h>

namespace {

TEST(PFQWDualDrawable, LayoutsByPlacement) {
    struct Case {
        int64_t mode;
        std::optional<bool> paginated, flow;
    } cases[] = {
        {0, false, false}, {1, true, false}, {2, true, true}, {3, true, true},
        {4, std::nullopt, std::nullopt}, {5, false, true}, {6, false, true}, {7, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PFQWDualDrawable::importsPlacementMode(c.mode, true), c.paginated) << c.mode;
        EXPECT_EQ(PFQWDualDrawable::importsPlacementMode(c.mode, false), c.flow) << c.mode;
    }
}

TEST(PFQWDualDrawable, ADrawableWithoutAPlacementIsImportedAfterAReport) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    auto state = PFQWContentState::makeWithDocumentRoot(root.get(), nullptr, hx_newNodeBodyWithContext(context.get(), true),
                                                        hx_newNodeBodyWithContext(context.get(), false),
                                                        pfxtest::MemoryArchive::make({{"c.xhtml", "<p/>"}}), "c.xhtml");
    Ref<PFXElementReaderInfo> info = PFXElementReaderInfo::makeWithElementName(BAD_CAST "img", BAD_CAST "", nullptr);
    EXPECT_TRUE(PFQWDualDrawable::shouldImportInCurrentLayoutWithStackEntry(nullptr, state.get()));
    Ref<PFXElementReader> reader = PFQWDualDrawableOf<PFXBlock>::make();
    state->pushReader_elementInfo_cfiPath(reader, info.get(), "4/2");
    OBAssertionCapture capture;
    EXPECT_TRUE(reader->mapStartElementWithState(state.get()));
    EXPECT_TRUE(capture.contains("drawableMapper"));
}

TEST(PFQWDualDrawable, DrawablesAndTablesFallThroughUntilTheirReadersCome) {
    OBAssertionCapture capture;
    pfqwtest::ContentRead read(
        "<p>a</p><table><tr><td><p>b</p></td><th><p>c</p></th></tr></table><img src=\"i.png\"/>"
        "<svg xmlns=\"http://www.w3.org/2000/svg\"><title>Not body text</title><g><rect/></g></svg><p>d</p>");
    for (RVWPStorage* storage : {read.paginated(), read.flow()}) EXPECT_EQ(pfxtest::shownText(storage), "a¶b¶c¶d");
    EXPECT_TRUE(capture.reports().empty());
}

// Stand-ins for the text box reader to come: it places its box by the mode the test sets.
int64_t gPlacementMode = 2;

class TPlacement : public OBObject {
public:
    int64_t mode() const { return gPlacementMode; }
    static void obRegister(OBRegistry& r) {
        r.def<TPlacement, OBObject>("TDualPlacement").exposed("mode", &TPlacement::mode).factory(nullptr);
    }
};

class TShapeWithText : public PFXFallthroughReader {
public:
    Ref<OBObject> placement() const { return adopt(new TPlacement()); }
    static void obRegister(OBRegistry& r) {
        r.def<TShapeWithText, PFXFallthroughReader>("PFQWShapeWithText")
            .exposed("placement", &TShapeWithText::placement)
            .factory([] { return Ref<OBObject>(adopt(new TShapeWithText())); });
    }
};

TEST(PFQWDualShapeWithText, ATextBoxIsReadWhereItsPlacementSays) {
    const std::string box = "<p>Before</p><object type=\"application/x-folians+shape\"><p>Box</p></object>"
                            "<object type=\"application/x-folians+anchorednormal\"><p>Normal</p></object>";
    {
        // Without its reader the box falls through into both layouts, and nothing is reported.
        OBAssertionCapture capture;
        pfqwtest::ContentRead read(box);
        EXPECT_EQ(pfxtest::shownText(read.paginated()), "Before¶Box¶Normal");
        EXPECT_EQ(pfxtest::shownText(read.flow()), "Before¶Box¶Normal");
        EXPECT_TRUE(capture.reports().empty());
    }
    static bool once = [] {
        TPlacement::obRegister(OBRegistry::shared());
        TShapeWithText::obRegister(OBRegistry::shared());
        return true;
    }();
    (void)once;
    struct Case {
        int64_t mode;
        const char* paginated;
        const char* flow;
    } cases[] = {
        {1, "Before¶Box¶Normal", "Before¶Normal"},  // a page slot
        {5, "Before¶Normal", "Before¶Box¶Normal"},  // the gutter
        {2, "Before¶Box¶Normal", "Before¶Box¶Normal"},
        {0, "Before¶Normal", "Before¶Normal"},
    };
    for (const Case& c : cases) {
        gPlacementMode = c.mode;
        pfqwtest::ContentRead read(box);
        EXPECT_EQ(pfxtest::shownText(read.paginated()), c.paginated) << c.mode;
        EXPECT_EQ(pfxtest::shownText(read.flow()), c.flow) << c.mode;
    }
    gPlacementMode = 2;
}

}  // namespace
