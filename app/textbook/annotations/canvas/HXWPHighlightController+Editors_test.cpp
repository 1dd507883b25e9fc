// The highlight and note editors on a real document view: the flow presentation lays the book's text out on
// the canvas, and the book's annotations live in a store file of its own.
#include "HXWPHighlightController.h"

#include "HXWPEditingController.h"

#include "app/reader/annotations/views/DXFingerPotView.h"
#include "app/reader/annotations/views/DXNoteEditorViewController.h"
#include "app/reader/annotations/views/DXNoteFullscreenEditorController.h"
#include "app/reader/annotations/views/DXNotePopoverEditorController.h"
#include "app/textbook/annotations/HXAnnotationController.h"
#include "app/textbook/annotations/HXCachedAnnotation.h"
#include "app/textbook/documentview/HXDocumentViewTesting.h"
#include "app/textbook/documentview/HXVynCanvasViewController.h"
#include "app/textbook/layout/reps/HXWPRep.h"
#include "app/textbook/layout/reps/HXWPRepTesting.h"
#include "app/textbook/model/HXModelTesting.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBUndoManager.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/app/RVWPInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/storage/RVWPSelection.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumn.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationTheme.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/ui/UXMenuController.h"
#include "platform/ui/UXPopoverController.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTextView.h"
#include "platform/ui/UXTraitCollection.h"

using namespace hxdocumentviewtest;

// Declared by hand because the fixture calls both registration functions itself, before any
// document view is made.
void obRegisterLibrary_app_textbook_documentview(OBRegistry&);
void obRegisterLibrary_app_textbook_notes(OBRegistry&);

