#include "HXPaginatedPageController.h"

#include "HXLayoutTesting.h"
#include "HXOffscreenLayoutController.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "HXPageHint.h"
#include "HXPaginationTestRecords.h"
#include "HXSectionInfo.h"
#include "HXVisibleColumnProxy.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDGroupInfo.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/storage/RVWPDrawableAttachment.h"
#include "platform/frameworks/rvreading/textlayout/RVWPBoxTarget.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLayoutManager.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLayoutState.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLineHintCollection.h"

#include "platform/core/OBAssertion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

using namespace hxlayouttest;

namespace {
struct Laid {
    Book book;
    Ref<HXPaginatedPageController> controller;
    explicit Laid(int pages = 30, bool pictures = true) {
        book.buildChapter(pages, pictures);
        controller = book.controller();
    }
    ~Laid() { controller->teardown(); }
    void layoutAll() { controller->layoutThroughRelativePageIndex_layoutController(OBNotFound - 1, nullptr); }
    OBRange range(uint64_t page) {
        Ref<HXPageHint> hint = controller->pageHints()->hintForRelativePageIndex(page);
        return hint ? hint->range() : OBInvalidRange;
    }
};
}  // namespace

TEST(HXPaginatedPageController, EveryCharacterLandsOnOnePageInOrder) {
    Laid laid;
    laid.layoutAll();
    EXPECT_TRUE(laid.controller->layoutIsComplete());
    const uint64_t length = laid.book.storage->length();
    uint64_t next = 0;
    uint64_t textPages = 0;
    for (uint64_t p = 0; p < laid.book.pages.size(); ++p) {
        const OBRange r = laid.range(p);
        if (r.isNotFound() || r.length == 0) continue;
        SCOPED_TRACE(p);
        EXPECT_EQ(r.location, next);
        next = r.end();
        ++textPages;
    }
    EXPECT_EQ(next, length);
    EXPECT_GT(textPages, 5u);
    for (uint64_t c = 0; c < length; c += 37) {
        const uint64_t page = laid.controller->relativePageIndexForCharIndex_forceLayout(c, false);
        ASSERT_NE(page, OBNotFound) << c;
        EXPECT_TRUE(laid.range(page).contains(c)) << c;
    }
}


TEST(HXPaginatedPageController, LinesFlowAroundEachKindOfPicture) {
    Laid laid;
    laid.layoutAll();
    // Pictures at x 60–150, y 30–60 of the page over the left box (10, 5): in box coordinates x 50–140,
    // y 25–55. Lines are 9 high with the baseline 6 below their top.
    struct Case { uint64_t page; const char* kind; };
    for (const Case& c : {Case{1, "around"}, Case{2, "above and below"}, Case{3, "larger side"}}) {
        SCOPED_TRACE(c.kind);
        const auto bodies = pageLines(*laid.controller, c.page);
        ASSERT_FALSE(bodies.empty());
        int inBand = 0;
        for (const Line& l : bodies[0]) {
            const double top = l.y - 6, bottom = top + 9;
            if (bottom <= 25 || top >= 55) continue;
            ++inBand;
            EXPECT_NE(c.page, 2u) << l;  // nothing beside an above-and-below picture
            // Test metrics set each unit 4 wide: what the line spans past its text is the gap it leaves
            // for the picture (90 wide), or the line starts right of it.
            EXPECT_TRUE(l.x >= 140 || l.width - 4.0 * double(l.length) >= 80) << l;
            if (c.page == 3) {
                EXPECT_GE(l.x, 140) << l;  // 60 points right against 50 left
            }
        }
        if (c.page != 2) {
            EXPECT_GT(inBand, 0);
        }
    }
    // The page without a picture fills its box's width from the left.
    const auto plain = pageLines(*laid.controller, 0);
    ASSERT_FALSE(plain.empty());
    for (const Line& l : plain[0]) EXPECT_DOUBLE_EQ(l.x, 0) << l;
}

namespace {
// The book's text through boxes of its pages' sizes, one after another, by the engine alone: per page, the
// lines of each box, read once all are laid (a box's last lines may go down to the next for widow control).
std::vector<std::vector<std::vector<Line>>> linesLaidInOrder(Book& book) {
    Ref<RVWPLayoutManager> manager = RVWPLayoutManager::makeWithStorage_owner(book.storage.get(), nullptr);
    std::vector<std::vector<Ref<RVWPBoxTarget>>> pageTargets;
    Ref<RVWPBoxTarget> previous;
    Ref<RVWPLayoutState> state;
    for (const Ref<HXModelPageInfo>& page : book.pages) {
        pageTargets.emplace_back();
        for (const Ref<HXModelBodyTextInfo>& body : page->modelBodyInfos()) {
            Ref<RVWPBoxTarget> target = RVWPBoxTarget::makeWithSize(body->geometry()->size());
            if (previous) target->setPreviousTarget(previous.get());
            if (!previous || state) state = manager->layoutIntoTarget_withLayoutState_outSync(target.get(), state.get(), nullptr);
            pageTargets.back().push_back(target);
            previous = target;
        }
    }
    std::vector<std::vector<std::vector<Line>>> pages;
    for (const auto& targets : pageTargets) {
        pages.emplace_back();
        for (const Ref<RVWPBoxTarget>& target : targets) {
            std::vector<Line> lines;
            for (const Ref<RVWPColumn>& column : target->columns())
                for (const RVWPLineFragment& l : column->lineFragments())
                    lines.push_back({l.range.location, l.range.length, l.origin.x, l.origin.y, l.width});
            pages.back().push_back(lines);
        }
    }
    return pages;
}

// Each character of the text on exactly one page, the pages in text order.
void expectEachCharacterOnOnePage(Laid& laid) {
    EXPECT_TRUE(laid.controller->layoutIsComplete());
    const uint64_t length = laid.book.storage->length();
    uint64_t next = 0;
    for (uint64_t p = 0; p < laid.book.pages.size(); ++p) {
        const OBRange r = laid.range(p);
        if (r.isNotFound() || r.length == 0) continue;
        EXPECT_EQ(r.location, next) << "page " << p;
        next = r.end();
    }
    EXPECT_EQ(next, length);
    for (uint64_t c = 0; c < length; c += 13) {
        const uint64_t page = laid.controller->relativePageIndexForCharIndex_forceLayout(c, false);
        ASSERT_NE(page, OBNotFound) << c;
        EXPECT_TRUE(laid.range(page).contains(c)) << c;
    }
}
}  // namespace

