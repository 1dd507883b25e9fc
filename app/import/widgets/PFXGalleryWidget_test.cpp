/*
 * Checks gallery reading from markup to finished gallery infos. Each test builds a book fragment
 * with item() and widget(), reads it through WidgetRead with the pictures below, and inspects the
 * resulting gallery with galleryOf. Between them the tests cover crops, thinned pictures,
 * thumbnails, captions and the limit on items. Some checks also look at the flow body or at the
 * problems reported during the read.
 */
#include "app/import/widgets/PFXGalleryWidget.h"

#include "app/import/widgets/PFXWidgetsTesting.h"
#include "app/textbook/model/HXDocumentProperties.h"
#include "app/textbook/model/HXWPStorage.h"
#include "app/textbook/widgets/gallery/HXWGalleryInfo.h"
#include "app/textbook/widgets/gallery/HXWGalleryItem.h"

#include <gtest/gtest.h>

namespace {

using pfxwidgets::png;
using pfxwidgets::widget;
using pfxwidgets::WidgetRead;

// Builds one gallery item. The full-size picture is always there, so a test needing an item
// without one writes its own markup; the thumbnail and caption appear on request, and an empty
// caption means no caption element.
std::string item(const std::string& attributes, const std::string& caption = "", bool thumb = false) {
    return "<div data-widget-object-type=\"gallery-item\" " + attributes +
           "><img src=\"big.png\" data-widget-object-type=\"gallery-fullscreen\" width=\"300\" height=\"200\"/>" +
           (thumb ? "<img src=\"small.png\" data-widget-object-type=\"gallery-thumb\" width=\"30\" height=\"20\"/>" : "") +
           (caption.empty() ? "" : "<div data-widget-object-type=\"caption\"><p>" + caption + "</p></div>") + "</div>";
}

// The keys carry the "OPS/" folder although the markup says just "big.png"; the asset sizes in the
// thinning test use the same full key. The map is static, so the pictures are encoded once for all
// tests.
const std::map<std::string, std::string>& pictures() {
    static const std::map<std::string, std::string> files{{"OPS/big.png", png(300, 200)}, {"OPS/small.png", png(30, 20)}};
    return files;
}

// Looks in the paginated body; tests that care about the flow body ask for it themselves.
HXWGalleryInfo* galleryOf(const WidgetRead& read) { return read.first<HXWGalleryInfo>(read.paginated()); }

TEST(PFXGalleryWidget, ItemsWithTheirCropsThumbnailsAndCaptions) {
    WidgetRead read(widget("gallery", "id=\"g\" data-gallery-show-thumbs=\"yes\"",
                           "<div data-widget-object-type=\"title\"></div>" +
                               item("data-gallery-item-fullscreen-crop-rect=\"10 20 100 50\"", "First", true) +
                               item("", "Second") + "<div data-widget-object-type=\"gallery-item\"><p>no picture</p></div>"),
                    2.2, pictures());
    HXWGalleryInfo* gallery = galleryOf(read);
    ASSERT_TRUE(gallery);
    ASSERT_TRUE(read.first<HXWGalleryInfo>(read.flow())) << "a gallery is read into both bodies";
    ASSERT_EQ(gallery->itemCount(), 2u) << "an item without its picture is none";
    HXWGalleryItem* first = gallery->itemAtIndex(0);
    // The first and fourth numbers of the attribute are checked, which would catch a mix-up in the
    // order of x, y, width and height at either end.
    EXPECT_EQ(first->cropRect().origin.x, 10);
    EXPECT_EQ(first->cropRect().size.height, 50);
    EXPECT_TRUE(first->thumbnailImageData());
    ASSERT_TRUE(first->captionStorage());
    // Just the first five characters are compared, so whatever the storage holds after the
    // caption's word does not matter here.
    EXPECT_EQ(first->captionStorage()->string().substr(0, 5), "First");
    EXPECT_TRUE(read.reported("No crop rect for a gallery item")) << "the second has none";
    EXPECT_TRUE(gallery->thumbnailsVisible());
}

// Malformed crops must give a zero rectangle and still leave one item in the gallery. The first
// case reaches x 310 on a picture 300 wide and is expected back whole: without thinning, the width
// is not cut to the picture.
TEST(PFXGalleryWidget, CropRectangles) {
    struct Case {
        const char* crop;
        GFRect expected;
    } cases[] = {
        {"10 20 300 200", {{10, 20}, {300, 200}}}, {"10 20 300", {}}, {"nan 20 300 200", {}},
        {"10 20 inf 200", {}},                     {"10 20 300 200 5", {}}, {"  1 2 3 4  ", {{1, 2}, {3, 4}}},
    };
    for (const Case& c : cases) {
        WidgetRead read(widget("gallery", "", item(std::string("data-gallery-item-fullscreen-crop-rect=\"") + c.crop + "\"")), 2.2,
                        pictures());
        ASSERT_TRUE(galleryOf(read) && galleryOf(read)->itemCount() == 1) << c.crop;
        const GFRect crop = galleryOf(read)->itemAtIndex(0)->cropRect();
        EXPECT_EQ(crop.origin.x, c.expected.origin.x) << c.crop;
        EXPECT_EQ(crop.size.width, c.expected.size.width) << c.crop;
    }
}

// A thinned picture's crop is scaled to the smallest whole rectangle around it, and what the page uses
// stays inside the picture.
TEST(PFXGalleryWidget, AThinnedPicturesCropFollowsIt) {
    // With the original 1200 wide, a thinned width of 600 means scale 0.5 and 300 means 0.25. In
    // the last case the scaled crop runs from 275 to 325, a width of 50, and the expected 25 is
    // what remains inside a picture 300 wide. Its height of 2.5 rounds up to 3.
    struct Case {
        const char* crop;
        double thinnedWidth;  // of 1200; the stored picture is 300 wide
        GFRect expected;
    } cases[] = {
        {"10 20 300 200", 600, {{5, 10}, {150, 100}}},
        {"10 20 300 200", 300, {{2, 5}, {76, 50}}},
        {"1100 0 200 10", 300, {{275, 0}, {25, 3}}},  // past the picture's edge: cut back to it
    };
    for (const Case& c : cases) {
        // Being static, this can be used in the lambda below without a capture. It must be set
        // before the read, since the lambda takes the thinned size from it.
        static double thinned;
        thinned = c.thinnedWidth;
        WidgetRead read(widget("gallery", "", item(std::string("data-gallery-item-fullscreen-crop-rect=\"") + c.crop + "\"")), 2.2,
                        pictures(), "/book",
                        "", [](HXDocumentProperties* properties) {
                            properties->setWasThinned(true);
                            OBDictionary before, after;
                            // Both dictionaries use the picture's full path as key and hold width
                            // then height; the two thirds keeps the 1200 by 800 proportions.
                            before.set("OPS/big.png", OBValue(OBArray{OBValue(1200.0), OBValue(800.0)}));
                            after.set("OPS/big.png", OBValue(OBArray{OBValue(thinned), OBValue(thinned * 2 / 3)}));
                            properties->setOriginalAssetSizes(std::move(before));
                            properties->setThinnedAssetSizes(std::move(after));
                        });
        ASSERT_TRUE(galleryOf(read) && galleryOf(read)->itemCount() == 1) << c.thinnedWidth;
        HXWGalleryItem* picture = galleryOf(read)->itemAtIndex(0);
        const GFRect crop = picture->cropRect();
        EXPECT_EQ(crop.origin.x, c.expected.origin.x) << c.thinnedWidth;
        EXPECT_EQ(crop.origin.y, c.expected.origin.y) << c.thinnedWidth;
        EXPECT_EQ(crop.size.width, c.expected.size.width) << c.thinnedWidth;
        EXPECT_EQ(crop.size.height, c.expected.size.height) << c.thinnedWidth;
        // Right and bottom edges are compared with the picture's own size, so a crop with a valid
        // origin but too large a size would fail.
        const GFRect usable = picture->usableCropRect();
        EXPECT_LE(usable.origin.x + usable.size.width, picture->naturalSize().width) << c.thinnedWidth;
        EXPECT_LE(usable.origin.y + usable.size.height, picture->naturalSize().height) << c.thinnedWidth;
    }
}

TEST(PFXGalleryWidget, ThumbnailsAndCaptionsFollowTheGallerysSettings) {
    // The item does carry a thumbnail, and itemOf stores it without looking at the gallery's
    // settings. The gallery's missing show-thumbs attribute is what must keep it out of the
    // finished item.
    WidgetRead plain(widget("gallery", "", item("", "", true)), 2.2, pictures());
    ASSERT_TRUE(galleryOf(plain) && galleryOf(plain)->itemCount() == 1);
    EXPECT_FALSE(galleryOf(plain)->itemAtIndex(0)->thumbnailImageData()) << "no strip, no thumbnails";
    // The caption is present in the markup, so the test shows it being dropped and the clash being
    // reported, not merely an absent caption.
    WidgetRead shared(widget("gallery", "data-gallery-share-caption=\"yes\"", item("", "Own")), 2.2, pictures());
    ASSERT_TRUE(galleryOf(shared) && galleryOf(shared)->itemCount() == 1);
    EXPECT_FALSE(galleryOf(shared)->itemAtIndex(0)->captionStorage());
    EXPECT_TRUE(shared.reported("Gallery item with own caption in a widget with shared caption"));
}

TEST(PFXGalleryWidget, ItemsPastTheBoundAreSkipped) {
    std::string items;
    // Five items more than the bound, so the count would differ if the surplus were let in.
    for (uint32_t i = 0; i < PFXWidgetPartBound::kMaximumParts + 5; ++i) items += item("");
    WidgetRead read(widget("gallery", "", items) + "<p>after</p>", 2.2, pictures());
    ASSERT_TRUE(galleryOf(read));
    EXPECT_EQ(galleryOf(read)->itemCount(), PFXWidgetPartBound::kMaximumParts);
    ASSERT_TRUE(read.first<HXWGalleryInfo>(read.flow()));
    // A count shared by the two bodies would already be used up by one of them, leaving the other
    // short.
    EXPECT_EQ(read.first<HXWGalleryInfo>(read.flow())->itemCount(), PFXWidgetPartBound::kMaximumParts) << "each body has its bound";
}

}  // namespace
