#include "HXSearchTargets.h"

#include "platform/frameworks/rvreading/infos/RVDGroupInfo.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/core/OBRegistry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Drawables {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context.get(), false);
    Ref<RVDInfoGeometry> geometry() { return RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {50, 20}); }
    Ref<RVWPShapeInfo> textBox(const std::string& text) {
        return RVWPShapeInfo::makeWithContext_geometry_style_wpStorage(
            context.get(), geometry(), nullptr,
            RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(context.get(), text, RVWPStorageKindTextBox,
                                                                                         sheet.get()));
    }
    Ref<RVDGroupInfo> group(std::vector<Ref<RVDDrawableInfo>> children) {
        Ref<RVDGroupInfo> g = RVDGroupInfo::makeWithContext_geometry(context.get(), geometry());
        for (const auto& child : children) g->addChildInfo(child);
        return g;
    }
};

// A text box whose steps do nothing: its search never completes on its own.
class StuckTextBox : public RVWPShapeInfo {
public:
    static Ref<StuckTextBox> make(Drawables& d, const std::string& text) {
        static const bool once = (OBRegistry::shared().def<StuckTextBox, RVWPShapeInfo>("THXStuckTextBox"), true);
        (void)once;
        return adopt(new StuckTextBox(d.context.get(), d.geometry(),
                                      RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
                                          d.context.get(), text, RVWPStorageKindTextBox, d.sheet.get())));
    }
    void continueSearch(RVWPSearch*) override { ++steps; }
    int steps = 0;

private:
    StuckTextBox(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry, Ref<RVWPStorage> storage)
        : RVWPShapeInfo(context, std::move(geometry), nullptr, std::move(storage)) {}
};

}  // namespace

// A hit only in the object itself counts for the collection test, not for the test of what lies below it;
// a hit deep in a group is found through the groups; a picture (no text) is passed over.
TEST(HXSearchTargets, SelfAndDescendantsAreSearchedAsAsked) {
    Drawables d;
    Ref<RVWPShapeInfo> caption = d.textBox("Figure 3: the water cycle");
    Ref<RVDImageInfo> picture = RVDImageInfo::makeWithContext_geometry_imageData(d.context.get(), d.geometry(), nullptr);
    Ref<RVDGroupInfo> inner = d.group({caption});
    Ref<RVDGroupInfo> outer = d.group({picture, inner});

    EXPECT_TRUE(HXSearchTargetsContainString({caption}, "water", 0));
    EXPECT_FALSE(HXSearchTargetDescendantsContainString(caption.get(), "water", 0));
    EXPECT_TRUE(HXSearchTargetDescendantsContainString(outer.get(), "water", 0));
    EXPECT_TRUE(HXSearchTargetsContainString({picture, outer}, "WATER", RVWPSearchOptionCaseInsensitive));
    EXPECT_FALSE(HXSearchTargetsContainString({picture, outer}, "WATER", 0));
    EXPECT_FALSE(HXSearchTargetsContainString({}, "water", 0));
    EXPECT_FALSE(HXSearchTargetsContainString({picture}, "water", 0));
}

// A hit past the first step of a long text is still found: the search is continued until it ends.
TEST(HXSearchTargets, ALongTextIsSearchedToItsEnd) {
    Drawables d;
    Ref<RVWPShapeInfo> box = d.textBox(std::string(20000, 'a') + " needle");
    EXPECT_TRUE(HXSearchTargetsContainString({box}, "needle", 0));
    EXPECT_FALSE(HXSearchTargetsContainString({box}, "needles", 0));
}

// A searchable whose step neither completes nor moves on ends its own search with no hit, and the walk goes on
// to the next object; a text box with no text gives no search at all and counts as no hit.
TEST(HXSearchTargets, ASearchThatMakesNoProgressEndsWithoutAHit) {
    Drawables d;
    Ref<StuckTextBox> stuck = StuckTextBox::make(d, "a needle in the text");
    Ref<RVWPShapeInfo> empty = RVWPShapeInfo::makeWithContext_geometry_style_wpStorage(d.context.get(), d.geometry(), nullptr, nullptr);
    Ref<RVWPShapeInfo> other = d.textBox("another needle");
    EXPECT_FALSE(HXSearchTargetsContainString({stuck, empty}, "needle", 0));
    EXPECT_EQ(stuck->steps, 1);
    EXPECT_TRUE(HXSearchTargetsContainString({stuck, empty, other}, "needle", 0));
    EXPECT_TRUE(HXSearchTargetDescendantsContainString(d.group({stuck, other}).get(), "needle", 0));
}
