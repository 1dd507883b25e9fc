/*
 * Drives the highlight colour bar inside a view tree and checks which controls it lays out, where
 * it opens and what it reports. A recording delegate turns the bar's reports into short strings,
 * so a test can compare what was said, and in which order, with one list. The fixture supplies a
 * page view and one blue annotation, and present() brings a bar on screen before a test touches
 * it. Bars of one test share that annotation, so a note put on it also holds for the bars
 * presented later.
 */
#include "app/reader/annotations/views/DXHighlightColorEditorController.h"

#include "app/mediacore/views/VXCalloutBar.h"
#include "app/mediacore/views/VXCalloutButton.h"
#include "app/reader/annotations/views/DXAnnotationViewsTesting.h"
#include "app/reader/annotations/views/DXFingerPotView.h"
#include "app/reader/annotations/views/DXHighlightColorEditorControllerDelegate.h"
#include "platform/core/OBAssertion.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationTheme.h"
#include "platform/system/PSDeviceModelScope.h"
#include "platform/ui/UXAlertAction.h"
#include "platform/ui/UXAlertController.h"
#include "platform/ui/UXTouchDriver.h"

namespace {
// Writes down what the bar told it; shares and turns the more-actions button off when asked to.
class TColorDelegate : public OBObject, public DXHighlightColorEditorControllerDelegate {
public:
    // The two flags are the answers to the bar's optional questions. With sharing on, the bar
    // gains a share button and takes the compact form; with arrow off, it has no more-actions
    // button.
    static Ref<TColorDelegate> make(bool sharing, bool arrow = true) {
        Ref<TColorDelegate> d = adopt(new TColorDelegate());
        d->sharing = sharing;
        d->arrow = arrow;
        return d;
    }
    void editorController_editedAnnotation_toText(OBObject*, DXAnnotation*, const std::string& t) override { heard.push_back("text:" + t); }
    void editorController_setTheme_forAnnotation(DXHighlightColorEditorController*, DXAnnotationTheme* theme, DXAnnotation*) override {
        // Style and page theme are both written, split by a slash, so a right colour made for the
        // wrong page theme still fails the comparison.
        heard.push_back("theme:" + std::to_string(theme->annotationStyle()) + "/" + std::to_string(theme->pageTheme()));
    }
    void editorController_deleteAnnotation(DXHighlightColorEditorController*, DXAnnotation*) override { heard.push_back("delete"); }
    void editorController_editNote(DXHighlightColorEditorController* e, DXAnnotation*) override {
        // isShown() is read inside the callback because the test regains control only after the
        // tap handler is done, when it can no longer tell whether hiding began before or after the
        // report.
        heard.push_back(e->isShown() ? "note while shown" : "note");
    }
    void editorController_showEditMenuForAnnotation(DXHighlightColorEditorController*, DXAnnotation*) override { heard.push_back("menu"); }
    void editorController_shareAnnotation(DXHighlightColorEditorController* e, DXAnnotation*) override {
        heard.push_back(e->isShown() ? "share while shown" : "share");
    }
    bool editorController_isSharingEnabledForAnnotation(DXHighlightColorEditorController*, DXAnnotation*) override { return sharing; }
    bool editorController_isRightArrowEnabledForAnnotation(DXHighlightColorEditorController*, DXAnnotation*) override { return arrow; }

    std::vector<std::string> heard;
    bool sharing = false, arrow = true;
};

void registerColorDelegate() {
    // The initialiser of a local static runs once per process, so SetUp can call this before every
    // test without defining the class again.
    static bool once = [] {
        using D = TColorDelegate;
        OBRegistry::shared()
            .def<D, OBObject>("TColorDelegate")
            .adopts("DXHighlightColorEditorControllerDelegate")
            .exposed("editorController:shareAnnotation:", &D::editorController_shareAnnotation)
            .exposed("editorController:isSharingEnabledForAnnotation:", &D::editorController_isSharingEnabledForAnnotation)
            .exposed("editorController:isRightArrowEnabledForAnnotation:", &D::editorController_isRightArrowEnabledForAnnotation);
        return true;
    }();
    (void)once;
}
}  // namespace

