#include "app/import/textbook/PFQWPresentationHintCollector.h"

#include "app/import/reader/PFXHtmlTesting.h"
#include "app/import/css/PFSPair.h"
#include "app/import/css/PFSPropertySet.h"
#include "app/import/textbook/HXModelContentLoadOperation+PFQWContentLoad.h"
#include "app/import/textbook/PFQWContentState.h"
#include "app/import/textbook/PFQWContentTesting.h"
#include "app/import/textbook/PFQWDrawablePlacement.h"
#include "app/textbook/model/HXModelBodyTextInfo.h"
#include "app/textbook/model/HXModelContentNodeBody.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "platform/core/OBAssertion.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using IndexSet = PFQWPresentationHintCollector::IndexSet;

Ref<RVWPStorage> storageWith(RVPObjectContext* context, std::string_view text) {
    return RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(context, text, RVWPStorageKindBody,
                                                                                       nullptr);
}

void append(RVWPStorage* storage, std::u16string_view text) {
    storage->replaceCharactersInRange_withU16String({storage->length(), 0}, text);
}

TEST(PFQWPresentationHintCollector, HintsBeforeAParagraphBreakMoveBehindIt) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<RVWPStorage> storage = storageWith(context.get(), "abc");
    Ref<PFQWPresentationHintCollector> hints = PFQWPresentationHintCollector::make();
    hints->addLineBreakHint_textStorage(3, storage.get());  // just before the block's break
    append(storage.get(), u"\n");
    hints->updateLastLineBreakHintWithIndex_textStorage(4, storage.get());
    EXPECT_EQ(hints->lineBreakIndexes(), (IndexSet{4}));

    // A start hint right after a paragraph break stays when the next block appends its break.
    append(storage.get(), u"de");
    hints->addLineBreakHint_textStorage(4, storage.get());
    hints->addStartHint_withIdref_textStorage(4, "s1", storage.get());
    append(storage.get(), u"\n");
    hints->updateLastLineBreakHintWithIndex_textStorage(7, storage.get());
    EXPECT_EQ(hints->startIndexes(), (IndexSet{4}));
    EXPECT_EQ(hints->lineBreaksForIdref("s1"), (IndexSet{4}));

    // Two hints at one position: one index.
    hints->addLineBreakHint_textStorage(5, storage.get());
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
    EXPECT_EQ(hints->lineBreaksForIdref_fromIndexSet("a", {0, 5, 12, 20, 22}), (IndexSet{0, 5, 12, 20}));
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
        std::vector<RVWPLineHint> lines(c.hints);
        Ref<RVWPLineHintCollection> collection = RVWPLineHintCollection::makeWithHints(lines);
        collection->setValid(false);
        hints->addHintCollection_idref(collection, "s");
        hints->processHintCollectionsWithStorage(storage.get());
        EXPECT_EQ(storage->length(), c.removed ? 5u : 6u) << c.hints;
        EXPECT_EQ(collection->isValid(), c.valid) << c.hints;
    }
}

// A content document read with the paginated layout's hint cursor at the positions.
struct HintedRead : pfqwtest::ContentRead {
    HintedRead(const std::string& body, std::vector<OBValue> positions, OBData data = OBData())
        : ContentRead(body, std::move(positions), std::move(data)) {}
    IndexSet lineStarts() const {
        PFQWPresentationHintCollector* p = state->hintCollectorOfStorage(paginated())->existingHintCollectorForPresentationId("p");
        return p ? p->lineBreakIndexes() : IndexSet{};
    }
};

OBValue at(int64_t position, const char* idref = nullptr) {
    OBDictionary hint;
    hint.set("p", OBValue(static_cast<long long>(position)));
    if (idref) hint.set("idref", OBValue(idref));
    return OBValue(std::move(hint));
}

