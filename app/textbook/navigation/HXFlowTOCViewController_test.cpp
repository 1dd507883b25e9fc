#include "app/textbook/navigation/HXFlowTOCViewController.h"

#include "app/import/textbook/PFQWTesting.h"
#include "app/reader/registry/UXViewController+VXFrameEnvironment.h"
#include "app/mediacore/themes/VXTheme.h"
#include "app/textbook/documentview/HXImageView.h"
#include "app/textbook/documentview/HXPinchToShowTOCGestureRecognizer.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXOrivanePubController.h"
#include "app/textbook/model/HXTOCModel.h"
#include "app/textbook/navigation/HXFlowTOCChapterUIState.h"
#include "app/textbook/navigation/HXFlowTOCConfiguration.h"
#include "app/textbook/navigation/HXFlowTOCTableViewCell.h"
#include "app/textbook/navigation/HXTOCSplitTransitionView.h"
#include "app/textbook/widgets/reps/RVWTableView.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/draw/GFContext.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"
#include "platform/system/PSDeviceModelScope.h"
#include "platform/ui/UXActivityIndicatorView.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXTransform3D.h"

#include <gtest/gtest.h>

#include <cmath>

// Declared at global scope because a declaration inside the unnamed namespace below would name a
// different, local function and fail to link.
void obRegisterLibrary_app_import_textbook(OBRegistry&);

namespace {

// The book's screen as the table of contents sees it: what it was asked to show, and its toolbar.
class TTOCDelegate : public OBObject, public HXTOCViewControllerDelegate {
public:
    // The registry is shared by the whole process, so the static flag keeps a second call from
    // registering the class again. The adopted protocol is registered by name as well as inherited
    // in C++.
    static Ref<TTOCDelegate> make() {
        static bool once = [] {
            OBRegistry::shared().def<TTOCDelegate, OBObject>("THXFlowTOCDelegate").factory({}).adopts("HXTOCViewControllerDelegate");
            return true;
        }();
        (void)once;
        return adopt(new TTOCDelegate());
    }
    // Holding a reference to the link keeps it alive, so a test can still compare its address
    // after the controller has let go of it.
    void showPageForModelLink_animated(OBObject* link, bool animated) override { shown.push_back({Ref<OBObject>(link), animated}); }
    // The toolbar calls share one flag, so a toggle can be followed in both directions: the
    // controller reads the state here and then asks to hide or show.
    bool isToolbarHidden() override { return toolbarHidden; }
    void showToolbarAnimated(bool) override { toolbarHidden = false; }
    void hideToolbarAnimated(bool) override { toolbarHidden = true; }
    // Both page questions get the same answer whatever the entry, which is why a chapter and its
    // lesson show the same number when pagination supplies it.
    uint64_t absolutePageIndexForTileEntry(OBObject*) override { return pageIndex; }
    uint64_t maxAbsolutePageIndexForNodeAtTileEntry(OBObject*) override { return pageIndex; }
    void tocIsReadyToPresent(HXTOCViewController*) override { ++ready; }
    void TOCViewControllerDidShowChapter(HXTOCViewController*) override { heard.push_back("did show chapter"); }
    void didTransitionFromViewController_toTOCViewController(UXViewController* from, HXTOCViewController* to) override {
        heard.push_back("from intro");
        transitionedFrom = Ref<UXViewController>(from);
        transitionedTo = to;
    }

    std::vector<std::pair<Ref<OBObject>, bool>> shown;
    bool toolbarHidden = false;
    uint64_t pageIndex = notFound;
    int ready = 0;
    std::vector<std::string> heard;
    Ref<UXViewController> transitionedFrom;
    // Not owned: good for comparing with the controller under test, not for use after that
    // controller is gone.
    HXTOCViewController* transitionedTo = nullptr;
};

// The book's intro until its own controller comes: a red picture or a movie with a gesture view of its own,
// answering the intro's messages by name and noting them.
class TIntroMedia : public UXViewController {
public:
    // Registers the class on the first call, then builds a controller for a picture or a movie.
    // The exposed names are the messages the intro answers to, so they have to match exactly,
    // including the colon on the setter, which takes an argument.
    static Ref<TIntroMedia> make(bool movie) {
        static bool once = [] {
            OBRegistry::shared()
                .def<TIntroMedia, UXViewController>("THXIntroMedia")
                .factory([] { return Ref<OBObject>(UXViewController::makeController<TIntroMedia>()); })
                .exposed("isMovie", &TIntroMedia::isMovie)
                .exposed("movieGestureView", &TIntroMedia::movieGestureView)
                .exposed("isPlaying", &TIntroMedia::isPlaying)
                .exposed("pause", &TIntroMedia::pause)
                .exposed("prepareControlsForTOC", &TIntroMedia::prepareControlsForTOC)
                .exposed("prepareMovieForTOC", &TIntroMedia::prepareMovieForTOC)
                .exposed("delegate", &TIntroMedia::delegate)
                .exposed("setDelegate:", &TIntroMedia::setDelegate);
            return true;
        }();
        (void)once;
        Ref<TIntroMedia> media = UXViewController::makeController<TIntroMedia>();
        media->movie = movie;
        // The red fill is what TheTablesPictureNeverShowsTheIntro searches for in the rendered
        // image, so another colour here would make that test pass without proving anything.
        media->view()->setBackgroundColor(UXColor::redColor());
        if (movie) {
            media->gestureView = UXView::make(media->view()->bounds());
            // The view is made at the initial bounds. Flexible width and height let it follow when
            // the intro is later resized to fill the table's view, so a pinch in the middle still
            // lands on it.
            media->gestureView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
            media->view()->addSubview(media->gestureView.get());
        }
        return media;
    }
    bool isMovie() { return movie; }
    // Null for a picture, since make() creates the gesture view just for a movie.
    UXView* movieGestureView() { return gestureView.get(); }
    bool isPlaying() { return playing; }
    // Clears the playing flag as well as noting the call, so a controller that asks isPlaying()
    // first does not pause twice.
    void pause() { heard.push_back("pause"), playing = false; }
    void prepareControlsForTOC() { heard.push_back("controls"); }
    void prepareMovieForTOC() { heard.push_back("movie"); }
    OBObject* delegate() { return introDelegate.lock().get(); }
    // Held weakly, so the intro does not keep its controller alive. Passing null clears it, which
    // the tests read as the controller having let go.
    void setDelegate(OBObject* d) { introDelegate = Weak<OBObject>(d); }

