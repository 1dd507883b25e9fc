#include "app/import/textbook/PFQWDualShapeWithText.h"

#include "app/import/reader/PFXFallthroughReader.h"
#include "app/import/reader/PFXHtmlTesting.h"
#include "app/import/textbook/PFQWContentTesting.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"

#include <gtest/gtest.h>

namespace {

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
