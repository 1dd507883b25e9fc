/*
 * Presents the real highlight-colour editor with the categories installed and checks labels,
 * traits, popover references and where the screen reader is sent. The fixture opens a window and
 * makes a blue highlight, and present() sets up an editor for it and shows it. Tests run on a
 * tablet model unless they open a phone scope. The colours come in two forms: a row view, whose
 * buttons the category does not visit, and an array supplied by a runtime subclass, whose buttons
 * it does. The last two tests follow the buttons' references through an escape, the release of
 * outlets and the editor's end.
 */
#include "app/accessibility/app/annotations/DXHighlightColorEditorControllerAccessibility.h"

#include "app/accessibility/app/VXAccessibility.h"
#include "app/accessibility/app/annotations/DXAnnotationAccessibilityTesting.h"
#include "app/accessibility/app/mediacore/UXView+VXAccessibilityExtensions.h"
#include "app/mediacore/views/VXCalloutBar.h"
#include "app/mediacore/views/VXCalloutButton.h"
#include "app/reader/annotations/views/DXFingerPotView.h"
#include "app/reader/annotations/views/DXHighlightColorEditorController.h"
#include "platform/core/OBAssertion.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationTheme.h"
#include "platform/system/PSDeviceModelScope.h"

namespace {

// The editor as it is, or one that keeps its colour buttons in an array, the other form the category reads.
Ref<DXHighlightColorEditorController> makeEditor(bool colorsInAnArray) {
    Ref<DXHighlightColorEditorController> editor = DXHighlightColorEditorController::make();
    if (!colorsInAnArray) return editor;
    // The subclass is made once per process and shared by later calls, so its name is allocated a
    // single time.
    static OBClass* arrayForm = [] {
        OBClass* cls = OBRegistry::shared().allocateClass("TDXArrayColorsEditor", obClassOf<DXHighlightColorEditorController>());
        OBAssertionCapture expected;  // reached only through the runtime, as the category reads it
        cls->addMethodWithClosure(obSel("colorControls"), std::function<OBArray(OBObject*)>([](OBObject* self) {
                                      auto* e = static_cast<DXHighlightColorEditorController*>(self);
                                      (void)e->colorControls();
                                      OBArray out;
                                      for (const Ref<DXFingerPotView>& s : e->swatches()) out.push_back(OBValue(Ref<OBObject>(s)));
                                      return out;
                                  }));
        return cls;
    }();
    // The class has to change before the view loads, because the category reads colorControls in
    // viewDidLoad and would otherwise meet the row view.
    editor->obSetClass(arrayForm);
    return editor;
}

}  // namespace

class DXHighlightColorEditorControllerAccessibility : public DXAnnotationAccessibilityTest {
protected:
    void SetUp() override {
        DXAnnotationAccessibilityTest::SetUp();
        page = Ref<UXView>(openRootWindow({768, 1024}));
        highlighted = annotation(DXAnnotationStyleBlue);
    }
    // Theme, annotation and class are all settled before the editor is shown, since the category
    // picks its labels as the view loads. The caller's reference is returned after settle(), when
    // didShow has had its turn.
    Ref<DXHighlightColorEditorController> present(bool colorsInAnArray = false) {
        Ref<DXHighlightColorEditorController> e = makeEditor(colorsInAnArray);
        e->setAnnotationTheme(DXAnnotationTheme::blueTheme(DXAnnotationPageThemeSepia).get());
        e->setPageTheme(DXAnnotationPageThemeSepia);
        e->setAnnotation(highlighted.get());
        rootController->addChildViewController(e.get());
        e->presentFromRect_view({{300, 500}, {100, 20}}, page.get());
        settle();
        return e;
    }
    static std::vector<UXControl*> controls(DXHighlightColorEditorController* e) {
        std::vector<UXControl*> out;
        for (const auto& c : e->calloutBar()->controls()) out.push_back(c.get());
        return out;
    }
    // A member, so the tablet model is already in force when SetUp runs and lasts for the whole
    // test.
    PSDeviceModelScope tablet{PSDeviceModel::tablet()};
    Ref<UXView> page;
    Ref<DXAnnotation> highlighted;
};