    // Playing is the starting state, so a finished transition is expected to note "pause" unless a
    // test sets it to false first.
    bool movie = false, playing = true;
    Ref<UXView> gestureView;
    Weak<OBObject> introDelegate;
    std::vector<std::string> heard;
};

// A flow book: three chapters, lessons in the first two, and deeper entries under two of the lessons.
struct Lesson {
    std::string title;
    std::vector<std::string> entries;
};
struct FlowChapter {
    std::string title;
    std::vector<Lesson> lessons;
};
// Document order fixes the numbers the tests expect. In the first chapter Cells is entry 0,
// Membranes 1, Lipids 2, Proteins 3 and Organelles 4, on printed pages 1 to 5. Genes is then page
// 6, DNA 7, Replication 8, RNA 9 and Ecology 10. Adding or moving a title shifts both the entry
// indexes and the pages used below.
const std::vector<FlowChapter> kBook = {
    {"Cells", {{"Membranes", {"Lipids", "Proteins"}}, {"Organelles", {}}}},
    {"Genes", {{"DNA", {"Replication"}}, {"RNA", {}}}},
    {"Ecology", {}},
};

// Draws one flat 40 by 10 picture at scale 1. The 4 to 1 shape matters: at a table width of 768
// the header should come out 768 / 4 = 192 high, which the header test checks.
std::string headerPNG() {
    UXGraphicsBeginImageContextWithOptions({40, 10}, true, 1);
    GFContext* context = UXGraphicsGetCurrentContext();
    context->setFillColorRGBA(0.2, 0.4, 0.8, 1);
    context->fillRect({{0, 0}, {40, 10}});
    Ref<UXImage> image = UXGraphicsGetImageFromCurrentImageContext();
    UXGraphicsEndImageContext();
    return UXImagePNGRepresentation(image.get()).toString();
}

// The package's navigation, nested two deep, with ordinals and printed page numbers from 1 on.
void writeNavigation(const std::string& folder) {
    using namespace textbookfixture;
    std::string map, settings;
    int page = 1;
    // Returns the opening part of a navPoint and, as a side effect, adds the entry's settings and
    // uses up a page number. Calls must therefore run in document order, and the caller has to
    // append the closing tag after any nested points.
    const auto point = [&](const std::string& id, const std::string& title, const std::string& src, const std::string& ordinal) {
        settings += "<key>" + id + "</key><dict><key>numberOfPages</key><integer>1</integer><key>sectionIdentifier</key><string>" +
                    ordinal + "</string><key>displayStartPageNumber</key><integer>" + std::to_string(page++) + "</integer></dict>";
        return "<navPoint id=\"" + id + "\"><navLabel><text>" + escape(title) + "</text></navLabel><content src=\"" + src + "\"/>";
    };
    for (size_t c = 0; c < kBook.size(); ++c) {
        const std::string src = "c" + std::to_string(c + 1) + ".xhtml";
        map += point(navPointID(c + 1), kBook[c].title, src, std::to_string(c + 1));
        // Counts lessons and deeper entries in one run within a chapter, while ordinals are
        // nested. Proteins, for example, is section 3 with the source "c1.xhtml#s3" but has the
        // ordinal "1.1.2".
        size_t section = 1;
        for (size_t l = 0; l < kBook[c].lessons.size(); ++l) {
            const Lesson& lesson = kBook[c].lessons[l];
            const std::string ordinal = std::to_string(c + 1) + "." + std::to_string(l + 1);
            map += point(navPointID(c + 1, section), lesson.title, src + "#s" + std::to_string(section), ordinal);
            ++section;
            // The section counter moves on with each deeper entry, so the next lesson carries on
            // after them: Membranes is 1, Lipids 2, Proteins 3 and Organelles 4.
            for (size_t e = 0; e < lesson.entries.size(); ++e, ++section)
                map += point(navPointID(c + 1, section), lesson.entries[e], src + "#s" + std::to_string(section),
                             ordinal + "." + std::to_string(e + 1)) + "</navPoint>";
            // Closes the lesson after its deeper entries, which is what makes them its children
            // rather than its siblings.
            map += "</navPoint>";
        }
        map += "</navPoint>";
    }
    // The head names the additions file relative to the navigation file beside it, while the
    // additions name the header picture from the package's root. The keys under navMap in the
    // additions are the navPoint ids, so the two files must be built from the same ids.
    writeFile(folder + "/OPS/toc.ncx",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\"><head>"
              "<meta name=\"folians:ncxAdditions\" content=\"additions.plist\"/></head><docTitle><text>Biology</text></docTitle><navMap>" +
                  map + "</navMap></ncx>\n");
    writeFile(folder + "/OPS/additions.plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>navMap</key><dict>" + settings +
                  "</dict><key>showPageNumbers</key><true/><key>tocHeaderImage</key><string>OPS/header.png</string></dict></plist>\n");
    writeFile(folder + "/OPS/header.png", headerPNG());
}

class HXFlowTOCViewControllerTest : public UXToolkitTest {
protected:
    // Builds the package from kBook, adds the navigation to the folder that the writer returns,
    // and then reads it all into the root. The navigation has to be on disk before the read,
    // because that is when the model is filled.
    void SetUp() override {
        static bool once = [] {
            obRegisterLibrary_app_import_textbook(OBRegistry::shared());
            return true;
        }();
        (void)once;
        textbookfixture::Package p;
        // Drops the chapters the package starts with, so that the book holds exactly those of
        // kBook and the navigation's sources match them.
        p.chapters.clear();
        for (size_t c = 0; c < kBook.size(); ++c) p.chapters.push_back({kBook[c].title, "OPS/c" + std::to_string(c + 1) + ".xhtml", {}, 1, {}});
        const std::string folder = textbookfixture::write(p, temp->path() + "/flow.folians");
        writeNavigation(folder);
        Ref<OBError> error;
        // A fatal failure here makes the test framework skip the test body but still run TearDown,
        // so TearDown cannot count on a window being there.
        ASSERT_TRUE(HXOrivanePubController::readAppPubFileToDocumentRoot_url_error(root.get(), folder, &error))
            << (error ? error->localizedDescription() : "");
    }
    void TearDown() override {
        // The window is null when a test never called show() or SetUp failed early.
        if (window) window->setRootViewController(nullptr);
        // Loads still queued would otherwise run on while the root and the temporary folder are
        // being destroyed.
        root->contentLoadOperationQueue()->waitUntilAllOperationsAreFinished();
        UXToolkitTest::TearDown();
    }

