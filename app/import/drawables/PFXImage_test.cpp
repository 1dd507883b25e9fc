/*
 * Reads small XHTML bodies through the import reader with an in-memory map of package files, then
 * inspects the image infos that come out. The first two tests and the description test use a Read
 * fixture that parses as it is constructed. The clipping test drives the document reader by hand,
 * because it must put something into the reader state before parsing starts. Together they pin
 * down size, package-bound lookup, descriptions, style and mask.
 */
#include "app/import/drawables/PFXImage.h"

#include "app/import/drawables/PFXDrawablesTesting.h"
#include "app/textbook/model/HXImageInfo.h"
#include "platform/core/OBLog.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"
#include "platform/frameworks/rvreading/styles/RVSStyle.h"

#include <gtest/gtest.h>

namespace {

using pfxdrawables::Read;

// A real PNG of the pixel size.
std::string png(size_t width, size_t height) {
    // Four bytes a pixel, so the row length passed below must stay width * 4 for the buffer to
    // cover the whole image.
    std::vector<uint8_t> pixels(width * height * 4, 0x80);
    OBData data = GFImage::makeWithPixels(width, height, GFBitmapFormat::RGBA, pixels.data(), width * 4)->pngData();
    // The length is passed explicitly because PNG data contains zero bytes, at which a plain C
    // string would end.
    return std::string(reinterpret_cast<const char*>(data.bytes()), data.length());
}

// The natural size, 30 by 20, differs from the 100 by 100 expected of a widget, so each expected
// size shows which source won. An inline image takes its CSS size, else its natural one. In a
// widget both attributes are needed: 64 by 48 is kept, but a width of 64 alone falls back to 100
// by 100 rather than being mixed with a default height.
TEST(PFXImage, SizesComeFromThePlacementTheWidgetOrTheImage) {
    // Keys are paths from the package root, while the bodies refer to files relative to OPS, so
    // images/deep/a.png finds this entry.
    const std::map<std::string, std::string> files{{"OPS/images/deep/a.png", png(30, 20)}};
    struct Case {
        const char* name;
        std::string body;
        GFSize size;
    } cases[] = {
        {"inline, natural size from a nested path", "<div><img src=\"images/deep/a.png\"/></div>", {30, 20}},
        {"CSS size wins", "<div><img style=\"width: 40pt; height: 10pt\" src=\"images/deep/a.png\"/></div>", {40, 10}},
        {"widget without sizes",
         "<div><object type=\"application/x-folians+widget\"><img src=\"images/deep/a.png\"/></object></div>", {100, 100}},
        {"widget with sizes",
         "<div><object type=\"application/x-folians+widget\"><img width=\"64\" height=\"48\" src=\"images/deep/a.png\"/>"
         "</object></div>",
         {64, 48}},
        {"widget with one size", "<div><object type=\"application/x-folians+widget\"><img width=\"64\" src=\"images/deep/a.png\"/>"
         "</object></div>",
         {100, 100}},
    };
    for (const Case& c : cases) {
        Read read(c.body, files);
        ASSERT_TRUE(read.ok) << c.name;
        auto* image = read.result<HXImageInfo>(0);
        ASSERT_TRUE(image) << c.name;
        EXPECT_TRUE(image->imageData()) << c.name;
        EXPECT_DOUBLE_EQ(image->geometry()->size().width, c.size.width) << c.name;
        EXPECT_DOUBLE_EQ(image->geometry()->size().height, c.size.height) << c.name;
        EXPECT_TRUE(image->mediaStyle()) << c.name;
    }
}

// An unresolvable reference is not a read error: the read succeeds and an image info still
// appears, only without data and with a log record.
TEST(PFXImage, ReferencesThatLeaveThePackageGiveNoDataLogged) {
    // The etc/passwd entry is there on purpose. From OPS, ../../etc/passwd climbs one level above
    // the root, and a resolver that merely stopped at the root would land on this entry. The last
    // source spells the same climb with percent escapes.
    const std::map<std::string, std::string> files{{"OPS/a.png", png(2, 2)}, {"etc/passwd", "root:x:0:0"}};
    for (const char* src : {"../../../etc/passwd", "../../etc/passwd", "/etc/passwd", "file:///etc/passwd",
                            "%2e%2e/%2e%2e/etc/passwd"}) {
        // A new capture for each source, opened before the read, so a record left by an earlier
        // source cannot satisfy the check.
        OBLogCapture capture;
        Read read(std::string("<div><img src=\"") + src + "\"/></div>", files);
        ASSERT_TRUE(read.ok) << src;
        auto* image = read.result<HXImageInfo>(0);
        ASSERT_TRUE(image) << src;
        EXPECT_FALSE(image->imageData()) << src;
        EXPECT_FALSE(capture.records().empty()) << src;
    }
    // The counterpart: this path climbs from OPS to the root and comes back down to OPS/a.png, so
    // climbing alone must not cost an image its data.
    Read inside("<div><img src=\"../OPS/a.png\"/></div>", files);
    ASSERT_TRUE(inside.result<HXImageInfo>(0));
    EXPECT_TRUE(inside.result<HXImageInfo>(0)->imageData()) << "a climb that stays inside";
}

TEST(PFXImage, DescriptionsStrokeAndClipping) {
    Read read("<div><object title=\"Figure 2\"><img alt=\"A cell\" src=\"a.png\" class=\"framed\"/></object>"
              "<img src=\"a.png\"/></div>" +
                  pfxdrawables::svg("<image xlink:href=\"a.png\" x=\"0\" y=\"0\" width=\"20\" height=\"10\" clip-path=\"url(#round)\"/>"),
              {{"OPS/a.png", png(8, 8)}}, "img.framed { stroke: #ff0000; stroke-width: 2pt; opacity: 0.5 }");
    ASSERT_TRUE(read.ok);
    // Only the two HTML images are examined here, so the count is a lower bound.
    ASSERT_GE(read.count(), 2u);
    auto* described = read.result<HXImageInfo>(0);
    ASSERT_TRUE(described);
    EXPECT_EQ(described->accessibilityDescriptions(),
              (std::map<std::string, std::string>{{"alternateText", "A cell"}, {"container", "Figure 2"}}));
    // The second image has neither an alt text nor a titled object around it, and gets an empty
    // map rather than empty strings.
    EXPECT_TRUE(read.result<HXImageInfo>(1)->accessibilityDescriptions().empty());
    // Property 518 carries the opacity of the framed class, 0.5.
    EXPECT_DOUBLE_EQ(described->mediaStyle()->valueForProperty(518).doubleValue(), 0.5);
    EXPECT_TRUE(described->mediaStyle()->valueForProperty(517).objectAs<OBObject>());
}

// The clip has to be in the definition cache under the id that url(#round) names before the
// document is read, which is why the state is built first and read afterwards.
TEST(PFXImage, AClipPathDefinitionMasksTheImage) {
    pfxtest::HtmlRead read(pfxtest::xhtml("<div>" + pfxdrawables::svg("<image xlink:href=\"a.png\" width=\"20\" height=\"10\" "
                                                                      "clip-path=\"url(#round)\"/>") + "</div>"),
                           {{"OPS/a.png", png(8, 8)}});
    Ref<RVDBezierPath> clip = RVDBezierPath::bezierPathWithOvalInRect({{5, 5}, {10, 5}});
    read.state->svgDefinitionCache()["round"] = clip;
    // The probe's results are shared between reads, so they are emptied for the count of one below
    // to mean this read alone.
    pfxdrawables::Probe::results().clear();
    ASSERT_TRUE(pfxdrawables::Document::shared()->readWithState(read.state.get()));
    ASSERT_EQ(pfxdrawables::Probe::results().size(), 1u);
    auto* image = dynamic_cast<HXImageInfo*>(pfxdrawables::Probe::results()[0].get());
    ASSERT_TRUE(image);
    ASSERT_TRUE(image->maskInfo());
    // The mask takes the bounds of the oval, 10 by 5, and not the 20 by 10 of the image.
    EXPECT_DOUBLE_EQ(image->maskInfo()->geometry()->size().width, 10);
    EXPECT_DOUBLE_EQ(image->maskInfo()->geometry()->size().height, 5);
    EXPECT_TRUE(image->imageData());
}

}  // namespace
