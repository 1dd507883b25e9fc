/*
 * Checks the glossary pop-over at three levels. The size rule is tested as a pure function from a
 * table of cases. The first fixture then makes pop-overs directly over a small test glossary and
 * looks at lookup, layout, presentation, the dictionary request and rebuilding. The second opens a
 * whole book and lets its canvas view controller present the pop-over, so that the path by class
 * name is covered too. Presentations finish later than the call that starts them, so those tests
 * wait before they look.
 */
#include "app/textbook/glossary/entry/HXGlossaryPopoverViewController.h"

#include "app/textbook/glossary/entry/HXGlossaryEntryTesting.h"
#include "app/textbook/glossary/entry/HXGlossaryInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVKScrollView.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXPopoverPresentationController.h"
#include "platform/ui/UXPresentationController.h"
#include "app/textbook/documentview/HXDocumentViewTesting.h"
#include "app/textbook/documentview/HXVynCanvasViewController.h"
#include "app/textbook/glossary/HXGlossaryTesting.h"
#include "app/textbook/glossary/HXModelGlossary.h"
#include "app/textbook/layout/reps/HXWPRep.h"
#include "platform/ui/UXTouchDriver.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The book's canvas view controller's part: it hears the dictionary being asked for.
class TPresenter : public OBObject {
public:
    // Keeps each term in order of arrival, so a test can check both what was asked for and how
    // often.
    void replaceGlossaryPopoverWithDictionaryForTerm(std::string term) { terms.push_back(std::move(term)); }
    std::vector<std::string> terms;
};

void registerPresenter() {
    // The static makes the registration happen once per process, however many tests call this.
    static const bool once = [] {
        OBRegistry::shared()
            .def<TPresenter, OBObject>("THXGlossaryPresenter")
            .exposed("replaceGlossaryPopoverWithDictionaryForTerm:", &TPresenter::replaceGlossaryPopoverWithDictionaryForTerm);
        return true;
    }();
    (void)once;
}

class HXGlossaryPopoverViewControllerTest : public HXGlossaryEntryCanvasTest {
protected:
    void TearDown() override {
        // The pop-overs go before the base fixture takes down the glossary and controller they
        // were made over, because their cleanup still tears down canvases.
        popovers.clear();
        HXGlossaryEntryCanvasTest::TearDown();
    }
    // The fixture keeps the owning reference, so the raw pointer given back stays valid until
    // TearDown, even when a test makes several pop-overs.
    HXGlossaryPopoverViewController* make(const std::string& term) {
        popovers.push_back(HXGlossaryPopoverViewController::makeWithTerm_glossaryController(term, controller.get()));
        return popovers.back().get();
    }
    // Asks for both halves of the switch, since a visible label over a visible definition would be
    // wrong as well.
    static bool showsNotFound(HXGlossaryPopoverViewController* popover) {
        return !popover->notFoundLabel()->isHidden() && popover->definition()->isHidden();
    }
    std::vector<Ref<HXGlossaryPopoverViewController>> popovers;
};

}  // namespace

TEST(HXGlossaryPopoverSize, IsTheDefinitionsHeightAndTheBarWithin200And366Points) {
    struct Case {
        const char* what;
        GFRect layout, all;
        GFSize size;
        bool scrolls;
    };
    // The cases sit on both sides of each limit. With the 22 point strip, 60 gives 82 and is
    // raised to 200, 343.5 gives 365.5 and stays still, and 344 gives 366 and scrolls. In the last
    // case both widths count as 0 while the height of 922 is cut to 366, which gives 0 by 366.
    for (const Case& c : {
             Case{"a one-line definition", {{0, 0}, {320, 60}}, {{0, 0}, {320, 60}}, {320, 200}, false},
             Case{"between: the layout's height and the bar", {{0, 0}, {320, 250}}, {{0, 0}, {320, 250}}, {320, 272}, false},
             Case{"just under the tallest", {{0, 0}, {320, 343.5}}, {{0, 0}, {320, 343.5}}, {320, 365.5}, false},
             Case{"exactly the tallest", {{0, 0}, {320, 344}}, {{0, 0}, {320, 344}}, {320, 366}, true},
             Case{"a long definition scrolls", {{0, 0}, {320, 900}}, {{0, 0}, {340, 900}}, {320, 366}, true},
             Case{"a drawable wider than the text widens a short one", {{0, 0}, {320, 100}}, {{0, 0}, {330.2, 100}}, {331, 200}, false},
             Case{"a height that is not finite counts as 0", {{0, 0}, {320, kNaN}}, {{0, 0}, {320, 10}}, {320, 200}, false},
             Case{"a negative height counts as 0", {{0, 0}, {320, -500}}, {{0, 0}, {320, 10}}, {320, 200}, false},
             Case{"an endless width counts as 0", {{0, 0}, {std::numeric_limits<double>::infinity(), 900}}, {{0, 0}, {kNaN, 900}}, {0, 366}, true},
         }) {
        SCOPED_TRACE(c.what);
        // Starts as the opposite of the expected answer, so a function that never wrote the flag
        // would fail.
        bool scrolls = !c.scrolls;
        const GFSize size = HXGlossaryPopoverViewController::popoverSizeForLayoutFrame_union(c.layout, c.all, &scrolls);
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(scrolls, c.scrolls);
    }
}