TEST(HXPaginatedPageController, APageRebuiltFromItsHintEqualsTheTextLaidOutInOrder) {
    Laid laid(30, false);
    laid.layoutAll();
    const auto expected = linesLaidInOrder(laid.book);
    for (uint64_t p = 0; p < laid.book.pages.size(); ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(pageLines(*laid.controller, p), expected[p]);
    }
}

// One chapter on a real font (DejaVu through Pango, not the fixed test widths): every character on one
// page, any page rebuilt alone from its hint equal to the text laid out in order, and two runs alike.
TEST(HXPaginatedPageController, AChapterOnARealFontHoldsWhatTheTestMetricsShow) {
    auto laidOnDejaVu = [](bool pictures) {
        auto laid = std::make_unique<Laid>(0, false);
        GFFont::setUsesTestMetrics(false);
        laid->book.style->setValue_forProperty(OBValue("DejaVu Sans"), 16);
        laid->book.style->setValue_forProperty(OBValue(9.0), 17);
        laid->book.buildChapter(40, pictures);
        laid->layoutAll();
        return laid;
    };
    auto plain = laidOnDejaVu(false);
    expectEachCharacterOnOnePage(*plain);
    // Proportional widths: lines of one length differ in width, so the font really is not the test one.
    const auto expected = linesLaidInOrder(plain->book);
    std::set<double> widthsPerUnit;
    for (const auto& body : expected[0])
        for (const Line& l : body)
            if (l.length > 10) widthsPerUnit.insert(std::round(100 * l.width / double(l.length)));
    EXPECT_GT(widthsPerUnit.size(), 1u);
    // Pages rebuilt alone, out of order, from the hints.
    const std::vector<uint64_t> order = {7, 2, 11, 0, 5};
    for (uint64_t p : order) {
        SCOPED_TRACE(p);
        ASSERT_LT(p, plain->book.pages.size());
        EXPECT_EQ(pageLines(*plain->controller, p), expected[p]);
    }
    // With the pictures: every character still on one page, and a second run makes the same pages and lines.
    auto first = laidOnDejaVu(true), second = laidOnDejaVu(true);
    expectEachCharacterOnOnePage(*first);
    for (uint64_t p = 0; p < first->book.pages.size(); ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(first->range(p), second->range(p));
        EXPECT_EQ(pageLines(*first->controller, p), pageLines(*second->controller, p));
    }
}

TEST(HXPaginatedPageController, AskingForPage7WhilePage3NeedsLayoutLaysOut3To7) {
    Laid laid;
    laid.controller->layoutThroughRelativePageIndex_layoutController(2, nullptr);
    EXPECT_EQ(laid.controller->firstPageIndexNeedingLayout(), 3u);
    EXPECT_EQ(laid.controller->pageHints()->pageCount(), 3u);
    laid.controller->layoutThroughRelativePageIndex_layoutController(7, nullptr);
    EXPECT_EQ(laid.controller->firstPageIndexNeedingLayout(), 8u);
    for (uint64_t p = 0; p < 8; ++p) EXPECT_TRUE(laid.controller->pageHints()->hasFullHintForRelativePageIndex(p)) << p;
    // Asking again for a page laid out does nothing.
    laid.controller->layoutThroughRelativePageIndex_layoutController(4, nullptr);
    EXPECT_EQ(laid.controller->firstPageIndexNeedingLayout(), 8u);
}

TEST(HXPaginatedPageController, AnEditOnPage5Of10RelaysFrom5AndShiftsLaterHints) {
    Laid laid(10);
    laid.layoutAll();
    const OBRange five = laid.range(5);
    Ref<HXPageHint> seven = laid.controller->pageHints()->hintForRelativePageIndex(7);
    const uint64_t sevenStart = seven->range().location;
    laid.book.storage->replaceCharactersInRange_withString({five.location + 10, 0}, "xyz");
    EXPECT_EQ(laid.controller->firstPageIndexNeedingLayout(), 5u);
    EXPECT_FALSE(laid.controller->pageHints()->hasFullHintForRelativePageIndex(5));
    EXPECT_EQ(laid.controller->pageHints()->hintForRelativePageIndex(7), seven);  // kept until laid out again
    EXPECT_GT(laid.book.needsLayoutCalls, 0);
    laid.controller->layoutThroughRelativePageIndex_layoutController(5, nullptr);
    // Laying page 5 out cleared the dirty range: later pages' hints moved by the three characters.
    EXPECT_EQ(laid.controller->pageHints()->hintForRelativePageIndex(7)->range().location, sevenStart + 3);
    laid.layoutAll();
    EXPECT_EQ(laid.range(9).end(), laid.book.storage->length());
}

