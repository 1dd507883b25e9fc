#include "platform/frameworks/rvreading/storage/RVWPStorage.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/persistence/RVKDocumentRoot.h"
#include "platform/frameworks/rvreading/storage/RVWPDrawableAttachment.h"
#include "platform/frameworks/rvreading/storage/RVWPHyperlinkField.h"
#include "platform/frameworks/rvreading/storage/RVWPSearchReference.h"
#include "platform/frameworks/rvreading/styles/RVWPCharacterStyle.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle.h"

#include <gtest/gtest.h>

namespace {

struct Heard {
    uint64_t location, length;
    int64_t delta;
    int32_t kind;
    bool operator==(const Heard&) const = default;
};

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
        static bool once = (OBRegistry::shared()
                                .def<TRVWPListener, OBObject>("TRVWPListener")
                                .exposed("storage:didChangeRange:delta:broadcastKind:",
                                         &TRVWPListener::storage_didChangeRange_delta_broadcastKind),
                            true);
        (void)once;
        context = RVPObjectContext::make();
        sheet = RVSStylesheet::makeWithContext_canCullStyles(context.get(), false);
        bold = RVWPCharacterStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Bold", nullptr, false);
        heading = RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Heading", nullptr, false);
    }
    Ref<RVWPStorage> storage(std::string_view text) {
        return RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
            context.get(), text, RVWPStorageKindBody, sheet.get());
    }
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

