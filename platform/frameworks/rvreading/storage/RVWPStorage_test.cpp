/*
 * Exercises a text storage through its public calls: edits, styles, attachments, fields,
 * footnotes, lists, search, words and fonts. The fixture builds a fresh context, stylesheet and
 * two styles before each test, and its helpers make storages and list their paragraph ranges.
 * Positions and lengths count UTF-16 units, so a character outside the basic plane takes two.
 * Tests that pass bad arguments keep an assertion capture alive during those calls and then check
 * how many reports it took.
 */
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/persistence/RVKDocumentRoot.h"
#include "platform/frameworks/rvreading/storage/RVWPDrawableAttachment.h"
#include "platform/frameworks/rvreading/storage/RVWPFootnoteReferenceAttachment.h"
#include "platform/frameworks/rvreading/storage/RVWPHyperlinkField.h"
#include "platform/frameworks/rvreading/storage/RVWPSearchReference.h"
#include "platform/frameworks/rvreading/styles/RVWPCharacterStyle.h"
#include "platform/frameworks/rvreading/styles/RVWPListStyle.h"
#include "platform/frameworks/rvutility/RVUFont.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle.h"

#include <gtest/gtest.h>

namespace {

// One broadcast reduced to plain numbers. The defaulted equality lets a test compare the whole
// sequence, order included, in one expectation.
struct Heard {
    uint64_t location, length;
    int64_t delta;
    int32_t kind;
    bool operator==(const Heard&) const = default;
};

// An observer that writes down what it hears. The storage argument is ignored, so a listener is
// meant for one storage at a time. The method is reached by selector, so the class has to be
// registered before a broadcast arrives.
class TRVWPListener : public OBObject {
public:
    void storage_didChangeRange_delta_broadcastKind(RVWPStorage*, OBRange range, int64_t delta, int32_t kind) {
        heard.push_back({range.location, range.length, delta, kind});
    }
    std::vector<Heard> heard;
};

class RVWPStorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUp runs before every test, but a class needs registering only once per process. The
        // static's initializer does that on the first pass, and the comma expression ends in true
        // so that there is a value to store.
        static bool once = (OBRegistry::shared()
                                .def<TRVWPListener, OBObject>("TRVWPListener")
                                .exposed("storage:didChangeRange:delta:broadcastKind:",
                                         &TRVWPListener::storage_didChangeRange_delta_broadcastKind),
                            true);
        (void)once;
        // The context comes first because the stylesheet and both styles are created in it. All
        // are replaced for the next test, so a property set on bold or heading in one test does
        // not reach another.
        context = RVPObjectContext::make();
        sheet = RVSStylesheet::makeWithContext_canCullStyles(context.get(), false);
        bold = RVWPCharacterStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Bold", nullptr, false);
        heading = RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Heading", nullptr, false);
    }
    // Makes a body storage without passing a paragraph or list style; tests that need one apply it
    // afterwards.
    Ref<RVWPStorage> storage(std::string_view text) {
        return RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
            context.get(), text, RVWPStorageKindBody, sheet.get());
    }
    // Gives each paragraph as a (location, length) pair in text order. A length includes the break
    // that ends the paragraph, so "ab\ncd" gives {0, 3} and {3, 2}.
    std::vector<std::pair<uint64_t, uint64_t>> paragraphs(RVWPStorage* s) {
        std::vector<std::pair<uint64_t, uint64_t>> out;
        for (uint64_t p = 0; p < s->paragraphCount(); ++p) {
            const OBRange r = s->textRangeForParagraphAtIndex(p);
            out.emplace_back(r.location, r.length);
        }
        return out;
    }
    Ref<RVPObjectContext> context;
    Ref<RVSStylesheet> sheet;
    Ref<RVWPCharacterStyle> bold;
    Ref<RVWPParagraphStyle> heading;
};

}  // namespace

// Each case makes one replacement in a new storage and checks both the text and the paragraph
// split, since an edit can join paragraphs, cut them or do both at once.
TEST_F(RVWPStorageTest, EditsAtTheEdgesAcrossBreaksAndSurrogatePairs) {
    struct Case {
        const char* start;
        OBRange range;
        const char* with;
        const char* result;
        std::vector<std::pair<uint64_t, uint64_t>> paragraphs;
    };
    // Empty text still has one paragraph, {0, 0}, while a break at the very end opens no further
    // one: "ab\ncd\n" has two. In the case that replaces the break of "ab\ncd" with "X\nY\fZ", the
    // two old paragraphs join and are cut twice again, into "abX\n" (4 units), "Y\f" (2) and "Zcd"
    // (3).
    const Case cases[] = {
        {"", {0, 0}, "", "", {{0, 0}}},
        {"", {0, 0}, "ab", "ab", {{0, 2}}},
        {"bc\n", {0, 0}, "a", "abc\n", {{0, 4}}},
        {"ab\n", {3, 0}, "cd", "ab\ncd", {{0, 3}, {3, 2}}},
        {"ab\ncd", {5, 0}, "\n", "ab\ncd\n", {{0, 3}, {3, 3}}},
        {"ab\ncd\nef", {1, 5}, "", "aef", {{0, 3}}},              // across two breaks
        {"ab\ncd", {2, 1}, "X\nY\fZ", "abX\nY\fZcd", {{0, 4}, {4, 2}, {6, 3}}},  // column breaks end paragraphs too
        {"a\u2028b", {0, 0}, "", "a\u2028b", {{0, 3}}},           // a line break does not
        {"x\U0001F600y", {1, 2}, "\U0001F601", "x\U0001F601y", {{0, 4}}},
        {"ab\n", {0, 3}, "", "", {{0, 0}}},
    };
    for (const auto& c : cases) {
        Ref<RVWPStorage> s = storage(c.start);
        s->replaceCharactersInRange_withString(c.range, c.with);
        EXPECT_EQ(s->string(), c.result) << c.start;
        EXPECT_EQ(paragraphs(s.get()), c.paragraphs) << c.start;
    }
    // The emoji fills units 1 and 2, so the length is 3, and unit 1 alone is 0xD83D, the first
    // half of the pair. Reading the full range must put the pair back together.
    Ref<RVWPStorage> emoji = storage("x\U0001F600");
    EXPECT_EQ(emoji->length(), 3u);
    EXPECT_EQ(emoji->characterAtIndex(1), 0xD83D);
    EXPECT_EQ(emoji->stringEquivalentFromRange({0, 3}), "x\U0001F600");
}

