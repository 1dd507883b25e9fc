/*
 * Shows a note editor inside a popover and reports its life to a delegate. Presenting first works
 * out on which sides of the target the popover fits above the keyboard, then sends willShow, opens
 * the popover and sends didShow. Hiding, by call or by a tap outside, first ends editing, which
 * makes the note view call back here with the finished text, and then sends willHide and didHide.
 * The text therefore reaches the delegate before it hears that the editor is going away.
 */
#include "app/reader/annotations/views/DXNotePopoverEditorController.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/annotations/views/DXNoteEditorViewController.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationTheme.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXApplicationDelegate.h"
#include "platform/ui/UXPopoverBackgroundView.h"
#include "platform/ui/UXPopoverController.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXWindow.h"

OB_REGISTERS(DXNotePopoverEditorController);

namespace {
// Where the keyboard of a tablet stands in the window, by status-bar orientation.
GFRect keyboardRectForOrientation(UXInterfaceOrientation orientation) {
    switch (orientation) {
    case UXInterfaceOrientationPortrait:
    case UXInterfaceOrientationPortraitUpsideDown: return {{0, 706}, {768, 318}};
    case UXInterfaceOrientationLandscapeLeft:
    case UXInterfaceOrientationLandscapeRight: return {{0, 362}, {1024, 406}};
    default: return GFRectZero;
    }
}

// Tries the application delegate's window, then the application's key window, then any window that
// is key. The result may be null, and the caller then leaves its rectangle as it is.
UXWindow* applicationWindow() {
    if (UXApplication* app = UXApplication::sharedApplication()) {
        if (UXApplicationDelegate* d = app->delegate())
            if (UXWindow* w = d->window()) return w;
        if (UXWindow* key = app->keyWindow()) return key;
    }
    for (const auto& w : UXWindow::windows())
        if (w->isKeyWindow()) return w.get();
    return nullptr;
}
}  // namespace

DXNotePopoverEditorController::DXNotePopoverEditorController() = default;

// Use this to build an editor: the constructor leaves both controllers null, while the other
// methods and the destructor use them unchecked.
Ref<DXNotePopoverEditorController> DXNotePopoverEditorController::make() {
    Ref<DXNotePopoverEditorController> e = adopt(new DXNotePopoverEditorController());
    e->_noteEditorViewController = DXNoteEditorViewController::make();
    e->_noteEditorViewController->setDelegate(e.get());
    e->_popoverController = UXPopoverController::makeWithContentViewController(e->_noteEditorViewController.get());
    e->_popoverController->setDelegate(e.get());
    return e;
}

DXNotePopoverEditorController::~DXNotePopoverEditorController() {
    // Both controllers are reference counted and may outlive the editor if someone else holds
    // them, so they must not keep pointing at it.
    _noteEditorViewController->setDelegate(nullptr);
    _popoverController->setDelegate(nullptr);
}

void DXNotePopoverEditorController::setAnnotation(DXAnnotation* annotation) { _annotation = Ref<DXAnnotation>(annotation); }

// Setting the same theme again does nothing. Null clears the stored theme but leaves the colours
// already on screen.
void DXNotePopoverEditorController::setAnnotationTheme(DXAnnotationTheme* theme) {
    if (theme == _annotationTheme.get()) return;
    _annotationTheme = Ref<DXAnnotationTheme>(theme);
    if (!theme) return;
    // Before the note view loads there is no text view: it takes the colour as it loads.
    if (UXTextView* text = _noteEditorViewController->textView()) text->setTextColor(theme->noteTextColor());
    _popoverController->setBackgroundColor(theme->noteFillColor());
}

// Derives the annotation theme from the note's style, its underline flag and the page theme. The
// annotation has to be set first: without one the theme is merely stored, and setting the same
// theme again returns early.
void DXNotePopoverEditorController::setTheme(VXTheme* theme) {
    if (theme == _theme.get()) return;
    _theme = Ref<VXTheme>(theme);
    if (_annotation && theme)
        if (Ref<DXAnnotationTheme> t = DXAnnotationTheme::themeForAnnotationStyle_pageTheme_isUnderline(
                _annotation->annotationStyle(), theme->annotationPageTheme(), _annotation->annotationIsUnderline()))
            setAnnotationTheme(t.get());
}

GFSize DXNotePopoverEditorController::p_popoverSize() {
    GFSize s = _noteEditorViewController->preferredContentSize();
    // A preferred size of 320 × 240 gives a popover of 320 × 253.
    return {s.width, s.height + 13};
}

// Returns a mask of arrow directions, or 0 when there is no view or no side has room. An arrow
// points from the popover to the target, so room on the left yields the right arrow and room below
// yields the up arrow.
uint64_t DXNotePopoverEditorController::p_permittedArrowDirectionsWithRect_view(GFRect r, UXView* v) {
    if (!v) return 0;
    const GFSize pop = p_popoverSize();
    UXWindow* window = v->window();
    const GFRect keyboard = keyboardRectForOrientation(UXScreen::mainScreen()->interfaceOrientation());
    const GFRect inView = window ? v->convertRect_fromView(keyboard, window) : keyboard;
    // The lowest edge the popover may reach, 10 points above the keyboard. In portrait, with view
    // and window aligned, that is 706 - 10 = 696.
    const GFFloat k = GFRectGetMinY(inView) - 10;
    // A side placement needs the popover's width plus a 10 point margin, and a target that starts
    // at least 46 points above k. With k at 696 and a width of 320, a target at x 380, y 300
    // passes (60 >= 10, 300 <= 650), while one at y 680 does not.
    const bool left = GFRectGetMinX(r) - pop.width >= 10 && GFRectGetMinY(r) <= k - 46;
    const bool right = GFRectGetMaxX(r) + pop.width <= v->frame().size.width - 10 && GFRectGetMinY(r) <= k - 46;
    const bool above = GFRectGetMinY(r) - pop.height >= 10;
    const bool below = GFRectGetMaxY(r) + pop.height <= k;
    auto bit = [](bool on, UXPopoverArrowDirection d) { return on ? uint64_t(d) : uint64_t(0); };
    const uint64_t horizontal = bit(left, UXPopoverArrowDirectionRight) | bit(right, UXPopoverArrowDirectionLeft);
    const uint64_t vertical = bit(below, UXPopoverArrowDirectionUp) | bit(above, UXPopoverArrowDirectionDown);
    // By default the sides come first, with above and below as the fallback. With the vertical
    // preference the order is reversed, and the sides count when neither above nor below fits.
    if (!_preferVerticalPresentation) return left || right ? horizontal : vertical;
    if (above) return vertical;
    return !below ? horizontal : vertical;
}

