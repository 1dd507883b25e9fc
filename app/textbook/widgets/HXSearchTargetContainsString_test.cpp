#include "HXSearchTargetContainsString.h"

#include "platform/frameworks/rvreading/infos/RVDGroupInfo.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"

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

}  // namespace

// A hit only in the object itself counts for the collection test, not for the test of what lies below it;
// a hit deep in a group is found through the groups; a picture (no text) is passed over.
TEST(HXSearchTargetContainsString, SelfAndDescendantsAreSearchedAsAsked) {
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
TEST(HXSearchTargetContainsString, ALongTextIsSearchedToItsEnd) {
    Drawables d;
    Ref<RVWPShapeInfo> box = d.textBox(std::string(20000, 'a') + " needle");
    EXPECT_TRUE(HXSearchTargetsContainString({box}, "needle", 0));
    EXPECT_FALSE(HXSearchTargetsContainString({box}, "needles", 0));
}
