/*
 * Tests the gallery's model without a canvas: the item list and its answers at the edges, the
 * selectors that are called by name, and how an item treats image data it cannot decode. The
 * galleries come from the shared helper, which also gives them an adornment titled "Gallery".
 */
#include "app/textbook/widgets/gallery/HXWGalleryInfo.h"

#include "app/textbook/model/HXImageInfo.h"
#include "app/textbook/widgets/gallery/HXWGalleryTesting.h"

#include "platform/core/OBRange.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Wraps any text as image data. The file name ends in .png whatever the bytes are, so an item has
// a picture's name but no picture to go with it.
Ref<RVPData> bytes(RVPObjectContext* context, std::string_view text) {
    return RVPData::makeWithData_filename_context(OBData::fromString(text), "broken.png", context);
}

}  // namespace

TEST(HXWGalleryInfo, ItemsAreKeptInOrderAndAnAbsentOneIsIgnored) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXWGalleryInfo> info = hxwTestGallery(context.get(), {400, 300}, {{0, 0}, {400, 200}}, {{}, {}});
    // The helper has already added two items, so a null that was stored would make the count 3 and
    // shift the adornment in the child list below.
    info->addItem(nullptr);
    ASSERT_EQ(info->itemCount(), 2u);
    HXWGalleryItem* second = info->itemAtIndex(1);
    EXPECT_EQ(info->indexOfItem(second), 1u);
    EXPECT_EQ(info->indexOfItem(nullptr), OBNotFound);
    // Index 2 is the first one past the end.
    EXPECT_EQ(info->itemAtIndex(2), nullptr);
    EXPECT_EQ(second->imageInfo()->parentInfo(), info.get());
    EXPECT_EQ(info->layoutClass(), obClassNamed("HXWGalleryLayout"));
    EXPECT_EQ(info->repClass(), obClassNamed("HXWGalleryRep"));
    EXPECT_EQ(info->titleString(), "Gallery");
    const std::vector<Ref<OBObject>> children = info->childEnumerator();
    // Asserted and not just expected, because back() on an empty list is undefined.
    ASSERT_EQ(children.size(), 3u) << "the items, then the adornment";
    EXPECT_EQ(children.back().get(), info->adornmentInfo());
    info->setContentPadding(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(info->contentPadding(), 0) << "a padding that is not finite reads as 0";
}

// Sends go through selectors and not C++ calls, so a renamed or dropped registration fails here
// though the code still compiles.
TEST(HXWGalleryInfo, TheAccessibilityLayerReadsItsKeysByName) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    HXWTestGalleryItem spec;
    spec.caption = std::string("Caption");
    Ref<HXWGalleryInfo> info = hxwTestGallery(context.get(), {400, 300}, {{0, 0}, {400, 200}}, {spec});
    EXPECT_EQ(obSend<std::string>(info.get(), obSel("titleString")), "Gallery");
    EXPECT_EQ(obSend<std::vector<Ref<OBObject>>>(info.get(), obSel("items")).size(), 1u);
    HXWGalleryItem* item = info->itemAtIndex(0);
    const OBDictionary descriptions = obSend<OBDictionary>(item, obSel("accessibilityDescriptions"));
    // Asserts that the key is there even though the test item is given no description of its own.
    ASSERT_TRUE(descriptions.contains("alternateText"));
    EXPECT_EQ(obSend<HXWPStorage*>(item, obSel("captionStorage")), item->captionStorage());
    EXPECT_TRUE(item->captionStorage()->preventHighlighting()) << "a gallery caption is never highlighted";
    const OBClass* rep = obClassNamed("HXWGalleryRep");
    ASSERT_NE(rep, nullptr);
    // Only asks whether the class answers these selectors; no rep is created and none of them is
    // called.
    for (const char* selector : {"p_goToPage:", "stageCanvasController", "currentItem"})
        EXPECT_TRUE(rep->instancesRespondToSelector(obSel(selector))) << selector;
}

TEST(HXWGalleryItem, PicturesThatDoNotDecodeCountAsOneByOne) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    struct Case { const char* what; Ref<RVPData> data; GFSize natural; bool opaque; };
    // One table covers data that decodes, two kinds that do not, and none at all; the last three
    // must look the same from outside, 1 × 1 and not opaque.
    const Case cases[] = {
        {"a PNG without alpha", hxwTestPNGData(context.get(), {200, 100}), {200, 100}, true},
        {"bytes that are no picture", bytes(context.get(), "not a picture"), {1, 1}, false},
        {"a PNG cut short", bytes(context.get(), std::string("\x89PNG\r\n\x1a\n", 8)), {1, 1}, false},
        {"no data", nullptr, {1, 1}, false},
    };
    for (const Case& c : cases) {
        // The crop starts at -5 and runs far past every picture, so it has to be cut on both
        // sides: for the 200 × 100 picture 200 is left of the width, for the others 1.
        Ref<HXWGalleryItem> item = HXWGalleryItem::makeWithContext_imageData_thumbnailData_captionStorage_cropRect_accessibilityDescriptions(
            context.get(), c.data, nullptr, nullptr, {{-5, -5}, {1e9, 1e9}}, {});
        EXPECT_EQ(item->naturalSize().width, c.natural.width) << c.what;
        EXPECT_EQ(item->naturalSize().height, c.natural.height) << c.what;
        EXPECT_EQ(item->isOpaque(), c.opaque) << c.what;
        EXPECT_EQ(item->usableCropRect().size.width, c.natural.width) << c.what << ": the crop used is cut to the picture";
        // An exact comparison works even if the size is stored in single precision, as 1e9 has an
        // exact value there.
        EXPECT_EQ(item->cropRect().size.width, 1e9) << c.what << ": the crop itself is kept as given";
        EXPECT_EQ(item->thumbnailImageData(), nullptr);
        // The image info and its mask exist even for data that does not decode, so callers need no
        // special case for a broken picture. The assertion guards the dereference that follows.
        ASSERT_NE(item->imageInfo(), nullptr);
        EXPECT_NE(item->imageInfo()->maskInfo(), nullptr) << "the mask crops the picture on the page";
        EXPECT_TRUE(item->childEnumerator().empty()) << "no caption";
    }
}
