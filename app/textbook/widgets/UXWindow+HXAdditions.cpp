/*
 * Lifts views above the status bar, either inside their own window or in the shared effects
 * window, and puts them back. A window is raised once by wrapping its content in a new root view,
 * and moved views become siblings of the clipping view in that root. Window and view each carry
 * their own restore step, which doubles as the mark of being raised or moved. Steps must be
 * recorded before anything is moved, and the window is lowered only when its last raised view has
 * gone back.
 */
#include "UXWindow+HXAdditions.h"

#include "UXView+HXStateStateRestoreBlock.h"

#include "app/textbook/model/additions/UXApplication+RVAAdditions.h"
#include "platform/frameworks/rvreading/app/RVWPEffectsWindow.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

#include <cmath>

namespace {

constexpr const char* kRootViewMethod = "-[UXWindow(HXAdditions) rootView]";
constexpr const char* kAboveMethod = "-[UXWindow(HXAdditions) moveViewAboveStatusBar:zPosition:hostView:]";
constexpr const char* kEffectsMethod = "+[UXWindow(HXAdditions) moveViewToEffectsWindowAboveStatusBar:zPosition:hostView:]";
constexpr const char* kBackMethod = "-[UXWindow(HXAdditions) moveViewBackBelowStatusBar:preserveCurrentFrame:]";

void reportNilView(const char* method) { RVU_ASSERT_FAILURE(method, "invalid nil value for '%s'", std::string("view")); }

UXView* lastSubview(const UXView* view) { return view->subviews().empty() ? nullptr : view->subviews().back().get(); }

// The window's root view while it is raised, else null (and nothing raised).
UXView* raisedRootView(const UXWindow* window) {
    // While the window is raised, its last subview is the root that raise() added. Unlike
    // hx_rootView, this never raises the window.
    return window && hx_hasStateRestoreBlock(window) ? lastSubview(window) : nullptr;
}

// Moves the window's content view into a clipping view below the status-bar strip, inside a new root
// view at the content's place, and the window above the status bar.
void raise(UXWindow* window) {
    // An empty window is reported here as well, then left alone, so it gets no restore step and
    // hx_rootView returns null.
    if (window->subviews().size() != 1) RVU_ASSERT_FAILURE(kRootViewMethod, "can't pick a root view if there's more than one subview");
    Ref<UXView> content(lastSubview(window));
    if (!content) return;
    const UXWindowLevel level = window->windowLevel();
    const Ref<UXColor> background = window->backgroundColor();
    const GFPoint center = content->center();
    const GFAffineTransform transform = content->transform();

    Ref<UXView> root = UXView::make(GFRectZero);
    root->setBackgroundColor(UXColor::clearColor());
    // Bounds, centre and transform are copied instead of the frame, which does not describe a view
    // that is rotated or scaled.
    root->setBounds(content->bounds());
    root->setCenter(center);
    root->setTransform(transform);
    window->addSubview(root.get());

    // Without an application there is no status bar to keep clear of.
    UXApplication* app = UXApplication::sharedApplication();
    const GFFloat strip = app ? statusBarMinDimension(app) : 0;
    // In the root's coordinates: bounds of 400 by 800 with a strip of 20 give a clip at y 20 that
    // is 780 high.
    GFRect clipFrame = root->bounds();
    clipFrame.origin.y += strip;
    clipFrame.size.height -= strip;
    Ref<UXView> clip = UXView::make(clipFrame);
    clip->setBackgroundColor(UXColor::clearColor());
    clip->setClipsToBounds(true);
    root->addSubview(clip.get());

    // Converted while the centre still refers to the window. In the example above, (200, 400)
    // becomes (200, 380), so the content stays in place on screen and only its top 20 points are
    // cut off.
    const GFPoint inClip = clip->convertPoint_fromView(center, window);
    clip->addSubview(content.get());
    content->setCenter(inClip);
    // The root now carries the transform; keeping it here too would apply it twice.
    content->setTransform(GFAffineTransformIdentity);

    window->setBackgroundColor(UXColor::clearColor());
    window->setWindowLevel(UXWindowLevelStatusBar + 1);

    Weak<UXWindow> weakWindow(window);
    // The window stores this step, so it is captured weakly to avoid a cycle. Root, clip and
    // content are held strongly until the step is released.
    hx_setStateRestoreBlock(window, [weakWindow, level, background, center, transform, root, clip, content] {
        Ref<UXWindow> w = weakWindow.lock();
        if (!w) return;
        UXTransaction::begin();
        w->setWindowLevel(level);
        w->setBackgroundColor(background);
        content->setCenter(center);
        content->setTransform(transform);
        // Adding the content to the window takes it out of the clip, which is why the clip must be
        // empty by the check below.
        w->addSubview(content.get());
        if (!clip->subviews().empty()) RVU_ASSERT_FAILURE(kRootViewMethod, "clip view shouldn't have any subviews");
        // More than one subview means moved views are still in the root, and they would leave the
        // window with it.
        if (root->subviews().size() != 1) RVU_ASSERT_FAILURE(kRootViewMethod, "new root view should only have one subview");
        root->removeFromSuperview();
        UXTransaction::commit();
    });
}

// The restore step of a moved view: back to its centre, its superview (or out of the effects window
// when it had none) and its z position.
void keepRestoreStep(UXView* view, bool removeWithoutSuperview) {
    // Call this before the view is moved, since the superview, centre and z position are read now.
    // Both views are held weakly, so a pending step keeps neither alive.
    Weak<UXView> weakView(view);
    Weak<UXView> superview(view->superview());
    const bool hadSuperview = view->superview() != nullptr;
    const GFPoint center = view->center();
    const GFFloat z = view->layer()->zPosition();
    hx_setStateRestoreBlock(view, [weakView, superview, hadSuperview, center, z, removeWithoutSuperview] {
        Ref<UXView> v = weakView.lock();
        if (!v) return;
        v->setCenter(center);
        // If the old superview has died, the view is taken out of its present one. A view that
        // never had a superview is taken out only when the flag asks for it.
        if (Ref<UXView> s = superview.lock()) s->addSubview(v.get());
        else if (removeWithoutSuperview || hadSuperview) v->removeFromSuperview();
        v->layer()->setZPosition(z);
    });
}

// A rectangle from one view's coordinates to another's, across windows through the screen.
GFRect convertRect(GFRect rect, UXView* from, UXView* to) {
    UXWindow* fromWindow = from->window();
    UXWindow* toWindow = to->window();
    if (!fromWindow || !toWindow || fromWindow == toWindow) return to->convertRect_fromView(rect, from);
    // Converting to a null view gives the window's own coordinates, the common ground needed to
    // cross from one window to the other.
    const GFRect inFrom = from->convertRect_toView(rect, nullptr);
    return to->convertRect_fromView(toWindow->convertRect_fromWindow(inFrom, fromWindow), nullptr);
}

// Whole points, wrapped onto a side of the given length (0 leaves it).
GFFloat wrapped(GFFloat value, GFFloat side) {
    const GFFloat whole = std::round(value);
    // The remainder keeps the sign of the value, so -10 on a side of 768 stays -10. A side of 0 is
    // handled apart because fmod by zero gives NaN.
    return side == 0 ? whole : std::round(std::fmod(whole, std::round(side)));
}

}  // namespace