    // The table in front in a window of the size, laid out.
    HXFlowTOCViewController* show(GFSize size = {768, 1024}, bool paginated = true) {
        flow = HXFlowTOCViewController::makeWithBookPropertiesDelegate_delegate(nullptr, delegate.get());
        flow->setDataSource(root->tocModel().get());
        flow->setHasPaginatedData(paginated);
        window = makeVisibleWindow(size);
        window->setRootViewController(flow.get());
        window->layoutIfNeeded();
        // Runs the work the controller has put off, so that its rows and the ready message are in
        // place when the test goes on.
        OBTestPump::drain();
        return flow.get();
    }
    RVWTableView* table() { return flow->tocTableView(); }
    // Lays out first so that pending row changes have reached the cells. Gives null when the table
    // has no cell for the row or the cell is of another class. It does not scroll, so the caller
    // must have the row on screen.
    HXFlowTOCTableViewCell* cellAt(int64_t row, int64_t section) {
        window->layoutIfNeeded();
        return dynamic_cast<HXFlowTOCTableViewCell*>(table()->cellForRowAtIndexPath(OBIndexPath::indexPathForRow_inSection(row, section).get()));
    }
    // Reads what the cells show rather than the model. Each row is first scrolled to the middle
    // without animation so that it has a cell; a row without one gives "(none)", which keeps the
    // positions of the others in the comparison. The table is left scrolled.
    std::vector<std::string> titles(int64_t section) {
        std::vector<std::string> out;
        for (int64_t r = 0; r < table()->numberOfRowsInSection(section); ++r) {
            table()->scrollToRowAtIndexPath_atScrollPosition_animated(OBIndexPath::indexPathForRow_inSection(r, section).get(),
                                                                      UXTableViewScrollPositionMiddle, false);
            HXFlowTOCTableViewCell* cell = cellAt(r, section);
            out.push_back(cell ? cell->rowLabel()->text() : "(none)");
        }
        return out;
    }
    // A finger on the row's disclosure button, where the reader taps it.
    void tapDisclosure(int64_t row, int64_t section) {
        table()->scrollToRowAtIndexPath_atScrollPosition_animated(OBIndexPath::indexPathForRow_inSection(row, section).get(),
                                                                  UXTableViewScrollPositionMiddle, false);
        HXFlowTOCTableViewCell* cell = cellAt(row, section);
        ASSERT_TRUE(cell);
        ASSERT_FALSE(cell->openCloseButton()->isHidden());
        // The driver takes window coordinates, so the button's bounds are converted before its
        // centre is tapped.
        const GFRect frame = cell->openCloseButton()->convertRect_toView(cell->openCloseButton()->bounds(), window.get());
        UXTouchDriver::driverForWindow(window.get())->tap({GFRectGetMidX(frame), GFRectGetMidY(frame)});
        OBTestPump::drain();
    }
    // Null stands both for a hidden button and for a row with no cell, so a test expecting null
    // should know that the row is on screen.
    UXImage* chevron(int64_t row, int64_t section) {
        HXFlowTOCTableViewCell* cell = cellAt(row, section);
        return cell && !cell->openCloseButton()->isHidden() ? cell->openCloseButton()->imageForState(UXControlStateNormal).get() : nullptr;
    }
    // Each visible row, chapter rows included, should have one mapping from model to table and one
    // back. With three rows in Cells, four in Genes and one in Ecology, both maps hold 8. A
    // mapping left behind by a closed row would make the sizes differ from the row count.
    void expectMapsAgree() {
        const auto [forward, backward] = flow->mapSizes();
        EXPECT_EQ(forward, backward);
        int64_t rows = 0;
        for (int64_t s = 0; s < table()->numberOfSections(); ++s) rows += table()->numberOfRowsInSection(s);
        EXPECT_EQ(int64_t(forward), rows);
    }