TEST(HXPaginatedPageController, AppendedTextMakesTheLastPageNeedLayout) {
    uint64_t textPages = 0;
    {
        Laid probe;
        probe.layoutAll();
        while (probe.range(textPages).length) ++textPages;
    }
    Laid laid{static_cast<int>(textPages)};  // the text ends on the last page
    laid.layoutAll();
    ASSERT_TRUE(laid.controller->layoutIsComplete());
    const uint64_t last = laid.book.pages.size() - 1;
    ASSERT_EQ(laid.range(last).end(), laid.book.storage->length());
    laid.book.storage->appendString(" and more");
    EXPECT_EQ(laid.controller->firstPageIndexNeedingLayout(), last);
    laid.layoutAll();
    EXPECT_EQ(laid.range(last).end(), laid.book.storage->length());
}

TEST(HXPaginatedPageController, The17thCachedLayoutDropsTheOffscreenOnes) {
    Laid laid;
    laid.layoutAll();
    Ref<HXSectionInfo> shown = HXSectionInfo::make();
    shown->setPageController(laid.controller.get());
    shown->setPages({laid.book.pages.begin(), laid.book.pages.begin() + 15});
    Ref<RVDLayoutController> canvas = RVDLayoutController::makeWithCanvas(nullptr);
    canvas->setInfos({shown});
    canvas->validateLayouts();
    EXPECT_EQ(laid.controller->cachedPageLayoutCount(), 15u);
    laid.controller->p_performBlock_withPageLayoutAtRelativeIndex([](HXPageLayout* layout) { EXPECT_TRUE(layout); }, 20);
    EXPECT_EQ(laid.controller->cachedPageLayoutCount(), 16u);
    EXPECT_FALSE(laid.controller->offscreenLayoutController()->infos().empty());
    shown->setPages({laid.book.pages.begin(), laid.book.pages.begin() + 16});
    canvas->layoutForInfo(shown.get())->invalidateChildren();
    canvas->validateLayouts();
    EXPECT_EQ(laid.controller->cachedPageLayoutCount(), 16u);
    EXPECT_TRUE(laid.controller->offscreenLayoutController()->infos().empty());
    // The pages shown were rebuilt from their hints.
    auto* page3 = dynamic_cast<HXPageLayout*>(canvas->layoutForInfo(laid.book.pages[3].get()));
    ASSERT_TRUE(page3);
    EXPECT_EQ(page3->bodyLayouts()[0]->columnRange(), laid.controller->pageHints()->hintForRelativePageIndex(3)->rangeForBodyIndex(0));
    canvas->setInfos({});
    canvas->validateLayouts();
    EXPECT_EQ(laid.controller->cachedPageLayoutCount(), 0u);
}

TEST(HXPaginatedPageController, BodiesThatAllCarryLineHintsNeedNoLayoutManager) {
    Laid first;
    first.layoutAll();
    Book& book = first.book;
    for (uint64_t p = 0; p < book.pages.size(); ++p) {
        Ref<HXPageHint> hint = first.controller->pageHints()->hintForRelativePageIndex(p);
        const auto bodies = book.pages[p]->modelBodyInfos();
        for (uint64_t b = 0; b < bodies.size(); ++b) {
            const OBRange r = b < hint->nonEmptyBodyCount() ? hint->rangeForBodyIndex(b) : OBInvalidRange;
            std::vector<RVWPLineHint> lines;
            if (!r.isNotFound() && r.length) lines.push_back({{{0, 0}, {200, 9}}, r, 0});
            bodies[b]->setLineHints(RVWPLineHintCollection::makeWithHints(lines));
        }
    }
    Ref<HXPaginatedPageController> hinted = book.controller();
    hinted->layoutThroughRelativePageIndex_layoutController(OBNotFound - 1, nullptr);
    EXPECT_TRUE(hinted->layoutIsComplete());
    EXPECT_EQ(hinted->layoutManagerIfMade(), nullptr);
    for (uint64_t p = 0; p < book.pages.size(); ++p)
        EXPECT_EQ(hinted->pageHints()->hintForRelativePageIndex(p)->range(), first.range(p)) << p;
    hinted->teardown();
}

namespace {
// Background pagination's results as the re-pagination controller will hand them over, by name.
class TResults : public OBObject {
public:
    std::vector<Ref<HXPageHint>> hints;
    uint64_t count = 0;
    std::vector<Ref<HXPageHint>> pageHints() const { return hints; }
    uint64_t pageCount() const { return count; }
};
class TPagination : public OBObject {
public:
    Ref<TResults> results = adopt(new TResults());
    Ref<OBObject> paginationResultForContentNode(HXModelContentNode*) const { return results; }
};
void registerPagination() {
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TResults, OBObject>("TLayoutResults")
            .exposed("pageHints", &TResults::pageHints)
            .exposed("pageCount", &TResults::pageCount);
        r.def<TPagination, OBObject>("TLayoutPagination")
            .exposed("paginationResultForContentNode:", &TPagination::paginationResultForContentNode);
        return true;
    }();
    (void)once;
}
}  // namespace