namespace {

// The document view's book, each text with a place in its package: stored highlights are then no orphans and
// come back to the page.
bool readPagesWithPlaces(HXModelContentLoadOperation* operation, HXModelContentLoadOperation::DocumentForm form,
                         HXContentLoadResult& result) {
    // The ordinary reading step fills the result first. If it fails, its failure is passed on and
    // no anchors are added.
    if (!readPages(operation, form, result)) return false;
    // One anchor is enough: fragment "4/2" leads to the empty range {0, 0} at the start of the
    // storage "body". It carries no content node.
    result.anchors.set(std::string(HXStorageAnchorsForCfiFragKey),
                       OBValue(OBDictionary{{"4/2", OBValue(HXModelStorageAnchor::storageAnchorWithContentNode_storageUID_range(
                                                            nullptr, "body", {0, 0}))}}));
    return true;
}

// Puts up a document view with one unpaginated book and hands each test its text rep, highlight
// controller and annotation controller. Changes go through event(), so a test decides what makes
// up one undo step, and finish() lets fades and queued work end before anything is checked.
class HXWPHighlightControllerEditorsTest : public DocumentViewTest {
protected:
    void SetUp() override {
        // The document view comes after this library, which it makes its text editors from; the stored
        // highlights reach a text through the annotation source its storage makes by class name.
        static const bool registered = (obRegisterLibrary_app_textbook_documentview(OBRegistry::shared()),
                                        obRegisterLibrary_app_textbook_notes(OBRegistry::shared()), true);
        (void)registered;
        // The base set-up comes after the registration above, which runs once per process however
        // many tests use the fixture.
        DocumentViewTest::SetUp();
        // A popover hides itself while the edit menu shows; an earlier test may have left that up.
        UXMenuController::sharedMenuController()->setMenuVisible(false);
        BookSpec spec;
        spec.paginated = false;
        hxmodeltest::registerCFIReader();
        book = std::make_unique<Book>(spec);
        // The reading step is shared by all load operations, so it has to be in place before
        // show() loads the book. TearDown sets it back to an empty one so that later tests don't
        // read through it.
        HXModelContentLoadOperation::setReadingStep(readPagesWithPlaces);
        show();
        cvc = dynamic_cast<HXVynCanvasViewController*>(vc->canvasViewController());
        ASSERT_TRUE(cvc);
        icc = cvc->interactiveCanvasController();
        rep = textRep();
        // The order matters: highlights() goes through rep, so rep has to be known to be non-null
        // first.
        ASSERT_TRUE(rep && highlights());
        annotations = Ref<HXAnnotationController>(dynamic_cast<HXAnnotationController*>(book->root->annotationController().get()));
        ASSERT_TRUE(annotations);
        // The test's undo manager is registered only if the controller has none yet. TearDown
        // makes the matching check and unregisters only the one that was put in here.
        if (!annotations->undoManager()) annotations->registerWithUndoManager(undo.get());
        // Each test step is one event of the reader's: one undo group.
        undo->setGroupsByEvent(false);
    }
    // Also runs when an assertion in SetUp stopped half way, hence the null checks. The editor is
    // hidden and its fade finished while the view still stands; only then do the undo manager and
    // the view go.
    void TearDown() override {
        if (rep && highlights()) highlights()->hidePopoverEditor();
        finish();
        if (annotations && annotations->undoManager() == undo.get()) annotations->unregisterWithUndoManager(undo.get());
        DocumentViewTest::TearDown();
        HXModelContentLoadOperation::setReadingStep({});
    }
    // Looked up on the canvas after show(), since the rep exists only once the text is laid out.
    HXWPRep* textRep() const { return hxFirstLaidOutTextRep(icc->canvas()); }
    HXWPHighlightController* highlights() const { return dynamic_cast<HXWPHighlightController*>(rep->highlightController()); }
    HXModelContentNode* node() const { return dynamic_cast<HXModelContentNode*>(rep->storageContentNode().get()); }
    // Past every fade and presentation the step started.
    void finish() {
        // The first drain runs what is queued already, which may start timed work. Moving the
        // clock on makes that work due, and the second drain runs what it queued in turn.
        OBTestPump::drain();
        OBClock::shared().advance(1);
        OBTestPump::drain();
        if (window) window->layoutIfNeeded();
    }
    template <class F>
    void event(F&& f) {
        // With grouping by event switched off in SetUp, the group has to be opened and closed by
        // hand. Whatever f registers becomes one undo step; finish() runs after the group is
        // closed.
        undo->beginUndoGrouping();
        f();
        undo->endUndoGrouping();
        finish();
    }
    // Stores a highlight as an undo step of its own. When called inside another event(), its group
    // nests in the outer one and becomes part of that step.
    Ref<HXCachedAnnotation> highlight(OBRange range, int32_t style = 3) {
        Ref<HXCachedAnnotation> made;
        event([&] {
            made = annotations->addAnnotationForStorage_range_contentNode_style_undoContext(dynamic_cast<HXWPStorage*>(rep->storage()), range,
                                                                                           node(), style, {});
        });
        return made;
    }
    // Asks the controller again by uuid, so a check sees what is stored now and not a Ref taken
    // before an edit, undo or delete. Null once the annotation is deleted.
    Ref<HXCachedAnnotation> stored(const std::string& uuid) { return annotations->annotationWithUuid(uuid); }
    // The unscaled canvas point over a character of the rep's text.
    GFPoint over(uint64_t index) const {
        // One unit in from the character's left edge and one above the baseline, since y grows
        // downwards. That puts the point on the character's own line and inside its box, where a
        // hit test finds it.
        const RVWPLineMetrics m = rep->lineMetricsAtCharIndex(index);
        return rep->convertNaturalPointToUnscaledCanvas({GFRectGetMinX(m.selectionRect) + 1, m.baseline - 1});
    }
    bool ignoresTextGestures() { return obSend<bool>(cvc, obSel("shouldIgnoreTextGestures")); }
    // True stands for compact, false for regular. The override is set on the parent for this one
    // child, so only the canvas view controller and what lies below it see the changed size
    // classes.
    void setCompact(bool width, bool height) {
        std::vector<Ref<UXTraitCollection>> traits{
            UXTraitCollection::traitCollectionWithHorizontalSizeClass(width ? UXUserInterfaceSizeClassCompact : UXUserInterfaceSizeClassRegular),
            UXTraitCollection::traitCollectionWithVerticalSizeClass(height ? UXUserInterfaceSizeClassCompact : UXUserInterfaceSizeClassRegular)};
        cvc->parentViewController()->setOverrideTraitCollection_forChildViewController(
            UXTraitCollection::traitCollectionWithTraitsFromCollections(traits).get(), cvc);
    }

    // Borrowed pointers into the view that show() put up; they are good only until the base
    // TearDown takes it away.
    HXVynCanvasViewController* cvc = nullptr;
    RVDInteractiveCanvasController* icc = nullptr;
    HXWPRep* rep = nullptr;
    Ref<HXAnnotationController> annotations;
    Ref<OBUndoManager> undo = OBUndoManager::make();
};

}  // namespace