    // Members are built in this order and destroyed in reverse. The tablet model is thus in force
    // before the controller exists, and the temporary folder outlives the root that was read from
    // it.
    PSDeviceModelScope tablet{PSDeviceModel::tablet()};
    Ref<RVUTemporaryDirectory> temp = RVUTemporaryDirectory::make();
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    Ref<TTOCDelegate> delegate = TTOCDelegate::make();
    Ref<UXWindow> window;
    Ref<HXFlowTOCViewController> flow;
};

TEST_F(HXFlowTOCViewControllerTest, ChaptersOpenBesideEachOtherAndALessonOpensWithinItsChapter) {
    show();
    ASSERT_EQ(table()->numberOfSections(), 3);
    // A closed section still has one row, the chapter's own.
    for (int64_t s = 0; s < 3; ++s) EXPECT_EQ(table()->numberOfRowsInSection(s), 1) << "closed at first";
    EXPECT_EQ(delegate->ready, 1);

    tapDisclosure(0, 0);
    EXPECT_EQ(titles(0), (std::vector<std::string>{"Cells", "Membranes", "Organelles"}));
    tapDisclosure(0, 1);
    EXPECT_EQ(titles(0), (std::vector<std::string>{"Cells", "Membranes", "Organelles"})) << "chapter 1 untouched";
    EXPECT_EQ(titles(1), (std::vector<std::string>{"Genes", "DNA", "RNA"}));
    // Row 1 of the second section is DNA. Opening it puts Replication in at row 2 and pushes RNA
    // to row 3.
    tapDisclosure(1, 1);
    EXPECT_EQ(titles(1), (std::vector<std::string>{"Genes", "DNA", "Replication", "RNA"}));
    EXPECT_TRUE(cellAt(2, 1)->openCloseButton()->isHidden()) << "deeper entries do not open";
    EXPECT_TRUE(flow->isSectionOpen(OBIndexPath::indexPathForRow_inSection(1, 1).get())) << "keyed by the lesson's entry";
    expectMapsAgree();

    // Closing the chapter also forgets that DNA was open. The reopened chapter below has three
    // rows, not the four it had before.
    tapDisclosure(0, 1);
    EXPECT_EQ(titles(1), (std::vector<std::string>{"Genes"})) << "the lesson's rows go with its chapter";
    expectMapsAgree();
    tapDisclosure(0, 1);
    EXPECT_EQ(titles(1), (std::vector<std::string>{"Genes", "DNA", "RNA"})) << "reopened with the lesson closed";
    // The image shows what a tap would do, so a closed lesson carries the open image.
    EXPECT_EQ(chevron(1, 1), flow->openSectionImage());
    EXPECT_EQ(titles(2), (std::vector<std::string>{"Ecology"}));
    EXPECT_FALSE(chevron(0, 2)) << "nothing to open";
    expectMapsAgree();
}

TEST_F(HXFlowTOCViewControllerTest, ChevronsFollowTheRowsAcrossAReload) {
    show();
    tapDisclosure(0, 0);
    tapDisclosure(1, 0);
    // Both levels are open: Cells, Membranes, Lipids, Proteins and Organelles make 5 rows.
    ASSERT_EQ(table()->numberOfRowsInSection(0), 5);
    const auto chevrons = [&] {
        return std::vector<UXImage*>{chevron(0, 0), chevron(1, 0), chevron(2, 0), chevron(4, 0), chevron(0, 1)};
    };
    // In order: Cells and Membranes are open and offer closing; Lipids is a deeper entry and
    // Organelles has nothing under it, so neither has a button; Genes is closed and offers
    // opening.
    const std::vector<UXImage*> expected{flow->closeSectionImage(), flow->closeSectionImage(), nullptr, nullptr, flow->openSectionImage()};
    EXPECT_EQ(chevrons(), expected);
    // Without this, two missing images would equal each other and the comparison above would prove
    // little.
    ASSERT_TRUE(flow->closeSectionImage() && flow->openSectionImage());
    EXPECT_NE(flow->closeSectionImage(), flow->openSectionImage());
    table()->reloadData();
    EXPECT_EQ(chevrons(), expected) << "after a reload";
    // Tells the controller of the new size by hand, before the window's frame changes, in the
    // order a rotation would bring them. The null coordinator stands for a change with no
    // animation to join.
    flow->viewWillTransitionToSize_withTransitionCoordinator({1024, 768}, nullptr);
    window->setFrame({{0, 0}, {1024, 768}});
    window->layoutIfNeeded();
    EXPECT_EQ(chevrons(), expected) << "after a rotation";
}

TEST_F(HXFlowTOCViewControllerTest, PageNumbersComeFromThePackageOrThePaginationElseADash) {
    struct Case {
        const char* name;
        bool paginated;
        uint64_t pageIndex;  // the book view's answer
        std::string chapter2, lesson2;
    } cases[] = {
        {"the package's numbers", true, HXTOCViewControllerDelegate::notFound, "6", "7"},
        {"the pagination's, not yet known", false, HXTOCViewControllerDelegate::notFound, "-", "-"},
        {"the pagination's", false, 41, "42", "42"},
    };
    // Pagination answers with an index counted from 0 and the label counts from 1, so 41 is shown
    // as 42.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        delegate->pageIndex = c.pageIndex;
        show({768, 1024}, c.paginated);
        tapDisclosure(0, 1);
        ASSERT_TRUE(cellAt(1, 1));
        EXPECT_FALSE(cellAt(0, 1)->pageNumberLabel()->isHidden());
        EXPECT_EQ(cellAt(0, 1)->pageNumberLabel()->text(), c.chapter2);
        EXPECT_EQ(cellAt(1, 1)->pageNumberLabel()->text(), c.lesson2);
        EXPECT_EQ(cellAt(0, 1)->ordinalLabel()->text(), "2");
        EXPECT_EQ(cellAt(1, 1)->ordinalLabel()->text(), "2.1");
        EXPECT_GT(flow->maxPageNumberWidth(), 0);
        // Takes the controller off its window before the next round replaces both.
        window->setRootViewController(nullptr);
    }
}