TEST_F(RVWPStorageTest, EditsAtTheEdgesAcrossBreaksAndSurrogatePairs) {
    struct Case {
        const char* start;
        OBRange range;
        const char* with;
        const char* result;
        std::vector<std::pair<uint64_t, uint64_t>> paragraphs;
    };
    const Case cases[] = {
        {"", {0, 0}, "", "", {{0, 0}}},
        {"", {0, 0}, "ab", "ab", {{0, 2}}},
        {"bc\n", {0, 0}, "a", "abc\n", {{0, 4}}},
        {"ab\n", {3, 0}, "cd", "ab\ncd", {{0, 3}, {3, 2}}},
        {"ab\ncd", {5, 0}, "\n", "ab\ncd\n", {{0, 3}, {3, 3}}},
        {"ab\ncd\nef", {1, 5}, "", "aef", {{0, 3}}},              // across two breaks
        {"ab\ncd", {2, 1}, "X\nY\fZ", "abX\nY\fZcd", {{0, 4}, {4, 2}, {6, 3}}},  // page breaks end paragraphs too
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
    Ref<RVWPStorage> emoji = storage("x\U0001F600");
    EXPECT_EQ(emoji->length(), 3u);
    EXPECT_EQ(emoji->characterAtIndex(1), 0xD83D);
    EXPECT_EQ(emoji->stringEquivalentFromRange({0, 3}), "x\U0001F600");
}

TEST_F(RVWPStorageTest, StylesAndLevelsFollowTheText) {
    Ref<RVWPStorage> s = storage("Title\nBody text\n");
    s->applyObject_toParagraphIndexRange_forKind(heading.get(), {0, 1}, RVWPAttributeKindParagraphStyle);
    s->setParagraphLevel_forParagraphIndexRange(2, {1, 1});
    s->setCharacterStyle_range(bold.get(), {6, 4});
    OBRange effective;
    EXPECT_EQ(s->paragraphStyleAtCharIndex_effectiveRange(3, &effective), heading);
    EXPECT_EQ(effective, (OBRange{0, 6}));
    EXPECT_EQ(s->characterStyleAtCharIndex_effectiveRange(7, &effective), bold);
    EXPECT_EQ(effective, (OBRange{6, 4}));
    EXPECT_EQ(s->paragraphLevelAtCharIndex(8), 2u);

    s->replaceCharactersInRange_withString({8, 0}, "XY");  // typing inside bold stays bold
    EXPECT_EQ(s->characterStyleAtCharIndex_effectiveRange(9, &effective), bold);
    EXPECT_EQ(effective, (OBRange{6, 6}));
    s->replaceCharactersInRange_withString({2, 0}, "\n");   // a split paragraph keeps its style in both halves
    EXPECT_EQ(s->paragraphCount(), 3u);
    EXPECT_EQ(s->paragraphStyleAtParIndex_effectiveRange(1, &effective), heading);
    EXPECT_EQ(effective, (OBRange{3, 4}));
    EXPECT_EQ(s->paragraphIndexRangeForCharRange({0, 7}), (OBRange{0, 2}));

    std::vector<std::pair<OBObject*, OBRange>> runs;
    s->enumerateAttributeRunsOfKind_inRange_usingBlock(RVWPAttributeKindParagraphStyle, s->range(),
                                                       [&](OBObject* v, OBRange r) { runs.emplace_back(v, r); });
    ASSERT_EQ(runs.size(), 2u);  // the two heading paragraphs are one run
    EXPECT_EQ(runs[0].second, (OBRange{0, 7}));
    EXPECT_EQ(runs[0].first, heading.get());
}

TEST_F(RVWPStorageTest, AttachmentsAndFieldsMoveAndLeave) {
    auto root = RVKDocumentRoot::make();
    root->attachToContext(context.get());
    Ref<RVWPStorage> s = storage("see figure here");
    auto figure = RVWPDrawableAttachment::makeWithContext_drawable_isAnchored(context.get(), ::make<OBObject>(), false);
    auto anchored = RVWPDrawableAttachment::makeWithContext_drawable_isAnchored(context.get(), ::make<OBObject>(), true);
    ASSERT_TRUE(s->insertAttachment_atCharIndex(figure.get(), 4));
    ASSERT_TRUE(s->insertAttachment_atCharIndex(anchored.get(), s->length()));
    EXPECT_EQ(s->characterAtIndex(4), RVWPAttachmentCharacter);
    EXPECT_EQ(figure->findCharIndex(), 4u);
    EXPECT_EQ(s->attachmentIndexRangeForTextRange({0, 5}), (OBRange{0, 1}));
    EXPECT_EQ(s->attachmentIndexRangeForTextRange(s->range()), (OBRange{0, 2}));

    auto link = RVWPHyperlinkField::makeWithContext_url(context.get(), OBURL::URLWithString("https://vyn.example/cells"));
    ASSERT_TRUE(s->addSmartField_toRange(link.get(), {5, 6}));  // "figure"
    EXPECT_EQ(link->displayText(), "figure");
    s->replaceCharactersInRange_withString({0, 0}, "Please ");
    EXPECT_EQ(figure->findCharIndex(), 11u);
    EXPECT_EQ(link->range(), (OBRange{12, 6}));
    s->replaceCharactersInRange_withString({14, 0}, "--");  // inside the link: it grows
    EXPECT_EQ(link->displayText(), "fi--gure");
    OBRange effective;
    EXPECT_EQ(s->smartFieldAtCharIndex_attributeKind_effectiveRange(13, RVWPSmartFieldKindHyperlink, &effective), link);
    EXPECT_EQ(effective, (OBRange{12, 8}));
    EXPECT_TRUE(s->hasSmartFields());

    s->replaceCharactersInRange_withString({10, 12}, "");  // the figure and all of the link go
    EXPECT_EQ(figure->parentStorage(), nullptr);
    EXPECT_EQ(figure->findCharIndex(), OBNotFound);
    EXPECT_EQ(link->range(), OBInvalidRange);
    EXPECT_FALSE(s->hasSmartFields());
    EXPECT_EQ(s->attachmentCount(), 1u);
    EXPECT_EQ(anchored->findCharIndex(), s->length() - 1);

    OBAssertionCapture capture;
    EXPECT_FALSE(s->insertAttachment_atCharIndex(anchored.get(), 0));  // already placed
    s->setDisallowedSmartFieldKinds({RVWPSmartFieldKindHyperlink});
    EXPECT_FALSE(s->addSmartField_toRange(RVWPHyperlinkField::makeWithContext_url(context.get(), nullptr).get(), {0, 2}));
    EXPECT_EQ(capture.reports().size(), 2u);
}

TEST_F(RVWPStorageTest, SubstoragesCarryTextStylesAttachmentsAndFields) {
    Ref<RVWPStorage> s = storage("One\nTwo three\n");
    s->applyObject_toParagraphIndexRange_forKind(heading.get(), {1, 1}, RVWPAttributeKindParagraphStyle);
    s->setCharacterStyle_range(bold.get(), {4, 3});
    auto figure = RVWPDrawableAttachment::makeWithContext_drawable_isAnchored(context.get(), ::make<OBObject>(), false);
    s->insertAttachment_atCharIndex(figure.get(), 8);
    s->addSmartField_toRange(RVWPHyperlinkField::makeWithContext_url(context.get(), OBURL::URLWithString("https://a.example/")).get(), {9, 5});
    auto objects = RVPObjectContext::makeTemporaryWithDocumentContext(context.get());
    Ref<RVWPStorage> sub = s->newSubstorageWithRange_storageContext_objectsContext_flags({4, 8}, nullptr, objects.get(), 0);
    EXPECT_EQ(sub->string(), "Two \uFFFCthr");
    EXPECT_EQ(sub->paragraphStyleAtCharIndex_effectiveRange(0, nullptr), heading);
    OBRange effective;
    EXPECT_EQ(sub->characterStyleAtCharIndex_effectiveRange(1, &effective), bold);
    EXPECT_EQ(effective, (OBRange{0, 3}));
    Ref<RVWPAttachment> copy = sub->attachmentAtCharIndex(4);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), figure.get());
    EXPECT_EQ(copy->context(), objects.get());
    OBRange fieldRange;
    ASSERT_TRUE(sub->smartFieldAtCharIndex_attributeKind_effectiveRange(6, RVWPSmartFieldKindHyperlink, &fieldRange));
    EXPECT_EQ(fieldRange, (OBRange{5, 3}));
    EXPECT_EQ(figure->findCharIndex(), 8u);  // the original keeps its own
}