TEST_F(HXGlossaryPopoverViewControllerTest, FindsTheTermIgnoringCaseButNotSpacing) {
    struct Case {
        const char* term;
        HXModelGlossaryEntry* entry;
    };
    // Letter case may differ, but a doubled space, a leading space or a mere prefix must not
    // match, and neither may the empty term.
    for (const Case& c : {Case{"Osmosis", osmosis.get()}, Case{"OSMOSIS", osmosis.get()}, Case{"cell wall", cellWall.get()},
                          Case{"Cell  Wall", nullptr}, Case{" Osmosis", nullptr}, Case{"Osmo", nullptr}, Case{"", nullptr}}) {
        SCOPED_TRACE(c.term);
        HXGlossaryPopoverViewController* popover = make(c.term);
        EXPECT_EQ(popover->p_glossaryEntryForTerm(c.term).get(), c.entry);
        // The pop-over did its own lookup when it was made, so this checks that what is on screen
        // agrees with the result of the direct call above.
        EXPECT_EQ(showsNotFound(popover), c.entry == nullptr);
    }
}

TEST_F(HXGlossaryPopoverViewControllerTest, ShowsTheDefinitionAtOnceWithoutFooterOrFloatingDrawables) {
    HXGlossaryPopoverViewController* popover = make("osmosis");
    // Nothing is awaited here: creation loads the info synchronously, and this test fails if that
    // load is put off.
    HXGlossaryEntryLayout* layout = popover->glossaryEntryLayout();
    ASSERT_TRUE(layout) << "built at creation, before the pop-over is shown";
    EXPECT_EQ(layout->layoutStyleProvider(), static_cast<OBObject*>(popover));
    EXPECT_TRUE(layout->headerLayout());
    EXPECT_TRUE(layout->bodyLayout());
    // The entry has related terms, links and a floating drawable: none is laid out here.
    EXPECT_EQ(layout->children().size(), 2u);
    EXPECT_FALSE(layout->floatingLayout());
    // The style provider answers that there is no footer, so no offset may be set aside for one.
    EXPECT_EQ(layout->footerOffset(), 0);
    const GFRect frame = layout->geometry()->frame();
    // Guards the three comparisons below, which would also hold if every height were 0.
    EXPECT_GT(frame.size.height, 0);
    // Container, scroll content and canvas must agree on the height; a smaller one would cut the
    // definition off or leave its end out of reach.
    EXPECT_EQ(popover->container()->frame(), frame);
    EXPECT_EQ(popover->definition()->contentSize().height, frame.size.height);
    EXPECT_EQ(popover->icc()->canvas()->unscaledSize().height, frame.size.height);
    EXPECT_EQ(popover->preferredContentSize(), (GFSize{320, 366})) << "not in a pop-over presentation: the size it was made with";
}

TEST_F(HXGlossaryPopoverViewControllerTest, AnUnknownTermSaysNotFound) {
    HXGlossaryPopoverViewController* popover = make("Photosynthesis");
    EXPECT_TRUE(showsNotFound(popover));
    EXPECT_EQ(popover->notFoundLabel()->text(), "Not found.");
    // The update returns before showInfo when there is no entry, so no layout is ever made.
    EXPECT_FALSE(popover->glossaryEntryLayout());
}

