/*
 * Reads small HTML documents holding an svg and checks what the reader hands back. Inside a div
 * the drawables are the read's result, bare when there is one and in an array when there are two.
 * Inline in a paragraph they are reached through the text storage instead, as one group behind an
 * attachment.
 */
#include "app/import/drawables/PFXSvg.h"

#include "app/import/drawables/PFXDrawablesTesting.h"
#include "platform/frameworks/rvreading/infos/RVDGroupInfo.h"
#include "platform/frameworks/rvreading/infos/RVDShapeInfo.h"
#include "platform/frameworks/rvreading/storage/RVWPDrawableAttachment.h"

#include <gtest/gtest.h>

namespace {

using pfxdrawables::Read;
using pfxdrawables::svg;

// It gives no x, so it starts at 0 and ends at 10, which the width in the last test counts on.
const std::string kRect = "<rect width=\"10\" height=\"10\"/>";

TEST(PFXSvg, OneDrawableIsTheResultSeveralAnArray) {
    Read one("<div>" + svg("<title>A square</title>" + kRect, "href=\"#fig1\"") + "</div>");
    ASSERT_TRUE(one.ok);
    auto* shape = one.result<RVDShapeInfo>(0);
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->hyperlinkURL(), "#fig1");
    EXPECT_EQ(shape->accessibilityDescriptions().at("siblingTitle"), "A square");

    // Inside a widget the enclosing drawable takes the array element by element.
    Read two("<div><object type=\"application/x-folians+widget\">" + svg(kRect + kRect, "href=\"http://example.org/\"") +
             "</object></div>");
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

// The second rect follows the closing tag of the anchor, so its empty link shows that the href
// ends with its element, and the indexes show that document order is kept.
TEST(PFXSvgAnchor, LinksWhatIsInsideAndPassesItUp) {
    Read read("<div><object type=\"application/x-folians+widget\">" +
              svg("<a xlink:href=\"#target\">" + kRect + "</a>" + kRect) + "</object></div>");
    ASSERT_TRUE(read.ok);
    auto* array = read.result<PFXResultArray>(0);
    ASSERT_TRUE(array);
    ASSERT_EQ(array->items.size(), 2u);
    EXPECT_EQ(dynamic_cast<RVDShapeInfo*>(array->items[0].get())->hyperlinkURL(), "#target");
    EXPECT_EQ(dynamic_cast<RVDShapeInfo*>(array->items[1].get())->hyperlinkURL(), "");
}

}  // namespace

namespace {

TEST(PFXSvg, SeveralDrawablesInlineInTextAttachAsOneGroup) {
    pfxdrawables::Read read("<p>see " + pfxdrawables::svg(kRect + "<rect x=\"20\" width=\"10\" height=\"10\"/>") + "</p>");
    ASSERT_TRUE(read.ok);
    const std::string text = read.storage->string();
    // These are the UTF-8 bytes of U+FFFC, the character that stands for an attachment. The text
    // before it is plain ASCII, so the byte offset found here, 4, is also the character index.
    const size_t at = text.find("\xEF\xBF\xBC");
    ASSERT_NE(at, std::string::npos) << "the drawing is in the text";
    auto* attachment = dynamic_cast<RVWPDrawableAttachment*>(read.storage->attachmentAtCharIndex(at).get());
    ASSERT_TRUE(attachment);
    auto* group = dynamic_cast<RVDGroupInfo*>(attachment->drawable().get());
    ASSERT_TRUE(group);
    EXPECT_EQ(group->childCount(), 2u);
    // The first rect covers 0 to 10 and the second 20 to 30, so the group is 30 wide with the gap
    // counted in.
    EXPECT_EQ(group->geometry()->size().width, 30);
}

}  // namespace