TEST_F(HXFlowTOCViewControllerTest, AChosenRowGoesToItsEntryOnTheNextTurnAndStaysSelected) {
    show();
    tapDisclosure(0, 0);
    // Membranes is still closed, so table row 2 is Organelles, although it is entry 4 in the
    // model.
    HXFlowTOCTableViewCell* lesson = cellAt(2, 0);
    ASSERT_TRUE(lesson);
    const GFRect frame = lesson->rowLabel()->convertRect_toView(lesson->rowLabel()->bounds(), window.get());
    UXTouchDriver::driverForWindow(window.get())->tap({GFRectGetMidX(frame), GFRectGetMidY(frame)});
    // Checked before the pump is drained: the row is noted and the spinner shown at once, while
    // the delegate is asked to show the page on the next turn.
    ASSERT_TRUE(flow->lastSelectedRow());
    EXPECT_EQ(flow->lastSelectedRow()->row(), 2);
    EXPECT_FALSE(lesson->activityIndicatorView()->isHidden()) << "the spinner waits in place of the button";
    OBTestPump::drain();
    ASSERT_EQ(delegate->shown.size(), 1u);
    // The entry list counts the hidden Lipids and Proteins, so index 4 here and table row 2 above
    // have to meet in the same link.
    auto* organelles = dynamic_cast<HXTOCTileModelEntry*>(root->tocModel()->tiles()[0]->portraitEntries()[4].get());
    ASSERT_TRUE(organelles);
    EXPECT_EQ(organelles->title(), "Organelles");
    EXPECT_EQ(delegate->shown[0].first.get(), static_cast<OBObject*>(organelles->modelLink().get()));
    EXPECT_TRUE(delegate->shown[0].second);
    EXPECT_FALSE(flow->tableViewCellShouldStayHighlighted(lesson)) << "not drawn selected until the table is dragged";
    // The end of a drag is sent directly, without moving the table. It is this call that changes
    // the answer for the same cell from false to true.
    flow->scrollViewDidEndDragging_willDecelerate(table(), false);
    EXPECT_TRUE(flow->tableViewCellShouldStayHighlighted(lesson));
}

TEST_F(HXFlowTOCViewControllerTest, TheHeaderImageAndTheAreaAroundTheTableToggleTheToolbar) {
    show();
    UXView* header = table()->tableHeaderView();
    ASSERT_TRUE(header);
    EXPECT_EQ(header, static_cast<UXView*>(flow->headerImageViews()));
    EXPECT_GT(flow->headerView()->frame().size.height, 0);
    // One point of tolerance leaves room for rounding of the 192 expected.
    EXPECT_NEAR(flow->headerView()->frame().size.height, std::floor(768.0 / 4), 1) << "the picture's shape at the table's width";
    const GFRect frame = header->convertRect_toView(header->bounds(), window.get());
    Ref<UXTouchDriver> driver = UXTouchDriver::driverForWindow(window.get());
    // The first tap finds the toolbar shown and hides it; the second, on the background, finds it
    // hidden and shows it again. The order of the two taps decides which value is expected.
    driver->tap({GFRectGetMidX(frame), GFRectGetMaxY(frame) - 4});
    EXPECT_TRUE(delegate->toolbarHidden);
    ASSERT_TRUE(flow->backgroundButton());
    driver->tap({384, 1010});  // below the last row
    EXPECT_FALSE(delegate->toolbarHidden);
}