TEST(PFQWContentState, TextSplitsAtHintsAndKeepsItsCharacters) {
    struct Case {
        const char* body;
        std::vector<int64_t> positions;
        IndexSet starts;
    } cases[] = {
        {"<p>abcdef</p><p>ghi</p>", {0, 3, 6}, {0, 3, 7}},           // a hint at a block's end moves behind its break
        {"<p>abc</p><p>def</p>", {3, 3}, {4}},                        // two hints at one position: one line start
        {"<p>a\xc3\xa9" "b</p>", {2}, {1}},                          // inside "é": at its first byte
        {"<p>a\xc3\xa9" "b\xe2\x82\xac" "c</p>", {3, 5, 6}, {2, 3}},  // inside "€" twice: one start
        {"<p>ab <b>cd</b> ef</p>", {1, 4, 7}, {1, 4, 7}},
        {"<p>abc</p>", {-5, 1}, {0, 1}},
    };
    for (const Case& c : cases) {
        std::vector<OBValue> positions;
        for (int64_t p : c.positions) positions.push_back(at(p));
        HintedRead read(c.body, positions);
        pfqwtest::ContentRead plain(c.body);
        EXPECT_EQ(pfxtest::shownText(read.paginated()), pfxtest::shownText(plain.paginated())) << c.body;
        EXPECT_EQ(pfxtest::shownText(read.flow()), pfxtest::shownText(plain.paginated())) << c.body;
        EXPECT_EQ(read.lineStarts(), c.starts) << c.body;
        EXPECT_TRUE(read.state->paginatedState()->hasHints()) << c.body << ": exhausted hints still count";
        EXPECT_EQ(read.state->paginatedState()->nextHintLocation(), PFXHtmlDocMediaState::kNotFound) << c.body;
    }
}

TEST(PFQWDocOrientationState, OnlyVersionOneHintsLoad) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    auto state = PFQWContentState::makeWithDocumentRoot(root.get(), nullptr, hx_newNodeBodyWithContext(context.get(), true),
                                                        hx_newNodeBodyWithContext(context.get(), false),
                                                        pfxtest::MemoryArchive::make({{"c.xhtml", "<p/>"}}), "c.xhtml");
    PFQWDocOrientationState* layout = state->paginatedState();
    for (int version : {2, 0}) {
        OBDictionary hints;
        hints.set("version", OBValue(version));
        hints.set("positions", OBValue(OBArray{at(4)}));
        layout->setLineHints(OBValue(std::move(hints)));
        EXPECT_FALSE(layout->hasHints()) << version;
    }
    OBDictionary hints;
    hints.set("version", OBValue(1));
    hints.set("data", OBValue(OBData::fromString("VOLH")));
    hints.set("positions", OBValue(OBArray{at(4, "s1"), OBValue("not a hint"), at(9)}));
    layout->setLineHints(OBValue(std::move(hints)));
    EXPECT_EQ(layout->nextHintLocation(), 4u);
    EXPECT_EQ(layout->nextHintShapeRef(), "s1");
    state->flowState()->takeHintsFromState(layout);
    EXPECT_FALSE(layout->hintsData());
    PFQWDocOrientationState* flow = state->flowState();
    EXPECT_EQ(flow->nextHintLocation(), 4u);
    flow->popHint();
    EXPECT_EQ(flow->lastHintLocation(), 4u);
    EXPECT_EQ(flow->nextHintLocation(), PFXHtmlDocMediaState::kNotFound) << "the walk stops at the first non-dictionary";
    EXPECT_TRUE(flow->hasHints());
    EXPECT_TRUE(flow->hintsData()) << "invalidating keeps the data";
}

TEST(PFQWHint, LineAndShapeStartElementsMarkThePaginatedText) {
    HintedRead read("<p>ab<h:lp/>cd<h:sp idref=\"box\"/>ef</p>", {});
    EXPECT_EQ(pfxtest::shownText(read.paginated()), "abcdef");
    EXPECT_EQ(read.lineStarts(), (IndexSet{2}));
    PFQWHintCollector* collector = read.state->hintCollectorOfStorage(read.paginated());
    EXPECT_EQ(collector->lineBreaksForIdref_presentationId("box", "p"), (IndexSet{4}));
}