// Covers the row form on a tablet, where the category visits only the three fixed buttons.
TEST_F(DXHighlightColorEditorControllerAccessibility, TheButtonsAreNamedMenuItemsAndTheColoursKeepTheEditorsNames) {
    Ref<DXHighlightColorEditorController> e = present();
    ASSERT_EQ(controls(e.get()).size(), 4u);
    struct Case {
        OBObject* button;
        const char* label;
    };
    const Case cases[] = {{e->addNoteButton(), "Add note"}, {e->deleteButton(), "Delete highlight"}, {e->rightArrowButton(), "More"}};
    for (const Case& c : cases) {
        EXPECT_EQ(UXAccessibility::label(c.button), c.label);
        // The selected bit is masked out because updateAppearance sets or clears it with the
        // button's state. What is left must be the menu-item trait alone, so the plain button
        // trait has to be gone.
        EXPECT_EQ(UXAccessibility::traits(c.button) & ~UXAccessibilityTraitSelected, VXAccessibilityTraitMenuItem) << c.label;
        EXPECT_EQ(vxaxParentAnnotationPopoverViewController(c.button).get(), e.get()) << c.label;
    }
    // The colour row of the tablet layout is no element of its own: its buttons speak their colours.
    const char* colours[] = {"Yellow", "Green", "Blue", "Pink", "Purple", "Underline"};
    ASSERT_EQ(e->swatches().size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(UXAccessibility::label(e->swatches()[i].get()), colours[i]);
        // The swatches were never visited, so they hold no reference to the editor, and their
        // labels are the editor's own.
        EXPECT_FALSE(vxaxParentAnnotationPopoverViewController(e->swatches()[i].get()));
    }
    EXPECT_EQ(UXAccessibility::label(e->colorControls()), "");
    // Shown: none of the three is selected, so the screen reader goes to the add-note button.
    EXPECT_EQ(movedTo(), e->addNoteButton());
}

// Each case needs a new editor, as the note label is chosen when the view loads and not when the
// note changes.
TEST_F(DXHighlightColorEditorControllerAccessibility, TheNoteItemSaysWhetherTheHighlightHasANote) {
    struct Case {
        const char* note;
        const char* label;
    };
    const Case cases[] = {{"", "Add note"}, {"my thoughts", "Edit note"}};
    for (const Case& c : cases) {
        highlighted->setAnnotationNote(c.note);
        Ref<DXHighlightColorEditorController> e = present();
        EXPECT_EQ(UXAccessibility::label(e->addNoteButton()), c.label) << c.note;
        // Item 2 of the callout bar is the note item, and it must agree with the add-note outlet.
        EXPECT_EQ(UXAccessibility::label(e->calloutBar()->controls()[2].get()), c.label) << c.note;
    }
}

TEST_F(DXHighlightColorEditorControllerAccessibility, OnThePhoneTheColourMenuIsNamedAndOpeningItMovesIntoTheColours) {
    // Opened before present(), because the category asks whether the device is a pad while the
    // view loads.
    PSDeviceModelScope phone(PSDeviceModel::phone());
    Ref<DXHighlightColorEditorController> e = present();
    ASSERT_TRUE(e->paletteButton());
    ASSERT_EQ(controls(e.get()).size(), 4u);
    EXPECT_EQ(UXAccessibility::label(e->paletteButton()), "Highlight colours");
    EXPECT_TRUE(UXAccessibility::isElement(e->paletteButton()));
    EXPECT_EQ(UXAccessibility::traits(e->paletteButton()), VXAccessibilityTraitMenuItem);
    // The tap runs the palette button's own action, which ends in the category's
    // showColorControlsMenu. Its post comes after the one from didShow, so movedTo() gives the
    // first swatch.
    e->paletteButton()->sendActionsForControlEvents(UXControlEventTouchUpInside);
    EXPECT_EQ(movedTo(), e->swatches()[0].get());
}