TEST_F(HXFlowTOCViewControllerTest, IndexesOutsideTheListsAreReportedAndIgnored) {
    show();
    tapDisclosure(0, 0);
    struct Case {
        const char* name;
        uint64_t chapter, lesson;
        int64_t row;  // -1: none
        const char* report;
    } cases[] = {
        {"a lesson of an open chapter", 0, 4, 2, nullptr},
        {"a deeper entry not shown falls to its lesson", 0, 2, 1, nullptr},
        {"a lesson of a closed chapter is its chapter", 1, 1, 0, nullptr},
        {"a lesson past the chapter's entries", 0, 99, 0, "invalid lesson index"},
        {"a chapter past the book's", 7, 0, -1, "invalid chapter index"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OBAssertionCapture capture;
        Ref<OBIndexPath> path = flow->p_indexPathForChapterIndex_lessonIndex(c.chapter, c.lesson);
        if (c.row < 0) {
            EXPECT_FALSE(path);
        } else {
            ASSERT_TRUE(path);
            EXPECT_EQ(path->row(), c.row);
            EXPECT_EQ(path->section(), int64_t(c.chapter));
        }
        // Counted before the scroll below, which is handed the same bad indexes and may add
        // reports of its own.
        EXPECT_EQ(capture.reports().size(), c.report ? 1u : 0u);
        if (c.report) {
            EXPECT_TRUE(capture.contains(c.report));
        }
        flow->scrollToRowForChapterIndex_lessonIndex(c.chapter, c.lesson);
    }
    OBAssertionCapture capture;
    // Not a number marks a position that does not exist; 0 could be mistaken for a real one.
    EXPECT_TRUE(std::isnan(flow->bottomSeparatorYPositionForChapterIndex_lessonIndex(7, 0)));
    // One path has a valid section with a row far past its end, the other a section past the last.
    // Both calls must leave the three rows of Cells and the two maps as they were.
    flow->makeSectionOpen_withSender(OBIndexPath::indexPathForRow_inSection(40, 0).get(), nullptr);
    flow->makeSectionClosed_withSender(OBIndexPath::indexPathForRow_inSection(0, 9).get(), nullptr);
    EXPECT_EQ(table()->numberOfRowsInSection(0), 3) << "rows outside the maps change nothing";
    expectMapsAgree();
}

TEST_F(HXFlowTOCViewControllerTest, AThemeColoursTheTableAndItsRowsElseTheFixedColoursShow) {
    show();
    HXFlowTOCTableViewCell* chapter = cellAt(0, 0);
    ASSERT_TRUE(chapter);
    EXPECT_TRUE(chapter->rowLabel()->textColor()->isEqual(UXColor::blackColor().get()));
    // The division is done in float and then widened. Dividing in double gives a slightly
    // different white, which an exact comparison would reject.
    EXPECT_TRUE(chapter->pageNumberLabel()->textColor()->isEqual(UXColor::colorWithWhite_alpha(double(142.0f / 255.0f), 1).get()));
    Ref<VXTheme> night = adopt(new VXTheme());
    night->setContentBackgroundColor(UXColor::colorWithWhite_alpha(0.1, 1));
    night->setContentTextColor(UXColor::colorWithWhite_alpha(0.9, 1));
    night->setTocPageNumberTextColor(UXColor::colorWithWhite_alpha(0.6, 1));
    night->setTableViewSeparatorColor(UXColor::colorWithWhite_alpha(0.3, 1));
    flow->setTheme(night.get());
    window->layoutIfNeeded();
    // Fetched again because the table may use a different cell for the row once the theme is set.
    chapter = cellAt(0, 0);
    ASSERT_TRUE(chapter);
    EXPECT_TRUE(chapter->rowLabel()->textColor()->isEqual(night->contentTextColor().get()));
    EXPECT_TRUE(chapter->pageNumberLabel()->textColor()->isEqual(night->tocPageNumberTextColor().get()));
    ASSERT_TRUE(table()->backgroundColor());
    EXPECT_TRUE(table()->backgroundColor()->isEqual(night->contentBackgroundColor().get()));
    EXPECT_TRUE(flow->tableViewCellBackgroundColor(chapter)->isEqual(night->contentBackgroundColor().get()));
}

TEST_F(HXFlowTOCViewControllerTest, AWideTableIsInsetToTheOlderTabletWidth) {
    show({1024, 768});
    EXPECT_EQ(vx_frameEnvironmentBounds(flow.get()).size.width, 1024) << "the configuration reads the controller's view";
    EXPECT_TRUE(flow->configuration()->constrainTableWidthToLegacySlabetWidth());
    // The 768 wide table is centred in the 1024 wide view: (1024 - 768) / 2 = 128.
    EXPECT_EQ(table()->frame().origin.x, 128);
    ASSERT_TRUE(cellAt(0, 0));
    EXPECT_EQ(cellAt(0, 0)->frame().size.width, 768);
    EXPECT_EQ(table()->rowHeight(), 44);
}

// A chapter of thousands of lessons, each with a deeper entry: opening and closing it walk the rows, no deeper.
TEST(HXFlowTOCViewControllerRowModel, AChapterOfThousandsOfEntriesOpensAndCloses) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXTOCModel> model = HXTOCModel::makeWithContext(context.get());
    Ref<HXTOCTileModel> tile = HXTOCTileModel::makeWithTOCModel(model.get());
    std::vector<Ref<HXTOCTileModelEntry>> entries;
    const auto add = [&](int64_t level) {
        Ref<HXTOCTileModelEntry> e = HXTOCTileModelEntry::make();
        e->setIndentLevel(level);
        e->setIncludeInTOC(true);
        e->setTitle("entry " + std::to_string(entries.size()));
        entries.push_back(e);
    };
    add(0);
    // Levels alternate from entry 1 on: odd entries are lessons, even ones the deeper entry under
    // the lesson before. That makes 10000 of each after the chapter at 0, and the last deeper
    // entry is number 20000.
    for (int i = 0; i < 20000; ++i) add(i % 2 ? 2 : 1);
    entries.push_back(nullptr);  // a hole in the package's list
    tile->setPortraitEntries(entries);
    model->setTiles({tile});
    Ref<HXFlowTOCViewController> flow = HXFlowTOCViewController::makeWithBookPropertiesDelegate_delegate(nullptr, nullptr);
    flow->setDataSource(model.get());
    // No view is loaded here, so the section state is set up by hand before any row is opened.
    flow->initTOCSectionUIState();
    Ref<OBIndexPath> chapter = OBIndexPath::indexPathForRow_inSection(0, 0);
    flow->makeSectionOpen_withSender(chapter.get(), nullptr);
    // The chapter and its 10000 lessons; the deeper entries stay hidden and the hole at the end
    // adds no row.
    EXPECT_EQ(flow->numberOfRowsInSection(0), 10001);
    // The path is a table path: with the chapter alone open, row 10000 is the last lesson, entry
    // 19999 in the model. Opening it adds its one deeper entry.
    flow->makeSectionOpen_withSender(OBIndexPath::indexPathForRow_inSection(10000, 0).get(), nullptr);
    EXPECT_EQ(flow->numberOfRowsInSection(0), 10002);
    // Goes from model to table: entry 20000 is the deeper entry just shown, in the last of the
    // 10002 rows.
    Ref<OBIndexPath> last = flow->tableIndexPathForModelIndexPath(OBIndexPath::indexPathForRow_inSection(20000, 0).get());
    ASSERT_TRUE(last);
    EXPECT_EQ(last->row(), 10001);
    flow->makeSectionClosed_withSender(chapter.get(), nullptr);
    EXPECT_EQ(flow->numberOfRowsInSection(0), 1);
    // Both maps shrink back to the chapter's row, so the mappings of the last lesson's deeper
    // entry went too.
    EXPECT_EQ(flow->mapSizes(), (std::pair<size_t, size_t>{1, 1}));
}

}  // namespace

// --- The intro over the table -------------------------------------------------------------------------------

namespace {

// Two fingers on a level line through the window's middle, closing (or opening) from one span to another
// and, unless told otherwise, lifting.
void pinchFingers(UXTouchDriver* driver, GFPoint centre, GFFloat from, GFFloat to, int steps = 10, bool lift = true,
                  std::vector<size_t>* fingers = nullptr) {
    // The fingers go down the full starting span apart, half on each side of the centre, so the
    // centre stays put while the span changes.
    const size_t a = driver->touchDown({centre.x - from / 2, centre.y});
    const size_t b = driver->touchDown({centre.x + from / 2, centre.y});
    for (int i = 1; i <= steps; ++i) {
        // The clock moves between steps, so the gesture has a speed as well as a distance. Going
        // from 400 to 160 in 10 steps takes 24 points off the span every 0.03 seconds.
        driver->wait(0.03);
        const GFFloat span = from + (to - from) * GFFloat(i) / GFFloat(steps);
        driver->touchMove(a, {centre.x - span / 2, centre.y});
        driver->touchMove(b, {centre.x + span / 2, centre.y});
    }
    if (lift) {
        driver->touchUp(a);
        driver->touchUp(b);
    }
    // The ids are handed back so that a caller passing lift as false can go on moving the touches
    // and then end them itself.
    if (fingers) *fingers = {a, b};
}

}  // namespace

