/*
 * Runs a full-screen note editor in which the passage, its colour bar and the note share one
 * scroll view. Loading builds the views from the annotation, and layout then goes from the outside
 * in: toolbar and scroll view, passage, bar, note, content size. Typing reruns the inner part and
 * scrolls the caret into view, while keyboard notifications change only the scroll view's insets.
 * Whatever ends editing goes through the text view giving up first responder, and that is when the
 * delegate receives the text. Keyboard observers live from appearance to disappearance.
 */
#include "app/reader/annotations/views/DXNoteFullscreenEditorController.h"

#include "app/mediacore/base/OBDate+VXAdditions.h"
#include "app/mediacore/views/VXPassthroughView.h"
#include "app/reader/annotations/views/DXHighlightedTextLabel.h"
#include "platform/core/OBBoxing.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/draw/GFAttributedString.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationTheme.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/ui/GFAttributedString+UXStringDrawing.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXKeyboard.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXToolbar.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXWindow.h"

#include <cmath>

OB_REGISTERS(DXNoteFullscreenEditorController);

namespace {
constexpr GFFloat kPassageX = 30;  // left inset + 4 + 10
// Five points left of the passage, for the text view's own side padding, so that the note's
// letters start at 30 like the passage. The caret measurement below takes off the same 5 points on
// both sides.
constexpr GFFloat kTextX = kPassageX - 5;

GFFloat statusBarHeight() {
    // Without an application object the screen's own value is used.
    if (UXApplication* app = UXApplication::sharedApplication()) return app->statusBarFrame().size.height;
    return UXScreen::mainScreen()->statusBarHeight();
}

// The height the text view needs for its text at its width, without moving it.
GFFloat fittedHeight(UXTextView* text) {
    // Content size is current only after layout, so a changed text or width has to be laid out
    // first.
    text->layoutIfNeeded();
    return text->contentSize().height;
}
}  // namespace

DXNoteFullscreenEditorController::DXNoteFullscreenEditorController() = default;

// Covers a controller destroyed without impl_viewDidDisappear having run, which would leave its
// observers registered.
DXNoteFullscreenEditorController::~DXNoteFullscreenEditorController() { stopObservingKeyboard(); }

// Only stores the annotation. The label, the note's text, the date and the bar's colour are taken
// from it in impl_viewDidLoad, so set it before the view loads.
void DXNoteFullscreenEditorController::setAnnotation(DXAnnotation* a) { _annotation = Ref<DXAnnotation>(a); }
void DXNoteFullscreenEditorController::setAnnotationTheme(DXAnnotationTheme* t) { _annotationTheme = Ref<DXAnnotationTheme>(t); }
Ref<UXFont> DXNoteFullscreenEditorController::highlightedTextFont() const {
    return _highlightedTextFont ? _highlightedTextFont : UXFont::systemFontOfSize(17);
}
void DXNoteFullscreenEditorController::setHighlightedTextFont(Ref<UXFont> font) { _highlightedTextFont = std::move(font); }

// Needs no saving step: impl_viewWillDisappear ends the editing, and that delivers the text.
void DXNoteFullscreenEditorController::hide() { dismissViewControllerAnimated_completion(true); }

uint64_t DXNoteFullscreenEditorController::impl_supportedInterfaceOrientations() {
    return UXInterfaceOrientationMaskAllButUpsideDown;
}

UXBarPosition DXNoteFullscreenEditorController::positionForBar(UXView* bar) {
    // The null test matters because _toolbar is null before loading and after impl_releaseViews,
    // and a null bar would then match it. Top attached lets the bar's background reach up behind
    // the status bar, below which _updateViewFrames places it.
    return bar && bar == _toolbar.get() ? UXBarPositionTopAttached : UXBarPositionAny;
}

// --- Building ----------------------------------------------------------------------------------------------