TEST_F(HXWPHighlightControllerEditorsTest, TheHighlightEditorPointsAtItsHighlightAndAnExpandedWidgetShowsNoEditor) {
    // Style 2 differs from the helper's default of 3, so the theme check below can't pass on a
    // default style.
    Ref<HXCachedAnnotation> made = highlight({0, 4}, 2);
    ASSERT_TRUE(made);
    // Character 1 lies inside the highlight, which covers characters 0 to 3, so the hit test has
    // to lead to this annotation.
    highlights()->showHighlightEditorForHighlightAtPoint(over(1));
    DXHighlightColorEditorController* editor = highlights()->highlightColorEditorController();
    ASSERT_TRUE(editor);
    finish();
    EXPECT_EQ(HXWPHighlightController::activePopoverEditor().get(), static_cast<OBObject*>(editor));
    EXPECT_TRUE(ignoresTextGestures()) << "the canvas takes no text gestures under an editor";
    EXPECT_EQ(editor->parentViewController(), vc.get());
    EXPECT_EQ(editor->annotation()->annotationUuid(), made->annotationUuid());
    EXPECT_EQ(editor->annotationTheme()->annotationStyle(), 2);
    EXPECT_EQ(editor->editorDelegate(), static_cast<OBObject*>(highlights()));
    // It stands in the view that holds the canvas's scroll view.
    UXView* host = editor->presentationView();
    ASSERT_TRUE(host);
    EXPECT_EQ(editor->view()->superview(), host);
    // Two arrangements are accepted: the canvas view inside a scroll view whose superview is the
    // host, or a canvas view that is the host itself.
    auto* scroll = dynamic_cast<UXScrollView*>(icc->canvasView()->superview());
    EXPECT_TRUE(scroll ? scroll->superview() == host : icc->canvasView() == host);

    highlights()->hidePopoverEditor();
    finish();
    EXPECT_FALSE(HXWPHighlightController::activePopoverEditor());
    // The bare editor pointer may still be used after hiding, because the controller holds on to
    // its colour editor. The note editor is treated differently and is let go when hidden.
    EXPECT_FALSE(editor->view()->superview());
    EXPECT_FALSE(editor->parentViewController());
    EXPECT_EQ(highlights()->highlightColorEditorController(), editor) << "kept until the next one replaces it";

    // Under an expanded widget neither editor comes up.
    OBClass* documentView = obClassNamed("HXDocumentViewController");
    const OBSel expanded = obSel("showingExpandedWidgetView");
    {
        OBAssertionCapture replaced;  // the controller asks it by name, as it cannot reach the document view's type
        // The former implementation is kept and put back before the checks. The replacement acts
        // on the class, so it would otherwise reach every later document view.
        const OBImp* own = documentView->replaceMethod(expanded, obImpFromFunction(+[](OBObject*, OBSel) { return true; }));
        highlights()->showHighlightEditorForAnnotation(made.get());
        highlights()->showNoteEditorForAnnotation(made.get());
        documentView->replaceMethod(expanded, own);
    }
    // The same old editor shows that no new one was made, as a new one would have taken its place.
    EXPECT_EQ(highlights()->highlightColorEditorController(), editor);
    EXPECT_FALSE(highlights()->noteEditorController());
    EXPECT_FALSE(HXWPHighlightController::activePopoverEditor());
}