TEST(HXPaginatedPageController, ResultsAreAdoptedAtOnceWithoutLayout) {
    registerPagination();
    Laid first;
    first.layoutAll();
    Ref<TPagination> pagination = adopt(new TPagination());
    pagination->results->hints = first.controller->pageHints()->pageHints();
    pagination->results->count = pagination->results->hints.size();
    first.book.fillCharIndices = false;
    Ref<HXPaginatedPageController> adopted = first.book.controller(pagination.get());
    adopted->layoutThroughRelativePageIndex_layoutController(0, nullptr);
    EXPECT_EQ(adopted->firstPageIndexNeedingLayout(), pagination->results->count);
    EXPECT_EQ(adopted->layoutManagerIfMade(), nullptr);
    EXPECT_EQ(first.book.pages[4]->pageStartCharIndex(), first.range(4).location);
    EXPECT_EQ(adopted->relativePageIndexForCharIndex_forceLayout(first.range(6).location, false), 6u);
    adopted->teardown();
}

namespace {
// Results read from a pagination cache file: a record of the cache's own kind.
class TRecordPagination : public OBObject {
public:
    Ref<HXModelContentNodeReflowablePaginationResults> record;
    Ref<OBObject> paginationResultForContentNode(HXModelContentNode*) const { return record; }
};
}  // namespace

// A cached record claiming far more pages than its chapter's text could fill is refused before a page
// is built for it (each page laid out again asked for the whole record, so the claim cost its square);
// a record true to the chapter is still adopted.
TEST(HXPaginatedPageController, ACachedRecordClaimingMorePagesThanItsChapterHoldsIsRefused) {
    static bool once = [] {
        OBRegistry::shared().def<TRecordPagination, OBObject>("TLayoutRecordPagination")
            .exposed("paginationResultForContentNode:", &TRecordPagination::paginationResultForContentNode);
        return true;
    }();
    (void)once;
    Book book;
    book.setText("One page.");
    book.addPage({Book::kLeftBody});
    Ref<TRecordPagination> pagination = adopt(new TRecordPagination());
    std::vector<uint64_t> lengths(HXModelContentNodeReflowablePaginationResults::kMaximumPageCount - 1, 0);
    lengths.front() = book.storage->length();
    pagination->record = hxpaginationtest::results("node", book.type.get(), lengths);
    ASSERT_TRUE(pagination->record->isWellFormed());
    ASSERT_TRUE(pagination->record->hintsLieWithinStorageLength(book.storage->length()));
    Ref<HXPaginatedPageController> claimed = book.controller(pagination.get());
    claimed->layoutThroughRelativePageIndex_layoutController(OBNotFound - 1, nullptr);
    EXPECT_TRUE(claimed->layoutIsComplete());
    EXPECT_EQ(claimed->pageHints()->pageCount(), 1u);
    EXPECT_EQ(claimed->pageHints()->hintForRelativePageIndex(0)->range(), (OBRange{0, book.storage->length()}));
    claimed->teardown();

    pagination->record = hxpaginationtest::results("node", book.type.get(), {book.storage->length()});
    Ref<HXPaginatedPageController> adopted = book.controller(pagination.get());
    adopted->layoutThroughRelativePageIndex_layoutController(0, nullptr);
    EXPECT_EQ(adopted->firstPageIndexNeedingLayout(), 1u) << "the true record is adopted without layout";
    EXPECT_EQ(adopted->layoutManagerIfMade(), nullptr);
    adopted->teardown();
}

TEST(HXPaginatedPageController, APageShownOnACanvasStandsForItsColumnThroughAProxy) {
    Laid laid;
    laid.layoutAll();
    EXPECT_EQ(laid.controller->i_columnPriorToPageIndex(0), nullptr);
    // Not shown anywhere: the previous page's hint is its column.
    EXPECT_EQ(laid.controller->i_columnPriorToPageIndex(4), laid.controller->pageHints()->hintForRelativePageIndex(3)->lastColumn());
    Ref<HXSectionInfo> shown = HXSectionInfo::make();
    shown->setPageController(laid.controller.get());
    shown->setPages({laid.book.pages[3]});
    Ref<RVDLayoutController> canvas = RVDLayoutController::makeWithCanvas(nullptr);
    canvas->setInfos({shown});
    canvas->validateLayouts();
    auto* proxy = dynamic_cast<HXVisibleColumnProxy*>(laid.controller->i_columnPriorToPageIndex(4));
    ASSERT_TRUE(proxy);
    EXPECT_EQ(proxy->pageIndex(), 3u);
    EXPECT_EQ(proxy->range(), laid.range(3));
    EXPECT_EQ(proxy->startCharIndex(), laid.range(3).location);
    canvas->setInfos({});
    canvas->validateLayouts();
}

