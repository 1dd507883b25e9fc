/*
 * Reads small EPUB documents built from strings and checks the gallery info that comes out. Two
 * helpers write the markup of an item and of a gallery around it, and galleryOf finds the
 * resulting info among the attached drawables. The tests cover thumbnail visibility, shared
 * captions, missing images and bad crop rects, thumbnail paths that leave the package, and the
 * item limit.
 */
#include "app/import/epub/PFEIGallery.h"

#include "app/import/epub/PFEITesting.h"
#include "app/textbook/widgets/HXWAnchoredWidgetInfo.h"
#include "app/textbook/widgets/gallery/HXWGalleryInfo.h"
#include "app/textbook/widgets/gallery/HXWGalleryItem.h"
#include "platform/core/OBAssertion.h"

#include <gtest/gtest.h>

namespace {

using pfeitest::EpubRead;

// The crop rect is valid by default, so tests using this helper cause no crop report. Extra
// attributes go into the figure tag and need a leading space.
std::string item(const std::string& src, const std::string& caption = {}, const std::string& more = {}) {
    return "<figure data-widget-object-type=\"gallery-item\" data-gallery-item-fullscreen-crop-rect=\"0 0 20 10\"" + more +
           "><img src=\"" + src + "\" width=\"20\" height=\"10\" alt=\"picture\"/>" +
           (caption.empty() ? "" : "<figcaption>" + caption + "</figcaption>") + "</figure>";
}

// Paragraphs surround the object so a test can check that body text stays outside the widget. The
// header and the outer figcaption belong to the gallery, not to an item.
std::string gallery(const std::string& items, const std::string& attributes = {}) {
    return "<p>Before</p><object type=\"application/x-folians+widget\" data-widget-type=\"gallery\" "
           "data-geometry=\"affineGeometry(300, 200, 1, 0, 0, 1, 0, 0)\"" + attributes +
           "><figure><header>Title</header>" + items + "<figcaption>Shared</figcaption></figure></object><p>After</p>";
}

// The two pictures sit in the OPS folder; the tests refer to them relative to the document, as
// "a.png" and "t.png".
const std::map<std::string, std::string> kPictures = {{"OPS/a.png", pfeitest::png()}, {"OPS/t.png", pfeitest::png({4, 2})}};

// Gives the first gallery found, or null. The info is not attached directly but wrapped in an
// anchored widget info. The pointer is not owning, so the EpubRead must outlive its use.
HXWGalleryInfo* galleryOf(const EpubRead& read) {
    for (const Ref<OBObject>& drawable : read.attachedDrawables())
        if (auto* anchored = dynamic_cast<HXWAnchoredWidgetInfo*>(drawable.get()))
            if (auto* info = dynamic_cast<HXWGalleryInfo*>(anchored->widgetInfo())) return info;
    return nullptr;
}

TEST(PFEIGallery, ThumbnailsShowOnlyWithTwoItemsOrMoreWhenAsked) {
    struct Case {
        int items;
        const char* show;
        // A null show leaves the attribute out altogether, which must act like "no" even with
        // three items.
        bool visible;
    } cases[] = {{1, "yes", false}, {2, "yes", true}, {2, "no", false}, {3, nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items);
        std::string items;
        for (int i = 0; i < c.items; ++i) items += item("a.png", {}, " data-thumbnail-src=\"t.png\"");
        EpubRead read(gallery(items, c.show ? std::string(" data-gallery-show-thumbs=\"") + c.show + "\"" : ""), kPictures);
        ASSERT_TRUE(read.read);
        HXWGalleryInfo* info = galleryOf(read);
        ASSERT_TRUE(info);
        ASSERT_EQ(info->items().size(), size_t(c.items));
        EXPECT_EQ(info->thumbnailsVisible(), c.visible);
        // Thumbnail data follows the attribute alone, not the number of items: in the case of one
        // item and "yes" the data is there although the thumbnails are not visible.
        EXPECT_EQ(info->items()[0]->thumbnailImageData() != nullptr, c.show && std::string(c.show) == "yes");
    }
}

TEST(PFEIGallery, ItemsKeepTheirCaptionsUnlessTheGallerySharesOne) {
    for (bool share : {false, true}) {
        SCOPED_TRACE(share);
        OBAssertionCapture capture;
        // Only the first item has a caption of its own, and it must be gone when the gallery
        // shares one.
        EpubRead read(gallery(item("a.png", "Own caption") + item("a.png"), share ? " data-gallery-share-caption=\"yes\"" : ""),
                      kPictures);
        ASSERT_TRUE(read.read);
        HXWGalleryInfo* info = galleryOf(read);
        ASSERT_TRUE(info);
        ASSERT_EQ(info->items().size(), 2u);
        HXWPStorage* caption = info->items()[0]->captionStorage();
        EXPECT_EQ(caption != nullptr, !share);
        if (caption) {
            EXPECT_EQ(pfxtest::shownText(caption), "Own caption");
        }
        EXPECT_FALSE(capture.contains("No crop rect"));
        // The text around the widget stays in the body, the widget stands between.
        EXPECT_EQ(read.text(), "Before¶\xEF\xBF\xBC¶After");
    }
}

TEST(PFEIGallery, ItemsWithoutAnImageAreDroppedThoseWithoutACropAreReportedAndKept) {
    struct Case {
        const char* crop;
        // Non-finite numbers, too few numbers and an empty attribute all have to end as an empty
        // crop, which is reported.
        bool reported;
    } cases[] = {{"0 0 20 10", false}, {"0 0 nan 10", true}, {"1 2 3", true}, {"", true}, {"0 0 inf 4", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.crop);
        OBAssertionCapture capture;
        // The second figure has a good crop but no image, so a report can only stem from the first
        // figure, and the count of one shows that the second was dropped.
        const std::string items = "<figure data-widget-object-type=\"gallery-item\" data-gallery-item-fullscreen-crop-rect=\"" +
                                  std::string(c.crop) + "\"><img src=\"a.png\" width=\"20\" height=\"10\"/></figure>" +
                                  "<figure data-widget-object-type=\"gallery-item\" data-gallery-item-fullscreen-crop-rect=\"0 0 1 1\">"
                                  "<figcaption>no image</figcaption></figure>";
        EpubRead read(gallery(items), kPictures);
        ASSERT_TRUE(read.read);
        HXWGalleryInfo* info = galleryOf(read);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->items().size(), 1u);
        EXPECT_EQ(capture.contains("No crop rect for a gallery item"), c.reported);
    }
}

