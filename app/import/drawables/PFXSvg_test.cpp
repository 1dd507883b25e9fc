#include "app/import/drawables/PFXSvg.h"

#include "app/import/drawables/PFXDrawablesTesting.h"
#include "platform/frameworks/rvreading/infos/RVDShapeInfo.h"

#include <gtest/gtest.h>

namespace {

using pfxdrawables::Read;
using pfxdrawables::svg;

const std::string kRect = "<rect width=\"10\" height=\"10\"/>";

TEST(PFXSvg, OneDrawableIsTheResultSeveralAnArray) {
    Read one("<div>" + svg("<title>A square</title>" + kRect, "href=\"#fig1\"") + "</div>");
    ASSERT_TRUE(one.ok);
    auto* shape = one.result<RVDShapeInfo>(0);
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->hyperlinkURL(), "#fig1");
    EXPECT_EQ(shape->accessibilityDescriptions().at("siblingTitle"), "A square");

    Read two("<div>" + svg(kRect + kRect, "href=\"http://example.org/\"") + "</div>");
    auto* array = two.result<PFXResultArray>(0);
    ASSERT_TRUE(array);
    ASSERT_EQ(array->items.size(), 2u);
    for (const Ref<OBObject>& item : array->items) {
        auto* each = dynamic_cast<RVDShapeInfo*>(item.get());
        ASSERT_TRUE(each);
        EXPECT_EQ(each->hyperlinkURL(), "http://example.org/");
        EXPECT_TRUE(each->accessibilityDescriptions().empty());
    }
}

TEST(PFXSvgAnchor, LinksWhatIsInsideAndPassesItUp) {
    Read read("<div>" + svg("<a xlink:href=\"#target\">" + kRect + "</a>" + kRect) + "</div>");
    ASSERT_TRUE(read.ok);
    auto* array = read.result<PFXResultArray>(0);
    ASSERT_TRUE(array);
    ASSERT_EQ(array->items.size(), 2u);
    EXPECT_EQ(dynamic_cast<RVDShapeInfo*>(array->items[0].get())->hyperlinkURL(), "#target");
    EXPECT_EQ(dynamic_cast<RVDShapeInfo*>(array->items[1].get())->hyperlinkURL(), "");
}

}  // namespace