// Hint data of `count` records.
OBData records(int count) {
    std::vector<uint8_t> bytes = {'V', 'O', 'L', 'H', 0x10, 20, 0, 0};
    bytes.resize(8 + 20 * size_t(count), 0);
    return OBData(std::move(bytes));
}

Ref<PFSPropertySet> lineHintsProperty(std::vector<std::string> values) {
    auto list = std::make_shared<PFSValueList>();
    for (std::string& value : values) list->push_back(PFSPair::pairWithType_value(0, OBValue(std::move(value))));
    Ref<PFSPropertySet> set = PFSPropertySet::make();
    set->addPropertyValue_forProperty(list, "-folians-line-hints");
    return set;
}

TEST(PFQWDrawablePlacement, LineHintsComeFromTheDocumentsHintData) {
    struct Case {
        std::vector<std::string> values;
        int64_t count;  // -1: none
    } cases[] = {
        {{"box", "p", "hints.plist", "1", "2"}, 2},
        {{"box", "p", "hints.plist", "0", "4"}, 4},
        {{"box", "p", "hints.plist", "3", "2"}, -1},   // past the hints
        {{"box", "p", "hints.plist", "-1", "2"}, -1},  // negative
        {{"box", "p", "hints.plist", "1", "-2"}, -1},
        {{"box", "p", "hints.plist", "1", "x"}, -1},
        {{"box", "p", "hints.plist", "1"}, -1},         // four values
        {{"box", "p", "", "1", "2"}, -1},
    };
    HintedRead read("<p>abcdef</p>", {at(0), at(2), at(4)}, records(4));
    for (const Case& c : cases) {
        Ref<RVWPLineHintCollection> hints = PFQWDrawablePlacement::lineHintsForPropertySet_textStorage_contentState(
            lineHintsProperty(c.values).get(), read.paginated(), read.state.get());
        EXPECT_EQ(hints ? int64_t(hints->count()) : -1, c.count) << c.values.size() << " " << c.values.back();
    }
    EXPECT_FALSE(PFQWDrawablePlacement::lineHintsForPropertySet_textStorage_contentState(
        lineHintsProperty({"box", "p", "other.plist", "0", "1"}).get(), read.paginated(),
        pfqwtest::ContentRead("<p>a</p>").state.get()))
        << "no hint data";
}

TEST(PFQWContentState, ProcessedHintsGiveTheTextBoxesTheirLines) {
    HintedRead read("<p><h:sp idref=\"box\"/>abcdef</p>", {at(0), at(2), at(4)}, records(3));
    Ref<RVWPLineHintCollection> hints = PFQWDrawablePlacement::lineHintsForPropertySet_textStorage_contentState(
        lineHintsProperty({"box", "p", "hints.plist", "0", "3"}).get(), read.paginated(), read.state.get());
    ASSERT_TRUE(hints);
    EXPECT_FALSE(hints->isValid());
    hx_processHintsWithContentState(read.state.get());
    EXPECT_TRUE(hints->isValid());
    std::vector<uint64_t> starts;
    for (const RVWPLineHint& h : hints->hints()) starts.push_back(h.range.location);
    EXPECT_EQ(starts, (std::vector<uint64_t>{0, 2, 4}));
    EXPECT_EQ(hints->hints().back().range.length, 2u);
}

}  // namespace