TEST_F(HXGlossaryPopoverViewControllerTest, InAPopoverItIsAsTallAsTheDefinition) {
    // A presentation needs a window with a root view controller to start from.
    showWindow({1024, 768});
    Ref<UXViewController> root = UXViewController::make();
    window->setRootViewController(root.get());
    struct Case {
        const char* term;
        bool tallest;
    };
    for (const Case& c : {Case{"Cell Wall", false}, Case{"Osmosis", false}}) {
        SCOPED_TRACE(c.term);
        HXGlossaryPopoverViewController* popover = make(c.term);
        // Wrapped in a navigation controller, which is then the one presented. The pop-over has to
        // recognise the presentation through it and pass its size on to it.
        Ref<UXNavigationController> nav = UXNavigationController::makeWithRootViewController(popover);
        nav->setModalPresentationStyle(UXModalPresentationStylePopover);
        nav->popoverPresentationController()->setSourceView(root->view());
        nav->popoverPresentationController()->setSourceRect({{100, 100}, {40, 20}});
        bool shown = false;
        root->presentViewController_animated_completion(nav.get(), false, [&] { shown = true; });
        // The presentation ends in a later turn of the run loop, so the loop is pumped until the
        // completion has been called.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return shown; }));
        ASSERT_TRUE(nav->isInPopoverPresentation());
        // The sizing at creation ran before any presentation and left the preferred size alone, so
        // the update is run again now that the pop-over is presented.
        popover->p_updateGlossaryDefinitionSynchronous(true);
        const double height = popover->glossaryEntryLayout()->geometry()->frame().size.height;
        // The same limits written out independently: a layout 100 high gives 122 and so 200, one
        // of 250 gives 272, and one of 900 gives 366.
        const double expected = std::min(366.0, std::max(200.0, height + 22));
        EXPECT_EQ(popover->preferredContentSize().height, expected);
        EXPECT_EQ(nav->preferredContentSize(), popover->preferredContentSize());
        bool gone = false;
        // The same root presents the next case, so this one must be gone first.
        root->dismissViewControllerAnimated_completion(false, [&] { gone = true; });
        ASSERT_TRUE(OBTestPump::runUntil([&] { return gone; }));
    }
}

TEST_F(HXGlossaryPopoverViewControllerTest, LookUpGoesToAPresenterThatReplacesThePopover) {
    registerPresenter();
    HXGlossaryPopoverViewController* popover = make("Osmosis");
    popover->showDictionaryEntry();  // no presenter: nothing
    // The test owns the presenter, because the pop-over keeps a weak reference to it.
    Ref<TPresenter> presenter = adopt(new TPresenter());
    popover->setGlossaryPresenting(presenter.get());
    popover->showDictionaryEntry();
    EXPECT_EQ(presenter->terms, (std::vector<std::string>{"Osmosis"}));
    // A plain object lacks the selector, so the request must end quietly and the first presenter's
    // list must keep its single term.
    Ref<OBObject> mute = adopt(new OBObject());
    popover->setGlossaryPresenting(mute.get());
    popover->showDictionaryEntry();  // a presenter without the replacement: nothing
    EXPECT_EQ(presenter->terms.size(), 1u);
}

TEST_F(HXGlossaryPopoverViewControllerTest, IsMadeByNameAsThePresenterMakesIt) {
    OBClass* cls = obClassNamed("HXGlossaryPopoverViewController");
    ASSERT_TRUE(cls);
    // The runtime gives a bare instance through the registered factory; the term and glossary
    // arrive with the initializer sent next.
    Ref<OBObject> made = cls->makeInstance();
    // The arguments are written as a std::string and an OBObject pointer to match the parameters
    // of the exposed initializer.
    obSend<void>(made.get(), obSel("initWithTerm:glossaryController:"), std::string("Cell Wall"), static_cast<OBObject*>(controller.get()));
    auto* popover = dynamic_cast<HXGlossaryPopoverViewController*>(made.get());
    ASSERT_TRUE(popover);
    EXPECT_TRUE(popover->glossaryEntryLayout());
    EXPECT_TRUE(obConformsToProtocol(popover, HXGlossaryEntryLayoutStyleProviderProtocol));
}

TEST_F(HXGlossaryPopoverViewControllerTest, AnotherSizeClassRebuildsTheDefinitionOfTheSameTerm) {
    HXGlossaryPopoverViewController* popover = make("Cell Wall");
    // Holding the old layout keeps its address from being reused, which makes the comparison with
    // the new one meaningful, and lets the test read its provider after the rebuild.
    Ref<HXGlossaryEntryLayout> before(popover->glossaryEntryLayout());
    ASSERT_TRUE(before);
    // Calls the public method, so the way through the registered selector to
    // impl_traitCollectionDidChange is tested as well.
    popover->traitCollectionDidChange(nullptr);
    HXGlossaryEntryLayout* after = popover->glossaryEntryLayout();
    ASSERT_TRUE(after);
    EXPECT_NE(after, before.get()) << "the layouts are made again";
    EXPECT_EQ(after->layoutStyleProvider(), static_cast<OBObject*>(popover));
    EXPECT_EQ(before->layoutStyleProvider(), nullptr) << "the old layout no longer asks the pop-over";
    EXPECT_EQ(popover->term(), "Cell Wall");
}

