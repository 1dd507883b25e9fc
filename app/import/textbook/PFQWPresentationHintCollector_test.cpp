/*
 * Checks the collector against real storages in three steps of its work: moving pending hints past
 * a paragraph break, cutting the line indexes at the next shape's start, and dropping a trailing
 * no-break space when the number of lines calls for it. The tests append text between the hint
 * calls, because the collector looks at the characters before an index.
 */
#include "app/import/textbook/PFQWPresentationHintCollector.h"

#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"

#include <gtest/gtest.h>

namespace {


using IndexSet = PFQWPresentationHintCollector::IndexSet;

Ref<RVWPStorage> storageWith(RVPObjectContext* context, std::string_view text) {
    return RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(context, text, RVWPStorageKindBody,
                                                                                       nullptr);
}

// Replacing the empty range at the end inserts there; UTF-16 input lets the tests write U+00A0 as
// one character.
void append(RVWPStorage* storage, std::u16string_view text) {
    storage->replaceCharactersInRange_withU16String({storage->length(), 0}, text);
}

TEST(PFQWPresentationHintCollector, HintsBeforeAParagraphBreakMoveBehindIt) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<RVWPStorage> storage = storageWith(context.get(), "abc");
    Ref<PFQWPresentationHintCollector> hints = PFQWPresentationHintCollector::make();
    hints->addLineBreakHint_textStorage(3, storage.get());  // just before the block's break
    append(storage.get(), u"\n");
    // The break took position 3, so the text now ends at 4, exactly one past the pending hint, and
    // 3 is replaced by 4.
    hints->updateLastLineBreakHintWithIndex_textStorage(4, storage.get());
    EXPECT_EQ(hints->lineBreakIndexes(), (IndexSet{4}));

    // A start hint right after a paragraph break stays when the next block appends its break.
    append(storage.get(), u"de");
    // Index 4 is already known, which makes it pending again although it stands behind a break.
    hints->addLineBreakHint_textStorage(4, storage.get());
    hints->addStartHint_withIdref_textStorage(4, "s1", storage.get());
    append(storage.get(), u"\n");
    // The pending hints stand at 4 and only index 5 would move them; 7 just clears them.
    hints->updateLastLineBreakHintWithIndex_textStorage(7, storage.get());
    EXPECT_EQ(hints->startIndexes(), (IndexSet{4}));
    EXPECT_EQ(hints->lineBreaksForIdref("s1"), (IndexSet{4}));

    // Two hints at one position: one index.
    hints->addLineBreakHint_textStorage(5, storage.get());
    // The repeated call finds 5 both known and pending, so it leaves the added flag of the first
    // call as it was.
    hints->addLineBreakHint_textStorage(5, storage.get());
    EXPECT_EQ(hints->lineBreakIndexes(), (IndexSet{4, 5}));
    EXPECT_TRUE(hints->lineBreaksForIdref("none").empty());
}

TEST(PFQWPresentationHintCollector, AShapesLinesRunToTheNextShapesStart) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<RVWPStorage> storage = storageWith(context.get(), std::string(30, 'x'));
    Ref<PFQWPresentationHintCollector> hints = PFQWPresentationHintCollector::make();
    hints->addStartHint_withIdref_textStorage(0, "a", storage.get());
    hints->addStartHint_withIdref_textStorage(20, "b", storage.get());
    hints->addStartHint_withIdref_textStorage(25, "", storage.get());  // no shape: nothing
    // Shape a starts at 0 and the next shape at 20, so 20 closes the result and 22 is left out.
    EXPECT_EQ(hints->lineBreaksForIdref_fromIndexSet("a", {0, 5, 12, 20, 22}), (IndexSet{0, 5, 12, 20}));
    // No shape starts after 20, so nothing cuts the set at the top; 0 and 5 lie before the start,
    // and 20 comes from the shape itself.
    EXPECT_EQ(hints->lineBreaksForIdref_fromIndexSet("b", {0, 5, 22, 28}), (IndexSet{20, 22, 28}));
    EXPECT_EQ(hints->startIndexes(), (IndexSet{0, 20}));
}

TEST(PFQWPresentationHintCollector, ATrailingNoBreakSpaceGoesOnlyWhenACollectionNeedsIt) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    struct Case {
        std::u16string tail;
        uint64_t hints;
        bool removed;
        bool valid;
    } cases[] = {
        {u"\n\u00a0", 2, true, true},   // one index too many: the no-break space goes
        {u"\n\u00a0", 3, false, true},  // the ranges fit: the text stays
        {u"x\u00a0", 2, false, false},  // not after a break: kept, and the collection stays invalid
    };
    for (const Case& c : cases) {
        Ref<RVWPStorage> storage = storageWith(context.get(), "abcd");
        append(storage.get(), c.tail);  // length 6
        Ref<PFQWPresentationHintCollector> hints = PFQWPresentationHintCollector::make();
        hints->addStartHint_withIdref_textStorage(0, "s", storage.get());
        hints->addLineBreakHint_textStorage(0, storage.get());
        hints->addLineBreakHint_textStorage(2, storage.get());
        hints->addLineBreakHint_textStorage(5, storage.get());
        // Only the number of lines matters here: the hints at 0, 2 and 5 plus the text's end at 6
        // give four indexes, which fit three lines.
        std::vector<RVWPLineHint> lines(c.hints);
        Ref<RVWPLineHintCollection> collection = RVWPLineHintCollection::makeWithHints(lines);
        collection->setValid(false);
        hints->addHintCollection_idref(collection, "s");
        // With two lines the four indexes are one too many. After a newline the space at 5 is
        // deleted and {0, 2, 5} fits; after an x the indexes stay at four.
        hints->processHintCollectionsWithStorage(storage.get());
        EXPECT_EQ(storage->length(), c.removed ? 5u : 6u) << c.hints;
        EXPECT_EQ(collection->isValid(), c.valid) << c.hints;
    }
}

// A content document read with the paginated layout's hint cursor at the positions.

}  // namespace