TEST_F(RVWPStorageTest, StylesAndLevelsFollowTheText) {
    // "Title\n" is units 0–5 and "Body text\n" is units 6–15.
    Ref<RVWPStorage> s = storage("Title\nBody text\n");
    // This call and the next take ranges of paragraph indexes, {first paragraph, count}, while
    // setCharacterStyle takes a range of characters. Here {0, 1} is the title paragraph alone,
    // which the query below reports as characters {0, 6}.
    s->applyObject_toParagraphIndexRange_forKind(heading.get(), {0, 1}, RVWPAttributeKindParagraphStyle);
    s->setParagraphLevel_forParagraphIndexRange(2, {1, 1});
    s->setCharacterStyle_range(bold.get(), {6, 4});
    OBRange effective;
    EXPECT_EQ(s->paragraphStyleAtCharIndex_effectiveRange(3, &effective), heading);
    EXPECT_EQ(effective, (OBRange{0, 6}));
    EXPECT_EQ(s->characterStyleAtCharIndex_effectiveRange(7, &effective), bold);
    EXPECT_EQ(effective, (OBRange{6, 4}));
    EXPECT_EQ(s->paragraphLevelAtCharIndex(8), 2u);

    // Position 8 lies within the bold run 6–9, so the run takes in the two new units and grows
    // from length 4 to 6.
    s->replaceCharactersInRange_withString({8, 0}, "XY");  // typing inside bold stays bold
    EXPECT_EQ(s->characterStyleAtCharIndex_effectiveRange(9, &effective), bold);
    EXPECT_EQ(effective, (OBRange{6, 6}));
    // The new break at 2 cuts "Title\n" into "Ti\n" (0–2) and "tle\n" (3–6), which gives three
    // paragraphs.
    s->replaceCharactersInRange_withString({2, 0}, "\n");   // a split paragraph keeps its style in both halves
    EXPECT_EQ(s->paragraphCount(), 3u);
    EXPECT_EQ(s->paragraphStyleAtParIndex_effectiveRange(1, &effective), heading);
    // Asked by paragraph index, the effective range is that paragraph alone, {3, 4}, although the
    // one before it has the same style. The enumeration further down joins the two into {0, 7}.
    EXPECT_EQ(effective, (OBRange{3, 4}));
    // The third paragraph starts at 7, just past the end of {0, 7}, so only paragraphs 0 and 1 are
    // counted.
    EXPECT_EQ(s->paragraphIndexRangeForCharRange({0, 7}), (OBRange{0, 2}));

    std::vector<std::pair<OBObject*, OBRange>> runs;
    s->enumerateAttributeRunsOfKind_inRange_usingBlock(RVWPAttributeKindParagraphStyle, s->range(),
                                                       [&](OBObject* v, OBRange r) { runs.emplace_back(v, r); });
    ASSERT_EQ(runs.size(), 2u);  // the two heading paragraphs are one run
    EXPECT_EQ(runs[0].second, (OBRange{0, 7}));
    EXPECT_EQ(runs[0].first, heading.get());
}