namespace {

using namespace hxdocumentviewtest;

// A glossary term tapped in a book's text: the book's canvas view controller makes this pop-over by name over the
// root's glossary controller, with the definition read for the term, or "Not found." for a term the glossary lacks.
class HXGlossaryPopoverViewControllerBookTest : public DocumentViewTest {
protected:
    // A flow book whose root knows "Quire", its controller made as an opening book makes it.
    void openBook() {
        BookSpec spec;
        spec.paginated = false;
        spec.flow = true;
        book = std::make_unique<Book>(spec);
        auto* glossary = dynamic_cast<HXModelGlossary*>(book->root->glossary().get());
        ASSERT_TRUE(glossary) << "the root makes its glossary by name";
        // The entry is in the glossary before documentDidLoad runs, and its path must be the one
        // the test reader below has a page for, or there would be no definition to read.
        glossary->addEntryForPath_andTerm("/quire.xhtml", "Quire");
        book->root->documentDidLoad();
        ASSERT_TRUE(book->root->glossaryController()) << "and its glossary controller";
        // The canvas view controller is looked up after the book is shown, through the view
        // controller showing it.
        show();
        cvc = dynamic_cast<HXVynCanvasViewController*>(vc->canvasViewController());
        ASSERT_TRUE(cvc);
    }
    // The pop-over for a tap on the term in the first text rep of the page.
    HXGlossaryPopoverViewController* tap(const std::string& term) {
        std::vector<RVDRep*> stack;
        for (const Ref<RVDRep>& rep : cvc->hxInteractiveCanvasController()->canvas()->topLevelReps()) stack.push_back(rep.get());
        HXWPRep* text = nullptr;
        // A depth-first walk with its own stack, which ends at the first HXWPRep it meets. The rep
        // pushed last is looked at first, so this need not be the topmost text on the page.
        while (!stack.empty() && !text) {
            RVDRep* rep = stack.back();
            stack.pop_back();
            text = dynamic_cast<HXWPRep*>(rep);
            for (const Ref<RVDRep>& child : rep->childReps()) stack.push_back(child.get());
        }
        // A page without a text rep gives null, which the test's assertion on the pop-over
        // reports.
        if (!text) return nullptr;
        // The term is handed over as a string and not read from the text, so a word the book does
        // not contain can be tried as well.
        cvc->presentGlossaryPopoverOfType_withTerm_rangeInRep_rep(0, term, {0, 4}, text);
        // Gives the presentation time to finish before the pop-over is looked up.
        UXTouchDriver::driverForWindow(window.get())->wait(1);
        return dynamic_cast<HXGlossaryPopoverViewController*>(cvc->glossaryPopoverViewController());
    }
    void dismiss() {
        // Goes out by the controller's own done action, then waits, so that the next tap starts
        // with no pop-over up.
        cvc->doneButtonPressed(nullptr);
        UXTouchDriver::driverForWindow(window.get())->wait(1);
    }

    // Supplies the page for the entry's path, with its term and definition; the last two fields
    // are left empty.
    HXGlossaryTestReader reader{{{"/quire.xhtml", {"Quire", "A gathering of leaves folded together.", "", ""}}}};
    HXVynCanvasViewController* cvc = nullptr;
};

}  // namespace

TEST_F(HXGlossaryPopoverViewControllerBookTest, ATappedTermShowsItsDefinitionAndAnUnknownOneNotFound) {
    // The device model is set before the book is opened and holds until the end of the test.
    PSDeviceModelScope tablet{PSDeviceModel::tablet()};
    openBook();
    struct Case {
        const char* term;
        // "quire" differs in case from the entry "Quire", so the found case goes through the
        // case-insensitive lookup.
        bool found;
    } cases[] = {{"quire", true}, {"xyzzy", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        HXGlossaryPopoverViewController* popover = tap(c.term);
        ASSERT_TRUE(popover) << "the real pop-over, made by name";
        EXPECT_EQ(popover->notFoundLabel()->isHidden(), c.found);
        EXPECT_EQ(popover->definition()->isHidden(), !c.found);
        EXPECT_EQ(popover->notFoundLabel()->text(), "Not found.");
        // The exact height depends on how the text is laid out, so just the limits are checked.
        // For the unknown term no definition is measured, and the height is the 366 set when the
        // view was loaded.
        const GFFloat height = popover->preferredContentSize().height;
        EXPECT_GE(height, 200);
        EXPECT_LE(height, 366);
        if (c.found) {
            EXPECT_TRUE(popover->glossaryEntryLayout()) << "the definition laid out";
        }
        dismiss();
    }
}
