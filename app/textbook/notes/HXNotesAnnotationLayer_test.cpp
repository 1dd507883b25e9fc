// A note's passage layer over storages the test makes: the line limit, a range kept inside its storage, the
// bound on what a passage from sync may cost, and a layer without text.
#include "HXNotesAnnotationLayer.h"

#include "HXNotesTesting.h"

#include "platform/core/OBAssertion.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

using namespace hxnotestest;

namespace {

class HXNotesAnnotationLayerTest : public UXToolkitTest {
protected:
    Ref<RVWPStorage> storageOf(const std::string& text) {
        return RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(book.context.get(), text,
                                                                                           RVWPStorageKindBody, nullptr);
    }
    // The frame is set from the fitted size, so the layer is as tall as its text when a test reads
    // it; the 100 is only a proposed height, which a layer with text replaces by its own.
    Ref<HXNotesAnnotationLayer> layerWith(const std::string& text, uint64_t maxLines, GFFloat width) {
        Ref<HXNotesAnnotationLayer> layer = HXNotesAnnotationLayer::makeWithAnnotation_maxLines(nullptr, maxLines);
        layer->setText_context(text, book.context.get());
        layer->setFrame({{0, 0}, layer->sizeThatFits({width, 100})});
        return layer;
    }
    Book book{1};
};

}  // namespace

// Limits of one and three lines must cut the passage, and a limit above the full count must leave
// it whole.
TEST_F(HXNotesAnnotationLayerTest, APassageIsCutAtItsLineLimit) {
    const std::string text = "a passage long enough to take several lines at this rather narrow width of the row";
    struct Case {
        uint64_t limit;
        bool cut;
    };
    // A limit of 0 means no limit, so this counts the lines the whole passage takes at 120 points.
    // It must exceed 3, or the case with limit 3 would cut nothing.
    const uint64_t all = layerWith(text, 0, 120)->numberOfLines();
    ASSERT_GT(all, 3u);
    GFFloat previous = 0;
    for (const Case& c : {Case{1, true}, Case{3, true}, Case{all + 5, false}}) {
        SCOPED_TRACE(c.limit);
        Ref<HXNotesAnnotationLayer> layer = layerWith(text, c.limit, 120);
        EXPECT_EQ(layer->numberOfLines(), c.cut ? c.limit : all);
        EXPECT_EQ(layer->bounds().size.width, 120);
        // The cases run from the fewest lines to the most, so each height must beat the one before
        // it.
        EXPECT_GT(layer->bounds().size.height, previous) << "more lines, taller";
        previous = layer->bounds().size.height;
        const GFRect text = layer->textFrame();
        EXPECT_GT(text.size.height, 0);
        EXPECT_LE(text.origin.y + text.size.height, layer->bounds().size.height + 1);
        layer->layoutIfNeeded();
        EXPECT_EQ(layer->imageLayer()->frame(), layer->bounds());
        EXPECT_TRUE(layer->imageLayer()->contents());
    }
}

TEST_F(HXNotesAnnotationLayerTest, ARangeIsCopiedAndKeptInsideItsStorage) {
    Ref<RVWPStorage> book = storageOf("First words. Second words.");
    struct Case {
        OBRange range;
        std::string copied;
    };
    // "First words. " takes 13 characters, so 13 is the S of "Second". A length of 1000 is cut to
    // the 13 characters left, and a start of 500, past the end, gives an empty storage, not a null
    // one.
    for (const Case& c : {Case{{13, 6}, "Second"}, Case{{13, 1000}, "Second words."}, Case{{500, 4}, ""}}) {
        SCOPED_TRACE(c.copied);
        Ref<HXNotesAnnotationLayer> layer = HXNotesAnnotationLayer::makeWithAnnotation_maxLines(nullptr, 0);
        layer->setStorage_range(book.get(), c.range);
        ASSERT_TRUE(layer->storage());
        EXPECT_EQ(layer->storage()->string(), c.copied);
        EXPECT_NE(layer->storage(), book.get()) << "a copy: formatting it leaves the book alone";
    }
    EXPECT_EQ(book->string(), "First words. Second words.");
}

TEST_F(HXNotesAnnotationLayerTest, APassageFromSyncIsBounded) {
    const std::string huge(200000, 'w');
    Ref<HXNotesAnnotationLayer> fromText = HXNotesAnnotationLayer::makeWithAnnotation_maxLines(nullptr, 0);
    fromText->setText_context(huge, book.context.get());
    ASSERT_TRUE(fromText->storage());
    EXPECT_EQ(fromText->storage()->length(), HXNotesAnnotationLayer::kMaxPassageLength);
    Ref<RVWPStorage> big = storageOf(huge);
    Ref<HXNotesAnnotationLayer> fromStorage = HXNotesAnnotationLayer::makeWithAnnotation_maxLines(nullptr, 0);
    // The range asked for covers the whole storage and is valid, so only the passage limit can
    // shorten it from 200000 to 16384.
    fromStorage->setStorage_range(big.get(), big->range());
    ASSERT_TRUE(fromStorage->storage());
    EXPECT_EQ(fromStorage->storage()->length(), HXNotesAnnotationLayer::kMaxPassageLength);
    // A cut never splits a character.
    std::string accents;
    while (accents.size() < HXNotesAnnotationLayer::kMaxPassageLength + 8) accents += "\u00e9";
    // The leading "x" puts the first byte of each two-byte character at an odd offset. A plain cut
    // after 16384 bytes would end on offset 16383, a first byte without its second; the text must
    // end on a second byte, \xa9.
    Ref<HXNotesAnnotationLayer> accented = HXNotesAnnotationLayer::makeWithAnnotation_maxLines(nullptr, 0);
    accented->setText_context("x" + accents, book.context.get());
    ASSERT_TRUE(accented->storage());
    EXPECT_EQ(accented->storage()->string().back(), '\xa9');
}

// Without a storage there is nothing to measure: the proposed size comes back unchanged and no
// lines are counted.
TEST_F(HXNotesAnnotationLayerTest, ALayerWithoutTextKeepsTheSizeGivenAndSaysSoWhenDrawn) {
    Ref<HXNotesAnnotationLayer> layer = HXNotesAnnotationLayer::makeWithAnnotation_maxLines(nullptr, 2);
    EXPECT_EQ(layer->sizeThatFits({300, 100}), (GFSize{300, 100}));
    EXPECT_EQ(layer->numberOfLines(), 0u);
    EXPECT_TRUE(GFRectIsNull(layer->textFrame()));
    // The capture has to exist before the call whose report it is to catch.
    OBAssertionCapture reports;
    layer->updateStorageImageWithSize({300, 100});
    EXPECT_TRUE(reports.contains("invalid nil value for '_storage'"));
}
