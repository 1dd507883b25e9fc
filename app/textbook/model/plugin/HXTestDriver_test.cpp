#include "HXTestDriver.h"

#include "HXPluginTesting.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// What the book view stands on here: a canvas controller and a chapter browser that record what they are told.
class TRecorder : public OBObject {
public:
    // Calls in the order they arrived, so comparing the whole vector also catches an extra or
    // repeated action.
    std::vector<std::string> heard;
    void pageLeft() { heard.push_back("pageLeft"); }
    void pageRight() { heard.push_back("pageRight"); }
    // Typed as the chapter browser answers it: a send of another shape is refused by the runtime.
    void transition(uint64_t page, uint64_t chapter) {
        heard.push_back("page " + std::to_string(page) + " chapter " + std::to_string(chapter));
    }
};

class TDocumentView : public OBObject {
public:
    // Left null, it makes the getter answer with no canvas, which ends the driver's chain there.
    Ref<TRecorder> canvas;
    OBObject* interactiveCanvasController() const { return canvas.get(); }
};

// The registry is shared by the process, so the static guard registers these classes once however
// many tests build a view.
void registerDoubles() {
    hxplugintest::installDoubles();
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TRecorder, OBObject>("TTestDriverRecorder")
            .exposed("pageLeft", &TRecorder::pageLeft)
            .exposed("pageRight", &TRecorder::pageRight)
            .exposed("transitionPageToDVC:chapterIndex:", &TRecorder::transition);
        r.def<TDocumentView, OBObject>("TTestDriverDocumentView")
            .exposed("interactiveCanvasController", &TDocumentView::interactiveCanvasController);
        return true;
    }();
    (void)once;
}

// The browser is always created but attached only on request, so a test can still check that a
// detached one heard nothing. The doubles are registered in the constructor body, before any
// selector is sent to the objects.
struct BookView {
    Ref<hxplugintest::TBookViewController> book = adopt(new hxplugintest::TBookViewController());
    Ref<TDocumentView> documentView = adopt(new TDocumentView());
    Ref<TRecorder> browser = adopt(new TRecorder());
    BookView(bool withCanvas, bool withBrowser) {
        registerDoubles();
        book->documentView = documentView;
        if (withCanvas) documentView->canvas = adopt(new TRecorder());
        if (withBrowser) book->chapterBrowser = browser;
    }
};
}  // namespace

TEST(HXTestDriver, TurnsPagesOnTheMainQueue) {
    // Covers both sides of the boundary: 0 already turns right, and the size of a negative number
    // makes no difference.
    const std::pair<int64_t, const char*> rows[] = {{1, "pageRight"}, {0, "pageRight"}, {-1, "pageLeft"}, {-7, "pageLeft"}};
    for (auto [direction, expected] : rows) {
        BookView view(true, true);
        EXPECT_EQ(HXTestDriver::validateController(view.book.get()), view.book.get());
        EXPECT_TRUE(HXTestDriver::turnPageWithBookController_direction(view.book.get(), direction));
        EXPECT_TRUE(view.documentView->canvas->heard.empty());  // not on the caller's turn
        OBTestPump::drain();
        EXPECT_EQ(view.documentView->canvas->heard, std::vector<std::string>{expected}) << direction;
    }
}

TEST(HXTestDriver, AnythingButABookViewGetsNoAction) {
    registerDoubles();
    Ref<TRecorder> stranger = adopt(new TRecorder());
    EXPECT_EQ(HXTestDriver::validateController(stranger.get()), nullptr);
    EXPECT_EQ(HXTestDriver::validateController(nullptr), nullptr);
    EXPECT_FALSE(HXTestDriver::turnPageWithBookController_direction(stranger.get(), 1));
    EXPECT_FALSE(HXTestDriver::closeBookWithBookController(stranger.get()));
    EXPECT_FALSE(HXTestDriver::goToFirstChapterWithController(stranger.get()));
    // A book view without a canvas controller or chapter browser turns and browses nothing.
    BookView bare(false, false);
    EXPECT_FALSE(HXTestDriver::turnPageWithBookController_direction(bare.book.get(), 1));
    EXPECT_FALSE(HXTestDriver::goToFirstChapterWithController(bare.book.get()));
    // Closing and going to the first chapter return false in any case, so their results alone show
    // little. Draining first gives a wrongly queued action the chance to run before the records
    // are checked.
    OBTestPump::drain();
    EXPECT_TRUE(stranger->heard.empty());
    EXPECT_TRUE(bare.browser->heard.empty());
}

TEST(HXTestDriver, ClosesTheBookAndOpensTheFirstChapterLater) {
    BookView view(true, true);
    // False comes back although the close is queued and does run: closeCalls is 0 before the drain
    // and 1 after it.
    EXPECT_FALSE(HXTestDriver::closeBookWithBookController(view.book.get()));
    EXPECT_FALSE(HXTestDriver::goToFirstChapterWithController(view.book.get()));
    EXPECT_EQ(view.book->closeCalls, 0);
    OBTestPump::drain();
    EXPECT_EQ(view.book->closeCalls, 1);
    EXPECT_EQ(view.browser->heard, std::vector<std::string>{"page 0 chapter 0"});
}