void DXNoteFullscreenEditorController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("viewDidLoad"));
    Ref<VXTheme> page = VXTheme::themeWithIdentifier(kVXThemeIdentifierDefaultPageTheme);
    // Without an annotation there is no theme, and the bar below stays uncoloured.
    if (_annotation)
        _ownTheme = DXAnnotationTheme::themeForAnnotationStyle_pageTheme_isUnderline(
            _annotation->annotationStyle(), page ? page->annotationPageTheme() : 4, _annotation->annotationIsUnderline());
    UXView* v = view();
    v->setBackgroundColor(UXColor::whiteColor());

    _scrollView = UXScrollView::make(v->bounds());
    _scrollView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    _scrollView->setDelegate(this);
    _scrollView->setBackgroundColor(UXColor::whiteColor());
    _scrollView->setOpaque(true);
    _scrollView->setContentInset(scrollViewScrollerInsets());
    _scrollView->setScrollIndicatorInsets(scrollViewScrollerInsets());

    _highlightedTextLabel = DXHighlightedTextLabel::initWithFrame_generateHighlight_generateHighlightAsynchronously(GFRectZero, false, false);
    _highlightedTextLabel->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleBottomMargin);
    _highlightedTextLabel->setAnnotation(_annotation.get());
    _highlightedTextLabel->setFont(highlightedTextFont());
    _highlightedTextLabel->setTheme(page.get());
    _highlightedTextLabel->setBackgroundColor(UXColor::whiteColor());
    _highlightedTextLabel->setOpaque(true);
    _highlightedTextLabel->setNumberOfLines(3);

    _highlightColorBar = UXView::make();
    if (_ownTheme) _highlightColorBar->setBackgroundColor(_ownTheme->notesSidebarBarColor());

    _textView = UXTextView::make();
    _textView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    // The text view does not scroll itself: it is made as tall as its text and the outer scroll
    // view moves everything together. This is why its height has to follow the typing.
    _textView->setScrollEnabled(false);
    _textView->setDelegate(this);
    _textView->setBackgroundColor(UXColor::whiteColor());
    _textView->setFont(UXFont::boldSystemFontOfSize(15));
    _textView->setTextColor(UXColor::blackColor());
    _textView->setText(_annotation ? _annotation->annotationNote() : std::string());

    _scrollView->addSubview(_textView.get());
    _scrollView->addSubview(_highlightColorBar.get());
    _scrollView->addSubview(_highlightedTextLabel.get());
    v->addSubview(_scrollView.get());

    _toolbar = UXToolbar::make();
    _toolbar->sizeToFit();
    _toolbar->setAutoresizingMask(UXViewAutoresizingFlexibleWidth);
    _toolbar->setBarTintColor(UXColor::whiteColor());
    _toolbar->setTranslucent(false);
    _toolbar->setDelegate(this);
    _setupToolbar();
    v->addSubview(_toolbar.get());
    // Needs the label, the bar and the text view to exist already, since it sets frames on them
    // without checking.
    updateScrollViewContent();
    _updateToolbarForPreviewMode();
}

std::string DXNoteFullscreenEditorController::dateText() const {
    if (!_annotation) return {};
    OBDate modified = _annotation->annotationModificationDate();
    // The typed getter cannot say that a date is missing, so the key's value is tested for null. A
    // note never modified shows its creation date.
    OBDate date = _annotation->valueForKey("annotationModificationDate").isNull() ? _annotation->annotationCreationDate() : modified;
    return mailLikeDescriptionFromDate(date);
}

void DXNoteFullscreenEditorController::_setupToolbar() {
    Ref<UXLabel> label = UXLabel::make();
    label->setText(dateText());
    label->setFont(UXFont::systemFontOfSize(17));
    label->setTextColor(UXColor::colorWithWhite_alpha(0.6, 1));
    // A custom view in a bar item brings its own size, so the label is sized before it is wrapped.
    label->sizeToFit();
    _dateItem = UXBarButtonItem::makeWithCustomView(label);
    // Made in preview mode too, so that leaving preview later has an item to put back.
    _doneBarButtonItem = UXBarButtonItem::makeWithBarButtonSystemItem_target_action(UXBarButtonSystemItemDone, this,
                                                                                    OB_SEL("doneButtonPressed:"));
    std::vector<Ref<UXBarButtonItem>> items{_dateItem, UXBarButtonItem::flexibleSpace()};
    if (!_previewMode) items.push_back(_doneBarButtonItem);
    _toolbar->setItems(items);
}