class DXHighlightColorEditorControllerTest : public DXAnnotationViewsTest {
protected:
    void SetUp() override {
        DXAnnotationViewsTest::SetUp();
        registerColorDelegate();
        page = Ref<UXView>(openRootWindow({768, 1024}));
        highlightAnnotation = annotation(DXAnnotationStyleBlue);
    }
    // Shows a new bar for a target given in the page's coordinates. The delegate is set before
    // presenting because its answers decide which buttons the bar gets. The default target lies
    // 500 down a page 1024 high, which leaves room for the bar above it.
    Ref<DXHighlightColorEditorController> present(TColorDelegate* delegate, GFRect target = {{300, 500}, {100, 20}}) {
        Ref<DXHighlightColorEditorController> e = DXHighlightColorEditorController::make();
        e->setDelegate(delegate);
        e->setAnnotationTheme(DXAnnotationTheme::blueTheme(DXAnnotationPageThemeSepia).get());
        e->setPageTheme(DXAnnotationPageThemeSepia);
        e->setAnnotation(highlightAnnotation.get());
        rootController->addChildViewController(e.get());
        e->presentFromRect_view(target, page.get());
        // Moves the test clock on and drains the pending work, so that the checks do not meet a
        // bar still on its way in.
        OBClock::shared().advance(0.2);
        OBTestPump::drain();
        return e;
    }
    // Gives plain pointers in the bar's own order, so one comparison checks both which controls
    // are present and how they are arranged.
    static std::vector<UXControl*> controls(DXHighlightColorEditorController* e) {
        std::vector<UXControl*> out;
        for (const auto& c : e->calloutBar()->controls()) out.push_back(c.get());
        return out;
    }
    // As a member it is built before SetUp runs, so the window already opens on a tablet. A test
    // may lay a phone scope over it for the rest of its block.
    PSDeviceModelScope tablet{PSDeviceModel::tablet()};
    Ref<UXView> page;
    Ref<DXAnnotation> highlightAnnotation;
};

// A tablet without sharing gets the six swatches directly. Either sharing or a phone is enough to
// put the palette button in their place.
TEST_F(DXHighlightColorEditorControllerTest, FullAndCompactMenus) {
    Ref<TColorDelegate> plain = TColorDelegate::make(false);
    auto full = present(plain.get());
    EXPECT_EQ(controls(full.get()), (std::vector<UXControl*>{full->colorControls(), full->deleteButton(), full->addNoteButton(),
                                                             full->rightArrowButton()}));
    EXPECT_EQ(full->colorControls()->frame().size, (GFSize{249, 38}));
    EXPECT_EQ(full->view()->frame().size, VXCalloutBar::sizeThatFitsControls(full->calloutBar()->controls()));

    Ref<TColorDelegate> sharer = TColorDelegate::make(true);
    auto compact = present(sharer.get());
    EXPECT_EQ(controls(compact.get()), (std::vector<UXControl*>{compact->paletteButton(), compact->deleteButton(),
                                                                compact->addNoteButton(), compact->shareButton(),
                                                                compact->rightArrowButton()}));
    // Taken before the colour menu opens, since opening it replaces the five controls with the
    // swatches alone; the bar must keep its size through that change.
    const GFSize size = compact->view()->frame().size;
    compact->showColorControlsMenu(compact->paletteButton());
    EXPECT_EQ(controls(compact.get()), (std::vector<UXControl*>{compact->colorControls()}));
    EXPECT_EQ(compact->colorControls()->frame().size, (GFSize{247, 38}));
    EXPECT_EQ(compact->calloutBar()->frame().size, size);

    PSDeviceModelScope phone(PSDeviceModel::phone());
    Ref<TColorDelegate> narrow = TColorDelegate::make(false);
    auto onPhone = present(narrow.get());
    EXPECT_TRUE(onPhone->paletteButton());

    // The phone scope is still in force here, so the three controls left are palette, delete and
    // note.
    Ref<TColorDelegate> noArrow = TColorDelegate::make(false, false);
    auto short_ = present(noArrow.get());
    EXPECT_EQ(short_->rightArrowButton(), nullptr);
    EXPECT_EQ(controls(short_.get()).size(), 3u);
}

