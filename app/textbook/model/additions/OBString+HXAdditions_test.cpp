/*
 * Covers the string helpers together with the list and index-set ones. Sizes are compared with
 * each other and with zero, not with fixed numbers, so the tests don't depend on exact font
 * metrics. The list checks compare against a copy taken before anything is moved.
 */
#include "OBString+HXAdditions.h"

#include "app/textbook/model/additions/OBArray+HXAdditions.h"
#include "app/textbook/model/additions/OBObject+TPAdditions.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBIndexSet.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFFont.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle.h"

#include <gtest/gtest.h>

namespace {

// Receives the index messages and keeps them in order of arrival. It is registered under its
// selector the first time one is made, so the send can find the method.
class TIndexCollector : public OBObject {
public:
    static Ref<TIndexCollector> make() {
        static bool once = [] {
            OBRegistry::shared().def<TIndexCollector, OBObject>("TIndexCollector").exposed("take:", &TIndexCollector::take);
            return true;
        }();
        (void)once;
        return adopt(new TIndexCollector());
    }
    void take(uint64_t index) { taken.push_back(index); }
    std::vector<uint64_t> taken;
};

}  // namespace

TEST(OBStringHXAdditions, IndexPathsAsDottedStrings) {
    EXPECT_EQ(stringFromOBIndexPath(OBIndexPath::indexPathWithIndexes({2, 5, 7}).get()), "2.5.7");
    EXPECT_EQ(stringFromOBIndexPath(OBIndexPath::indexPathWithIndex(4).get()), "4");
    EXPECT_EQ(stringFromOBIndexPath(OBIndexPath::make().get()), "");
    EXPECT_EQ(sizeWithParagraphStyle("text", nullptr), (GFSize{0, 0}));
}

TEST(OBStringHXAdditions, SizeAsOneLineAndAnEmptyLineStillHasItsFontsHeight) {
    // This switch is static and outlives the test, so it is turned back off as soon as both sizes
    // are measured.
    GFFont::setUsesTestMetrics(true);
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<RVSStyle> style = RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Body", nullptr, false);
    style->setValue_forProperty(OBValue(10.0), 17);
    const GFSize word = sizeWithParagraphStyle("word", style.get());
    const GFSize none = sizeWithParagraphStyle("", style.get());
    GFFont::setUsesTestMetrics(false);
    EXPECT_GT(word.width, 0);
    EXPECT_GT(word.height, 0);
    // An empty string still yields a line, with no width but the same height as a word in that
    // style.
    EXPECT_EQ(none, (GFSize{0, word.height}));
}

TEST(OBStringHXAdditions, ListsAndIndexSends) {
    HXArray list = {OBIndexPath::indexPathWithIndex(1), OBIndexPath::indexPathWithIndex(2), OBIndexPath::indexPathWithIndex(3)};
    const HXArray original = list;
    // A block that answers null for each element leaves nothing, since nulls are dropped and not
    // stored.
    EXPECT_TRUE(arrayPiecewiseTransformedBy(list, [](const Ref<OBObject>&, uint64_t, bool*) { return Ref<OBObject>(); }).empty());
    // Stop is set while handling index 1, and that element is still expected in the result.
    auto firstTwo = arrayPiecewiseTransformedBy(list, [](const Ref<OBObject>& o, uint64_t i, bool* stop) {
        *stop = i == 1;
        return o;
    });
    EXPECT_EQ(firstTwo, (HXArray{original[0], original[1]}));
    moveFirstObjectToLast(list);
    EXPECT_EQ(list, (HXArray{original[1], original[2], original[0]}));
    moveLastObjectToFirst(list);
    EXPECT_EQ(list, original);
    // The short lists are edge cases: a single element can only swap with itself, and an empty
    // list never enters the loop.
    HXArray one = {original[0]}, none;
    shuffle(one);
    shuffle(none);
    EXPECT_EQ(one, HXArray{original[0]});
    // From 1, 2, 3: the first step changes nothing, the second gives 2, 1, 3 and the third 3, 1,
    // 2.
    shuffle(list, [] { return uint32_t(0); });  // every element swapped with the first in turn
    EXPECT_EQ(list, (HXArray{original[2], original[0], original[1]}));

    auto collector = TIndexCollector::make();
    auto indexes = OBIndexSet::make();
    // Added out of order on purpose, so the expected 1, 5 shows that sending follows the index
    // order and not the order of insertion.
    indexes->addIndex(5);
    indexes->addIndex(1);
    performSelector_withIndexesFromSet(collector.get(), obSel("take:"), indexes.get());
    EXPECT_EQ(collector->taken, (std::vector<uint64_t>{1, 5}));
}