namespace {

Ref<HXModelBodyTextInfo> textBox(RVPObjectContext* context, std::vector<OBRange> lines) {
    Ref<HXModelBodyTextInfo> box = HXModelBodyTextInfo::makeWithContext_geometry(context, RVDInfoGeometry::make());
    if (!lines.empty()) {
        std::vector<RVWPLineHint> hints;
        for (OBRange range : lines) hints.push_back({GFRectMake(0, 0, 10, 10), range, 0});
        box->setLineHints(RVWPLineHintCollection::makeWithHints(std::move(hints)));
    }
    return box;
}

TEST(PFQWContentState, TextBoxesWithoutHintsStartAfterThePreviousBoxsLines) {
    HintedRead read("<p>abcdef</p>", {at(0)});
    HXModelContentNodeBody* body = read.state->paginatedState()->contentNodeBody();
    RVPObjectContext* context = read.context.get();
    Ref<HXModelPageInfo> first = HXModelPageInfo::makeWithContext(context);
    Ref<HXModelPageInfo> second = HXModelPageInfo::makeWithContext(context);
    Ref<HXModelBodyTextInfo> before = textBox(context, {});
    Ref<HXModelBodyTextInfo> hinted = textBox(context, {{0, 2}, {2, 3}});
    Ref<HXModelBodyTextInfo> after = textBox(context, {});
    first->addBodyBoxInfo_insertContext(before);
    first->addBodyBoxInfo_insertContext(hinted);
    second->addBodyBoxInfo_insertContext(after);
    body->addPageInfo(first);
    body->addPageInfo(second);
    hx_processHintsInOrientation(read.state->paginatedState(), context);
    ASSERT_TRUE(before->lineHints() && after->lineHints());
    EXPECT_EQ(before->lineHints()->hints()[0].range.location, 0u);
    EXPECT_EQ(after->lineHints()->hints()[0].range.location, 5u) << "after the hinted box's last line";
    EXPECT_EQ(hinted->lineHints()->count(), 2u);

    pfqwtest::ContentRead plain("<p>abcdef</p>");
    Ref<HXModelBodyTextInfo> unhinted = textBox(context, {});
    Ref<HXModelPageInfo> page = HXModelPageInfo::makeWithContext(context);
    page->addBodyBoxInfo_insertContext(unhinted);
    plain.state->paginatedState()->contentNodeBody()->addPageInfo(page);
    hx_processHintsInOrientation(plain.state->paginatedState(), context);
    EXPECT_FALSE(unhinted->lineHints()) << "a layout without hints is left alone";
}

TEST(PFQWContentState, ATableCellIdRegisteredTwiceIsReportedAndTakesTheNewStorage) {
    pfqwtest::ContentRead read("<p>a</p>");
    read.state->switchToOrientation(0);
    Ref<RVWPStorage> first = storageWith(read.context.get(), "one");
    Ref<RVWPStorage> second = storageWith(read.context.get(), "two");
    OBAssertionCapture capture;
    read.state->setUniqueIdForTableCellStorage_withInfoId(first, "cell");
    EXPECT_FALSE(capture.contains("Info already registered."));
    read.state->setUniqueIdForTableCellStorage_withInfoId(second, "cell");
    EXPECT_TRUE(capture.contains("Info already registered."));
    HXModelContentNodeBody* body = read.state->paginatedState()->contentNodeBody();
    EXPECT_EQ(body->infoForNodeUniqueID("cell").get(), second.get());
    EXPECT_FALSE(read.state->flowState()->contentNodeBody()->infoForNodeUniqueID("cell"));
}

}  // namespace

namespace {

TEST(PFQWContentState, ATrailingNoBreakSpaceTheHintsDoNotCountGoesAndTheLastPageEndsWithTheText) {
    HintedRead read("<p><h:sp idref=\"box\"/>ab</p><p>&#160;</p>", {at(0), at(2)}, records(1));
    ASSERT_EQ(read.paginated()->length(), 4u);
    Ref<RVWPLineHintCollection> hints = PFQWDrawablePlacement::lineHintsForPropertySet_textStorage_contentState(
        lineHintsProperty({"box", "p", "hints.plist", "0", "1"}).get(), read.paginated(), read.state.get());
    ASSERT_TRUE(hints);
    Ref<HXModelPageInfo> page = HXModelPageInfo::makeWithContext(read.context.get());
    page->setPageEndCharIndex(4);
    read.state->paginatedState()->contentNodeBody()->addPageInfo(page);
    hx_processHintsWithContentState(read.state.get());
    EXPECT_EQ(read.paginated()->length(), 3u);
    EXPECT_EQ(page->pageEndCharIndex(), 3u);
    EXPECT_TRUE(hints->isValid());
    EXPECT_EQ(hints->hints()[0].range.length, 3u);
    EXPECT_EQ(read.flow()->length(), 4u) << "the flow layout keeps its text";
}

}  // namespace