TEST_F(HXFlowTOCViewControllerTest, APinchTakesTheIntroAwayIntoTheTable) {
    // A picture's pinch sits on the table's view, a movie's on its gesture view.
    for (const bool movie : {false, true}) {
        SCOPED_TRACE(movie ? "movie" : "picture");
        // The delegate is shared by both rounds, so its notes are cleared to keep the later
        // comparison to this round.
        delegate->heard.clear();
        show();
        Ref<TIntroMedia> intro = TIntroMedia::make(movie);
        flow->setIntroMediaViewController_showIt(intro.get(), true);
        EXPECT_EQ(intro->view()->superview(), flow->view());
        EXPECT_TRUE(GFRectEqualToRect(intro->view()->frame(), flow->view()->bounds()));
        EXPECT_EQ(intro->delegate(), static_cast<OBObject*>(flow.get()));
        EXPECT_TRUE(flow->introMediaControllerIsActive());
        EXPECT_FALSE(flow->introMediaControllerIsOffscreen());
        EXPECT_FALSE(flow->forceStatusBarVisible());
        UXView* pinchView = movie ? intro->gestureView.get() : flow->view();
        EXPECT_EQ(flow->pinchToShowTOCGestureRecognizer()->view(), pinchView);

        Ref<UXTouchDriver> driver = UXTouchDriver::driverForWindow(window.get());
        std::vector<size_t> fingers;
        // The fingers stay down, because the split view exists just while the transition runs and
        // has to be looked at before they lift.
        pinchFingers(driver.get(), {384, 512}, 400, 160, 10, false, &fingers);
        HXTOCSplitTransitionView* split = flow->transitionView();
        ASSERT_TRUE(split) << "the pinch runs the split transition";
        EXPECT_EQ(split->superview(), flow->view()->superview());
        EXPECT_EQ(split->fromViewController(), static_cast<UXViewController*>(intro.get()));
        EXPECT_EQ(split->toViewController(), static_cast<UXViewController*>(flow.get()));
        EXPECT_TRUE(split->isReverse());
        EXPECT_NEAR(split->slideAnimationDuration(), 0.35, 1e-6);
        // The span went from 400 to 160, a ratio of 0.4. The tolerance allows for the travel used
        // up before the pinch is recognised.
        EXPECT_NEAR(split->scale(), 0.4, 0.03) << "following the fingers";
        driver->touchUp(fingers[0]);
        driver->touchUp(fingers[1]);
        // Longer than the 0.35 second slide, so whatever was left to animate has ended.
        driver->wait(0.6);

        EXPECT_FALSE(flow->transitionView());
        EXPECT_EQ(delegate->heard, (std::vector<std::string>{"did show chapter", "from intro"}));
        EXPECT_EQ(delegate->transitionedFrom.get(), static_cast<UXViewController*>(intro.get()));
        EXPECT_EQ(delegate->transitionedTo, flow.get());
        // A picture gets the same three messages as a movie, since both report that they are
        // playing.
        EXPECT_EQ(intro->heard, (std::vector<std::string>{"pause", "controls", "movie"}));
        EXPECT_FALSE(intro->view()->superview());
        EXPECT_FALSE(flow->introMediaViewController());
        EXPECT_FALSE(intro->delegate()) << "no longer its delegate";
        EXPECT_TRUE(flow->forceStatusBarVisible());
        EXPECT_TRUE(window->isUserInteractionEnabled());
        EXPECT_FALSE(flow->pinchToShowTOCGestureRecognizer()->view()) << "the pinch goes with the intro";

        // With no intro a pinch never begins.
        flow->view()->addGestureRecognizer(flow->pinchToShowTOCGestureRecognizer());
        pinchFingers(driver.get(), {384, 512}, 400, 160);
        EXPECT_FALSE(flow->transitionView());
        EXPECT_NE(flow->pinchToShowTOCGestureRecognizer()->state(), UXGestureRecognizerStateBegan);
        // The two notes of the finished transition are still the last ones: the second pinch told
        // the delegate nothing.
        EXPECT_EQ(delegate->heard.size(), 2u);
        window->setRootViewController(nullptr);
    }
}

TEST_F(HXFlowTOCViewControllerTest, OpeningTheFingersAgainBringsTheIntroBackUnlessItAskedToMoveOn) {
    struct Case {
        const char* name;
        bool advance;  // the intro asks to move on while the fingers are down
        bool cancel;   // the system takes the touches away rather than the fingers lifting
        bool finishes;
    };
    // The way the touches end makes no difference by itself: without a request from the intro both
    // ways go back, and with one both go through to the table.
    for (const Case& c : {Case{"opened", false, false, false}, Case{"cancelled", false, true, false},
                          Case{"opened after the intro asked", true, false, true}, Case{"cancelled after the intro asked", true, true, true}}) {
        SCOPED_TRACE(c.name);
        delegate->heard.clear();
        show();
        Ref<TIntroMedia> intro = TIntroMedia::make(false);
        flow->setIntroMediaViewController_showIt(intro.get(), true);
        Ref<UXTouchDriver> driver = UXTouchDriver::driverForWindow(window.get());
        std::vector<size_t> fingers;
        pinchFingers(driver.get(), {384, 512}, 400, 200, 5, false, &fingers);
        ASSERT_TRUE(flow->transitionView());
        // Held weakly so that the check after the transition can tell a released view from one
        // that was merely taken off the screen.
        Weak<HXTOCSplitTransitionView> split(flow->transitionView());
        // Apart again: the velocity is outward at the lift.
        for (int i = 1; i <= 5; ++i) {
            driver->wait(0.03);
            // The half span grows from 120 to 200, so the fingers end 400 apart, where they began.
            driver->touchMove(fingers[0], {384 - GFFloat(100 + 20 * i), 512});
            driver->touchMove(fingers[1], {384 + GFFloat(100 + 20 * i), 512});
        }
        if (c.advance) {
            // The request comes while a pinch already runs the transition. It sets a flag that
            // makes the transition complete however the fingers end, and the same split view is
            // kept.
            flow->introMediaControllerShouldAdvancePast(intro.get());
            EXPECT_TRUE(flow->forceTransitionCompletion());
            EXPECT_EQ(flow->transitionView(), split.lock().get()) << "no second transition";
            // The request prepares the controls at once. Pausing and preparing the movie wait for
            // the end of the transition, so they are not noted yet.
            EXPECT_EQ(intro->heard, (std::vector<std::string>{"controls"}));
        }
        // Both touches are ended in the same way, by a lift or by the system, according to the
        // case.
        for (size_t f : fingers) c.cancel ? driver->touchCancel(f) : driver->touchUp(f);
        driver->wait(0.6);
        EXPECT_FALSE(flow->transitionView());
        EXPECT_FALSE(split.lock()) << "gone with its superview's hold";
        EXPECT_TRUE(window->isUserInteractionEnabled());
        if (c.finishes) {
            EXPECT_EQ(delegate->heard, (std::vector<std::string>{"did show chapter", "from intro"}));
            EXPECT_FALSE(flow->introMediaViewController());
        } else {
            EXPECT_TRUE(delegate->heard.empty());
            EXPECT_EQ(flow->introMediaViewController(), static_cast<UXViewController*>(intro.get()));
            EXPECT_EQ(intro->view()->superview(), flow->view());
            EXPECT_EQ(flow->pinchToShowTOCGestureRecognizer()->view(), flow->view()) << "still attached";
            EXPECT_FALSE(flow->forceStatusBarVisible()) << "unchanged";
            // And a second pinch still works.
            pinchFingers(driver.get(), {384, 512}, 400, 120);
            driver->wait(0.6);
            EXPECT_FALSE(flow->introMediaViewController());
        }
        window->setRootViewController(nullptr);
    }
}