// Follows one inline attachment, one anchored attachment and a link through insertions before and
// inside them, then through a deletion that takes two of the three out.
TEST_F(RVWPStorageTest, AttachmentsAndFieldsMoveAndLeave) {
    auto root = RVKDocumentRoot::make();
    root->attachToContext(context.get());
    Ref<RVWPStorage> s = storage("see figure here");
    auto figure = RVWPDrawableAttachment::makeWithContext_drawable_isAnchored(context.get(), ::make<OBObject>(), false);
    auto anchored = RVWPDrawableAttachment::makeWithContext_drawable_isAnchored(context.get(), ::make<OBObject>(), true);
    // The attachment takes a unit of its own at 4, pushing the word "figure" to 5–10 and the
    // length from 15 to 16. The anchored one then goes in at 16, the end of the text.
    ASSERT_TRUE(s->insertAttachment_atCharIndex(figure.get(), 4));
    ASSERT_TRUE(s->insertAttachment_atCharIndex(anchored.get(), s->length()));
    EXPECT_EQ(s->characterAtIndex(4), RVWPAttachmentCharacter);
    EXPECT_EQ(figure->findCharIndex(), 4u);
    // Attachments are numbered in text order. The first five units hold only the one at 4, so the
    // answer is {0, 1}; the whole text holds both.
    EXPECT_EQ(s->attachmentIndexRangeForTextRange({0, 5}), (OBRange{0, 1}));
    EXPECT_EQ(s->attachmentIndexRangeForTextRange(s->range()), (OBRange{0, 2}));
    // A range holds the attachment only if it covers unit 4: {0, 4} stops just before it and {5,
    // 4} starts just after. An empty range holds nothing.
    for (const auto& [range, holds] : std::vector<std::pair<OBRange, bool>>{
             {{4, 1}, true}, {{0, 4}, false}, {{3, 2}, true}, {{5, 4}, false}, {{0, 0}, false}})
        EXPECT_EQ(s->rangeContainsAttachment(range), holds) << range.location << "+" << range.length;

    auto link = RVWPHyperlinkField::makeWithContext_url(context.get(), OBURL::URLWithString("https://vyn.example/cells"));
    ASSERT_TRUE(s->addSmartField_toRange(link.get(), {5, 6}));  // "figure"
    EXPECT_EQ(link->displayText(), "figure");
    // Seven units go in at the front, so the attachment moves from 4 to 11 and the link from 5 to
    // 12 with its length unchanged.
    s->replaceCharactersInRange_withString({0, 0}, "Please ");
    EXPECT_EQ(figure->findCharIndex(), 11u);
    EXPECT_EQ(link->range(), (OBRange{12, 6}));
    s->replaceCharactersInRange_withString({14, 0}, "--");  // inside the link: it grows
    EXPECT_EQ(link->displayText(), "fi--gure");
    OBRange effective;
    EXPECT_EQ(s->smartFieldAtCharIndex_attributeKind_effectiveRange(13, RVWPSmartFieldKindHyperlink, &effective), link);
    EXPECT_EQ(effective, (OBRange{12, 8}));
    EXPECT_TRUE(s->hasSmartFields());

    // Before this the attachment is at 11, the link at 12–19 and the anchored attachment at 25.
    // Deleting 10–21 leaves 14 units, with the anchored attachment at 25 - 12 = 13, the last of
    // them.
    s->replaceCharactersInRange_withString({10, 12}, "");  // the figure and all of the link go
    // An object taken out with its text forgets its place: the attachment has no parent and
    // answers OBNotFound, and the link's range becomes OBInvalidRange. Both are still alive here
    // because the test holds references.
    EXPECT_EQ(figure->parentStorage(), nullptr);
    EXPECT_EQ(figure->findCharIndex(), OBNotFound);
    EXPECT_EQ(link->range(), OBInvalidRange);
    EXPECT_FALSE(s->hasSmartFields());
    EXPECT_EQ(s->attachmentCount(), 1u);
    EXPECT_EQ(anchored->findCharIndex(), s->length() - 1);

    // Each of the two refused calls returns false and makes one report: the first because the
    // attachment already has a place, the second because its kind of field has just been
    // disallowed.
    OBAssertionCapture capture;
    EXPECT_FALSE(s->insertAttachment_atCharIndex(anchored.get(), 0));  // already placed
    s->setDisallowedSmartFieldKinds({RVWPSmartFieldKindHyperlink});
    EXPECT_FALSE(s->addSmartField_toRange(RVWPHyperlinkField::makeWithContext_url(context.get(), nullptr).get(), {0, 2}));
    EXPECT_EQ(capture.reports().size(), 2u);
}

TEST_F(RVWPStorageTest, SubstoragesCarryTextStylesAttachmentsAndFields) {
    Ref<RVWPStorage> s = storage("One\nTwo three\n");
    // Styles the second paragraph, units 4 to the end. With the bold run {4, 3}, the attachment at
    // 8 and the link on "three" at 9–13, a range cut from the middle meets all four kinds of
    // content.
    s->applyObject_toParagraphIndexRange_forKind(heading.get(), {1, 1}, RVWPAttributeKindParagraphStyle);
    s->setCharacterStyle_range(bold.get(), {4, 3});
    auto figure = RVWPDrawableAttachment::makeWithContext_drawable_isAnchored(context.get(), ::make<OBObject>(), false);
    s->insertAttachment_atCharIndex(figure.get(), 8);
    s->addSmartField_toRange(RVWPHyperlinkField::makeWithContext_url(context.get(), OBURL::URLWithString("https://a.example/")).get(), {9, 5});
    auto objects = RVPObjectContext::makeTemporaryWithDocumentContext(context.get());
    // Takes units 4–11, which ends inside the link. Positions shift down by 4: the bold run {4, 3}
    // becomes {0, 3}, the attachment moves from 8 to 4, and the link {9, 5} is cut to {9, 3} and
    // lands at {5, 3}.
    Ref<RVWPStorage> sub = s->newSubstorageWithRange_storageContext_objectsContext_flags({4, 8}, nullptr, objects.get(), 0);
    EXPECT_EQ(sub->string(), "Two \uFFFCthr");
    EXPECT_EQ(sub->paragraphStyleAtCharIndex_effectiveRange(0, nullptr), heading);
    OBRange effective;
    EXPECT_EQ(sub->characterStyleAtCharIndex_effectiveRange(1, &effective), bold);
    EXPECT_EQ(effective, (OBRange{0, 3}));
    Ref<RVWPAttachment> copy = sub->attachmentAtCharIndex(4);
    ASSERT_TRUE(copy);
    // The attachment has to be a new object, because one that already has a place in a storage
    // cannot be inserted into another. The copy belongs to the objects context passed in, not to
    // the source's.
    EXPECT_NE(copy.get(), figure.get());
    EXPECT_EQ(copy->context(), objects.get());
    OBRange fieldRange;
    ASSERT_TRUE(sub->smartFieldAtCharIndex_attributeKind_effectiveRange(6, RVWPSmartFieldKindHyperlink, &fieldRange));
    EXPECT_EQ(fieldRange, (OBRange{5, 3}));
    EXPECT_EQ(figure->findCharIndex(), 8u);  // the original keeps its own
}

