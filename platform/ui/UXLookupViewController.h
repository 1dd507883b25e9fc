#pragma once
// The look-up sheet for a word of a text: the dictionary screen for the part of
// the string the range names (in UTF-16 units, clamped to the string; an
// empty or broken range looks up the whole string, trimmed of white space), in a
// light (0) or dark (1) style. The readers present it as a popover. Its
// dismiss completion handler runs each time the sheet has left the screen.

#include "platform/core/OBRange.h"
#include "platform/ui/UXReferenceLibraryViewController.h"

#include <functional>

enum UXLookupViewControllerStyle : int64_t {
    UXLookupViewControllerStyleLight = 0,
    UXLookupViewControllerStyleDark = 1,
};

class UXLookupViewController : public UXReferenceLibraryViewController {
public:
    static Ref<UXLookupViewController> initWithString_range(std::string string, OBRange range);

    const std::string& string() const noexcept { return _string; }
    OBRange range() const noexcept { return _range; }
    int64_t style() const noexcept { return _style; }
    // Recolours a loaded screen at once.
    void setStyle(int64_t style);
    const std::function<void()>& dismissCompletionHandler() const noexcept { return _dismissCompletionHandler; }
    void setDismissCompletionHandler(std::function<void()> handler) { _dismissCompletionHandler = std::move(handler); }

    static void obRegister(OBRegistry&);

protected:
    UXLookupViewController() = default;
    friend class UXViewController;
    // The string and range of a controller just made (for subclasses' makers).
    void setUpWithString_range(std::string string, OBRange range);
    Ref<UXColor> foregroundColor() const override;
    Ref<UXColor> backgroundColor() const override;
    Ref<UXColor> separatorColor() const override;

private:
    void impl_viewDidDisappear(bool animated);
    bool isDark() const noexcept { return _style == UXLookupViewControllerStyleDark; }
    std::string _string;
    OBRange _range{};
    int64_t _style = UXLookupViewControllerStyleLight;
    std::function<void()> _dismissCompletionHandler;
};