void DXNoteFullscreenEditorController::_updateToolbarForPreviewMode() {
    // Before the view loads there is nothing to change; _setupToolbar reads the flag when it
    // builds the items.
    if (!_toolbar || !_doneBarButtonItem) return;
    std::vector<Ref<UXBarButtonItem>> items = _toolbar->items();
    auto done = std::find(items.begin(), items.end(), _doneBarButtonItem);
    // Done is always last, after the flexible space, so appending restores its place. If the items
    // already fit the mode they are left alone, which makes repeated calls harmless.
    if (_previewMode && done != items.end()) items.erase(done);
    else if (!_previewMode && done == items.end()) items.push_back(_doneBarButtonItem);
    else return;
    _toolbar->setItems(items);
}

// Works before and after loading. The flag decides two things: whether Done is shown, and whether
// impl_viewDidAppear may start editing.
void DXNoteFullscreenEditorController::setPreviewMode(bool on) {
    _previewMode = on;
    _updateToolbarForPreviewMode();
}

// --- Layout ------------------------------------------------------------------------------------------------

GFFloat DXNoteFullscreenEditorController::passageTop() const {
    // Landscape has less height, so the passage starts closer to the top.
    return UXInterfaceOrientationIsLandscape(UXScreen::mainScreen()->interfaceOrientation()) ? 13 : 20;
}

GFRect DXNoteFullscreenEditorController::highlightedTextLabelFrame() {
    // With a scroll view 375 wide this is 375 - 30 - 16 = 329. The height is then measured for
    // that width and the label's line limit, so a short passage takes less than three lines.
    const GFFloat width = _scrollView->bounds().size.width - kPassageX - contentInsets().right;
    const GFSize size = DXHighlightedTextLabel::sizeForAnnotation_font_width_numberOfLines(
        _annotation.get(), _highlightedTextLabel->font().get(), width, _highlightedTextLabel->numberOfLines());
    return {{kPassageX, passageTop()}, {width, size.height}};
}

GFRect DXNoteFullscreenEditorController::highlightColorBarFrame() {
    const GFRect passage = highlightedTextLabelFrame();
    // The bar covers x from 16 to 20, leaving 10 points before the passage at 30, and shares the
    // passage's top and height.
    return {{contentInsets().left, passage.origin.y}, {4, passage.size.height}};
}

void DXNoteFullscreenEditorController::updateTextViewFrame() {
    // Read from the label's frame, so the label has to be placed before this runs.
    const GFFloat y = GFRectGetMaxY(_highlightedTextLabel->frame()) + 6;
    const GFFloat width = _scrollView->bounds().size.width - kTextX - contentInsets().right;
    const GFEdgeInsets base = scrollViewScrollerInsets();
    // The least height fills the visible area, so a tap below a short note still lands in the text
    // view. With a scroll view 600 high and the label ending at 80, y is 86 and the least height
    // 600 - 86 - 15 = 499; the scroller insets are zero.
    const GFFloat least = _scrollView->bounds().size.height - y - base.top - base.bottom - 15;
    // Two steps on purpose: the new width goes in with the old height, because the text wraps by
    // width and fittedHeight would otherwise measure the old wrapping.
    _textView->setFrame({{kTextX, y}, {width, _textView->frame().size.height}});
    _textView->setFrame({{kTextX, y}, {width, std::max(least, fittedHeight(_textView.get()))}});
}

GFSize DXNoteFullscreenEditorController::scrollViewContentSize() {
    // For a note at its least height the content ends 15 points above the scroll view's bottom, so
    // there is nothing to scroll.
    return {view()->bounds().size.width, GFRectGetMaxY(_textView->frame())};
}

void DXNoteFullscreenEditorController::updateScrollViewContent() {
    // May be called before loading or after impl_releaseViews. The order below is fixed: the text
    // view hangs from the label's frame, and the content size from the text view's.
    if (!_scrollView) return;
    _highlightedTextLabel->setFrame(highlightedTextLabelFrame());
    _highlightColorBar->setFrame(highlightColorBarFrame());
    updateTextViewFrame();
    _scrollView->setContentSize(scrollViewContentSize());
}

void DXNoteFullscreenEditorController::_updateViewFrames() {
    if (!_toolbar) return;
    _toolbar->sizeToFit();
    // With a status bar of 20, a toolbar of 44 and a view 667 high, the scroll view starts at 64
    // and is 603 high. The lower bound of zero covers a view shorter than its bars.
    const GFFloat top = statusBarHeight();
    const GFRect b = view()->bounds();
    _toolbar->setFrame({{0, top}, {b.size.width, _toolbar->frame().size.height}});
    const GFFloat below = GFRectGetMaxY(_toolbar->frame());
    _scrollView->setFrame({{0, below}, {b.size.width, std::max<GFFloat>(0, b.size.height - below)}});
}

