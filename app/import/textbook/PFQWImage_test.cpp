/*
 * Checks where an image ends up in each layout. An inline image must be in both texts, while a
 * gutter image must be in neither text and just in the flow body's gutter drawables.
 */
#include "app/import/textbook/PFQWImage.h"

#include "app/import/reader/PFXHtmlTesting.h"
#include "app/import/textbook/PFQWPlacementTesting.h"
#include "app/textbook/model/HXImageInfo.h"
#include "platform/frameworks/rvreading/storage/RVWPDrawableAttachment.h"

#include <gtest/gtest.h>

namespace {

// The test images (40 wide) inline in the text.
std::vector<HXImageInfo*> inlineImages(RVWPStorage* storage) {
    // Pointers are borrowed from the storage's attachments, so they are good only while the read
    // that owns the storage lives.
    std::vector<HXImageInfo*> images;
    storage->enumerateAttachmentsInTextRange_usingBlock(storage->range(), [&](RVWPAttachment* attachment, uint64_t) {
        auto* drawable = dynamic_cast<RVWPDrawableAttachment*>(attachment);
        // An attachment that isn't drawable, or whose drawable isn't an image, gives null here and
        // is passed over.
        auto* image = drawable ? dynamic_cast<HXImageInfo*>(drawable->drawable().get()) : nullptr;
        if (image && image->geometry()->size().width == 40) images.push_back(image);  // not the normal part's
    });
    return images;
}

TEST(PFQWImage, AnImageIsReadWhereItsPlacementSays) {
    // The anchored object has two parts: the normal one holds an image 300 wide, the gutter one an
    // image 40 wide. The different widths let the helper above tell them apart.
    const std::string gutter = "<p>a</p><object type=\"application/x-folians+anchored\">"
                               "<object type=\"application/x-folians+anchorednormal\"><img width=\"300\" height=\"200\"/></object>"
                               "<object type=\"application/x-folians+anchoredgutter\" "
                               "data-geometry=\"affineGeometry(100, 80, 1,0,0,1, 0, 0)\"><img width=\"40\" height=\"30\"/>"
                               "</object></object>";
    struct Case {
        const char* name;
        std::string body;
        size_t paginated, flow;  // inline images
        // Expected in the flow body; the paginated body must have no gutter drawables in either
        // case.
        size_t gutters;
    } cases[] = {
        {"inline", "<p>a<img width=\"40\" height=\"30\"/>b</p>", 1, 1, 0},
        {"in the gutter: the flow's gutter only, never the page", gutter, 0, 0, 1},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh read, so gutter drawables of one case can't be counted in the
        // next.
        pfqwtest::PlacedRead read(c.body, 1, {});
        EXPECT_EQ(inlineImages(read.paginatedText()).size(), c.paginated) << c.name;
        EXPECT_EQ(inlineImages(read.flowText()).size(), c.flow) << c.name;
        EXPECT_EQ(read.state->flowState()->contentNodeBody()->gutterDrawables().size(), c.gutters) << c.name;
        EXPECT_TRUE(read.paginatedBody()->gutterDrawables().empty()) << c.name;
    }
}

}  // namespace