TEST_F(RVWPStorageTest, ACopyIsTheWholeTextAndChangesApart) {
    Ref<RVWPStorage> s = storage("One\nTwo three");
    s->applyObject_toParagraphIndexRange_forKind(heading.get(), {1, 1}, RVWPAttributeKindParagraphStyle);
    s->setCharacterStyle_range(bold.get(), {4, 3});
    // With a null context the copy is made in the source's own context, as the second check below
    // confirms.
    Ref<RVWPStorage> copy = s->copyWithContext(nullptr);
    EXPECT_NE(copy.get(), s.get());
    EXPECT_EQ(copy->context(), context.get());
    EXPECT_EQ(copy->string(), s->string());
    EXPECT_EQ(paragraphs(copy.get()), paragraphs(s.get()));
    EXPECT_EQ(copy->paragraphStyleAtCharIndex_effectiveRange(5, nullptr), heading);
    // Changes the copy's character style, paragraph style and text. Style runs or text shared
    // between the two storages would show up as a change in the source, which is checked next.
    copy->setCharacterStyle_range(nullptr, {4, 3});
    copy->applyObject_toParagraphIndexRange_forKind(nullptr, {1, 1}, RVWPAttributeKindParagraphStyle);
    copy->appendString(" four");
    EXPECT_EQ(s->string(), "One\nTwo three");
    EXPECT_EQ(s->characterStyleAtCharIndex_effectiveRange(4, nullptr), bold);
    EXPECT_EQ(s->paragraphStyleAtCharIndex_effectiveRange(5, nullptr), heading);
}

TEST_F(RVWPStorageTest, StepwiseSearchFindsHitsAcrossSteps) {
    // The hits start at 4, 12, 23 and 37. The third is the front of "cells" and the last comes
    // after a paragraph break, so a hit need not be a whole word or lie in the first paragraph.
    Ref<RVWPStorage> s = storage("The cell. A Cell wall; cells divide.\nCELL");
    std::vector<OBRange> hits;
    Ref<RVWPSearch> search = s->searchInRange_forString_options_onHit(
        s->range(), "cell", RVWPSearchOptionCaseInsensitive,
        [&](RVWPSearchReference* hit) {
            EXPECT_EQ(hit->storage(), s);
            hits.push_back(hit->selection()->range());
        },
        3);  // three starting positions a step: most hits straddle a step
    int steps = 0;
    // continueSearch answers true once the search has finished, so the loop counts unfinished
    // steps only. The location has to grow on each of them, or the search would never end.
    uint64_t location = search->searchLocation();
    while (!search->continueSearch()) {
        EXPECT_GT(search->searchLocation(), location);  // every step moves on
        location = search->searchLocation();
        ++steps;
    }
    // At three starting positions a step, 41 units take over ten steps; a count of five or fewer
    // would mean the step limit was being ignored.
    EXPECT_GT(steps, 5);
    EXPECT_TRUE(search->isComplete());
    EXPECT_EQ(hits, (std::vector<OBRange>{{4, 4}, {12, 4}, {23, 4}, {37, 4}}));
    EXPECT_EQ(s->rangeOfString_searchOptions_range("cell", RVWPSearchOptionWholeWords, s->range()), (OBRange{4, 4}));
    // The trailing true searches from the end, so the last match, at 37, is returned and not the
    // first one at 4.
    EXPECT_EQ(s->rangeOfString_searchOptions_range("cell", RVWPSearchOptionCaseInsensitive, s->range(), true), (OBRange{37, 4}));
    // A miss answers OBInvalidRange, so callers must test for it before using the location.
    EXPECT_EQ(s->rangeOfString_searchOptions_range("nucleus", 0, s->range()), OBInvalidRange);
}

TEST_F(RVWPStorageTest, EveryChangeIsBroadcastExactly) {
    Ref<RVWPStorage> s = storage("abc\n");
    // The broadcaster holds its observers weakly, so this local reference is what keeps the
    // listener alive through the edits below.
    auto listener = ::make<TRVWPListener>();
    s->broadcaster()->addObserver(listener.get());
    // One unit becomes three: the broadcast range is {1, 3}, measured in the new text, and the
    // delta is 3 - 1 = 2. The storage now holds the six units of "aXYZc\n".
    s->replaceCharactersInRange_withString({1, 1}, "XYZ");
    s->setCharacterStyle_range(bold.get(), {0, 2});
    // The call names a paragraph, but the broadcast is in characters: paragraph 0 is heard as {0,
    // 6}.
    s->applyObject_toParagraphIndexRange_forKind(heading.get(), {0, 1}, RVWPAttributeKindParagraphStyle);
    // An inserted attachment is heard once, as {0, 1} with delta 1 and the attachment kind. It
    // brings no text broadcast alongside, although a character was added.
    s->insertAttachment_atCharIndex(RVWPDrawableAttachment::makeWithContext_drawable_isAnchored(context.get(), nullptr, false).get(), 0);
    s->styleDidChangeInRange({0, 3});
    s->replaceCharactersInRange_withString({0, 0}, "");  // no change, no broadcast
    EXPECT_EQ(listener->heard, (std::vector<Heard>{{1, 3, 2, RVWPStorageBroadcastKindText},
                                                   {0, 2, 0, RVWPStorageBroadcastKindAttributes},
                                                   {0, 6, 0, RVWPStorageBroadcastKindAttributes},
                                                   {0, 1, 1, RVWPStorageBroadcastKindAttachments},
                                                   {0, 3, 0, RVWPStorageBroadcastKindStyleChanged}}));
}