void DXNoteFullscreenEditorController::impl_viewDidLayoutSubviews() {
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("viewDidLayoutSubviews"));
    // Outer frames first: the content is measured from the scroll view's bounds, which this call
    // may change.
    _updateViewFrames();
    updateScrollViewContent();
    // A layout pass puts the base inset back, but not under the keyboard: the caret would hide behind it.
    if (_scrollView && !_keyboardVisible) _scrollView->setContentInset(scrollViewScrollerInsets());
}

// --- Typing and the caret ----------------------------------------------------------------------------------

void DXNoteFullscreenEditorController::textViewDidChange(UXTextView* text) {
    const float before = float(text->frame().size.height);
    const float fitted = float(fittedHeight(text));
    // Equal heights mean the typing did not change the number of lines, so no layout is needed. A
    // note below the least height differs from its frame and goes on.
    if (std::fabs(before - fitted) < 0.01f) return;
    Weak<DXNoteFullscreenEditorController> weak(this);
    UXTransaction::begin();
    // Stops layer changes from animating, so the text view takes its new height at once instead of
    // sliding under the typing.
    UXTransaction::setDisableActions(true);
    // The caret is revealed after the new content size is in place; earlier, a line just added at
    // the end would lie outside the scrollable area. The block is set before the layout so that it
    // belongs to these changes.
    UXTransaction::setCompletionBlock([weak] {
        if (auto self = weak.lock()) self->p_revealTextViewCursorAnimated(true);
    });
    updateScrollViewContent();
    UXTransaction::commit();
}

void DXNoteFullscreenEditorController::textViewDidChangeSelection(UXTextView*) { p_revealTextViewCursorAnimated(true); }

void DXNoteFullscreenEditorController::p_revealTextViewCursorAnimated(bool animated) {
    // Only a caret in active editing is followed. A selected range or a text view without focus
    // leaves the scroll position to the reader.
    if (!_textView || !_textView->isFirstResponder() || _textView->selectedRange().length != 0) return;
    // The caret's line ends where the text before it ends, laid out at the text view's width.
    const std::string& text = _textView->text();
    // The selection counts characters while the string is UTF-8 bytes, so the location is
    // converted before cutting. After the "é" in "éa" the location is 1 but the byte offset is 2.
    const std::string before = text.substr(0, obUTF8Offset(text, _textView->selectedRange().location));
    OBDictionary attributes;
    attributes.set(std::string(GFFontAttributeName), OBValue(_textView->font()->gfFont()));
    const GFFloat width = _textView->frame().size.width - 10;
    const GFFloat lineHeight = _textView->font()->lineHeight();
    const GFFloat bottom = before.empty() ? 0 : UXBoundingRectWithSize(before, {width, 1e7}, 1, attributes, nullptr).size.height;
    // With a line height of 18 and the caret on the third line, bottom is 54, so the rectangle
    // starts at 8 + 36 = 44 and runs to 80: the caret's line and one more below it for room. At
    // the start of the text bottom is 0, and the lower bound keeps the rectangle at 8.
    const GFRect caret{{0, 8 + std::max<GFFloat>(0, bottom - lineHeight)}, {2, 2 * lineHeight}};
    _scrollView->scrollRectToVisible_animated(_textView->convertRect_toView(caret, _scrollView.get()), animated);
}

void DXNoteFullscreenEditorController::scrollViewWillBeginDragging(UXScrollView*) {
    // Dragging puts the keyboard away, and since this ends the editing it also hands the text to
    // the delegate.
    if (_textView) _textView->resignFirstResponder();
}

void DXNoteFullscreenEditorController::textViewDidEndEditing(UXTextView* text) {
    // Sent whether or not the text changed. This controller does not write to the annotation
    // itself; storing the note is left to the delegate.
    if (auto held = _delegate.lock()) held->editorController_editedAnnotation_toText(this, _annotation.get(), text->text());
}

// --- Keyboard ----------------------------------------------------------------------------------------------

