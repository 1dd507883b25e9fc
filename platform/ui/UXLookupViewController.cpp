/*
 * Works out the term to look up from a string and a UTF-16 range, and hands it to the dictionary
 * screen this class extends. The string and range are kept as given; only the term is clamped and
 * trimmed. The style decides the three colours through the overridden getters, and the dismiss
 * handler runs from viewDidDisappear.
 */
#include "platform/ui/UXLookupViewController.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/ui/UXColor.h"

OB_REGISTERS(UXLookupViewController);

namespace {

std::string trimmed(const std::string& s) {
    const char* space = " \t\r\n";
    size_t first = s.find_first_not_of(space);
    // Nothing but white space, or an empty string: without this return, substr would throw on
    // npos.
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

// The part of the string the UTF-16 range names, clamped to the string.
std::string termOf(const std::string& s, OBRange range) {
    uint64_t length = obUTF16Length(s);
    // A location past the end must be caught here, because the subtraction below is unsigned and
    // would wrap round.
    if (range.isNotFound() || range.location >= length || range.length == 0) return trimmed(s);
    // For "hello world" (11 units) and the range {6, 50}, the length becomes min(50, 11 - 6) = 5,
    // which names "world". Location and length are never added, so a huge length can't overflow.
    range.length = std::min(range.length, length - range.location);
    // The string is UTF-8, so the units must be turned into bytes before substr; if that finds no
    // range, the whole string is used.
    OBRange bytes = obUTF8Range(s, range);
    return bytes.isNotFound() ? trimmed(s) : trimmed(s.substr(size_t(bytes.location), size_t(bytes.length)));
}

}  // namespace

Ref<UXLookupViewController> UXLookupViewController::initWithString_range(std::string string, OBRange range) {
    Ref<UXLookupViewController> c = makeController<UXLookupViewController>();
    c->setUpWithString_range(std::move(string), range);
    return c;
}

void UXLookupViewController::setUpWithString_range(std::string string, OBRange range) {
    _string = std::move(string);
    _range = range;
    // Reads _string, since the parameter has been moved from by now.
    setUpWithTerm(termOf(_string, range));
}

void UXLookupViewController::setStyle(int64_t style) {
    // A value other than dark, even an unknown one, is stored as light, so style() returns 0 or 1.
    _style = style == UXLookupViewControllerStyleDark ? style : UXLookupViewControllerStyleLight;
    applyColors();
}

Ref<UXColor> UXLookupViewController::foregroundColor() const { return isDark() ? UXColor::whiteColor() : UXColor::blackColor(); }

Ref<UXColor> UXLookupViewController::backgroundColor() const {
    return isDark() ? UXColor::colorWithWhite_alpha(0.11, 1) : UXColor::whiteColor();
}

Ref<UXColor> UXLookupViewController::separatorColor() const {
    return isDark() ? UXColor::colorWithWhite_alpha(0.3, 1) : UXColor::lightGrayColor();
}

void UXLookupViewController::impl_viewDidDisappear(bool animated) {
    obSendSuper<void>(this, obClassOf<UXReferenceLibraryViewController>(), OB_SEL("viewDidDisappear:"), animated);
    if (_dismissCompletionHandler) {
        Ref<UXLookupViewController> keep(this);  // the handler may let the sheet go
        // A copy is called because the handler may set another handler, which would destroy the
        // running function. The field isn't cleared, so the handler runs again the next time.
        std::function<void()> handler = _dismissCompletionHandler;
        handler();
    }
}

void UXLookupViewController::obRegister(OBRegistry& r) {
    r.def<UXLookupViewController, UXReferenceLibraryViewController>("UXLookupViewController")
        .classMethod("initWithString:range:", &UXLookupViewController::initWithString_range)
        .property("style", &UXLookupViewController::style, &UXLookupViewController::setStyle)
        .dispatched("viewDidDisappear:", &UXLookupViewController::impl_viewDidDisappear);
}
