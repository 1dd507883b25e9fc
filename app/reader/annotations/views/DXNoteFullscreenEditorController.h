/*
 * Declares the full-screen note editor, whose settings are plain stored values that take effect at
 * set moments. The annotation and passage font are read when the view loads, dimming when it is
 * about to appear, and editsOnLaunch once it has appeared; only preview mode also updates a loaded
 * view. The views exist from loading until they are released, so their getters can return null.
 */
#pragma once
// The note editor on screens compact in width or height: a toolbar with the
// note's date and Done, the passage (three lines at most) with a bar in its
// highlight's colour, and the note's text, all scrolling as one; the keyboard
// pushes the content up. In preview mode there is no Done and editing never
// starts by itself. Every end of editing hands the whole text to the delegate.

#include "app/mediacore/controllers/VXViewController.h"
#include "app/reader/annotations/views/DXAnnotationEditor.h"
#include "app/reader/annotations/views/DXAnnotationEditorDelegate.h"
#include "platform/ui/UXBarPositioning.h"
#include "platform/ui/UXTextView.h"
#include "platform/ui/UXToolbar.h"

class DXHighlightedTextLabel;
class OBNotification;
class UXBarButtonItem;
class UXFont;
class UXScrollView;
class UXToolbar;
class VXPassthroughView;

class DXNoteFullscreenEditorController : public VXViewController,
                                         public DXAnnotationEditor,
                                         public UXTextViewDelegate,
                                         public UXToolbarDelegate {
public:
    static Ref<DXNoteFullscreenEditorController> make() { return makeController<DXNoteFullscreenEditorController>(); }
    DXNoteFullscreenEditorController();
    ~DXNoteFullscreenEditorController() override;

    void hide() override;
    OBObject* editorDelegate() const override { return _delegate.object().get(); }
    // Held weakly: the caller has to keep the delegate alive, or the edited text goes nowhere.
    void setDelegate(OBObject* delegate) override { _delegate.set(delegate); }
    DXAnnotation* annotation() const override { return _annotation.get(); }
    void setAnnotation(DXAnnotation* annotation) override;
    // Returns what was set. The bar's colour does not come from it but from _ownTheme, worked out
    // when the view loads.
    DXAnnotationTheme* annotationTheme() const override { return _annotationTheme.get(); }
    void setAnnotationTheme(DXAnnotationTheme* theme) override;
    bool editsOnLaunch() const override { return _editsOnLaunch; }
    void setEditsOnLaunch(bool on) override { _editsOnLaunch = on; }
    // Falls back to the system font at 17 points, so the result is usable without a font being
    // set.
    Ref<UXFont> highlightedTextFont() const;
    void setHighlightedTextFont(Ref<UXFont> font);
    bool shouldDim() const noexcept { return _shouldDim; }
    void setShouldDim(bool on) { _shouldDim = on; }
    bool previewMode() const noexcept { return _previewMode; }
    void setPreviewMode(bool on);
    // Follows the keyboard notifications, which arrive only between appearance and disappearance.
    bool keyboardVisible() const noexcept { return _keyboardVisible; }

    UXToolbar* toolbar() const noexcept { return _toolbar.get(); }
    UXBarButtonItem* doneBarButtonItem() const noexcept { return _doneBarButtonItem.get(); }
    UXScrollView* scrollView() const noexcept { return _scrollView.get(); }
    DXHighlightedTextLabel* highlightedTextLabel() const noexcept { return _highlightedTextLabel.get(); }
    UXView* highlightColorBar() const noexcept { return _highlightColorBar.get(); }
    UXTextView* textView() const noexcept { return _textView.get(); }
    // Null until the first appearance with shouldDim on.
    VXPassthroughView* dimmingOverlayView() const noexcept { return _dimmingOverlayView.get(); }
    // The date label's text.
    std::string dateText() const;

    // Order is top, left, bottom, right. The colour bar starts at the left inset, and kPassageX in
    // the implementation counts on its being 16, so change them together.
    GFEdgeInsets contentInsets() const { return {0, 16, 15, 16}; }
    // The scroll view's inset without a keyboard. With a top inset of 0 it is zero on all sides;
    // keyboardWillShow adds the covered height to its bottom.
    GFEdgeInsets scrollViewScrollerInsets() const { return {contentInsets().top, 0, 0, 0}; }
    // This and the next two measure from the current views and need them loaded;
    // updateScrollViewContent is the one that checks first.
    GFRect highlightedTextLabelFrame();
    GFRect highlightColorBarFrame();
    GFSize scrollViewContentSize();
    void updateScrollViewContent();
    // Reads the passage label's frame, so call it after that has been set, as
    // updateScrollViewContent does.
    void updateTextViewFrame();
    // Does nothing unless the text view is being edited and the selection is a bare caret.
    void p_revealTextViewCursorAnimated(bool animated);
    UXBarPosition positionForBar(UXView* bar) override;
    void doneButtonPressed(OBObject* sender);
    void keyboardWillShow(OBNotification* notification);
    void keyboardWillHide(OBNotification* notification);

    void textViewDidChange(UXTextView* textView) override;
    void textViewDidChangeSelection(UXTextView* textView) override;
    void textViewDidEndEditing(UXTextView* textView) override;
    void scrollViewWillBeginDragging(UXScrollView* scrollView) override;

    static void obRegister(OBRegistry&);

private:
    void impl_viewDidLoad();
    void impl_viewWillAppear(bool animated);
    void impl_viewDidAppear(bool animated);
    void impl_viewWillDisappear(bool animated);
    void impl_viewDidDisappear(bool animated);
    void impl_viewDidLayoutSubviews();
    void impl_releaseViews();
    uint64_t impl_supportedInterfaceOrientations();
    void _setupToolbar();
    void _updateToolbarForPreviewMode();
    void _updateViewFrames();
    GFFloat passageTop() const;
    void stopObservingKeyboard();
    void animateInsets(const OBNotification* notification, GFEdgeInsets insets);

    Ref<DXAnnotation> _annotation;
    Ref<DXAnnotationTheme> _annotationTheme;
    Ref<DXAnnotationTheme> _ownTheme;  // the colours of the passage's bar, on the white page
    OBWeakDelegate<DXAnnotationEditorDelegate> _delegate;
    // Null means the default font.
    Ref<UXFont> _highlightedTextFont;
    bool _editsOnLaunch = false;
    bool _shouldDim = false;
    bool _previewMode = false;
    // While true, layout passes leave the scroll view's inset alone and further show notifications
    // are ignored.
    bool _keyboardVisible = false;
    Ref<UXToolbar> _toolbar;
    Ref<UXBarButtonItem> _dateItem;
    // Kept here even while absent from the toolbar, so leaving preview mode can add the same item
    // again.
    Ref<UXBarButtonItem> _doneBarButtonItem;
    Ref<UXScrollView> _scrollView;
    Ref<DXHighlightedTextLabel> _highlightedTextLabel;
    Ref<UXView> _highlightColorBar;
    Ref<UXTextView> _textView;
    Ref<VXPassthroughView> _dimmingOverlayView;
    // The tokens for the show and hide notifications. Empty means not observing, which
    // impl_viewWillAppear uses to avoid registering twice.
    std::vector<Ref<OBObject>> _keyboardObservers;
};
