// The editors end to end, driven by touches and keys the way a reader uses them: a page draws the highlights of
// a real annotation store, a tap on one brings up the colour bar, and every choice lands in the store through the
// delegate. The reader here is the smallest one that does what the readers do.
#include "app/reader/annotations/views/DXAnnotationViewsTesting.h"
#include "app/reader/annotations/views/DXFingerPotView.h"
#include "app/reader/annotations/views/DXHighlightColorEditorController.h"
#include "app/reader/annotations/views/DXHighlightColorEditorControllerDelegate.h"
#include "app/reader/annotations/views/DXHighlightContainerLayer.h"
#include "app/reader/annotations/views/DXHighlightRenderingController.h"
#include "app/reader/annotations/views/DXNoteEditorViewController.h"
#include "app/reader/annotations/views/DXNoteFullscreenEditorController.h"
#include "app/reader/annotations/views/DXNotePopoverEditorController.h"
#include "app/mediacore/views/VXCalloutButton.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationTheme.h"
#include "platform/system/PSDeviceModelScope.h"
#include "platform/ui/UXAlertAction.h"
#include "platform/ui/UXAlertController.h"
#include "platform/ui/UXKeyboardDriver.h"
#include "platform/ui/UXTouch.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXTraitCollection.h"

namespace {
// A small reader that plays both sides of the editing: it turns a touch on a highlight into a
// colour bar, and as the bar's and the note editors' delegate it writes each choice into the
// annotation and saves the context. The editors hand over values and leave storing to it, so a
// missing save here would show up in the tests as an unchanged store.
class TReader : public UXViewController, public DXHighlightColorEditorControllerDelegate {
public:
    // The class has to be known to the runtime before an instance is made, because touches arrive
    // as the selector "touchesEnded:withEvent:" and not as a C++ call. The static local runs the
    // registration once, however many readers the tests make.
    static Ref<TReader> make(OBManagedObjectContext* context, DXAnnotationProvider* provider) {
        static bool once = [] {
            OBRegistry::shared()
                .def<TReader, UXViewController>("TReader")
                .adopts("DXHighlightColorEditorControllerDelegate")
                .dispatched("touchesEnded:withEvent:", &TReader::impl_touchesEnded);
            return true;
        }();
        (void)once;
        Ref<TReader> r = makeController<TReader>();
        r->context = Ref<OBManagedObjectContext>(context);
        r->provider = Ref<DXAnnotationProvider>(provider);
        return r;
    }
    // Gives the annotation a highlight of one line, filed under its uuid. The touch handler and
    // the delete handler find the highlight again by that same uuid.
    void show(DXAnnotation* a, GFRect line) {
        Ref<DXHighlightLine> l = DXHighlightLine::make();
        l->setCurrentLineRect(line);
        highlights->addHighlight_forData(DXHighlight::make(Ref<DXAnnotation>(a), {l}).get(), a->annotationUuid());
        for (const auto& layer : highlights->highlightLayers()) view()->layer()->addSublayer(layer.get());
    }
    // A tap on a highlight brings up its colour bar.
    void impl_touchesEnded(const UXTouchSet& touches, UXEvent*) {
        // Both the touch and the layer frames are in the coordinates of this view. The hit test
        // wants a point relative to the layer, hence the subtraction of the frame's origin.
        const GFPoint p = touches.front()->locationInView(view());
        for (const auto& layer : highlights->highlightLayers()) {
            const GFPoint inLayer{p.x - layer->frame().origin.x, p.y - layer->frame().origin.y};
            if (!highlights->layer_containsHighlightAtPoint(layer.get(), inLayer)) continue;
            DXAnnotation* a = highlights->highlightWithData(highlights->annotationUuidForHighlightLayer(layer.get()))->annotation();
            // A tap makes a fresh bar, which replaces the one held from an earlier tap. Delegate,
            // theme and annotation are set before it is presented, so it comes up already knowing
            // what it edits.
            colorBar = DXHighlightColorEditorController::make();
            colorBar->setDelegate(this);
            colorBar->setAnnotationTheme(DXAnnotationTheme::themeForAnnotationStyle_pageTheme_isUnderline(
                a->annotationStyle(), 4, a->annotationIsUnderline()).get());
            colorBar->setPageTheme(4);
            colorBar->setAnnotation(a);
            addChildViewController(colorBar.get());
            // The bar is aimed at the layer's frame, and the return stops at the first layer hit,
            // so one tap brings up one bar.
            colorBar->presentFromRect_view(layer->frame(), view());
            return;
        }
    }
    // Saving straight after the change is what lets a second context read the new note.
    void editorController_editedAnnotation_toText(OBObject*, DXAnnotation* a, const std::string& text) override {
        a->setAnnotationNote(text);
        provider->saveManagedObjectContext(context.get());
    }
    void editorController_setTheme_forAnnotation(DXHighlightColorEditorController*, DXAnnotationTheme* t, DXAnnotation* a) override {
        a->setAnnotationStyle(t->annotationStyle());
        a->setAnnotationIsUnderline(t->isUnderline());
        provider->saveManagedObjectContext(context.get());
    }
    // The uuid is read for the highlight's removal while the annotation is still in the context.
    // The deletion follows, and the save carries it to the store.
    void editorController_deleteAnnotation(DXHighlightColorEditorController*, DXAnnotation* a) override {
        highlights->removeHighlightForData(a->annotationUuid());
        context->deleteObject(a);
        provider->saveManagedObjectContext(context.get());
    }
    void editorController_editNote(DXHighlightColorEditorController*, DXAnnotation* a) override {
        // One compact direction is enough for the full screen editor; the popover needs room both
        // ways. The phone test expects the first and the tablet test the second.
        const bool compact = traitCollection()->horizontalSizeClass() == UXUserInterfaceSizeClassCompact ||
                             traitCollection()->verticalSizeClass() == UXUserInterfaceSizeClassCompact;
        if (compact) {
            fullscreen = DXNoteFullscreenEditorController::make();
            fullscreen->setAnnotation(a);
            // An annotation without a note opens ready for typing, one that has a note opens for
            // reading.
            fullscreen->setEditsOnLaunch(a->annotationNote().empty());
            fullscreen->setDelegate(this);
            presentViewController_animated_completion(fullscreen.get(), false);
        } else {
            popover = DXNotePopoverEditorController::make();
            popover->setAnnotation(a);
            popover->setEditsOnLaunch(a->annotationNote().empty());
            popover->setDelegate(this);
            popover->presentFromRect_view(colorBar->presentationRect(), view());
        }
    }
    // Neither test asks for the edit menu, so there is nothing to do here.
    void editorController_showEditMenuForAnnotation(DXHighlightColorEditorController*, DXAnnotation*) override {}