// Covers the array form, where the category gives the swatches the menu-item trait and the
// reference, and can find the selected colour.
TEST_F(DXHighlightColorEditorControllerAccessibility, ColourButtonsInAnArrayAreVisitedAndTheSelectedOneFocused) {
    Ref<DXHighlightColorEditorController> e = present(true);
    ASSERT_EQ(e->swatches().size(), 6u);
    // Blue (tag 3) is the highlight's colour: the screen reader goes there.
    EXPECT_EQ(movedTo(), e->swatches()[2].get());
    EXPECT_TRUE(UXAccessibility::traits(e->swatches()[2].get()) & UXAccessibilityTraitSelected);
    for (const Ref<DXFingerPotView>& swatch : e->swatches()) {
        EXPECT_TRUE(UXAccessibility::traits(swatch.get()) & VXAccessibilityTraitMenuItem);
        // The category replaces the button trait; it does not add the menu-item trait beside it.
        EXPECT_FALSE(UXAccessibility::traits(swatch.get()) & UXAccessibilityTraitButton);
        EXPECT_EQ(vxaxParentAnnotationPopoverViewController(swatch.get()).get(), e.get());
    }
    // Tag 5 has no name of the category's: it keeps the editor's.
    EXPECT_EQ(UXAccessibility::label(e->swatches()[4].get()), "Purple");
    EXPECT_EQ(DXAccessibilityColorButtonLabelKey(5), std::nullopt);
    EXPECT_EQ(DXAccessibilityColorButtonLabelKey(6), "highlight.underline");
    // A new colour moves the selected trait.
    e->useColorOf(e->swatches()[3].get());
    // The selected trait goes from index 2 to index 3 because updateAppearance reads isSelected
    // afresh for each button.
    EXPECT_TRUE(UXAccessibility::traits(e->swatches()[3].get()) & UXAccessibilityTraitSelected);
    EXPECT_FALSE(UXAccessibility::traits(e->swatches()[2].get()) & UXAccessibilityTraitSelected);
}

// The escape is made on a button inside the popover, so it has to reach the editor through the
// button's reference.
TEST_F(DXHighlightColorEditorControllerAccessibility, AnEscapeFromAButtonHidesThePopover) {
    Ref<TEditorDelegate> delegate = TEditorDelegate::make();
    Ref<DXHighlightColorEditorController> e = makeEditor(false);
    e->setDelegate(delegate.get());
    e->setAnnotation(highlighted.get());
    rootController->addChildViewController(e.get());
    e->presentFromRect_view({{300, 500}, {100, 20}}, page.get());
    settle();
    ASSERT_TRUE(e->isShown());
    EXPECT_TRUE(escape(e->deleteButton()));
    settle();
    EXPECT_FALSE(e->isShown());
    // Counting, where a look at the last entry would do for the order, also shows that one escape
    // does not hide the popover twice.
    EXPECT_EQ(std::count(delegate->heard.begin(), delegate->heard.end(), "didHide"), 1);
    // Released outlets clear the references: the escape has nothing left to close.
    Ref<UXControl> button(e->deleteButton());
    // The button is held by the test here, so it can still be asked for its reference after the
    // editor has released its outlets.
    obSend<void>(e.get(), obSel("releaseOutlets"));
    EXPECT_FALSE(vxaxParentAnnotationPopoverViewController(button.get()));
    EXPECT_FALSE(escape(button.get()));
}

// A button may outlive its editor, so the reference must neither keep the editor alive nor lead to
// it once it has gone.
TEST_F(DXHighlightColorEditorControllerAccessibility, AFreedPopoverIsNeverSentHide) {
    Ref<UXControl> kept;
    Weak<DXHighlightColorEditorController> gone;
    {
        Ref<DXHighlightColorEditorController> e = makeEditor(false);
        e->setAnnotation(highlighted.get());
        (void)e->view();  // loads it: its buttons point back at it
        // This strong reference keeps the button alone. The editor was never added to a
        // controller, so leaving the block drops the test's hold on it.
        kept = Ref<UXControl>(e->deleteButton());
        gone = Weak<DXHighlightColorEditorController>(e.get());
        ASSERT_EQ(vxaxParentAnnotationPopoverViewController(kept.get()).get(), e.get());
    }
    // Without this check a leaked editor could go unnoticed, and the lines below would not be
    // testing a freed one.
    ASSERT_FALSE(gone.lock());
    EXPECT_FALSE(vxaxParentAnnotationPopoverViewController(kept.get()));
    EXPECT_FALSE(escape(kept.get()));
}
