/*
 * Checks the web widget's model against bundles written to disk: which source gives the natural
 * size, how long that size is kept, and which picture answers when a poster or a placeholder is
 * asked for. Each test makes its own THXWWebBook, writes a bundle into it and gets an info for
 * that bundle and a stage. The expected sizes differ from source to source, so a size alone tells
 * which source answered. The first test also captures assertion reports, because a quiet fallback
 * and a reported one are different results.
 */
#include "app/textbook/widgets/web/HXWWebInfo.h"

#include "app/textbook/widgets/web/HXWWebTesting.h"
#include "app/textbook/widgets/web/RVUImage+HXAdditions.h"

#include "platform/core/OBAssertion.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/frameworks/rvreading/styles/RVDStroke.h"
#include "platform/frameworks/rvreading/values/RVDMediaStyle.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/frameworks/rvutility/RVUImage.h"

#include <gtest/gtest.h>

#include <filesystem>

// Each row spoils one source and expects the next to answer with both of its sides. With 1024 by 0
// in the plist the result is the poster's 300 by 200, not 1024 by 200: one bad side discards the
// pair.
TEST(HXWWebInfo, TheNaturalSizeComesFromInfoPlistThenThePosterThenTheStage) {
    THXWWebBook book("ideal");
    const GFRect stage{{10, 10}, {640, 480}};
    // The plist inside is valid and would give 1024 by 768. The comment after it is as long as the
    // whole limit, so the file is over the limit by the length of the rest, and size is the one
    // reason to refuse it.
    const std::string huge = hxwInfoPlist("1024", "768") + "<!--" + std::string(HXWWebInfo::kMaximumInfoPlistLength, 'x') + "-->";
    struct Case {
        const char* name;
        std::string plist;  // none: no file
        GFSize poster;
        bool ignorePlist;
        GFSize expected;
        // Null means that nothing may be reported: a side that is zero, negative or too large
        // falls back in silence, while a file that can't be read or isn't a dictionary is reported
        // as well.
        const char* report;  // what the assertion handler hears, if anything
    } cases[] = {
        {"numbers", hxwInfoPlist("1024", "768"), {300, 200}, false, {1024, 768}, nullptr},
        {"strings", hxwInfoPlist("1024", "768", true), {300, 200}, false, {1024, 768}, nullptr},
        {"one side zero", hxwInfoPlist("1024", "0"), {300, 200}, false, {300, 200}, nullptr},
        {"negative", hxwInfoPlist("-5", "768"), {300, 200}, false, {300, 200}, nullptr},
        {"past the engine's limit", hxwInfoPlist("40000", "768"), {300, 200}, false, {300, 200}, nullptr},
        {"at the limit", hxwInfoPlist("32767", "10"), {300, 200}, false, {32767, 10}, nullptr},
        {"not finite in single precision", hxwInfoPlist("1e300", "768"), {300, 200}, false, {300, 200}, nullptr},
        {"ignored", hxwInfoPlist("1024", "768"), {300, 200}, true, {300, 200}, nullptr},
        {"not a dictionary", "<plist version=\"1.0\"><array/></plist>", {300, 200}, false, {300, 200}, "Expected a valid Info.plist"},
        {"too large to read", huge, {300, 200}, false, {300, 200}, "infoPlistData"},
        {"nothing", "", {0, 0}, false, {640, 480}, "infoPlistData"},
    };
    for (const Case& c : cases) {
        const std::string bundle = book.writeBundle(c.name, "<p/>", c.plist, c.poster);
        Ref<HXWWebInfo> info = book.webInfo(bundle, stage);
        // Set before the first request for the size, since a size once known is cached and a later
        // change of the flag would not show.
        info->setIgnoreInfoPlist(c.ignorePlist);
        // The capture starts after the bundle and the info are made, so it hears what idealWebSize
        // reports and not the set-up.
        OBAssertionCapture capture;
        EXPECT_EQ(info->idealWebSize(), c.expected) << c.name;
        if (c.report) EXPECT_TRUE(capture.contains(c.report)) << c.name;
        else EXPECT_TRUE(capture.reports().empty()) << c.name;
    }
}