    Ref<OBManagedObjectContext> context;
    Ref<DXAnnotationProvider> provider;
    Ref<DXHighlightRenderingController> highlights = DXHighlightRenderingController::make();
    // The editors are held here after they hide, so a test can still ask them whether they are
    // shown.
    Ref<DXHighlightColorEditorController> colorBar;
    Ref<DXNotePopoverEditorController> popover;
    Ref<DXNoteFullscreenEditorController> fullscreen;
};
}  // namespace

// Puts one highlighted annotation on a reader's page and drives it by finger and keyboard. Tests
// check the result through stored() and not through the highlighted object, which would show a
// change even if nobody had saved it.
class DXAnnotationEditingTest : public DXAnnotationViewsTest {
protected:
    // Call it after the device scope is set up, since the window and the editors are made under
    // that device. The annotation is saved before it is shown, so the store has it from the start.
    // A failed assertion in here leaves this helper, not the test that called it.
    void open(GFSize size) {
        window = makeVisibleWindow(size);
        reader = TReader::make(context.get(), provider.get());
        window->setRootViewController(reader.get());
        reader->view()->setFrame({{0, 0}, size});
        highlighted = annotation(DXAnnotationStyleYellow);
        highlighted->setAnnotationSelectedText("a passage");
        ASSERT_TRUE(save());
        reader->show(highlighted.get(), {{100, 400}, {200, 20}});
        finger = UXTouchDriver::driverForWindow(window.get());
        keys = UXKeyboardDriver::driverForWindow(window.get());
    }
    // Taps the middle of the view. The driver works in window coordinates, which is what
    // converting to a null view gives.
    void tapView(UXView* v) {
        finger->tap(v->convertPoint_toView({GFRectGetMidX(v->bounds()), GFRectGetMidY(v->bounds())}, nullptr));
        settle();
    }
    // The annotation as the store has it now, read through a context of its own.
    Ref<DXAnnotation> stored() {
        // A new context has no share in the reader's unsaved changes, so it finds what was really
        // saved, and nothing once the annotation is deleted. The context is put in keepContexts so
        // that it outlives the returned annotation's use.
        Ref<OBManagedObjectContext> other = provider->newManagedObjectContext();
        keepContexts.push_back(other);
        return DXAnnotation::annotationWithUUID_assetID_inManagedObjectContext(highlighted->annotationUuid(), "book-1", other.get());
    }
    std::vector<Ref<OBManagedObjectContext>> keepContexts;
    Ref<TReader> reader;
    Ref<DXAnnotation> highlighted;
    Ref<UXTouchDriver> finger;
    Ref<UXKeyboardDriver> keys;
};