TEST(HXPaginatedPageController, LookupsMapCharactersToPagesBodiesAndPoints) {
    Laid laid;
    laid.layoutAll();
    const OBRange p1 = laid.range(1), p2 = laid.range(2);
    Ref<HXPageHint> one = laid.controller->pageHints()->hintForRelativePageIndex(1);
    ASSERT_EQ(one->nonEmptyBodyCount(), 2u);  // page 1 has two boxes
    const OBRange right = one->rangeForBodyIndex(1);
    const uint64_t length = laid.book.storage->length();
    struct Case { uint64_t index, page; };
    // A page's end belongs to the page that starts there; the text's end to the last page with text.
    const Case cases[] = {{0, 0}, {p1.location, 1}, {p1.end() - 1, 1}, {p1.end(), 2}, {p2.location + 1, 2},
                          {length + 5, OBNotFound}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(laid.controller->relativePageIndexForCharIndex_forceLayout(c.index, false), c.page);
    }
    const auto bodies = laid.book.pages[1]->modelBodyInfos();
    EXPECT_EQ(laid.controller->bodyInfoForCharIndex_forceLayout(p1.location, false), bodies[0].get());
    EXPECT_EQ(laid.controller->bodyInfoForCharIndex_forceLayout(right.location + 1, false), bodies[1].get());
    EXPECT_EQ(laid.controller->bodyInfoForAnchoredCharIndex_forceLayout(right.location + 1, false), bodies[1].get());
    // The first character of the right box stands at its top left, in page coordinates.
    const GFPoint origin = laid.controller->originOfCharacterIndex_forRelativePageIndex(right.location, 1);
    EXPECT_DOUBLE_EQ(origin.x, Book::kRightBody.origin.x);
    EXPECT_DOUBLE_EQ(origin.y, Book::kRightBody.origin.y);
    EXPECT_EQ(laid.controller->firstBodyCharacterIndexOverlappingPageRect_forRelativePageIndex(
                  {{Book::kRightBody.origin.x + 1, Book::kRightBody.origin.y + 1}, {5, 5}}, 1),
              right.location);
    // A rect over no box: the page's first character.
    EXPECT_EQ(laid.controller->firstBodyCharacterIndexOverlappingPageRect_forRelativePageIndex({{215, 0}, {20, 4}}, 1),
              p1.location);
    EXPECT_EQ(laid.controller->rootSearchTargetCountThroughIndex(3), laid.book.pages.size());
}

TEST(HXPaginatedPageController, AnEqualPresentationTypeKeepsTheHintsAndAnotherClearsThem) {
    Laid laid;
    laid.layoutAll();
    const uint64_t laidOut = laid.controller->firstPageIndexNeedingLayout();
    Ref<HXPresentationType> same = laid.book.type->copyFixingSize();
    laid.controller->setPresentationType(same.get());
    EXPECT_EQ(laid.controller->firstPageIndexNeedingLayout(), laidOut);
    Ref<HXPresentationType> other = HXPresentationType::paginatedPresentationTypeInContext_pageSize(laid.book.context.get(), {300, 100});
    laid.controller->setPresentationType(other.get());
    EXPECT_EQ(laid.controller->firstPageIndexNeedingLayout(), 0u);
    EXPECT_EQ(laid.controller->pageHints()->pageCount(), 0u);
}

TEST(HXPaginatedPageController, SearchFindsTheNextAndPreviousPageWithAHit) {
    Laid laid;
    laid.layoutAll();
    // "Paragraph 30 " stands once in the text.
    const uint64_t at = laid.book.storage->rangeOfString_searchOptions_range("Paragraph 30 ", 0, {0, laid.book.storage->length()}).location;
    const uint64_t page = laid.controller->relativePageIndexForCharIndex_forceLayout(at, false);
    ASSERT_NE(page, OBNotFound);
    auto search = [&](uint64_t from, int32_t direction) {
        return laid.controller->nextRootSearchTargetIndexFromIndex_forString_options_inDirection(from, "Paragraph 30 ", 0, direction);
    };
    EXPECT_EQ(search(OBNotFound, 0), page);
    EXPECT_EQ(search(0, 0), page);
    EXPECT_EQ(search(page, 0), OBNotFound);
    EXPECT_EQ(search(page + 1, 1), page);
    EXPECT_EQ(search(page, 1), OBNotFound);
    EXPECT_EQ(search(0, 7), OBNotFound);
}