TEST_F(RVWPStorageTest, StepwiseSearchFindsHitsAcrossSteps) {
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
    while (!search->continueSearch()) ++steps;
    EXPECT_GT(steps, 5);
    EXPECT_TRUE(search->isComplete());
    EXPECT_EQ(hits, (std::vector<OBRange>{{4, 4}, {12, 4}, {23, 4}, {37, 4}}));
    EXPECT_EQ(s->rangeOfString_searchOptions_range("cell", RVWPSearchOptionWholeWords, s->range()), (OBRange{4, 4}));
    EXPECT_EQ(s->rangeOfString_searchOptions_range("cell", RVWPSearchOptionCaseInsensitive, s->range(), true), (OBRange{37, 4}));
    EXPECT_EQ(s->rangeOfString_searchOptions_range("nucleus", 0, s->range()), OBInvalidRange);
}

TEST_F(RVWPStorageTest, EveryChangeIsBroadcastExactly) {
    Ref<RVWPStorage> s = storage("abc\n");
    auto listener = ::make<TRVWPListener>();
    s->broadcaster()->addObserver(listener.get());
    s->replaceCharactersInRange_withString({1, 1}, "XYZ");
    s->setCharacterStyle_range(bold.get(), {0, 2});
    s->applyObject_toParagraphIndexRange_forKind(heading.get(), {0, 1}, RVWPAttributeKindParagraphStyle);
    s->insertAttachment_atCharIndex(RVWPDrawableAttachment::makeWithContext_drawable_isAnchored(context.get(), nullptr, false).get(), 0);
    s->styleDidChangeInRange({0, 3});
    s->replaceCharactersInRange_withString({0, 0}, "");  // no change, no broadcast
    EXPECT_EQ(listener->heard, (std::vector<Heard>{{1, 3, 2, RVWPStorageBroadcastKindText},
                                                   {0, 2, 0, RVWPStorageBroadcastKindAttributes},
                                                   {0, 6, 0, RVWPStorageBroadcastKindAttributes},
                                                   {0, 1, 1, RVWPStorageBroadcastKindAttachments},
                                                   {0, 3, 0, RVWPStorageBroadcastKindStyleChanged}}));
}

TEST_F(RVWPStorageTest, CallerRangesAreClampedAndReportedNeverRead) {
    Ref<RVWPStorage> s = storage("short");
    OBAssertionCapture capture;
    EXPECT_EQ(s->substringWithRange({3, UINT64_MAX}), "rt");  // a length that would overflow
    EXPECT_EQ(s->substringWithRange({OBNotFound, 1}), "");
    EXPECT_EQ(s->characterAtIndex(5), 0);
    s->replaceCharactersInRange_withString({4, 10}, "!");
    EXPECT_EQ(s->string(), "shor!");
    EXPECT_EQ(s->textRangeForParagraphAtIndex(9), (OBRange{5, 0}));
    EXPECT_EQ(capture.reports().size(), 5u);
}
