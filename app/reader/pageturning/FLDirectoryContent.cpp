/*
 * Turns a directory screen's questions and picks into messages to its directory delegate, with a
 * fallback for each question that gets no answer. The delegate is held weakly, so each call first
 * takes a strong reference and keeps it until the reply is in. Setting the delegate also records
 * whether it supplies page titles; the other optional messages are checked when they are sent.
 */
#include "FLDirectoryContent.h"

#include "app/reader/bookmodel/FLLocation.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLDirectoryContent);

bool FLDirectoryContent::storeDirectoryDelegate(OBObject* delegate) {
    // Returning false lets a caller skip work that only a new delegate needs.
    if (_directoryDelegate.lock().get() == delegate) return false;
    _directoryDelegate = Weak<OBObject>(delegate);
    // Looked up once here because titles can be asked for row after row. A delegate that gains the
    // method later is not noticed.
    _answersPageTitle = delegate && obRespondsToSelector(delegate, OB_SEL("directoryContent:pageTitleForPageNumber:"));
    return true;
}

void FLDirectoryContent::didSelectLocation(FLLocation* location) {
    static const OBSel sel = obSel("directoryContent:didSelectLocation:");
    if (Ref<OBObject> d = heldDirectoryDelegate(); d && obRespondsToSelector(d.get(), sel))
        obSend<void>(d.get(), sel, static_cast<OBObject*>(this), location);
}

int64_t FLDirectoryContent::pageNumberForLocation(FLLocation* location) {
    static const OBSel sel = obSel("directoryContent:pageNumberForLocation:");
    Ref<OBObject> d = heldDirectoryDelegate();
    // A null location is answered here without asking the delegate.
    if (!d || !location || !obRespondsToSelector(d.get(), sel)) return NotFoundPage;
    return obSend<int64_t>(d.get(), sel, static_cast<OBObject*>(this), location);
}

Ref<FLLocation> FLDirectoryContent::locationForPageNumber(int64_t page) {
    static const OBSel sel = obSel("directoryContent:locationForPageNumber:");
    Ref<OBObject> d = heldDirectoryDelegate();
    if (!d || !obRespondsToSelector(d.get(), sel)) return nullptr;
    return obSend<Ref<FLLocation>>(d.get(), sel, static_cast<OBObject*>(this), page);
}

std::string FLDirectoryContent::pageTitleForPageNumber(int64_t page) {
    // These two values stand for no page, so they must not reach the delegate or be printed as
    // numbers.
    if (page == 0 || page == NotFoundPage) return {};
    if (Ref<OBObject> d = heldDirectoryDelegate(); d && _answersPageTitle) {
        std::string title = obSend<std::string>(d.get(), OB_SEL("directoryContent:pageTitleForPageNumber:"),
                                                static_cast<OBObject*>(this), page);
        // An empty title counts as no answer and falls through to the number.
        if (!title.empty()) return title;
    }
    return std::to_string(uint64_t(page));
}

void FLDirectoryContent::obRegister(OBRegistry& r) {
    using C = FLDirectoryContent;
    // The header's setDirectoryDelegate sends this selector, so the call reaches
    // impl_setDirectoryDelegate through the entry below.
    r.def<C, FLContentViewController>("FLDirectoryContent")
        .ivar("_answersPageTitle", &C::_answersPageTitle)
        .dispatched("setDirectoryDelegate:", &C::impl_setDirectoryDelegate)
        .exposed("directoryDelegate", &C::directoryDelegate)
        .exposed("didSelectLocation:", &C::didSelectLocation)
        .exposed("pageNumberForLocation:", &C::pageNumberForLocation)
        .exposed("locationForPageNumber:", &C::locationForPageNumber)
        .exposed("pageTitleForPageNumber:", &C::pageTitleForPageNumber);
}