// A hit in a page's own drawables (a caption in a group) or in a drawable anchored in its text counts like
// one in the body text: the nearest page with any hit is the answer, in either direction.
TEST(HXPaginatedPageController, SearchFindsHitsInAttachmentsAndInAPagesDrawables) {
    Laid laid;
    laid.layoutAll();
    const std::string needle = "Paragraph 30 ";
    auto textBox = [&](const std::string& text) {
        return RVWPShapeInfo::makeWithContext_geometry_style_wpStorage(
            laid.book.context.get(), RVDInfoGeometry::makeWithPosition_size_angle({300, 80}, {100, 10}), nullptr,
            RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
                laid.book.context.get(), text, RVWPStorageKindTextBox, laid.book.sheet.get()));
    };
    // A drawable attached in page 3's text whose own text holds the string.
    const uint64_t attachedAt = laid.range(3).location + 2;
    ASSERT_TRUE(laid.book.storage->insertAttachment_atCharIndex(
        RVWPDrawableAttachment::makeWithContext_drawable_isAnchored(laid.book.context.get(), textBox("see " + needle), false).get(),
        attachedAt));
    laid.layoutAll();
    ASSERT_EQ(laid.controller->relativePageIndexForCharIndex_forceLayout(attachedAt, false), 3u);
    // Page 2's last line went down to page 3 (its picture pushes text below it): its anchored characters did too.
    EXPECT_EQ(laid.controller->relativePageIndexForAnchoredCharIndex_forceLayout(attachedAt, false), 3u);
    // Page 5's caption, inside a group among its floating drawables.
    Ref<RVDGroupInfo> group = RVDGroupInfo::makeWithContext_geometry(
        laid.book.context.get(), RVDInfoGeometry::makeWithPosition_size_angle({300, 80}, {100, 10}));
    group->addChildInfo(textBox("Figure: " + needle));
    laid.book.pages[5]->addFloatingDrawable_insertContext(group);

    const uint64_t at = laid.book.storage->rangeOfString_searchOptions_range(needle, 0, {0, laid.book.storage->length()}).location;
    const uint64_t textPage = laid.controller->relativePageIndexForCharIndex_forceLayout(at, false);
    ASSERT_GT(textPage, 6u);
    auto search = [&](uint64_t from, int32_t direction) {
        return laid.controller->nextRootSearchTargetIndexFromIndex_forString_options_inDirection(from, needle, 0, direction);
    };
    struct Case { uint64_t from; int32_t direction; uint64_t page; };
    const Case cases[] = {{OBNotFound, 0, 3}, {2, 0, 3}, {3, 0, 5}, {5, 0, textPage}, {textPage, 0, OBNotFound},
                          {OBNotFound, 1, textPage}, {textPage, 1, 5}, {5, 1, 3}, {3, 1, OBNotFound}, {0, 1, OBNotFound}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " direction " << c.direction);
        EXPECT_EQ(search(c.from, c.direction), c.page);
    }
    // In-book search sees the pages as its provider's targets; the caption's text only matches with the case
    // folded as asked.
    ASSERT_TRUE(obConformsToProtocol(laid.controller.get(), "RVKSearchTargetProvider"));
    RVKSearchTargetProvider& provider = *laid.controller;
    EXPECT_EQ(provider.nextRootSearchTargetIndexFromIndex_forString_options_inDirection(3, std::string("FIGURE:"), 1, 0), 5u);
    EXPECT_EQ(provider.nextRootSearchTargetIndexFromIndex_forString_options_inDirection(3, std::string("FIGURE:"), 0, 0), OBNotFound);
    EXPECT_EQ(provider.nextRootSearchTargetIndexFromIndex_forString_options_inDirection(3, std::string("FIGURE:"), 1, 1LL << 40), OBNotFound);
    OBObject* seen = nullptr;
    provider.withRootSearchTargetAtIndex_executeBlock(5, [&](OBObject* target) { seen = target; });
    ASSERT_TRUE(dynamic_cast<HXPageLayout*>(seen));
    EXPECT_EQ(static_cast<HXPageLayout*>(seen)->relativePageIndex(), 5u);
}

// A group without a wrap of its own is no obstacle itself: text keeps clear of each wrapped drawable in
// it (and in groups below it), in the group's coordinates; a group that wraps is one obstacle.
TEST(HXPaginatedPageController, LinesFlowAroundEachDrawableOfAWrappableGroup) {
    struct Case { bool groupWraps; std::vector<double> gaps; };  // box x ranges the lines leave free of text
    const Case cases[] = {{false, {30, 70, 110, 150}}, {true, {30, 150}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.groupWraps);
        Book book;
        book.setText(paragraphs(6));
        HXModelPageInfo& page = book.addPage({Book::kLeftBody});
        auto geometry = [](GFRect r) { return RVDInfoGeometry::makeWithPosition_size_angle(r.origin, r.size); };
        auto picture = [&](GFRect frame) {
            Ref<RVDImageInfo> p = RVDImageInfo::makeWithContext_geometry_imageData(book.context.get(), geometry(frame), nullptr);
            p->setExteriorTextWrap(RVDExteriorTextWrap::makeWithType_direction_fitType_margin(1, 2, 0, 0));
            return p;
        };
        // Page x 40–80 and 120–160 (box x 30–70 and 110–150), y 30–60; the second one in a group of its own.
        Ref<RVDGroupInfo> group = RVDGroupInfo::makeWithContext_geometry(book.context.get(), geometry({{40, 30}, {120, 30}}));
        Ref<RVDGroupInfo> inner = RVDGroupInfo::makeWithContext_geometry(book.context.get(), geometry({{80, 0}, {40, 30}}));
        group->addChildInfo(picture({{0, 0}, {40, 30}}));
        inner->addChildInfo(picture({{0, 0}, {40, 30}}));
        group->addChildInfo(inner);
        if (c.groupWraps) group->setExteriorTextWrap(RVDExteriorTextWrap::makeWithType_direction_fitType_margin(1, 2, 0, 0));
        page.addFloatingDrawable_insertContext(group);
        page.drawablesZOrder()->addDrawable(group);
        Ref<HXPaginatedPageController> controller = book.controller();
        int inBand = 0;
        controller->p_performBlock_withPageLayoutAtRelativeIndex(
            [&](HXPageLayout* layout) {
                ASSERT_TRUE(layout);
                for (const Ref<RVWPColumn>& column : layout->bodyLayouts().front()->columns())
                    for (const RVWPLineFragment& line : column->lineFragments()) {
                        const double top = line.origin.y - 6;
                        if (top + 9 <= 25 || top >= 55) continue;
                        ++inBand;
                        ASSERT_EQ(line.segments.size(), c.gaps.size() / 2 + 1);
                        for (size_t g = 0; g + 1 < c.gaps.size(); g += 2) {
                            EXPECT_DOUBLE_EQ(line.segments[g / 2].origin.x + line.segments[g / 2].size.width, c.gaps[g]);
                            EXPECT_DOUBLE_EQ(line.segments[g / 2 + 1].origin.x, c.gaps[g + 1]);
                        }
                    }
            },
            0);
        EXPECT_GT(inBand, 0);
        controller->teardown();
    }
}