void DXNoteFullscreenEditorController::animateInsets(const OBNotification* n, GFEdgeInsets insets) {
    // Duration and curve come from the notification so that the content moves in step with the
    // keyboard.
    const double duration = n->userInfo()[UXKeyboardAnimationDurationUserInfoKey].doubleValue();
    const int64_t curve = n->userInfo()[UXKeyboardAnimationCurveUserInfoKey].longLongValue();
    // Held strongly because impl_releaseViews may drop the member while the animation still needs
    // the view.
    Ref<UXScrollView> scroll = _scrollView;
    Weak<DXNoteFullscreenEditorController> weak(this);
    UXView::animateWithDuration_delay_options_animations_completion(
        duration, 0, uint64_t(curve) << 16,
        [scroll, insets] {
            scroll->setContentInset(insets);
            scroll->setScrollIndicatorInsets(insets);
        },
        [weak](bool) {
            // The caret is revealed once the insets are final, when the space above the keyboard
            // is known.
            if (auto self = weak.lock()) self->p_revealTextViewCursorAnimated(true);
        });
}

void DXNoteFullscreenEditorController::keyboardWillShow(OBNotification* n) {
    if (_keyboardVisible || !n || !_scrollView) return;
    // Set before animating, so that a layout pass during the animation does not put the base inset
    // back.
    _keyboardVisible = true;
    const GFRect end = obUnbox<GFRect>(n->userInfo()[UXKeyboardFrameEndUserInfoKey]);
    // The keyboard's frame is in window coordinates, while the scroll view's frame is in the
    // view's. Both have to be in the same space before they are intersected.
    const GFRect inView = view()->window() ? view()->convertRect_fromView(end, view()->window()) : end;
    const GFRect overlap = GFRectIntersection(_scrollView->frame(), inView);
    GFEdgeInsets insets = scrollViewScrollerInsets();
    // Only the covered part counts. A scroll view from 64 to 667 and a keyboard from 407 to 667
    // overlap by 260, which becomes the bottom inset. Without an overlap the rectangle is null and
    // nothing is added.
    if (!GFRectIsNull(overlap)) insets.bottom += overlap.size.height;
    animateInsets(n, insets);
}

void DXNoteFullscreenEditorController::keyboardWillHide(OBNotification* n) {
    // Answers only a show that was handled, so a stray hide does not start an animation.
    if (!_keyboardVisible || !n || !_scrollView) return;
    _keyboardVisible = false;
    animateInsets(n, scrollViewScrollerInsets());
}

// --- Appearance --------------------------------------------------------------------------------------------

void DXNoteFullscreenEditorController::impl_viewWillAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("viewWillAppear:"), animated);
    // The view can be about to appear again without having disappeared; the test keeps a second
    // pair of observers from being added. The blocks hold the controller weakly, so registering
    // does not keep it alive.
    if (_keyboardObservers.empty()) {
        OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
        Weak<DXNoteFullscreenEditorController> weak(this);
        _keyboardObservers.push_back(center->addObserverForName_object_queue_usingBlock(
            UXKeyboardWillShowNotification, nullptr, nullptr, [weak](OBNotification* n) {
                if (auto self = weak.lock()) self->keyboardWillShow(n);
            }));
        _keyboardObservers.push_back(center->addObserverForName_object_queue_usingBlock(
            UXKeyboardWillHideNotification, nullptr, nullptr, [weak](OBNotification* n) {
                if (auto self = weak.lock()) self->keyboardWillHide(n);
            }));
    }
    updateScrollViewContent();
    // Added last, so it lies over the toolbar too, and kept for later appearances. It accepts no
    // hits, so touches reach the editor under it. shouldDim has to be set before this point to
    // have an effect.
    if (_shouldDim && !_dimmingOverlayView) {
        _dimmingOverlayView = UXView::makeWithFrame<VXPassthroughView>(view()->bounds());
        _dimmingOverlayView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
        _dimmingOverlayView->setBackgroundColor(UXColor::colorWithWhite_alpha(0, 0.2));
        _dimmingOverlayView->setAcceptsHits(false);
        view()->addSubview(_dimmingOverlayView.get());
    }
    DXAnnotationEditorDelegate::tell(_delegate, "willShowAnnotationEditor:", this);
}

