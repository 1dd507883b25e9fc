/*
 * Checks what a page hint answers about its bodies and what survives an archive round trip. Two
 * helpers build sample hints, and a third archives a page and reads it back, so that a test can
 * compare the page with its decoded copy. The last test also goes below the archiver and feeds a
 * body hint hand-made values through a small coder of its own.
 */
#include "HXPageHint.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBError.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/core/OBKeyedUnarchiver.h"
#include "platform/frameworks/rvutility/RVUIntegerKeyDictionary.h"

#include <gtest/gtest.h>

namespace {
// Derives the widow index and the anchored range from the one range given, so a caller varies only
// the text covered. For {40, 60} the widow index is 100, the range's end.
Ref<RVWPTargetHint> targetHint(OBRange range) {
    Ref<RVWPTargetHint> hint = RVWPTargetHint::make();
    hint->setFrameBounds({{10, 20}, {300, 400}});
    hint->setRange(range);
    hint->setNextWidowPullsDownFromCharIndex(range.end());
    hint->setAnchoredRange(range);
    hint->setColumnCount(1);
    return hint;
}

// Body 0 covers characters 40 to 99 and body 1 covers 100 to 129, so the ranges adjoin and the
// page's own range is {40, 90}. Only body 1 gets a size and a child hint, and only body 0 an
// attachment position, which lets a test see that a value came back to its own body.
Ref<HXPageHint> twoBodies() {
    Ref<HXPageHint> page = HXPageHint::make();
    page->setBodyCount(2);
    page->setSize({768, 1004});
    page->setHints_forBodyIndex({targetHint({40, 60})}, 0);
    page->setHints_forBodyIndex({targetHint({100, 30})}, 1);
    page->setNonEmptyBodyCount(2);
    page->setSize_forBodyIndex({300, 400}, 1);
    OBDictionary child;
    child.set("split", OBValue(int64_t(3)));
    page->setLastChildHint_forBodyIndex(RVDHint::makeWithDictionary(child), 1);
    page->setAnchoredAttachmentPositions_forBodyIndex({{42, {5, 6}}}, 0);
    return page;
}

// A decoding error is recorded here without ending the test, so callers assert the result before
// they use it.
Ref<HXPageHint> roundTrip(HXPageHint* page) {
    const OBData data = OBKeyedArchiver::archivedDataWithRootObject(OBValue(page));
    Ref<OBError> error;
    Ref<HXPageHint> back = OBKeyedUnarchiver::unarchivedObjectOfClass_fromData_error<HXPageHint>(data, &error);
    EXPECT_FALSE(error);
    return back;
}
}  // namespace

TEST(HXPageHint, WithoutFilledBodiesTheStubStandsForThePage) {
    Ref<HXPageHint> page = HXPageHint::make();
    page->setBodyCount(1);
    page->setHints_forBodyIndex({targetHint({0, 10})}, 0);  // not counted: no body is filled
    Ref<RVWPTargetHint> stub = targetHint({77, 0});
    // The stub starts at 77 and the body's hint at 0, so the comparison below can tell which of
    // the two answered.
    page->setBodylessStubHint(*stub);
    EXPECT_TRUE(page->firstHint()->isEqual(stub.get()));
    EXPECT_EQ(page->lastHint(), page->firstHint());
    EXPECT_EQ(page->firstColumn(), nullptr);
    EXPECT_EQ(page->lastChildHint(), nullptr);
    EXPECT_EQ(page->range(), OBInvalidRange);
}

TEST(HXPageHint, FilledBodiesAnswerRangesColumnsAndOffsets) {
    Ref<HXPageHint> page = twoBodies();
    EXPECT_EQ(page->range(), OBMakeRange(40, 90));
    EXPECT_EQ(page->firstHint()->range(), OBMakeRange(40, 60));
    EXPECT_EQ(page->lastHint()->range(), OBMakeRange(100, 30));
    EXPECT_EQ(page->lastColumn(), page->bodyHint(1));
    // Body 5 does not exist; the queries answer an invalid range and an empty list instead of
    // failing.
    EXPECT_EQ(page->rangeForBodyIndex(5), OBInvalidRange);
    EXPECT_TRUE(page->hintsForBodyIndex(5).empty());
    page->offsetStartCharIndicesBy(3);
    EXPECT_EQ(page->range(), OBMakeRange(43, 90));
}