TEST_F(DXHighlightColorEditorControllerTest, ASwatchTapSendsTheThemeAndKeepsTheBar) {
    Ref<TColorDelegate> d = TColorDelegate::make(false);
    auto e = present(d.get());
    ASSERT_EQ(e->swatches().size(), 6u);
    // Swatches are stored from index 0 while tags start at 1, so a swatch sits at its tag minus
    // one: blue at 2, pink at 3.
    EXPECT_TRUE(e->swatches()[2]->isSelected());  // blue is tag 3
    Ref<UXTouchDriver> finger = UXTouchDriver::driverForWindow(window.get());
    UXView* pink = e->swatches()[3].get();
    // The driver works in window coordinates, so the point inside the swatch is converted with a
    // null target view, which stands for the window.
    finger->tap(pink->convertPoint_toView({19, 19}, nullptr));
    EXPECT_TRUE(e->isShown());
    EXPECT_EQ(d->heard, (std::vector<std::string>{"theme:" + std::to_string(DXAnnotationStylePink) + "/1"}));
    EXPECT_TRUE(e->swatches()[3]->isSelected());
    EXPECT_FALSE(e->swatches()[2]->isSelected());
    EXPECT_EQ(DXHighlightColorEditorController::p_buttonTagForTheme(e->annotationTheme()), 4);

    // The capture has to exist before the bad tag is passed: 7 lies just past the last tag, 6, and
    // raises the assertion that is looked for below.
    OBAssertionCapture capture;
    EXPECT_EQ(DXHighlightColorEditorController::stringForStyle(7), "");
    EXPECT_TRUE(capture.contains("Unexpected tag style"));
    EXPECT_EQ(DXHighlightColorEditorController::stringForStyle(6), "Underline");
    // Page theme 5 gives no image even for the valid tag 1, whereas theme 3 has one for the
    // underline tag 6.
    EXPECT_FALSE(DXHighlightColorEditorController::p_colorControlImageForTag_pageTheme(1, 5));
    EXPECT_TRUE(DXHighlightColorEditorController::p_colorControlImageForTag_pageTheme(6, 3));
}

TEST_F(DXHighlightColorEditorControllerTest, DeleteAsksOnlyWhenThereIsANote) {
    Ref<TColorDelegate> d = TColorDelegate::make(false);
    auto e = present(d.get());
    e->handleDeleteButtonTap(e->deleteButton());
    EXPECT_EQ(d->heard, (std::vector<std::string>{"delete"}));
    EXPECT_FALSE(e->isShown());

    d->heard.clear();
    highlightAnnotation->setAnnotationNote("a note");
    auto asked = present(d.get());
    asked->handleDeleteButtonTap(asked->deleteButton());
    ASSERT_TRUE(asked->alertController());
    // Asking alone must not report anything; the delete may reach the delegate only after the
    // second action is chosen.
    EXPECT_TRUE(d->heard.empty());
    const auto& actions = asked->alertController()->actions();
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0]->style(), UXAlertActionStyleCancel);
    asked->alertController()->chooseAction(actions[1].get());
    settle();
    EXPECT_EQ(d->heard, (std::vector<std::string>{"delete"}));

    // A new delegate while the alert is up takes the alert away.
    auto again = present(d.get());
    again->handleDeleteButtonTap(again->deleteButton());
    ASSERT_TRUE(again->alertController());
    // Nothing was chosen in this alert, so the log must still hold just the one delete from the
    // bar before, as it is not cleared in between.
    again->setDelegate(nullptr);
    EXPECT_EQ(again->alertController(), nullptr);
    settle();
    EXPECT_EQ(rootController->presentedViewController(), nullptr);
    EXPECT_EQ(d->heard.size(), 1u);
}

// Three bars are used because the note handler hides its bar. The shared log shows that sharing is
// reported while the bar is still up and the note only once it is not.
TEST_F(DXHighlightColorEditorControllerTest, NoteAndMoreComeAfterTheBarBeganHidingShareBefore) {
    Ref<TColorDelegate> d = TColorDelegate::make(true);
    auto e = present(d.get());
    e->handleShareButton(e->shareButton());
    auto n = present(d.get());
    n->handleAddNoteButton(n->addNoteButton());
    auto m = present(d.get());
    m->handleRightArrowButton(m->rightArrowButton());
    EXPECT_EQ(d->heard, (std::vector<std::string>{"share while shown", "note", "menu"}));
}

TEST_F(DXHighlightColorEditorControllerTest, NearTheTopItOpensBelowWithTheArrowUp) {
    Ref<TColorDelegate> d = TColorDelegate::make(false);
    // The target ends at 70 + 20 = 90, and too little room is left above it. The bar therefore
    // takes position 1 and its top edge lies exactly at 90, touching the target.
    auto e = present(d.get(), {{300, 70}, {100, 20}});
    EXPECT_EQ(e->position(), 1);
    EXPECT_TRUE(e->calloutBar()->up());
    EXPECT_EQ(e->view()->frame().origin.y, 90);
    auto above = present(d.get());
    EXPECT_EQ(above->position(), 0);
    EXPECT_FALSE(above->calloutBar()->up());
}