UXView* hx_rootView(UXWindow* window) {
    if (!window) return nullptr;
    // Asking for the root view is what raises the window, so callers that only want to look use
    // raisedRootView.
    if (!hx_hasStateRestoreBlock(window)) raise(window);
    return lastSubview(window);
}

bool hx_hasRaisedViews(UXWindow* window) {
    UXView* root = hx_rootView(window);
    // The clipping view is always the first child, so a second one means a moved view. Calling
    // this on a window that is not raised raises it.
    return root && root->subviews().size() > 1;
}

void moveViewAboveStatusBar_zPosition_hostView(UXWindow* window, UXView* view, GFFloat zPosition, UXView* hostView) {
    if (!view) return reportNilView(kAboveMethod);
    if (!window) return;
    UXView* raised = raisedRootView(window);
    const bool moved = (raised && view->superview() == raised) || hx_hasStateRestoreBlock(view);
    if (moved) RVU_ASSERT_FAILURE(kAboveMethod, "view has already been moved above status bar");
    // A second move keeps the first restore step, so the view still finds its way home.
    if (!hx_hasStateRestoreBlock(view)) keepRestoreStep(view, false);
    // Picked while the view is still in its old place; the host view stands in when there is no
    // superview to give the centre a meaning.
    UXView* from = view->superview() ? view->superview() : hostView;
    // Holds the view while it changes superviews, when its old one lets go of it.
    Ref<UXView> keep(view);
    UXView* root = hx_rootView(window);
    if (!root) return;
    const GFPoint center = root->convertPoint_fromView(view->center(), from);
    view->setCenter(center);
    root->addSubview(view);
    view->layer()->setZPosition(zPosition);
}