TEST(HXPageHint, CodingKeepsBodiesCountsAndSizeButNotNumberingOrStub) {
    Ref<HXPageHint> page = twoBodies();
    // Set so that its loss shows: the copy's stub comes back with {0, 0} instead of {9, 0}, and
    // the two pages must compare equal all the same.
    page->setBodylessStubHint(*targetHint({9, 0}));
    Ref<HXPageHint> back = roundTrip(page.get());
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isEqual(page.get()));
    EXPECT_EQ(back->bodyCount(), 2u);
    EXPECT_EQ(back->nonEmptyBodyCount(), 2u);
    EXPECT_TRUE(GFSizeEqualToSize(back->size(), {768, 1004}));
    EXPECT_TRUE(GFSizeEqualToSize(back->sizeForBodyIndex(1), {300, 400}));
    EXPECT_TRUE(back->firstHintForBodyIndex(0)->isEqual(targetHint({40, 60}).get()));
    ASSERT_TRUE(back->lastChildHintForBodyIndex(1));
    EXPECT_EQ(back->lastChildHintForBodyIndex(1)->dictionaryRepresentation()["split"].longLongValue(), 3);
    EXPECT_TRUE(GFPointEqualToPoint(back->anchoredAttachmentPositionsForBodyChildAtIndex(0).at(42), {5, 6}));
    EXPECT_EQ(back->topicNumbers(), nullptr);
    EXPECT_EQ(back->bodylessStubHint()->range(), OBMakeRange(0, 0));
}

TEST(HXPageHint, MistypedEntriesDecodeAsTheirDefaults) {
    Ref<HXPageHint> page = HXPageHint::make();
    Ref<HXBodyHint> body = HXBodyHint::make();
    body->setHints({targetHint({1, 2}), targetHint({3, 4})});
    // The body count is not set on this page; the two hints given for body 0 must come back even
    // so.
    page->setHints_forBodyIndex(body->hints(), 0);
    page->setNonEmptyBodyCount(1);
    Ref<HXPageHint> back = roundTrip(page.get());
    ASSERT_TRUE(back);
    ASSERT_EQ(back->hintsForBodyIndex(0).size(), 2u);

    // The decoding table, key by key, on a body hint read from hand-made values.
    OBDictionary hintValues;
    // Text where a range belongs and a negative fraction where a count belongs: the first must
    // decode as {0, 0}, the second as 0.
    hintValues.set("range", OBValue("not a range"));
    hintValues.set("columnCount", OBValue(-4.5));
    // The first entry is no dictionary at all, yet it still yields a hint with default values, so
    // the list keeps its length of two.
    OBArray list{OBValue("not a dictionary"), OBValue(hintValues)};
    Ref<HXBodyHint> decoded = HXBodyHint::make();
    // Answers straight from a table, so any value can be put under any key without making an
    // archive.
    struct Coder : OBCoder {
        OBDictionary values;
        OBValue decodeObjectForKey(std::string_view key) override { return values[std::string(key)]; }
    };
    Ref<Coder> coder = adopt(new Coder());
    coder->values.set("hints", OBValue(list));
    // A number in place of a size must not fail the decoding; the size comes out as {0, 0}.
    coder->values.set("codingSize", OBValue(int64_t(5)));
    ASSERT_TRUE(decoded->initWithCoder(coder.get()));
    ASSERT_EQ(decoded->hintsNoCopy().size(), 2u);
    for (const Ref<RVWPTargetHint>& h : decoded->hintsNoCopy()) {
        EXPECT_EQ(h->range(), OBMakeRange(0, 0));
        EXPECT_EQ(h->columnCount(), 0u);
    }
    EXPECT_TRUE(GFSizeEqualToSize(decoded->size(), {0, 0}));
}
