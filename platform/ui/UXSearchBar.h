#pragma once
// A bar with a search field and, when asked, a Cancel button, 44 points
// high. The field's messages reach the search bar's delegate in the field's
// order (should begin, did begin, should change, text did change, should end,
// did end); return is the search button, Cancel the cancel button. The glyph
// and text colour come from the dispatched private _glyphAndTextColor:
// (YES asks for the disabled colour): by default a mid grey, lighter when
// disabled.

#include "platform/core/OBWeakDelegate.h"
#include "platform/ui/UXBarBackground.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXTextField.h"

#include <string>

class UXSearchBar;

enum UXSearchBarStyle : int64_t {
    UXSearchBarStyleDefault = 0,
    UXSearchBarStyleProminent = 1,
    // No bar behind the field: it sits on whatever is under the bar.
    UXSearchBarStyleMinimal = 2,
};

class UXSearchBarDelegate {
public:
    virtual ~UXSearchBarDelegate() = default;
    // "searchBarShouldBeginEditing:"
    virtual bool searchBarShouldBeginEditing(UXSearchBar*) { return true; }
    // "searchBarTextDidBeginEditing:"
    virtual void searchBarTextDidBeginEditing(UXSearchBar*) {}
    // "searchBarShouldEndEditing:"
    virtual bool searchBarShouldEndEditing(UXSearchBar*) { return true; }
    // "searchBarTextDidEndEditing:"
    virtual void searchBarTextDidEndEditing(UXSearchBar*) {}
    // "searchBar:shouldChangeTextInRange:replacementText:"
    virtual bool searchBar_shouldChangeTextInRange_replacementText(UXSearchBar*, OBRange, const std::string&) { return true; }
    // "searchBar:textDidChange:"
    virtual void searchBar_textDidChange(UXSearchBar*, const std::string&) {}
    // "searchBarSearchButtonClicked:"
    virtual void searchBarSearchButtonClicked(UXSearchBar*) {}
    // "searchBarCancelButtonClicked:"
    virtual void searchBarCancelButtonClicked(UXSearchBar*) {}
};

class UXSearchBar : public UXView, public UXTextFieldDelegate {
public:
    static constexpr GFFloat height = 44;

    static Ref<UXSearchBar> make(GFRect frame = GFRectZero) { return makeWithFrame<UXSearchBar>(frame); }
    UXSearchBar() = default;

    UXSearchBarDelegate* delegate() const { return _delegate.lock().view; }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    std::string text() const { return _field->text(); }
    void setText(std::string text);
    std::string placeholder() const { return _field->placeholder(); }
    void setPlaceholder(std::string placeholder) { _field->setPlaceholder(std::move(placeholder)); }
    bool showsCancelButton() const noexcept { return _showsCancel; }
    void setShowsCancelButton(bool on) { setShowsCancelButton_animated(on, false); }
    void setShowsCancelButton_animated(bool on, bool animated);
    UXBarStyle barStyle() const noexcept { return _barStyle; }
    void setBarStyle(UXBarStyle style);
    UXSearchBarStyle searchBarStyle() const noexcept { return _searchBarStyle; }
    void setSearchBarStyle(UXSearchBarStyle style);
    // The placeholder of an empty field that is not being edited shows centred (off here
    // unless asked; the field's own alignment otherwise).
    bool centersPlaceholder() const noexcept { return _centersPlaceholder; }
    void setCentersPlaceholder(bool on);
    const Ref<UXColor>& barTintColor() const noexcept { return _barTint; }
    void setBarTintColor(Ref<UXColor> color);
    bool isEnabled() const noexcept { return _field->isEnabled(); }
    void setEnabled(bool on);
    UXTextField* searchField() const noexcept { return _field.get(); }
    UXButton* cancelButton() const noexcept { return _cancel.get(); }

    // Dispatched private hook: the colour of the glyph and the text; may be null.
    Ref<UXColor> _glyphAndTextColor(bool disabled);

    // The field's delegate messages.
    bool textFieldShouldBeginEditing(UXTextField*) override;
    void textFieldDidBeginEditing(UXTextField*) override;
    bool textFieldShouldEndEditing(UXTextField*) override;
    void textFieldDidEndEditing(UXTextField*) override;
    bool textField_shouldChangeCharactersInRange_replacementString(UXTextField*, OBRange, const std::string&) override;
    bool textFieldShouldReturn(UXTextField*) override;
    void fieldChanged(UXTextField* field);
    void cancelTapped(UXButton* button);

    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);
    void impl_layoutSubviews();
    GFSize impl_sizeThatFits(GFSize size) { return {size.width, height}; }
    Ref<UXColor> impl_glyphAndTextColor(bool disabled);

    OBWeakDelegate<UXSearchBarDelegate> _delegate;
    Ref<UXBarBackground> _background;
    Ref<UXTextField> _field;
    Ref<UXButton> _cancel;
    bool _showsCancel = false;
    UXBarStyle _barStyle = UXBarStyleDefault;
    UXSearchBarStyle _searchBarStyle = UXSearchBarStyleDefault;
    bool _centersPlaceholder = false;
    UXTextAlignment _fieldAlignment = UXTextAlignmentNatural;
    Ref<UXColor> _barTint;
};