TEST_F(HXFlowTOCViewControllerTest, TheIntroMovingOnRunsTheTransitionOnItsOwn) {
    show();
    Ref<TIntroMedia> intro = TIntroMedia::make(true);
    // Set before the intro is handed over, so the controller never sees it playing and no "pause"
    // should be noted.
    intro->playing = false;
    flow->setIntroMediaViewController_showIt(intro.get(), true);
    flow->introMediaControllerShouldAdvancePast(intro.get());
    ASSERT_TRUE(flow->transitionView());
    EXPECT_FALSE(window->isUserInteractionEnabled()) << "touches wait for the transition";
    // 0.3 seconds falls short of the end of the slide and 0.6 in all is past it, so the two waits
    // look at the transition from both sides of its end.
    Ref<UXTouchDriver>(UXTouchDriver::driverForWindow(window.get()))->wait(0.3);
    EXPECT_TRUE(flow->introMediaViewController()) << "still running";
    Ref<UXTouchDriver>(UXTouchDriver::driverForWindow(window.get()))->wait(0.3);
    EXPECT_FALSE(flow->transitionView());
    EXPECT_FALSE(flow->introMediaViewController());
    // The first "controls" comes from the request to move on, the second from the end of the
    // transition, together with "movie".
    EXPECT_EQ(intro->heard, (std::vector<std::string>{"controls", "controls", "movie"})) << "a paused movie is not paused again";
    EXPECT_EQ(delegate->heard, (std::vector<std::string>{"did show chapter", "from intro"}));

    // Replacing the intro lets go of the old one's delegate; a controller whose view is not on screen has nothing to
    // run the transition in.
    Ref<TIntroMedia> first = TIntroMedia::make(false), second = TIntroMedia::make(false);
    flow->setIntroMediaViewController(first.get());
    flow->setIntroMediaViewController(second.get());
    EXPECT_FALSE(first->delegate());
    EXPECT_EQ(second->delegate(), static_cast<OBObject*>(flow.get()));
    Ref<HXFlowTOCViewController> offscreen = HXFlowTOCViewController::makeWithBookPropertiesDelegate_delegate(nullptr, delegate.get());
    offscreen->setDataSource(root->tocModel().get());
    // This controller was never put in a window, so its view has no superview to hold the split
    // view.
    offscreen->setIntroMediaViewController_showIt(first.get(), true);
    OBAssertionCapture capture;
    offscreen->introMediaControllerShouldAdvancePast(first.get());
    EXPECT_FALSE(offscreen->transitionView());
    std::vector<std::string> reports;
    for (const OBAssertionReport& r : capture.reports()) reports.push_back(r.message);
    // The order of the reports counts: the missing superview is found first, and the transition
    // view that was therefore not made comes second.
    EXPECT_EQ(reports, (std::vector<std::string>{"invalid nil value for 'superview'", "invalid nil value for 'mTransitionView'"}));
    EXPECT_TRUE(offscreen->introMediaControllerIsActive()) << "the intro stays";
}

TEST_F(HXFlowTOCViewControllerTest, TheTablesPictureNeverShowsTheIntro) {
    show();
    Ref<TIntroMedia> intro = TIntroMedia::make(false);
    // The intro covers the whole of the table's view, so a picture that took it in would be red at
    // each of the points sampled below.
    flow->setIntroMediaViewController_showIt(intro.get(), true);
    commit();
    Ref<UXImage> image = flow->rasterizedImage();
    ASSERT_TRUE(image && image->gfImage());
    // The points are in view coordinates and the pixels are not, so each is multiplied by the
    // image's scale. The three lie near the top left, in the middle and near the bottom right.
    const GFImage* pixels = image->gfImage().get();
    for (const GFPoint p : {GFPoint{10, 10}, GFPoint{384, 512}, GFPoint{700, 1000}})
        EXPECT_FALSE(pixels->pixelAt(size_t(p.x * image->scale()), size_t(p.y * image->scale())).isNear({255, 0, 0, 255}, 30))
            << p.x << ", " << p.y;
    // Taking the picture must leave no lasting change: the intro has to be where it was, neither
    // moved nor detached, as it is still on show.
    EXPECT_TRUE(UXTransform3DIsIdentity(intro->view()->layer()->transform())) << "back in place";
    EXPECT_EQ(intro->view()->superview(), flow->view());
}