TEST_F(HXWPHighlightControllerEditorsTest, TheNoteEditorsKindAndModeFollowTheNoteTheCanvasSizeAndWritability) {
    Ref<HXCachedAnnotation> plain = highlight({0, 4});
    Ref<HXCachedAnnotation> noted;
    // The highlight is made inside the outer event, so its creation and its note form a single
    // undo step.
    event([&] { noted = annotations->modifyAnnotation_withNoteText_undoContext(highlight({5, 3}).get(), "remember", {}); });
    ASSERT_TRUE(plain && noted);
    // The expected values follow two rules. Either compact dimension gives the full-screen editor,
    // otherwise the popover. Editing starts at once only if the annotation has no note and writing
    // is enabled: the second row is empty and writable, so it edits; the third is empty but
    // read-only, so it doesn't.
    const struct {
        const char* name;
        bool withNote, writable, compactWidth, compactHeight;
        bool fullscreen, editsOnLaunch;
    } cases[] = {
        {"a note opens for reading", true, true, false, false, false, false},
        {"an empty note opens editing", false, true, false, false, false, true},
        {"read-only: an empty note opens for reading", false, false, false, false, false, false},
        {"compact width: full screen", false, true, true, false, true, true},
        {"compact height: full screen", true, true, false, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Writability and size are set before the editor is opened, so that each row's editor is
        // made under that row's conditions.
        annotations->setAnnotationsWriteEnabled(c.writable);
        setCompact(c.compactWidth, c.compactHeight);
        highlights()->showNoteEditorForAnnotation((c.withNote ? noted : plain).get());
        finish();
        OBObject* editor = highlights()->noteEditorController();
        ASSERT_TRUE(editor);
        EXPECT_EQ(HXWPHighlightController::activePopoverEditor().get(), editor);
        auto* fullscreen = dynamic_cast<DXNoteFullscreenEditorController*>(editor);
        auto* popover = dynamic_cast<DXNotePopoverEditorController*>(editor);
        EXPECT_EQ(bool(fullscreen), c.fullscreen);
        EXPECT_EQ(dynamic_cast<DXAnnotationEditor*>(editor)->editsOnLaunch(), c.editsOnLaunch);
        if (popover) {
            // Whether the text can be edited follows writability, not the launch mode: the first
            // row opens for reading, yet its text view is editable.
            EXPECT_EQ(popover->noteEditorViewController()->textView()->isEditable(), c.writable);
            EXPECT_TRUE(popover->popoverController()->isPopoverVisible());
        } else if (fullscreen) {
            // Presented modally from the canvas view controller (its presentation context is an ancestor).
            bool fromCanvas = false;
            // Walks from the canvas view controller up through its parents and accepts any of them
            // as the presenter. This inner c is a view controller and hides the table row of the
            // same name.
            for (UXViewController* c = cvc; c && !fromCanvas; c = c->parentViewController())
                fromCanvas = fullscreen->presentingViewController() == c;
            EXPECT_TRUE(fromCanvas);
        }
        // The bare editor pointer isn't used past this call, since the controller drops its note
        // editor once it is hidden.
        highlights()->hidePopoverEditor();
        finish();
        EXPECT_FALSE(HXWPHighlightController::activePopoverEditor());
        EXPECT_FALSE(highlights()->noteEditorController()) << "let go once hidden";
    }
    annotations->setAnnotationsWriteEnabled(true);
    // The last row left the height compact; regular size brings the popover editor back for the
    // marker below.
    setCompact(false, false);

    // A margin marker opens its annotation's note.
    highlights()->highlightLayersInCanvasUnscaledRect_scale(icc->visibleUnscaledRect(), 1);
    Ref<DXMarginNote> marker = highlights()->annotationCache().at(noted->annotationUuid())->marginNote();
    ASSERT_TRUE(marker);
    highlights()->showNoteEditorForMarginNote(marker.get());
    ASSERT_TRUE(highlights()->noteEditorController());
    EXPECT_EQ(dynamic_cast<DXAnnotationEditor*>(highlights()->noteEditorController())->annotation()->annotationNote(), "remember");
}

TEST_F(HXWPHighlightControllerEditorsTest, AColourChangeAndANoteEditAreOneUndoStepEachAndClearingOrDeletingRemoves) {
    Ref<HXCachedAnnotation> made = highlight({0, 4}, 3);
    ASSERT_TRUE(made);
    // The uuid stays the same through edits, undo and redo, so it can find the annotation after
    // each step.
    const std::string uuid = made->annotationUuid();
    highlights()->showHighlightEditorForAnnotation(made.get());
    finish();
    DXHighlightColorEditorController* editor = highlights()->highlightColorEditorController();
    ASSERT_TRUE(editor);
    // The swatches are used by index below, with the underline as the last one at 5, so their
    // number is checked first.
    ASSERT_EQ(editor->swatches().size(), 6u);

    // The underline swatch: style 6 stored, and the next highlight's style.
    event([&] { editor->useColorOf(editor->swatches()[5].get()); });
    EXPECT_EQ(stored(uuid)->annotationStyle(), 6);
    EXPECT_EQ(annotations->currentAnnotationStyle(), 6);
    EXPECT_EQ(editor->annotation()->annotationStyle(), 6) << "the editor shows what was stored";

    // The note, typed into the popover and handed over when editing ends.
    event([&] { editor->handleAddNoteButton(nullptr); });
    auto* note = dynamic_cast<DXNotePopoverEditorController*>(highlights()->noteEditorController());
    ASSERT_TRUE(note);
    event([&] {
        note->noteEditorViewController()->textView()->setText("why");
        note->noteEditorViewControllerDidEndEditing(note->noteEditorViewController());
        note->noteEditorViewControllerDidEndEditing(note->noteEditorViewController());  // told twice: one change
    });
    EXPECT_EQ(stored(uuid)->annotationNote(), std::optional<std::string>("why"));

    undo->undo();
    finish();
    EXPECT_FALSE(stored(uuid)->annotationNote()) << "one step undoes the note";
    EXPECT_EQ(stored(uuid)->annotationStyle(), 6);
    // Goes straight from the note to the colour: the event that merely opened the note editor lies
    // between them and takes up no undo.
    undo->undo();
    finish();
    EXPECT_EQ(stored(uuid)->annotationStyle(), 3) << "the next step undoes the colour";
    // Redo replays in the order of the edits, colour first and then note, so two calls bring back
    // style 6 and the text "why".
    undo->redo();
    undo->redo();
    finish();
    EXPECT_EQ(stored(uuid)->annotationStyle(), 6);
    EXPECT_EQ(stored(uuid)->annotationNote(), std::optional<std::string>("why"));

    // Clearing the text removes the note.
    highlights()->showNoteEditorForAnnotation(stored(uuid).get());
    finish();
    note = dynamic_cast<DXNotePopoverEditorController*>(highlights()->noteEditorController());
    ASSERT_TRUE(note);
    event([&] {
        // An empty text stands for no note at all: the stored optional ends up without a value,
        // not holding an empty string.
        note->noteEditorViewController()->textView()->setText("");
        note->noteEditorViewControllerDidEndEditing(note->noteEditorViewController());
    });
    EXPECT_FALSE(stored(uuid)->annotationNote());
    EXPECT_EQ(undo->undoActionName(), "Remove Note");
    highlights()->hidePopoverEditor();
    finish();

    // Delete from a fresh highlight editor.
    highlights()->showHighlightEditorForAnnotation(stored(uuid).get());
    finish();
    // Fetched again, because showing the highlight editor anew may have replaced the earlier
    // object.
    editor = highlights()->highlightColorEditorController();
    event([&] { editor->handleDeleteButtonTap(nullptr); });
    EXPECT_FALSE(stored(uuid));
    // The deletion has to reach the highlight controller's cache as well, or the page would go on
    // drawing the highlight.
    EXPECT_FALSE(highlights()->annotationCache().count(uuid));

    // A colour for a highlight the controller no longer has is reported.
    OBAssertionCapture reports;
    event([&] { editor->useColorOf(editor->swatches()[1].get()); });
    EXPECT_TRUE(reports.contains("Could not find annotation in database."));
}

TEST_F(HXWPHighlightControllerEditorsTest, TheEditMenusHighlightAndNoteOpenTheirEditorsAndTheRightArrowHandsTheHighlightOver) {
    // "Page 1 of the lesson.": the edit menu's Highlight over "the".
    auto* text = dynamic_cast<RVWPInteractiveCanvasController*>(icc);
    ASSERT_TRUE(text);
    Ref<HXWPEditingController> editing(dynamic_cast<HXWPEditingController*>(text->beginEditingTextRep(rep)));
    ASSERT_TRUE(editing);
    // Counting from 0, "Page 1 of " fills characters 0 to 9, so "the" is {10, 3}. After the space
    // at 13, "lesson" is {14, 6}, the range used further down.
    editing->setSelection(RVWPSelection::makeWithRange({10, 3}).get());
    event([&] { editing->highlight(nullptr); });
    DXHighlightColorEditorController* editor = highlights()->highlightColorEditorController();
    ASSERT_TRUE(editor);
    // The editor may show a copy, so the range is checked on the stored annotation, found by uuid.
    Ref<HXCachedAnnotation> made = stored(editor->annotation()->annotationUuid());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->annotationStorageRange(), (OBRange{10, 3}));
    EXPECT_EQ(HXWPHighlightController::activePopoverEditor().get(), static_cast<OBObject*>(editor));

    // The right arrow asks an editor made from the highlight, which may copy it; the hand-off slot is left empty.
    EXPECT_TRUE(highlights()->editorController_isRightArrowEnabledForAnnotation(editor, editor->annotation()));
    EXPECT_FALSE(obSendBoxed(icc, obSel("MelodexMobileContext")).object());
    // The arrow leaves the highlight editor and goes back to text editing, with the highlight's
    // own range as the selection.
    event([&] { editor->handleRightArrowButton(nullptr); });
    auto* menuEditor = dynamic_cast<HXWPEditingController*>(icc->textInputEditor());
    ASSERT_TRUE(menuEditor);
    EXPECT_TRUE(menuEditor->createdFromAnnotationHUD()) << "no Highlight and no Note in its menu";
    EXPECT_EQ(menuEditor->selection()->range(), (OBRange{10, 3}));
    EXPECT_FALSE(obSendBoxed(icc, obSel("MelodexMobileContext")).object());
    // Ends the session the arrow started, so that the note case begins text editing afresh.
    icc->endEditing();

    // The edit menu's Note over "lesson": a new highlight, its note editor opened for writing.
    editing = Ref<HXWPEditingController>(dynamic_cast<HXWPEditingController*>(text->beginEditingTextRep(rep)));
    ASSERT_TRUE(editing);
    editing->setSelection(RVWPSelection::makeWithRange({14, 6}).get());
    event([&] { editing->addNote(nullptr); });
    auto* note = dynamic_cast<DXAnnotationEditor*>(highlights()->noteEditorController());
    ASSERT_TRUE(note);
    // The highlight was made a moment ago and has no note, and writing is enabled, so the editor
    // starts in editing mode.
    EXPECT_TRUE(note->editsOnLaunch());
    EXPECT_EQ(stored(note->annotation()->annotationUuid())->annotationStorageRange(), (OBRange{14, 6}));
}

