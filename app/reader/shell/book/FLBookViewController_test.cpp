#include "app/reader/shell/book/FLBookViewController.h"

#include "app/reader/bookmodel/FLAnchorPathLocation.h"
#include "app/reader/bookmodel/FLBookDatabaseTesting.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBNotificationCenter.h"

#include <gtest/gtest.h>

namespace {

// A content controller that loads when told and is ready when the test says so.
class TStubContent : public FLContentViewController {
public:
    TStubContent() = default;
    std::vector<std::string>* log = nullptr;
    std::string name;
    void impl_load() { log->push_back(name); }
    static Ref<TStubContent> make(std::string name, std::vector<std::string>* log) {
        static bool once = [] {
            OBRegistry::shared().def<TStubContent, FLContentViewController>("TStubContent").dispatched("load", &TStubContent::impl_load);
            return true;
        }();
        (void)once;
        Ref<TStubContent> c = makeController<TStubContent>();
        c->name = std::move(name);
        c->log = log;
        return c;
    }
};

// A reader whose place the test sets; it records its jumps and previews.
class TReader : public FLBookViewController {
public:
    TReader() = default;
    Ref<FLLocation> here;
    OBRange pages = OBMakeRange(0, 0);
    std::vector<int64_t> jumps;     // ordinals jumped to
    std::vector<int64_t> previews;  // ordinals previewed
    Ref<FLLocation> impl_current() { return here; }
    OBRange impl_pages() { return pages; }
    void impl_jump(FLLocation* location, bool) {
        jumps.push_back(location->ordinal());
        here = Ref(location);
    }
    void impl_preview(FLLocation* location) { previews.push_back(location->ordinal()); }
    static void registerOnce() {
        static bool once = [] {
            OBRegistry::shared()
                .def<TReader, FLBookViewController>("TReader")
                .dispatched("currentLocation", &TReader::impl_current)
                .dispatched("currentPages", &TReader::impl_pages)
                .dispatched("jumpToLocation:animated:", &TReader::impl_jump)
                .dispatched("showPreviewForLocation:", &TReader::impl_preview);
            return true;
        }();
        (void)once;
    }
};

struct F1 : ::testing::Test {
    bookdbtest::BookDatabase db;
    Ref<DXBookInfo> book = db.openFixture("F1-reflowable");
    std::vector<std::string> loads;
    Ref<TStubContent> content(const char* name) { return TStubContent::make(name, &loads); }
    static std::vector<std::string> names(const FLBookViewController& reader) {
        std::vector<std::string> out;
        for (const auto& c : reader.loadQueue()) out.push_back(static_cast<TStubContent*>(c.get())->name);
        return out;
    }
    Ref<TReader> reader() {
        TReader::registerOnce();
        return FLBookViewController::makeWithBook<TReader>(book.get());
    }
};

using Names = std::vector<std::string>;

TEST_F(F1, TheLoadQueueLoadsOneAtATimeHighPrioritySecond) {
    ASSERT_NE(book, nullptr);
    Ref<FLBookViewController> reader = FLBookViewController::makeWithBook(book.get());
    Ref<TStubContent> a = content("a"), b = content("b"), c = content("c"), d = content("d"), stranger = content("x");
    reader->preloadContentController_highPriority(nullptr, true);
    reader->preloadContentController_highPriority(a.get(), false);
    reader->preloadContentController_highPriority(b.get(), false);
    reader->preloadContentController_highPriority(c.get(), true);
    EXPECT_EQ(names(*reader), (Names{"a", "c", "b"}));
    reader->preloadContentController_highPriority(b.get(), true);  // a re-queue moves it up
    reader->preloadContentController_highPriority(a.get(), true);  // the loading one stays first
    reader->preloadContentController_highPriority(d.get(), false);
    EXPECT_EQ(names(*reader), (Names{"a", "b", "c", "d"}));
    EXPECT_EQ(loads, (Names{"a"}));

    a->contentReady();  // ready: the next starts
    EXPECT_EQ(names(*reader), (Names{"b", "c", "d"}));
    stranger->contentReady();  // not queued here: nothing changes
    stranger->contentLoadFailed();
    EXPECT_EQ(names(*reader), (Names{"b", "c", "d"}));
    reader->cancelPreloadForContent(c.get());  // not loading: nothing starts
    reader->cancelPreloadForContent(b.get());  // the loading one: the next starts
    EXPECT_EQ(names(*reader), (Names{"d"}));
    d->contentLoadFailed();  // a failure frees the queue as well
    EXPECT_TRUE(reader->loadQueue().empty());
    EXPECT_EQ(loads, (Names{"a", "b", "d"}));

    reader->preloadContentController_highPriority(a.get(), true);  // loaded already
    EXPECT_TRUE(reader->loadQueue().empty());
}

TEST_F(F1, TheBookIsSetOnceAndPlacesWithNegativeOrdinalsAreNotSaved) {
    Ref<TReader> reader = this->reader();
    {
        OBAssertionCapture capture;
        Ref<DXBookInfo> other = db.openFixture("F2-epub2-ncx");
        reader->setBook(other.get());
        ASSERT_EQ(capture.reports().size(), 1u);
        EXPECT_EQ(capture.reports()[0].message, "You can only set the book for a FLBookViewController once");
        EXPECT_EQ(reader->book(), book.get());
        EXPECT_EQ(reader->asset(), book.get());
    }
    reader->here = FLLocation::makeWithOrdinal(-2);
    reader->setResumeLocation(nullptr);
    EXPECT_EQ(reader->savableLocation(), nullptr);
    reader->here = FLLocation::makeWithOrdinal(2);
    EXPECT_EQ(reader->savableLocation()->ordinal(), 2);
    reader->here = nullptr;
    reader->setResumeLocation(FLLocation::makeWithOrdinal(3).get());
    EXPECT_EQ(reader->savableLocation()->ordinal(), 3);
    EXPECT_EQ(reader->currentPages(), OBMakeRange(0, 0));
    EXPECT_FALSE(reader->turnPages_animated(1, true));
}

TEST_F(F1, TheUpsellPageFollowsASampleOnly) {
    Ref<FLBookViewController> reader = FLBookViewController::makeWithBook(book.get());
    reader->setPageCount(40);
    EXPECT_EQ(reader->upsellOrdinal(), FLBookViewController::NotFound);
    EXPECT_EQ(reader->upsellPageNumber(), FLBookViewController::NotFound);
    book->setSampleContent(true);
    EXPECT_EQ(reader->upsellOrdinal(), book->readingDocumentCount());
    EXPECT_EQ(reader->upsellPageNumber(), 40);
}

TEST_F(F1, RecordedJumpsGoBackAndAheadAndNonLinearDocumentsPreview) {
    Ref<TReader> reader = this->reader();
    reader->here = FLLocation::makeWithOrdinal(2);
    Ref<FLDocument> notes = book->documentWithOrdinal(4);
    Ref<FLDocument> ch2 = book->documentWithOrdinal(3);
    ASSERT_TRUE(notes && notes->nonlinearElement());

    reader->recordedJumpToLocation_animated(nullptr, true);
    reader->recordedJumpToLocation_animated(FLLocation::makeWithOrdinal(3).get(), true);
    reader->recordedJumpToLocation_animated(FLLocation::makeWithOrdinal(5).get(), true);
    EXPECT_EQ(reader->jumps, (std::vector<int64_t>{3, 5}));
    reader->jumpBackAnimated(true);  // at the top: the place left is recorded first
    reader->jumpBackAnimated(true);
    reader->jumpBackAnimated(true);  // nothing further back
    EXPECT_EQ(reader->jumps, (std::vector<int64_t>{3, 5, 3, 2}));
    reader->jumpAheadAnimated(true);
    reader->jumpAheadAnimated(true);  // back at the newest: the history ends below it
    reader->jumpAheadAnimated(true);
    EXPECT_EQ(reader->jumps, (std::vector<int64_t>{3, 5, 3, 2, 3, 5}));
    EXPECT_TRUE(reader->navigationHistory()->isAtTopOfStack());
    EXPECT_EQ(reader->navigationHistory()->allObjects().size(), 2u);

    // Anchor paths resolve by their document: non-linear or unknown preview, the rest jump.
    reader->jumps.clear();
    reader->recordedJumpToLocation_animated(FLAnchorPathLocation::makeWithPath(notes->href() + "#n1").get(), true);
    reader->recordedJumpToLocation_animated(FLAnchorPathLocation::makeWithPath("nowhere.xhtml#x").get(), true);
    reader->recordedJumpToLocation_animated(FLLocation::makeWithOrdinal(4).get(), true);
    EXPECT_EQ(reader->previews, (std::vector<int64_t>{-1, -1, 4}));
    reader->recordedJumpToLocation_animated(FLAnchorPathLocation::makeWithPath(ch2->href()).get(), true);
    EXPECT_EQ(reader->jumps.size(), 1u);
}

TEST_F(F1, JumpingBackFromTheUpsellPageRecordsItsOrdinal) {
    book->setSampleContent(true);
    Ref<TReader> reader = this->reader();
    reader->setPageCount(30);
    reader->here = FLLocation::makeWithOrdinal(2);
    reader->recordedJumpToLocation_animated(FLLocation::makeWithOrdinal(3).get(), false);
    reader->here = nullptr;  // on the upsell page no document location is known
    reader->setResumeLocation(FLLocation::makeWithOrdinal(-1).get());
    reader->pages = OBMakeRange(30, 1);
    reader->jumpBackAnimated(false);
    ASSERT_EQ(reader->navigationHistory()->allObjects().size(), 2u);
    EXPECT_EQ(reader->navigationHistory()->allObjects()[1]->location()->ordinal(), reader->upsellOrdinal());
    EXPECT_EQ(reader->jumps.back(), 2);
}

}  // namespace