namespace {
Ref<RVWPTargetHint> targetHint(OBRange range) {
    Ref<RVWPTargetHint> hint = RVWPTargetHint::make();
    hint->setFrameBounds({{0, 0}, Book::kLeftBody.size});
    hint->setRange(range);
    hint->setAnchoredRange(range);
    hint->setNextWidowPullsDownFromCharIndex(range.end());
    hint->setColumnCount(1);
    return hint;
}
// A page hint whose bodies hold the ranges; none makes a page without body boxes.
Ref<HXPageHint> pageHintOver(std::vector<OBRange> bodies) {
    Ref<HXPageHint> hint = HXPageHint::make();
    hint->setSize(Book::kPageSize);
    hint->setBodyCount(bodies.size());
    for (size_t b = 0; b < bodies.size(); ++b) hint->setHints_forBodyIndex({targetHint(bodies[b])}, b);
    hint->setNonEmptyBodyCount(bodies.size());
    return hint;
}
}  // namespace

// Pages 0 to 2 over (0, 100), (100, 80) and (180, 50), page 1 in two boxes with a gap between their
// ranges, page 3 without body boxes, adopted whole: each index's page and box.
TEST(HXPaginatedPageController, LookupsOverGivenPageRanges) {
    registerPagination();
    Book book;
    book.setText(std::string(230, 'x'));
    book.addPage({Book::kLeftBody});
    book.addPage({Book::kLeftBody, Book::kRightBody});
    book.addPage({Book::kLeftBody});
    book.addPage({});
    Ref<TPagination> pagination = adopt(new TPagination());
    pagination->results->hints = {pageHintOver({{0, 100}}), pageHintOver({{100, 30}, {140, 40}}),
                                  pageHintOver({{180, 50}}), pageHintOver({})};
    pagination->results->count = 4;
    Ref<HXPaginatedPageController> controller = book.controller(pagination.get());
    controller->layoutThroughRelativePageIndex_layoutController(0, nullptr);
    ASSERT_TRUE(controller->layoutIsComplete());
    struct Case { uint64_t index, page; };
    const Case cases[] = {{0, 0}, {99, 0}, {100, 1}, {179, 1}, {180, 2}, {230, 2} /* the text's end */, {231, OBNotFound}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(controller->relativePageIndexForCharIndex_forceLayout(c.index, false), c.page);
    }
    const auto bodies = book.pages[1]->modelBodyInfos();
    EXPECT_EQ(controller->bodyInfoForCharIndex_forceLayout(120, false), bodies[0].get());
    EXPECT_EQ(controller->bodyInfoForCharIndex_forceLayout(150, false), bodies[1].get());
    EXPECT_EQ(controller->bodyInfoForCharIndex_forceLayout(135, false), bodies[1].get()) << "in no box: the page's last";
    EXPECT_EQ(controller->bodyInfoForCharIndex_forceLayout(231, false), nullptr);
    // A rect over no box of page 0: the page's first character.
    EXPECT_EQ(controller->firstBodyCharacterIndexOverlappingPageRect_forRelativePageIndex({{215, 0}, {20, 4}}, 0), 0u);
    controller->teardown();

    // Laid out only through page 0: an index past it is not found without forced layout, found with it.
    Laid laid;
    laid.controller->layoutThroughRelativePageIndex_layoutController(0, nullptr);
    const uint64_t past = laid.range(0).end() + 5;
    EXPECT_EQ(laid.controller->relativePageIndexForCharIndex_forceLayout(past, false), OBNotFound);
    EXPECT_EQ(laid.controller->relativePageIndexForCharIndex_forceLayout(past, true), 1u);
}

namespace {
// A delegate that, asked for a page while a page is laid out, asks for more layout and edits the text.
struct ReentrantBook : Book {
    HXPaginatedPageController* laying = nullptr;
    int reentries = 0;
    HXModelPageInfo* pageInfoForPageController_pageIndex_presentationType(OBObject* c, uint64_t index,
                                                                          HXPresentationType* t) override {
        if (laying && index == 2 && reentries++ == 0) {
            laying->layoutThroughRelativePageIndex_layoutController(20, nullptr);
            EXPECT_EQ(laying->relativePageIndexForCharIndex_forceLayout(storage->length() - 1, true), OBNotFound);
        }
        return Book::pageInfoForPageController_pageIndex_presentationType(c, index, t);
    }
};
}  // namespace

// Layout asked for while a page is being laid out is reported and does nothing, so it cannot recurse;
// the run that was going on still lays every character on one page.
TEST(HXPaginatedPageController, LayoutAskedForDuringLayoutDoesNone) {
    ReentrantBook book;
    book.buildChapter();
    Ref<HXPaginatedPageController> controller = book.controller();
    book.laying = controller.get();
    OBAssertionCapture capture;
    controller->layoutThroughRelativePageIndex_layoutController(OBNotFound - 1, nullptr);
    EXPECT_GT(book.reentries, 0);
    EXPECT_TRUE(capture.contains("shouldn't trigger layout during layout"));
    book.laying = nullptr;
    EXPECT_TRUE(controller->layoutIsComplete());
    uint64_t next = 0;
    for (uint64_t p = 0; p < book.pages.size(); ++p) {
        Ref<HXPageHint> hint = controller->pageHints()->hintForRelativePageIndex(p);
        if (!hint || hint->range().isNotFound() || hint->range().length == 0) continue;
        EXPECT_EQ(hint->range().location, next) << p;
        next = hint->range().end();
    }
    EXPECT_EQ(next, book.storage->length());
    controller->teardown();
}