// Ranges and indexes that run outside the text must neither read past it nor stop the program.
// Each of the five bad calls answers with what is left of its request, or with an empty value, and
// makes exactly one report.
TEST_F(RVWPStorageTest, CallerRangesAreClampedAndReportedNeverRead) {
    Ref<RVWPStorage> s = storage("short");
    OBAssertionCapture capture;
    // Only two units remain after 3, so the answer is "rt". The sum 3 + UINT64_MAX wraps round to
    // 2, which a plain check of the end against the length would let through.
    EXPECT_EQ(s->substringWithRange({3, UINT64_MAX}), "rt");  // a length that would overflow
    EXPECT_EQ(s->substringWithRange({OBNotFound, 1}), "");
    EXPECT_EQ(s->characterAtIndex(5), 0);
    // Ten units are asked for at 4 and one is there, so only the "t" is replaced.
    s->replaceCharactersInRange_withString({4, 10}, "!");
    EXPECT_EQ(s->string(), "shor!");
    // A paragraph index past the last one answers an empty range at the end of the text, here 5.
    EXPECT_EQ(s->textRangeForParagraphAtIndex(9), (OBRange{5, 0}));
    EXPECT_EQ(capture.reports().size(), 5u);
}

// "Hello, wide  world.\n" 0–19, then U+1D400 "bc" 20–23 (a surrogate pair first), " d" 24–25,
// U+2028 26, "e" 27, U+FFFC 28, "f" 29; 30 units.
constexpr const char* kWordText = "Hello, wide  world.\n\xF0\x9D\x90\x80" "bc d\xE2\x80\xA8" "e\xEF\xBF\xBC" "f";

// Checks the word at an index and the step to the next or previous word, on a text that mixes
// punctuation, double spaces, a surrogate pair, a line separator and an attachment character.
TEST_F(RVWPStorageTest, WordsAreFoundAtAnIndexAndStepwiseWithinParagraphs) {
    Ref<RVWPStorage> s = storage(kWordText);
    ASSERT_EQ(s->length(), 30u);
    struct Case { uint64_t index; bool previous; OBRange word; };
    // The flag also accepts a word that ends exactly at the index. At 5, the comma, it finds
    // "Hello" {0, 5}; at 6 the comma lies in between, so nothing is found. Index 21 is the second
    // half of the pair and still gives the whole word {20, 4}. The end of the text, 30, is a
    // usable index with the flag, since "f" ends there.
    const Case at[] = {{0, false, {0, 5}},  {4, false, {0, 5}},   {5, false, OBInvalidRange}, {5, true, {0, 5}},
                       {6, true, OBInvalidRange}, {13, false, {13, 5}}, {21, false, {20, 4}},  // inside the pair
                       {26, false, OBInvalidRange}, {26, true, {25, 1}}, {19, true, OBInvalidRange},
                       {28, false, OBInvalidRange}, {30, true, {29, 1}}, {30, false, OBInvalidRange},
                       {31, true, OBInvalidRange}};
    for (const Case& c : at)
        EXPECT_EQ(s->wordAtCharIndex_includePreviousWord(c.index, c.previous), c.word) << c.index << " " << c.previous;
    struct Step { uint64_t index; bool forward; OBRange word; };
    // A word that contains the index or ends at it counts as the current one and is skipped. Index
    // 11 is the end of "wide" {7, 4}, so a backward step gives "Hello" {0, 5}; 20 follows the full
    // stop and the break, so nothing is skipped and "world" {13, 5} is found. Where no word is
    // left, or the index is past the text, the answer is OBInvalidRange.
    const Step steps[] = {{0, true, {7, 4}},   {5, true, {7, 4}},  {13, true, {20, 4}},  // past the paragraph break
                          {29, true, OBInvalidRange}, {13, false, {7, 4}}, {11, false, {0, 5}},
                          {20, false, {13, 5}}, {3, false, OBInvalidRange}, {99, true, OBInvalidRange}};
    for (const Step& c : steps)
        EXPECT_EQ(s->nextWordFromIndex_forward(c.index, c.forward), c.word) << c.index << " " << c.forward;
}

TEST_F(RVWPStorageTest, WhiteSpaceRunsAndSelectionRanges) {
    Ref<RVWPStorage> s = storage(kWordText);
    struct Case { uint64_t index; bool breaks; OBRange run; };
    // Any index within a run gives the whole run: 11 and 12 both answer {11, 2}. The paragraph
    // break at 19 and the line separator at 26 count as white space only when breaks are included.
    // An index on a letter, or at the end of the text, has no run.
    const Case cases[] = {{6, false, {6, 1}},  {11, false, {11, 2}}, {12, true, {11, 2}}, {19, false, OBInvalidRange},
                          {19, true, {19, 1}}, {24, false, {24, 1}}, {26, false, OBInvalidRange}, {26, true, {26, 1}},
                          {0, true, OBInvalidRange}, {30, true, OBInvalidRange}};
    for (const Case& c : cases)
        EXPECT_EQ(s->whiteSpaceRangeAtCharIndex_includingBreaks(c.index, c.breaks), c.run) << c.index << " " << c.breaks;
    // In this storage a selection may reach over the whole text, paragraph break included.
    EXPECT_EQ(s->selectionRangeForCharIndex(0), (OBRange{0, 30}));
    // The index equal to the length is a valid caret place and makes no report; the next one up,
    // 31, is refused below.
    EXPECT_EQ(s->selectionRangeMaxForCharIndex(30), 30u);
    OBAssertionCapture capture;
    EXPECT_EQ(s->selectionRangeForCharIndex(31), OBInvalidRange);
    EXPECT_EQ(s->selectionRangeMaxForCharIndex(OBNotFound), OBNotFound);
    EXPECT_EQ(capture.reports().size(), 2u);
}