TEST(PFEIGallery, AThumbnailPathThatClimbsOutOfThePackageReadsNothing) {
    std::map<std::string, std::string> entries = kPictures;
    // "%2e%2e" decodes to "..", so from OPS the two steps go above the package root. The item
    // itself must survive, only without its thumbnail.
    EpubRead read(gallery(item("a.png", {}, " data-thumbnail-src=\"%2e%2e/%2e%2e/t.png\"") + item("a.png"),
                          " data-gallery-show-thumbs=\"yes\""),
                  entries);
    ASSERT_TRUE(read.read);
    HXWGalleryInfo* info = galleryOf(read);
    ASSERT_TRUE(info);
    ASSERT_EQ(info->items().size(), 2u);
    EXPECT_FALSE(info->items()[0]->thumbnailImageData());
}

TEST(PFEIGallery, AGalleryKeepsAtMostItsLimitOfItems) {
    std::string items;
    // 1005 items are written; the last five must be skipped and 1000 kept.
    for (size_t i = 0; i < PFEIGallery::kMaximumItems + 5; ++i) items += item("a.png");
    EpubRead read(gallery(items), kPictures);
    ASSERT_TRUE(read.read);
    HXWGalleryInfo* info = galleryOf(read);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->items().size(), PFEIGallery::kMaximumItems);
}

}  // namespace