TEST_F(DXAnnotationEditingTest, ColourAndNoteOnATablet) {
    PSDeviceModelScope tablet(PSDeviceModel::tablet());
    open({768, 1024});
    // The middle of the highlighted line, which runs from (100, 400) to (300, 420).
    finger->tap({200, 410});
    settle();
    ASSERT_TRUE(reader->colorBar && reader->colorBar->isShown());
    tapView(reader->colorBar->swatches()[2].get());  // blue
    EXPECT_EQ(stored()->annotationStyle(), DXAnnotationStyleBlue);
    // Choosing a colour leaves the bar up, so the note button can be pressed without another tap
    // on the highlight.
    EXPECT_TRUE(reader->colorBar->isShown());

    tapView(reader->colorBar->addNoteButton());
    EXPECT_FALSE(reader->colorBar->isShown());
    ASSERT_TRUE(reader->popover);
    // The note was empty, so the editor was told to edit on launch and the keys reach it without a
    // tap.
    EXPECT_TRUE(reader->popover->noteEditorViewController()->textView()->isFirstResponder());
    EXPECT_TRUE(keys->typeText("my note"));
    // Hiding is enough to hand the typed text to the delegate; no button is pressed.
    reader->popover->hide();
    settle();
    EXPECT_EQ(stored()->annotationNote(), "my note");
}

TEST_F(DXAnnotationEditingTest, NoteFullScreenOnAPhoneThenDeleteAsks) {
    PSDeviceModelScope phone(PSDeviceModel::phone());
    open({320, 568});
    finger->tap({200, 410});
    settle();
    ASSERT_TRUE(reader->colorBar && reader->colorBar->isShown());
    tapView(reader->colorBar->addNoteButton());
    ASSERT_TRUE(reader->fullscreen);
    EXPECT_EQ(reader->presentedViewController(), reader->fullscreen.get());
    EXPECT_TRUE(keys->typeText("typed"));
    // Here the done button takes the place of hide() as the step that hands over the text.
    reader->fullscreen->doneButtonPressed(nullptr);
    settle();
    EXPECT_EQ(stored()->annotationNote(), "typed");

    // With a note, delete asks first; "Delete" removes it from the store and from the page.
    finger->tap({200, 410});
    settle();
    ASSERT_TRUE(reader->colorBar->isShown());
    tapView(reader->colorBar->deleteButton());
    ASSERT_TRUE(reader->colorBar->alertController());
    // While the question is open the annotation must still be in the store.
    EXPECT_TRUE(stored());
    UXAlertController* alert = reader->colorBar->alertController();
    // Actions are chosen by index, so this line depends on the order in which the alert lists
    // them.
    alert->chooseAction(alert->actions()[1].get());
    settle();
    EXPECT_FALSE(stored());
    // The delete handler removed the page's one highlight, so no container layer may be left
    // behind.
    EXPECT_EQ(reader->highlights->containerLayerCount(), 0u);
}