// A paragraph longer than the word window is read in pieces; words the pieces cut come out whole.
TEST_F(RVWPStorageTest, WordsOfALongParagraphComeOutWholeAcrossWindows) {
    // 2000 words of five letters and a space make 12000 units, and word n starts at 6n, which
    // gives the loops below an exact range to expect at every step.
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "abcde ";
    Ref<RVWPStorage> s = storage(text);
    // Word 682 starts at 6 × 682 = 4092 and covers 4092–4096, so the index falls near its end and
    // the whole word must still be returned.
    EXPECT_EQ(s->wordAtCharIndex_includePreviousWord(4095, false), (OBRange{4092, 5}));
    uint64_t forward = 0, backward = 0;
    // Passing back the word's own location works because a forward step skips the word at the
    // index. ASSERT ends the test at the first wrong range, which also keeps a step that stands
    // still from looping for ever.
    for (OBRange w = s->wordAtCharIndex_includePreviousWord(0, false); !w.isNotFound();
         w = s->nextWordFromIndex_forward(w.location, true), ++forward)
        ASSERT_EQ(w, (OBRange{6 * forward, 5}));
    // Walking back passes the word's end, since a backward step skips a word that ends at the
    // index. The first step starts after the final space, so it finds word 1999 at 11994.
    for (OBRange w = s->nextWordFromIndex_forward(s->length(), false); !w.isNotFound();
         w = s->nextWordFromIndex_forward(w.end(), false), ++backward)
        ASSERT_EQ(w, (OBRange{6 * (1999 - backward), 5}));
    // The loops check only the words they reach, so the counts are needed to show that neither
    // stopped early.
    EXPECT_EQ(forward, 2000u);
    EXPECT_EQ(backward, 2000u);
}

TEST_F(RVWPStorageTest, FieldsOfAKindAreEnumeratedOverARange) {
    Ref<RVWPStorage> s = storage("see the link and another here");  // fields "the" 4–6 and "another" 17–23
    s->addSmartField_toRange(RVWPHyperlinkField::makeWithContext_url(context.get(), nullptr).get(), {4, 3});
    s->addSmartField_toRange(RVWPHyperlinkField::makeWithContext_url(context.get(), nullptr).get(), {17, 7});
    struct Case { int32_t kind; OBRange range; std::vector<OBRange> found; };
    // A field is found when it shares a unit with the range. {6, 12} covers 6–17, the last unit of
    // the first field and the first of the second, so both are given; {0, 4} ends just before the
    // first, and {7, 10} fits in the gap between them.
    const Case cases[] = {{RVWPSmartFieldKindHyperlink, {0, 29}, {{4, 3}, {17, 7}}},
                          {RVWPSmartFieldKindHyperlink, {0, 4}, {}},
                          {RVWPSmartFieldKindHyperlink, {4, 0}, {{4, 3}}},  // an empty range meets the field at it
                          {RVWPSmartFieldKindHyperlink, {6, 12}, {{4, 3}, {17, 7}}},
                          {RVWPSmartFieldKindHyperlink, {7, 10}, {}},
                          {RVWPSmartFieldKindPlaceholder, {0, 29}, {}}};
    for (const Case& c : cases) {
        std::vector<OBRange> found;
        s->enumerateSmartFieldsWithAttributeKind_inRange_usingBlock(c.kind, c.range, [&](RVWPSmartField* field, OBRange r) {
            // The callback gets the field's full range, not the part inside the queried one: for
            // {6, 12} it still hears {4, 3} and {17, 7}.
            EXPECT_EQ(field->range(), r);
            found.push_back(r);
        });
        EXPECT_EQ(found, c.found) << c.range.location << " " << c.range.length;
    }
    // The text has 29 units, so a range at 100 lies wholly outside it. It makes one report and the
    // callback is not run.
    OBAssertionCapture capture;
    s->enumerateSmartFieldsWithAttributeKind_inRange_usingBlock(RVWPSmartFieldKindHyperlink, {100, 5},
                                                               [](RVWPSmartField*, OBRange) { ADD_FAILURE(); });
    EXPECT_EQ(capture.reports().size(), 1u);
}

TEST_F(RVWPStorageTest, FootnoteStoragesComeInTextOrderOwnedByTheirReferences) {
    Ref<RVWPStorage> s = storage("one two three");
    Ref<RVWPStorage> first = storage("first note"), second = storage("second note");
    auto late = RVWPFootnoteReferenceAttachment::makeWithContext_containedStorage(context.get(), second);
    auto early = RVWPFootnoteReferenceAttachment::makeWithContext_containedStorage(context.get(), first);
    // The attachments go in from the back of the text to the front, so the later indexes need no
    // adjusting and the order of insertion is the opposite of the text order that is expected. The
    // drawable between the two footnotes must not appear in the list.
    s->insertAttachment_atCharIndex(late.get(), 13);
    s->insertAttachment_atCharIndex(RVWPDrawableAttachment::makeWithContext_drawable_isAnchored(context.get(), nullptr, false).get(), 7);
    s->insertAttachment_atCharIndex(early.get(), 3);
    EXPECT_EQ(s->footnoteStorages(), (std::vector<Ref<RVWPStorage>>{first, second}));
    EXPECT_EQ(first->owningAttachment(), early);
    EXPECT_EQ(second->owningAttachmentNoRecurse(), late);
    // A storage that no footnote reference contains has no owner, so the body text answers null.
    EXPECT_FALSE(s->owningAttachment());
    // Deleting the text ends the storage's hold on the attachments, and clearing the local
    // reference lets the later one die. Its contained storage lives on through the test's own
    // reference and must then answer null for its owner.
    s->replaceCharactersInRange_withString(s->range(), "");
    late = nullptr;
    EXPECT_FALSE(second->owningAttachment());  // held weakly
    EXPECT_TRUE(s->footnoteStorages().empty());
}