void DXNotePopoverEditorController::presentFromRect_view(GFRect rect, UXView* view) {
    if (!view) return;
    // The delegate is told things during this call and might drop the last reference to the
    // editor, so it is kept alive until the end; hide does the same.
    Ref<DXNotePopoverEditorController> keep(this);
    // Computed from the full target, before the rectangle is clipped below.
    const uint64_t arrows = p_permittedArrowDirectionsWithRect_view(rect, view);
    // Beside a tall target the popover is aimed at the part in the window's upper half. In a
    // window 1024 high that half ends at 512, so a target from 500 to 600 shrinks to 500 to 512. A
    // target wholly below the half has no overlap and stays unclipped.
    if (arrows & (UXPopoverArrowDirectionLeft | UXPopoverArrowDirectionRight))
        if (UXWindow* w = applicationWindow()) {
            GFRect top = w->bounds();
            top.size.height /= 2;
            const GFRect overlap = GFRectIntersection(view->convertRect_fromView(top, w), rect);
            if (!GFRectIsNull(overlap) && overlap.size.height > 0) rect = overlap;
        }
    p_willShow();
    _popoverController->setPopoverContentSize_animated(p_popoverSize(), false);
    // No side with room: the popover picks one itself rather than not opening.
    _popoverController->presentPopoverFromRect_inView_permittedArrowDirections_animated(
        rect, view, arrows ? arrows : uint64_t(UXPopoverArrowDirectionAny), true);
    p_didShow();
}

void DXNotePopoverEditorController::hide() {
    Ref<DXNotePopoverEditorController> keep(this);
    p_willHide();
    _popoverController->dismissPopoverAnimated(true);
    p_didHide();
}

// Asked on a tap outside, while the popover is still open, so the text can be collected now. The
// matching didHide comes from popoverControllerDidDismissPopover; hide sends both messages itself.
bool DXNotePopoverEditorController::popoverControllerShouldDismissPopover(UXPopoverController*) {
    p_willHide();
    return true;
}

void DXNotePopoverEditorController::popoverControllerDidDismissPopover(UXPopoverController*) { p_didHide(); }

void DXNotePopoverEditorController::p_willShow() {
    DXAnnotationEditorDelegate::tell(_delegate, "willShowAnnotationEditor:", this);
}

void DXNotePopoverEditorController::p_didShow() {
    DXAnnotationEditorDelegate::tell(_delegate, "didShowAnnotationEditor:", this);
    // Editing starts after the delegate has heard didShow, and after the presentation call, by
    // which time the text view is expected to be there.
    if (_editsOnLaunch) _noteEditorViewController->beginEditing();
}

void DXNotePopoverEditorController::p_willHide() {
    // Has to come before willHide is sent: ending the edit is what triggers
    // noteEditorViewControllerDidEndEditing and so the hand-over of the text. If nothing was being
    // edited, no text is sent.
    _noteEditorViewController->endEditing();
    DXAnnotationEditorDelegate::tell(_delegate, "willHideAnnotationEditor:", this);
}

void DXNotePopoverEditorController::p_didHide() {
    DXAnnotationEditorDelegate::tell(_delegate, "didHideAnnotationEditor:", this);
}

// Without a controller or a loaded text view an empty string is handed over. The locked reference
// keeps the delegate alive for the length of the call.
void DXNotePopoverEditorController::noteEditorViewControllerDidEndEditing(DXNoteEditorViewController* controller) {
    UXTextView* text = controller ? controller->textView() : nullptr;
    if (auto held = _delegate.lock())
        held->editorController_editedAnnotation_toText(this, _annotation.get(), text ? text->text() : std::string());
}

void DXNotePopoverEditorController::obRegister(OBRegistry& r) {
    using C = DXNotePopoverEditorController;
    r.def<C, OBObject>("DXNotePopoverEditorController")
        .adopts("DXPopoverAnnotationEditor")
        .adopts("DXNoteEditorViewControllerDelegate")
        .adopts("UXPopoverControllerDelegate")
        .exposed("presentFromRect:view:", &C::presentFromRect_view)
        .exposed("hide", &C::hide)
        .exposed("noteEditorViewController", &C::noteEditorViewController)
        .exposed("noteEditorViewControllerDidEndEditing:", &C::noteEditorViewControllerDidEndEditing)
        .exposed("popoverControllerShouldDismissPopover:", &C::popoverControllerShouldDismissPopover)
        .exposed("popoverControllerDidDismissPopover:", &C::popoverControllerDidDismissPopover)
        .property("editsOnLaunch", &C::editsOnLaunch, &C::setEditsOnLaunch)
        .property("preferVerticalPresentation", &C::preferVerticalPresentation, &C::setPreferVerticalPresentation);
}
