/*
 * Shows one annotation's note in a text view for editing and reports to a delegate when editing
 * ends. The view comes from a builder registered under the class's nib name, and on loading it
 * pulls the note and the theme from the delegate, which therefore has to be set first. The
 * delegate is held weakly and locked around its calls. Starting to edit may need a second try on
 * the main queue, and a flag lets endEditing cancel it.
 */
#include "app/reader/annotations/views/DXNoteEditorViewController.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationTheme.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXNib.h"
#include "platform/ui/UXTextRanges.h"

OB_REGISTERS(DXNoteEditorViewController);

namespace {
constexpr GFSize kEditorSize{320, 240};

// The interface file: one text view filling the view, the owner its delegate.
UXNibContents buildEditor(OBObject* owner, const OBDictionary&) {
    // The text view starts at the same size as its parent, so the flexible width and height keep
    // it filling the view when a popover resizes it.
    Ref<UXView> view = UXView::make({{0, 0}, kEditorSize});
    Ref<UXTextView> text = UXTextView::make({{0, 0}, kEditorSize});
    text->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    text->setDelegate(owner);
    view->addSubview(text.get());
    UXNibContents c;
    c.topObjects = {view};
    // The key "textView" has to match the ivar name given in obRegister.
    c.outlets = {{"view", view}, {"textView", text}};
    return c;
}
}  // namespace

Ref<DXNoteEditorViewController> DXNoteEditorViewController::make() {
    return makeController<DXNoteEditorViewController>(std::string(nibName));
}

void DXNoteEditorViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewDidLoad"));
    if (!_textView) return;
    // The lock keeps the delegate alive across both questions below. With no delegate the editor
    // opens empty and keeps the text view's own colour.
    auto held = _delegate.lock();
    DXAnnotation* annotation = held ? held->noteEditorViewControllerAnnotationToEdit(this) : nullptr;
    _textView->setText(annotation ? annotation->annotationNote() : std::string());
    _textView->setAlwaysBounceVertical(true);
    _textView->setContentInset({-10, 0, -10, 0});
    _textView->setScrollIndicatorInsets({-10, 0, -10, 0});
    _textView->setTextAlignment(UXTextAlignmentNatural);
    Ref<UXFont> font = UXFont::fontWithName_size("Avenir-Roman", 17);
    // The named font may be missing, in which case the system font stands in at the same size.
    _textView->setFont(font ? font : UXFont::systemFontOfSize(17));
    if (DXAnnotationTheme* theme = held ? held->themeForNoteEditorViewController(this) : nullptr)
        _textView->setTextColor(theme->noteTextColor());
}

void DXNoteEditorViewController::beginEditing() {
    // Called for its effect: it loads the view, which fills _textView.
    view();
    if (!_textView || _textView->becomeFirstResponder()) return;
    // A popover on its way in puts its content into the window on the main queue's next turn.
    _beginsEditingOnAppearance = true;
    // Weak, so a queued try does not keep a closed editor alive. If beginEditing runs twice before
    // the queue turns, the first block clears the flag and the second does nothing.
    Weak<DXNoteEditorViewController> weak(this);
    obDispatchAsync(obDispatchGetMainQueue(), [weak] {
        Ref<DXNoteEditorViewController> self = weak.lock();
        if (!self || !self->_beginsEditingOnAppearance) return;
        self->_beginsEditingOnAppearance = false;
        self->_textView->becomeFirstResponder();
    });
}

void DXNoteEditorViewController::endEditing() {
    // Cancels a second try still waiting on the main queue, which would otherwise bring the
    // keyboard back after this call.
    _beginsEditingOnAppearance = false;
    if (_textView && _textView->isFirstResponder()) _textView->resignFirstResponder();
}

// Loads the view if needed; until something resizes it the answer is 320 by 240.
GFSize DXNoteEditorViewController::preferredContentSize() { return view()->bounds().size; }

void DXNoteEditorViewController::textViewDidChangeSelection(UXTextView* textView) {
    const OBRange selection = textView->selectedRange();
    // Only a bare caret is followed; scrolling to a selected range could jump away from the end
    // being dragged.
    if (selection.length == 0) textView->scrollRangeToVisible(selection);
}

bool DXNoteEditorViewController::textView_shouldChangeTextInRange_replacementText(UXTextView* textView, OBRange range,
                                                                               const std::string& text) {
    // Signed arithmetic, so a deletion cannot wrap below zero. At 100,000, replacing 5 with 3
    // gives 99,998 and passes, while typing one more gives 100,001 and is refused. At 120,000,
    // swapping 10 for 10 passes because the length does not grow.
    const int64_t current = int64_t(uxTextLength(textView->text()));
    const int64_t after = current - int64_t(range.length) + int64_t(uxTextLength(text));
    // A longer note synced from elsewhere stays editable as long as the edit does not grow it.
    return after <= maximumNoteLength || after <= current;
}

void DXNoteEditorViewController::textViewDidEndEditing(UXTextView*) {
    static const OBSel sel = obSel("noteEditorViewControllerDidEndEditing:");
    if (!_delegate.respondsToSelector(sel)) return;
    // The message carries no text; the delegate reads it from the controller's textView().
    if (auto held = _delegate.lock()) held->noteEditorViewControllerDidEndEditing(this);
}

void DXNoteEditorViewController::obRegister(OBRegistry& r) {
    using C = DXNoteEditorViewController;
    // make() looks the interface up by this same name, so the builder has to be registered before
    // the first editor is made.
    UXNib::registerBuilder_forNibName(std::string(nibName), buildEditor);
    r.def<C, UXViewController>("DXNoteEditorViewController")
        .adopts("UXTextViewDelegate")
        .ivar("textView", &C::_textView)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .exposed("delegate", &C::delegate)
        .exposed("textView", &C::textView)
        .exposed("beginEditing", &C::beginEditing)
        .exposed("endEditing", &C::endEditing)
        .exposed("textViewDidChangeSelection:", &C::textViewDidChangeSelection)
        .exposed("textView:shouldChangeTextInRange:replacementText:", &C::textView_shouldChangeTextInRange_replacementText)
        .exposed("textViewDidEndEditing:", &C::textViewDidEndEditing);
    r.protocol("DXNoteEditorViewControllerDelegate")
        .required<void(DXNoteEditorViewController*)>("noteEditorViewControllerDidEndEditing:")
        .required<DXAnnotation*(DXNoteEditorViewController*)>("noteEditorViewControllerAnnotationToEdit:")
        .required<DXAnnotationTheme*(DXNoteEditorViewController*)>("themeForNoteEditorViewController:");
}
