/*
 * Gives tests a delegate that logs editor callbacks and a fixture that opens an annotation store
 * under the test's own root path. SetUp must succeed first, because annotation() creates its
 * objects in the context made there and save() writes that same context back through the provider.
 * A typical path is annotation(), then highlight() to give it lines, then openRootWindow() for a
 * view to show things in, then settle() before checking what the delegate heard.
 */
#pragma once
// Test support for the annotation views: a temporary annotation store and
// highlights on it, with the toolkit on the manual clock.

#include "app/reader/annotations/views/DXAnnotationEditorDelegate.h"
#include "app/reader/annotations/views/DXHighlight.h"
#include "app/reader/annotations/views/DXHighlightLine.h"
#include "platform/core/OBError.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXViewController.h"

#include <string>
#include <vector>

// An editor's delegate that writes down what it heard, in order ("willShow", "text:<text>", …).
class TEditorDelegate : public OBObject, public DXAnnotationEditorDelegate {
public:
    static Ref<TEditorDelegate> make() {
        // The static initialiser registers the class on the first call only. Registration comes
        // before the object is built, so the runtime can already find the callbacks by selector
        // name.
        static bool once = [] {
            OBRegistry::shared()
                .def<TEditorDelegate, OBObject>("TEditorDelegate")
                .adopts("DXAnnotationEditorDelegate")
                .exposed("editorController:editedAnnotation:toText:", &TEditorDelegate::editorController_editedAnnotation_toText)
                .exposed("willShowAnnotationEditor:", &TEditorDelegate::willShowAnnotationEditor)
                .exposed("didShowAnnotationEditor:", &TEditorDelegate::didShowAnnotationEditor)
                .exposed("willHideAnnotationEditor:", &TEditorDelegate::willHideAnnotationEditor)
                .exposed("didHideAnnotationEditor:", &TEditorDelegate::didHideAnnotationEditor);
            return true;
        }();
        (void)once;
        return adopt(new TEditorDelegate());
    }
    void editorController_editedAnnotation_toText(OBObject*, DXAnnotation* a, const std::string& text) override {
        heard.push_back("text:" + text);
        // Holds a reference, so a test can still look at the annotation after the editor has let
        // go of it. A later edit replaces it, while heard keeps the whole sequence.
        edited = Ref<DXAnnotation>(a);
    }
    void willShowAnnotationEditor(OBObject*) override { heard.push_back("willShow"); }
    void didShowAnnotationEditor(OBObject*) override { heard.push_back("didShow"); }
    void willHideAnnotationEditor(OBObject*) override { heard.push_back("willHide"); }
    void didHideAnnotationEditor(OBObject*) override { heard.push_back("didHide"); }

    std::vector<std::string> heard;
    Ref<DXAnnotation> edited;
};

class DXAnnotationViewsTest : public UXToolkitTest {
protected:
    void SetUp() override {
        Ref<OBError> error;
        // A failed open ends SetUp here with the store's error text, and context stays null.
        provider = DXAnnotationProvider::makeWithStorePath(root.path() + "/annotations.sqlite", &error);
        ASSERT_TRUE(provider) << (error ? error->description() : "");
        context = provider->newManagedObjectContext();
    }
    // A highlight annotation of the style, modified at the time (seconds since the reference date).
    Ref<DXAnnotation> annotation(int32_t style, bool underline = false, double modified = 0) {
        Ref<DXAnnotation> a = DXAnnotation::newAnnotationInContext(context.get());
        a->setAnnotationAssetID("book-1");
        a->setAnnotationType(DXAnnotationTypeHighlight);
        a->setAnnotationStyle(style);
        a->setAnnotationIsUnderline(underline);
        // Zero means "leave the date alone", so the reference date itself can't be asked for
        // through this parameter.
        if (modified) a->setValue_forKey(OBDate::withTimeIntervalSinceReferenceDate(modified), "annotationModificationDate");
        return a;
    }
    static Ref<DXHighlight> highlight(Ref<DXAnnotation> a, const std::vector<GFRect>& rects, int32_t direction = 0) {
        std::vector<Ref<DXHighlightLine>> lines;
        // One line is made per rectangle, in the order given, with the current and full rectangles
        // equal. Two rectangles give two lines, and an empty list gives a highlight without lines.
        for (const GFRect& r : rects) {
            Ref<DXHighlightLine> line = DXHighlightLine::make();
            line->setCurrentLineRect(r);
            line->setFullLineRect(r);
            line->setUnderlineDirection(direction);
            lines.push_back(line);
        }
        return DXHighlight::make(std::move(a), std::move(lines));
    }
    bool save() { return provider->saveManagedObjectContext(context.get()); }
    // A visible window of the size with a root controller whose view fills it; answers that view.
    UXView* openRootWindow(GFSize size) {
        // The members keep the window and controller alive after the return, and the controller in
        // turn owns the view handed back. A second call replaces both.
        window = makeVisibleWindow(size);
        rootController = UXViewController::make();
        window->setRootViewController(rootController.get());
        rootController->view()->setFrame({{0, 0}, size});
        return rootController->view();
    }
    // Lets a second and a half of animations, presentations and the completions they queue run.
    static void settle() {
        // Advances in steps of 0.5, 3 × 0.5 = 1.5 seconds in all, and drains after each step, so
        // that work queued by one completion can start and then finish in the steps that follow.
        for (int i = 0; i < 3; ++i) {
            OBClock::shared().advance(0.5);
            OBTestPump::drain();
        }
    }

    Ref<UXWindow> window;
    Ref<UXViewController> rootController;
    Ref<DXAnnotationProvider> provider;
    Ref<OBManagedObjectContext> context;
};