TEST(HXWWebInfo, AKnownSizeIsKeptAndPostersAreFoundWhateverTheirCase) {
    THXWWebBook book("posters");
    const std::string bundle = book.writeBundle("W", "<p/>", hxwInfoPlist("800", "600"));
    Ref<HXWWebInfo> info = book.webInfo(bundle, {{0, 0}, {400, 300}});
    EXPECT_EQ(info->idealWebSize(), (GFSize{800, 600}));
    // With the file gone a second read could not give 800 by 600, so the same answer has to come
    // from the cache.
    std::filesystem::remove(bundle + "/Info.plist");
    EXPECT_EQ(info->idealWebSize(), (GFSize{800, 600})) << "read once";

    EXPECT_FALSE(info->defaultImage()) << "no poster and no placeholder";
    // Written after the first request came back empty, so finding it now also shows that a missing
    // poster is not remembered as missing.
    hxwWriteFile(bundle + "/default.png", OBTestPNG::twoHalves(30, 20, 0xFF0000, 0xFF0000).toString());
    Ref<RVUImage> poster = info->defaultImage();
    ASSERT_TRUE(poster) << "the lower-case name is tried too";
    EXPECT_EQ(poster->size(), (GFSize{30, 20}));
    EXPECT_EQ(info->placeholderImage()->size(), (GFSize{30, 20})) << "without a placeholder the poster stands in";
    EXPECT_EQ(info->bookUID(), "posters");
}

// A plainly drawn picture is decoded as it is; one drawn with any effect goes through the imager at its drawn size.
TEST(HXWWebInfo, APlaceholderDrawnPlainlyIsDecodedAndAnyOtherIsRendered) {
    THXWWebBook book("placeholder");
    // There is no plist here, and the poster's 300 by 200 matches neither size of the placeholder
    // below.
    Ref<HXWWebInfo> info = book.webInfo(book.writeBundle("W", "<p/>", {}, {300, 200}), {{0, 0}, {400, 300}});
    Ref<RVPData> data = RVPData::makeWithData_filename_context(OBTestPNG::twoHalves(40, 30, 0x00FF00, 0x00FF00), "p.png", book.context.get());
    // The data is 40 by 30 but the drawable is 80 by 60, so the size of the result tells decoding
    // (40 by 30) from rendering (80 by 60).
    Ref<RVDImageInfo> picture = RVDImageInfo::makeWithContext_geometry_imageData(
        book.context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {80, 60}), data);
    info->setPlaceholderInfo(picture);
    ASSERT_TRUE(info->placeholderImage());
    EXPECT_EQ(info->placeholderImage()->size(), (GFSize{40, 30})) << "decoded at its own size";
    EXPECT_EQ(info->defaultImage()->size(), (GFSize{300, 200})) << "the bundle's poster comes first for the page";

    Ref<RVDMediaStyle> style = RVDMediaStyle::makeWithContext_name_presetKind(book.context.get(), "faded", "image");
    // This one property is enough to count as an effect: the same picture now comes back at 80 by
    // 60.
    style->setValue_forProperty(OBValue(0.99), 518);
    picture->setMediaStyle(style);
    Ref<RVUImage> rendered = info->placeholderImage();
    ASSERT_TRUE(rendered);
    EXPECT_EQ(rendered->size(), (GFSize{80, 60})) << "rendered as the page draws it";
    // The helper sees just the data, so the style set on the picture makes no difference to it,
    // and null data gives no image.
    EXPECT_EQ(hxImageWithImageData(data.get())->size(), (GFSize{40, 30}));
    EXPECT_FALSE(hxImageWithImageData(nullptr));

    // A stroke that draws is an effect; one that draws nothing is not.
    struct Case {
        const char* what;
        Ref<RVDStroke> stroke;
        GFSize size;
    } cases[] = {
        {"a black line", RVDStroke::strokeWithColor_width(RVUColor::colorWithWhite_alpha(0, 1).get(), 2), {80, 60}},
        {"no line", RVDStroke::emptyStroke(), {40, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh style for each row keeps the value set on the faded one out of the result. The
        // second row then shows that a stroke which is set but empty still leaves the picture
        // plain.
        Ref<RVDMediaStyle> framed = RVDMediaStyle::makeWithContext_name_presetKind(book.context.get(), c.what, "image");
        framed->setValue_forProperty(OBValue(Ref<OBObject>(c.stroke)), 517);
        picture->setMediaStyle(framed);
        ASSERT_TRUE(info->placeholderImage());
        EXPECT_EQ(info->placeholderImage()->size(), c.size);
    }
}
