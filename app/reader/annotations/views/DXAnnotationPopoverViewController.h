/*
 * Declares a popover base class whose stages can be overridden one by one. The public methods send
 * selectors, the protected impl_ methods hold the default behaviour, and a subclass changes a
 * stage by registering its own method for the selector. Annotation, theme and presenting view are
 * held strongly, the delegate weakly. The state follows a fixed cycle of presenting, shown and
 * hidden, driven by the methods and not by the accessors.
 */
#pragma once
// The in-view popover of the annotation editors: it stands above (position 0)
// or below (position 1) a rectangle of a view, inside the view's frame less
// its margins, fades in, and hides on a touch outside it or on
// DXAnnotationPopoverShouldHideNotification. Subclasses say which positions
// they allow and add their content.

#include "app/reader/annotations/views/DXAnnotationEditorDelegate.h"
#include "app/reader/annotations/views/DXPopoverAnnotationEditor.h"
#include "platform/ui/UXGestureRecognizerDelegate.h"
#include "platform/ui/UXViewController.h"

#include <string_view>

class DXAnnotationTheme;
class DXTouchOutsideViewGestureRecognizer;

// Posting this hides a shown popover, whoever the sender is.
inline constexpr std::string_view DXAnnotationPopoverShouldHideNotification = "DXAnnotationPopoverShouldHideNotification";

class DXAnnotationPopoverViewController : public UXViewController,
                                          public DXPopoverAnnotationEditor,
                                          public UXGestureRecognizerDelegate {
public:
    static Ref<DXAnnotationPopoverViewController> make() { return makeController<DXAnnotationPopoverViewController>(); }
    DXAnnotationPopoverViewController();
    ~DXAnnotationPopoverViewController() override;

    // Dispatched.
    void presentFromRect_view(GFRect rect, UXView* view) override;
    // Does nothing unless the popover is shown, so a call during the fade in is dropped and not
    // put off.
    void hide() override;
    // Placing asks about position 1 alone, and just when the target leaves no room above.
    bool canPresentInPosition(int32_t position);
    void willShow();
    void didShow();
    void willHide();
    void didHide();
    void releaseOutlets();
    // Records the side during a presentation, before the view is placed. It does not move a
    // popover that is already up.
    void setPosition(int32_t position);

    // Whether presentFromRect:view: would place the popover below the rectangle.
    bool willPresentInPosition_view(GFRect rect, UXView* view);
    // The area the popover is kept in, with a smaller top margin when the height is compact.
    GFRect p_containerFrameForView(UXView* view);

    OBObject* editorDelegate() const override { return _delegate.object().get(); }
    void setDelegate(OBObject* delegate) override;
    const OBWeakDelegate<DXAnnotationEditorDelegate>& weakDelegate() const noexcept { return _delegate; }
    DXAnnotation* annotation() const override { return _mAnnotation.get(); }
    void setAnnotation(DXAnnotation* annotation) override;
    DXAnnotationTheme* annotationTheme() const override { return _mAnnotationTheme.get(); }
    void setAnnotationTheme(DXAnnotationTheme* theme) override;
    // Just stored at this level; acting on it is up to the subclass.
    bool editsOnLaunch() const override { return _editsOnLaunch; }
    void setEditsOnLaunch(bool on) override { _editsOnLaunch = on; }
    int32_t position() const noexcept { return _mPosition; }
    UXView* presentationView() const noexcept { return _presentationView.get(); }
    // A small square around the anchor, set from presenting until didHide and the null rectangle
    // otherwise.
    GFRect presentationRect() const noexcept { return _presentationRect; }
    // True from didShow to willHide, thus false during both fades although the view is on the
    // page.
    bool isShown() const noexcept { return bool(_mHideOnTouchGestureRecognizer); }
    DXTouchOutsideViewGestureRecognizer* hideOnTouchGestureRecognizer() const noexcept {
        return _mHideOnTouchGestureRecognizer.get();
    }

    bool gestureRecognizerShouldBegin(UXGestureRecognizer* recognizer) override;

    static void obRegister(OBRegistry&);

protected:
    void impl_initWithNibName(const std::string& nibName, OBBundle* bundle);
    void impl_viewDidLoad();
    void impl_viewDidUnload();
    void impl_presentFromRect(GFRect rect, UXView* view);
    void impl_hide();
    // Above only, unless a subclass answers otherwise.
    bool impl_canPresentInPosition(int32_t position) { return position == 0; }
    void impl_willShow();
    void impl_didShow();
    void impl_willHide();
    void impl_didHide();
    void impl_releaseOutlets() {}
    void impl_setPosition(int32_t position) { _mPosition = position; }
    void impl_setDelegate(OBObject* delegate) { _delegate.set(delegate); }

private:
    // Where the anchor stands and which position it takes, for the view's bounds size.
    GFPoint anchorForRect_view(GFRect rect, UXView* view, int32_t* position);

    // Present exactly while the popover is shown; the shown flag is read from it.
    Ref<DXTouchOutsideViewGestureRecognizer> _mHideOnTouchGestureRecognizer;
    Ref<DXAnnotation> _mAnnotation;
    Ref<DXAnnotationTheme> _mAnnotationTheme;
    int32_t _mPosition = 0;
    // The notification center's token, needed to remove the observer again.
    Ref<OBObject> _mObserver;
    bool _editsOnLaunch = false;
    // Held until didHide, so the presenting view cannot go away under a shown popover.
    Ref<UXView> _presentationView;
    GFRect _presentationRect = GFRectNull;
    OBWeakDelegate<DXAnnotationEditorDelegate> _delegate;
};
