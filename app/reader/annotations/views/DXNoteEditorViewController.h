#pragma once
// The content of the note popover: one text view with the note. A note is at
// most 100,000 characters: typing and pasting past that are refused, and a
// longer note set from elsewhere is shown whole but never grows.

#include "app/reader/annotations/views/DXNoteEditorViewControllerDelegate.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/ui/UXTextView.h"
#include "platform/ui/UXViewController.h"

#include <string_view>

class DXNoteEditorViewController : public UXViewController, public UXTextViewDelegate {
public:
    static constexpr int64_t maximumNoteLength = 100000;
    // Loads its interface file, named after the class.
    static Ref<DXNoteEditorViewController> make();
    DXNoteEditorViewController() = default;

    UXTextView* textView() const noexcept { return _textView.get(); }
    OBObject* delegate() const { return _delegate.object().get(); }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    void beginEditing();
    void endEditing();
    GFSize preferredContentSize();

    void textViewDidChangeSelection(UXTextView* textView) override;
    bool textView_shouldChangeTextInRange_replacementText(UXTextView* textView, OBRange range,
                                                          const std::string& text) override;
    void textViewDidEndEditing(UXTextView* textView) override;

    static constexpr std::string_view nibName = "DXNoteEditorViewController";
    static void obRegister(OBRegistry&);

private:
    void impl_viewDidLoad();

    Ref<UXTextView> _textView;  // outlet "textView"
    OBWeakDelegate<DXNoteEditorViewControllerDelegate> _delegate;
    bool _beginsEditingOnAppearance = false;  // asked before the text view was in a window
};