TEST_F(HXWPHighlightControllerEditorsTest, TheEditorsHideWhenTheRepLeavesTheCanvasAndGoWithTheController) {
    Ref<HXCachedAnnotation> made = highlight({0, 4});
    ASSERT_TRUE(made);
    highlights()->showHighlightEditorForAnnotation(made.get());
    // Held by a Ref so that the editor can still be examined once the controller has finished with
    // it.
    Ref<DXHighlightColorEditorController> editor(highlights()->highlightColorEditorController());
    ASSERT_TRUE(editor);
    // Checked before finish(): the view is in place as soon as the editor is shown, not after the
    // fade.
    EXPECT_TRUE(editor->view()->superview()) << "on screen while it fades in";
    Ref<HXWPHighlightController> controller(highlights());
    // Sent by selector, as a canvas would tell it. The controller lets go of its rep and then
    // hides its editor.
    obSend<void>(controller.get(), obSel("parentWillBeRemovedFromCanvas:"), static_cast<OBObject*>(icc->canvas()));
    finish();
    EXPECT_FALSE(HXWPHighlightController::activePopoverEditor());
    EXPECT_FALSE(editor->view()->superview());
    EXPECT_FALSE(editor->parentViewController());

    // A note editor still up when its controller goes is hidden and let go with it.
    Ref<HXWPHighlightController> second = HXWPHighlightController::makeWithParentRep(rep);
    second->showNoteEditorForAnnotation(made.get());
    finish();
    // Keeps the note editor alive past its controller, so its popover and delegate can be looked
    // at afterwards.
    Ref<OBObject> note(second->noteEditorController());
    ASSERT_TRUE(note);
    EXPECT_EQ(HXWPHighlightController::activePopoverEditor(), note);
    second = nullptr;
    finish();
    EXPECT_FALSE(HXWPHighlightController::activePopoverEditor());
    EXPECT_FALSE(dynamic_cast<DXNotePopoverEditorController*>(note.get())->popoverController()->isPopoverVisible());
    // An editor that outlives its controller must not keep it as delegate, or a late callback
    // would go to a destroyed object.
    EXPECT_FALSE(dynamic_cast<DXAnnotationEditor*>(note.get())->editorDelegate());
}