void DXNoteFullscreenEditorController::impl_viewDidAppear(bool animated) {
    DXAnnotationEditorDelegate::tell(_delegate, "didShowAnnotationEditor:", this);
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("viewDidAppear:"), animated);
    // Focus is taken only now that the view is on screen. The observers from impl_viewWillAppear
    // are already in place, so the keyboard this brings up is accounted for.
    if (_editsOnLaunch && !_previewMode && _textView) _textView->becomeFirstResponder();
}

void DXNoteFullscreenEditorController::impl_viewWillDisappear(bool animated) {
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("viewWillDisappear:"), animated);
    // Comes before the delegate is told of hiding, so the delegate has the final text by then. The
    // keyboard observers are still registered and can reset _keyboardVisible.
    if (_textView && _textView->isFirstResponder()) _textView->resignFirstResponder();
    DXAnnotationEditorDelegate::tell(_delegate, "willHideAnnotationEditor:", this);
}

void DXNoteFullscreenEditorController::impl_viewDidDisappear(bool animated) {
    DXAnnotationEditorDelegate::tell(_delegate, "didHideAnnotationEditor:", this);
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("viewDidDisappear:"), animated);
    stopObservingKeyboard();
}

void DXNoteFullscreenEditorController::stopObservingKeyboard() {
    for (const Ref<OBObject>& o : _keyboardObservers) OBNotificationCenter::defaultCenter()->removeObserver(o.get());
    // Emptying the list makes a second call do nothing, as when the destructor follows
    // impl_viewDidDisappear, and lets the next appearance register again.
    _keyboardObservers.clear();
}

void DXNoteFullscreenEditorController::doneButtonPressed(OBObject*) { dismissViewControllerAnimated_completion(true); }

void DXNoteFullscreenEditorController::impl_releaseViews() {
    _toolbar = nullptr;
    _highlightedTextLabel = nullptr;
    // The delegates are cleared before the references go, because the view tree or a running
    // animation may keep these views alive and they would still call back here.
    if (_scrollView) _scrollView->setDelegate(nullptr);
    if (_textView) _textView->setDelegate(nullptr);
    _scrollView = nullptr;
    _textView = nullptr;
    _dimmingOverlayView = nullptr;
    _doneBarButtonItem = nullptr;
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("releaseViews"));
}

void DXNoteFullscreenEditorController::obRegister(OBRegistry& r) {
    using C = DXNoteFullscreenEditorController;
    // The dispatched methods are the ones that replace inherited behaviour. The exposed names are
    // called by selector: "doneButtonPressed:" has to match the action given to the Done item in
    // _setupToolbar.
    r.def<C, VXViewController>("DXNoteFullscreenEditorController")
        .adopts("DXAnnotationEditor")
        .adopts("UXTextViewDelegate")
        .adopts("UXToolbarDelegate")
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("viewWillAppear:", &C::impl_viewWillAppear)
        .dispatched("viewDidAppear:", &C::impl_viewDidAppear)
        .dispatched("viewWillDisappear:", &C::impl_viewWillDisappear)
        .dispatched("viewDidDisappear:", &C::impl_viewDidDisappear)
        .dispatched("viewDidLayoutSubviews", &C::impl_viewDidLayoutSubviews)
        .dispatched("releaseViews", &C::impl_releaseViews)
        .dispatched("supportedInterfaceOrientations", &C::impl_supportedInterfaceOrientations)
        .exposed("hide", &C::hide)
        .exposed("doneButtonPressed:", &C::doneButtonPressed)
        .exposed("positionForBar:", &C::positionForBar)
        .exposed("textView", &C::textView)
        .exposed("textViewDidChange:", &C::textViewDidChange)
        .exposed("textViewDidChangeSelection:", &C::textViewDidChangeSelection)
        .exposed("textViewDidEndEditing:", &C::textViewDidEndEditing)
        .exposed("scrollViewWillBeginDragging:", &C::scrollViewWillBeginDragging)
        .exposed("keyboardWillShow:", &C::keyboardWillShow)
        .exposed("keyboardWillHide:", &C::keyboardWillHide)
        .property("previewMode", &C::previewMode, &C::setPreviewMode)
        .property("shouldDim", &C::shouldDim, &C::setShouldDim)
        .property("editsOnLaunch", &C::editsOnLaunch, &C::setEditsOnLaunch);
}