TEST_F(RVWPStorageTest, ListItemsAreNumberedPerLevelWithinTheirList) {
    // Eight paragraphs, a to h, with indexes 0–7. Paragraphs 0–4 and 6 get one list style, 7 gets
    // the other, 5 gets none, and 2 and 3 are moved one level deeper.
    Ref<RVWPStorage> s = storage("a\nb\nc\nd\ne\nf\ng\nh");
    auto list = RVWPListStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Steps", nullptr, false);
    auto other = RVWPListStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Other", nullptr, false);
    // The array is read by level: items at level 0 answer label type 3 and those at level 1 answer
    // 2.
    ASSERT_TRUE(list->setValue_forProperty(OBValue::array({3, 2}), 180));  // numbers, then bullets
    s->applyObject_toParagraphIndexRange_forKind(list.get(), {0, 5}, RVWPAttributeKindListStyle);
    s->applyObject_toParagraphIndexRange_forKind(list.get(), {6, 1}, RVWPAttributeKindListStyle);
    s->applyObject_toParagraphIndexRange_forKind(other.get(), {7, 1}, RVWPAttributeKindListStyle);
    s->setParagraphLevel_forParagraphIndexRange(1, {2, 2});
    struct Case { uint64_t number; int32_t type; uint64_t level; bool continues; };
    // Each level keeps its own count. Paragraphs a and b are 1 and 2, the deeper c and d start
    // again at 1 and 2, and e resumes the outer count at 3. Paragraph f has no list, so g starts
    // over at 1, and h starts at 1 because its list style differs.
    const Case cases[] = {{1, 3, 0, false}, {2, 3, 0, true}, {1, 2, 1, false}, {2, 2, 1, true},
                          {3, 3, 0, true},  // the deeper items do not end the list
                          {0, 0, 0, false},  // no list style
                          {1, 3, 0, false},  // a paragraph between restarts it
                          {1, 0, 0, false}};  // another list, no label types given
    for (uint64_t p = 0; p < 8; ++p) {
        // Filled with values that no case expects together, so a field the call leaves unwritten
        // is noticed, above all for paragraph 5, where everything must come back as zero or false.
        RVWPListNumberingData data{9, 9, true};
        EXPECT_EQ(s->listNumberForParagraphIndex_numberingData(p, &data), cases[p].number) << p;
        EXPECT_EQ(data.labelType, cases[p].type) << p;
        EXPECT_EQ(data.level, cases[p].level) << p;
        EXPECT_EQ(data.continuesList, cases[p].continues) << p;
    }
    EXPECT_EQ(s->listStyleCount(), 3u);
    OBAssertionCapture capture;
    // The last paragraph is 7, so index 8 is reported and answers 0. A null data pointer is
    // accepted here.
    EXPECT_EQ(s->listNumberForParagraphIndex_numberingData(8, nullptr), 0u);
    EXPECT_EQ(capture.reports().size(), 1u);
}

// Stands in as the source of paragraph styles and gives the same style for any paragraph. It
// leaves the range argument unwritten, so the {11, 4} expected with this provider has to come from
// the storage.
class TRVWPStyleProvider : public OBObject {
public:
    Ref<RVSStyle> paragraphStyleAtParIndex_effectiveRange(uint64_t, OBRange*) { return style; }
    Ref<RVSStyle> style;
};

TEST_F(RVWPStorageTest, PropertiesAndFontsResolveCharacterOverParagraphStyles) {
    static bool once = (OBRegistry::shared()
                            .def<TRVWPStyleProvider, OBObject>("TRVWPStyleProvider")
                            .exposed("paragraphStyleAtParIndex:effectiveRange:",
                                     &TRVWPStyleProvider::paragraphStyleAtParIndex_effectiveRange),
                        true);
    (void)once;
    // The character style covers "bold", units 6–9, and leaves the break at 10 outside it.
    Ref<RVWPStorage> s = storage("plain bold\nnext");  // paragraphs {0, 11} and {11, 4}
    ASSERT_TRUE(heading->setValue_forProperty(20.0, 17));
    ASSERT_TRUE(bold->setValue_forProperty(true, 19));
    s->applyObject_toParagraphIndexRange_forKind(heading.get(), {0, 1}, RVWPAttributeKindParagraphStyle);
    s->setCharacterStyle_range(bold.get(), {6, 4});
    auto provider = ::make<TRVWPStyleProvider>();
    provider->style = RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Small", nullptr, false);
    ASSERT_TRUE(provider->style->setValue_forProperty(8.0, 17));
    struct Case { uint64_t index, percent; OBObject* provider; double size; bool bold; OBRange effective; };
    // At 7 the size comes from the paragraph style and is scaled, 20 × 150 / 100 = 30, while the
    // boldness comes from the character style. At 0 the effective range ends at 6, where the
    // character style begins. In the second paragraph the size falls back to 12, until the
    // provider's style gives 8.
    const Case cases[] = {{0, 100, nullptr, 20, false, {0, 6}}, {7, 150, nullptr, 30, true, {6, 4}},
                          {12, 100, nullptr, 12, false, {11, 4}},  // no size given anywhere
                          {12, 100, provider.get(), 8, false, {11, 4}}};
    for (const Case& c : cases) {
        OBRange effective;
        Ref<RVUFont> font = s->createFontAtCharIndex_scaleTextPercent_effectiveRange_styleProvider(c.index, c.percent,
                                                                                                  &effective, c.provider);
        ASSERT_TRUE(font) << c.index;
        EXPECT_DOUBLE_EQ(font->pointSize(), c.size) << c.index;
        // The expected font is built at run time and compared by name, so the test does not depend
        // on what the platform calls its system face.
        Ref<RVUFont> expected = c.bold ? RVUFont::boldSystemFontOfSize(c.size) : RVUFont::systemFontOfSize(c.size);
        EXPECT_EQ(font->fontName(), expected->fontName()) << c.index;
        EXPECT_EQ(effective, c.effective) << c.index;
    }
    OBRange effective;
    // The character style does not give this property, so the paragraph style's 20 is used. The
    // effective range is still cut to the character run {6, 4}, since past it other styles decide.
    EXPECT_DOUBLE_EQ(s->valueForProperty_atCharIndex_effectiveRange(17, 7, &effective).doubleValue(), 20);
    EXPECT_EQ(effective, (OBRange{6, 4}));
    EXPECT_TRUE(s->valueForProperty_atCharIndex_effectiveRange(19, 7, nullptr).boolValue());
    // When no style gives the property the value is null, but the effective range is filled in all
    // the same.
    EXPECT_TRUE(s->valueForProperty_atCharIndex_effectiveRange(19, 12, &effective).isNull());
    EXPECT_EQ(effective, (OBRange{11, 4}));
}