namespace {
// A delegate whose page count is far past any node's page limit.
struct HugeCountBook : Book {
    uint64_t pageCountForPageController_presentationType(OBObject*, HXPresentationType*) override { return uint64_t(1) << 40; }
};
}  // namespace

// A search walks no more pages than a node can have, whatever count the delegate answers.
TEST(HXPaginatedPageController, SearchWalksAtMostANodesPageLimit) {
    HugeCountBook book;
    book.buildChapter(3, false);
    Ref<HXPaginatedPageController> controller = book.controller();
    EXPECT_EQ(controller->nextRootSearchTargetIndexFromIndex_forString_options_inDirection(OBNotFound, "no such words", 0, 0), OBNotFound);
    EXPECT_EQ(controller->nextRootSearchTargetIndexFromIndex_forString_options_inDirection(OBNotFound, "no such words", 0, 1), OBNotFound);
    controller->teardown();
}

// A chapter with more pages than text: the pages after the text hold empty bodies, inflated once. Laying out
// again must leave them valid, or a canvas showing them lays out without end.
TEST(HXPaginatedPageController, PagesAfterTheTextStayValidWhenLaidOutAgain) {
    Book book;
    book.setText(paragraphs(1));
    for (int i = 0; i < 3; ++i) book.addPage({Book::kLeftBody});
    Ref<HXPaginatedPageController> controller = book.controller();
    controller->layoutThroughRelativePageIndex_layoutController(OBNotFound - 1, nullptr);
    ASSERT_TRUE(controller->layoutIsComplete());
    Ref<HXSectionInfo> shown = HXSectionInfo::make();
    shown->setPageController(controller.get());
    shown->setPages(book.pages);
    Ref<RVDLayoutController> canvas = RVDLayoutController::makeWithCanvas(nullptr);
    canvas->setInfos({shown});
    canvas->validateLayouts();
    auto* last = dynamic_cast<HXPageLayout*>(canvas->layoutForInfo(book.pages[2].get()));
    ASSERT_TRUE(last && last->bodyLayouts().size() == 1);
    HXBodyLayout* empty = last->bodyLayouts()[0].get();
    EXPECT_FALSE(empty->needsInflation());
    EXPECT_TRUE(empty->columns().empty()) << "the text ended on the first page";
    for (int pass = 0; pass < 3; ++pass) {
        controller->layoutThroughRelativePageIndex_layoutController(2, canvas.get());
        EXPECT_FALSE(empty->needsValidation()) << "pass " << pass;
        canvas->validateLayouts();
    }
    // A deflated body is still inflated again at its next validation.
    auto* first = dynamic_cast<HXPageLayout*>(canvas->layoutForInfo(book.pages[0].get()));
    ASSERT_TRUE(first);
    HXBodyLayout* text = first->bodyLayouts()[0].get();
    text->killColumns();
    controller->layoutThroughRelativePageIndex_layoutController(2, canvas.get());
    EXPECT_TRUE(text->needsValidation());
    canvas->validateLayouts();
    EXPECT_FALSE(text->columns().empty());
    canvas->setInfos({});
    canvas->validateLayouts();
    controller->teardown();
}

namespace {
// A delegate that counts its pages before it has them, as a node whose paginated body is still to come.
struct PagesToComeBook : Book {
    bool ready = false;
    HXModelPageInfo* pageInfoForPageController_pageIndex_presentationType(OBObject* c, uint64_t index,
                                                                          HXPresentationType* t) override {
        return ready ? Book::pageInfoForPageController_pageIndex_presentationType(c, index, t) : nullptr;
    }
};
}  // namespace

// A page that cannot be laid out yet gets no hint and leaves the layout point before it, so no lookup finds
// a page without its hint; once the pages come, the same ask lays it out.
TEST(HXPaginatedPageController, APageWithoutItsPageInfoIsLaidOutOnceItComes) {
    PagesToComeBook book;
    book.buildChapter(3, false);
    Ref<HXPaginatedPageController> controller = book.controller();
    {
        OBAssertionCapture capture;
        controller->layoutThroughRelativePageIndex_layoutController(0, nullptr);
        EXPECT_EQ(controller->firstPageIndexNeedingLayout(), 0u);
        EXPECT_EQ(controller->pageHints()->pageCount(), 0u);
        EXPECT_TRUE(controller->bodyRangeForRelativePageIndex_forceLayout_allowAfterLayoutPoint(0, true, false).isNotFound());
        EXPECT_FALSE(capture.contains("we should need layout at this index"));
        EXPECT_FALSE(capture.contains("should have at least as many page hints"));
    }
    book.ready = true;
    controller->layoutThroughRelativePageIndex_layoutController(0, nullptr);
    EXPECT_EQ(controller->firstPageIndexNeedingLayout(), 1u);
    const OBRange first = controller->bodyRangeForRelativePageIndex_forceLayout_allowAfterLayoutPoint(0, false, false);
    EXPECT_EQ(first.location, 0u);
    EXPECT_GT(first.length, 0u);
    controller->teardown();
}