void moveViewToEffectsWindowAboveStatusBar_zPosition_hostView(UXView* view, GFFloat zPosition, UXView* hostView) {
    if (!view) return reportNilView(kEffectsMethod);
    UXWindow* effects = RVWPEffectsWindow::sharedEffectsWindowAboveStatusBar();
    if (!effects) return;
    if (view->superview() == effects || hx_hasStateRestoreBlock(view))
        RVU_ASSERT_FAILURE(kEffectsMethod, "view has already been moved above status bar");
    if (!hx_hasStateRestoreBlock(view)) keepRestoreStep(view, true);
    UXView* container = view->superview() ? view->superview() : hostView;
    // The host's window counts only for a view that is in no window itself.
    UXWindow* sourceWindow = view->window() ? view->window() : hostView ? hostView->window() : nullptr;
    GFPoint center = container ? container->convertPoint_toView(view->center(), nullptr) : view->center();
    if (sourceWindow) {
        center = effects->convertPoint_fromWindow(center, sourceWindow);
    } else {
        const GFSize size = effects->bounds().size;
        // With no source window there is no way through the screen, so the centre is folded into
        // the effects window: x 800.4 on a width of 768 becomes 32.
        center = {wrapped(center.x, size.width), wrapped(center.y, size.height)};
    }
    Ref<UXView> keep(view);
    view->setCenter(center);
    effects->addSubview(view);
    view->layer()->setZPosition(zPosition);
}

void moveViewBackBelowStatusBar_preserveCurrentFrame(UXWindow* window, UXView* view, bool preserveCurrentFrame) {
    if (!view) return reportNilView(kBackMethod);
    UXWindow* effects = RVWPEffectsWindow::sharedEffectsWindowAboveStatusBar();
    const bool inEffects = effects && view->superview() == effects;
    UXView* raised = raisedRootView(window);
    const bool inRoot = raised && view->superview() == raised;
    if ((!inEffects && !inRoot) || !hx_hasStateRestoreBlock(view)) RVU_ASSERT_FAILURE(kBackMethod, "view is not above status bar");
    Ref<UXView> keep(view);
    Ref<UXView> oldSuperview(view->superview());
    // Frame and superview are read before the restore step, which changes both.
    const GFRect frame = view->frame();
    hx_restoreState(view);
    if (preserveCurrentFrame && oldSuperview && view->superview())
        view->setFrame(convertRect(frame, oldSuperview.get(), view->superview()));
    // The order of the tests matters: hx_hasRaisedViews would raise a window that is not raised,
    // so raisedRootView is asked first. A view coming from the effects window leaves this window
    // as it is.
    if (!inEffects && raisedRootView(window) && !hx_hasRaisedViews(window)) hx_restoreState(window);
}

// Goes by the restore step and not by the superview, so the answer turns false as soon as the step
// is taken to be run.
bool isViewAboveStatusBar(const UXView* view) { return hx_hasStateRestoreBlock(view); }