// The text layout calls the glyph-line hooks through the runtime, so a category on the storage
// (as the textbook storage's font scaling and theme colours are) is what every caller reaches.
TEST_F(RVWPStorageTest, GlyphLineHooksAnswerPlainlyAndYieldToACategory) {
    Ref<RVWPStorage> s = storage("some text");
    const OBDictionary attributes{{"font", OBValue("Body")}, {"color", OBValue(int64_t(7))}};
    // An arbitrary range, passed in so that a hook writing to it would be seen. The plain hooks
    // must leave it as it is, answer a scale of 1.0 and return the attributes unchanged.
    OBRange effective{2, 3};
    EXPECT_EQ(s->filteredGlyphlineAttributesFontScaleEffectiveRange_filterDelegate(&effective, nullptr), 1.0);
    OBDictionary same = s->createFilteredGlyphlineAttributes_effectiveRange_filterDelegate(attributes, &effective, nullptr);
    EXPECT_EQ(same.keys(), attributes.keys());
    EXPECT_EQ(same["font"].string(), "Body");
    EXPECT_EQ(effective, (OBRange{2, 3}));

    OBClass* cls = obClassNamed("RVWPStorage");
    const OBSel scaleSel = obSel("filteredGlyphlineAttributesFontScaleEffectiveRange:filterDelegate:");
    const OBSel filterSel = obSel("createFilteredGlyphlineAttributes:effectiveRange:filterDelegate:");
    // Changes both the result and the range, so the checks below show that the out parameter
    // passes through the runtime as well as the return value: {2, 3} becomes {2, 1}.
    std::function<double(OBObject*, OBRange*, OBObject*)> scale = [](OBObject*, OBRange* r, OBObject*) {
        r->length = 1;
        return 1.5;
    };
    std::function<OBDictionary(OBObject*, const OBDictionary&, OBRange*, OBObject*)> filter =
        [](OBObject*, const OBDictionary& a, OBRange*, OBObject*) {
            OBDictionary copy = a;
            copy.set("scaled", OBValue(true));
            return copy;
        };
    // The replacement applies to the class, so it affects every storage in the process until it is
    // undone. The old implementations are kept for that, and the checks in between are EXPECT,
    // because a failing ASSERT would return before the restore.
    const OBImp* originalScale = cls->replaceMethod(scaleSel, obImpFromClosure(scale));
    const OBImp* originalFilter = cls->replaceMethod(filterSel, obImpFromClosure(filter));
    EXPECT_EQ(s->filteredGlyphlineAttributesFontScaleEffectiveRange_filterDelegate(&effective, nullptr), 1.5);
    EXPECT_EQ(effective, (OBRange{2, 1}));
    EXPECT_TRUE(s->createFilteredGlyphlineAttributes_effectiveRange_filterDelegate(attributes, &effective, nullptr)["scaled"]
                    .boolValue());
    cls->replaceMethod(scaleSel, originalScale);
    cls->replaceMethod(filterSel, originalFilter);
    // Shows that the original hook is back in place, so tests that run later get the plain answer.
    EXPECT_EQ(s->filteredGlyphlineAttributesFontScaleEffectiveRange_filterDelegate(&effective, nullptr), 1.0);
}

TEST_F(RVWPStorageTest, FontsByNameFallBackToTheSystemFont) {
    Ref<RVUFont> system = RVUFont::systemFontOfSize(14);
    struct Case { std::string name; bool bold; std::string expected; };
    // The expected names are read from the system font at run time. A name that is found gives
    // that font, and the unknown "NoSuchFace" gives the system font at the requested size, not
    // null.
    const Case cases[] = {{system->fontName(), false, system->fontName()},
                          {"NoSuchFace", false, system->fontName()},
                          {"", true, RVUFont::boldSystemFontOfSize(14)->fontName()}};
    for (const Case& c : cases) {
        Ref<RVUFont> font = RVWPCreateFontWithName(c.name, 14, c.bold);
        EXPECT_EQ(font->fontName(), c.expected) << c.name;
        EXPECT_DOUBLE_EQ(font->pointSize(), 14) << c.name;
    }
}
