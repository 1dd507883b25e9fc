#pragma once
// A control that shows a row of page dots, or "3 of 11" past 10 pages
// (HXWPageControlRep). A change of the page count or the current page
// invalidates it; the not-found page (none current) is taken only with
// allowNoCurrentPage.

#include "app/textbook/widgets/canvas/HXWControlLayout.h"
#include "platform/draw/GFGeometry.h"

class HXWPageControlLayout : public HXWControlLayout {
public:
    static Ref<HXWPageControlLayout> makeWithTag_index(uint64_t tag, uint64_t index);  // "initWithTag:index:"

    uint64_t numberOfPages() const noexcept { return _numberOfPages; }  // "numberOfPages"
    void setNumberOfPages(uint64_t n);
    uint64_t currentPage() const noexcept { return _currentPage; }      // "currentPage"
    void setCurrentPage(uint64_t page);
    bool wrapEnabled() const noexcept { return _wrapEnabled; }           // "wrapEnabled": taps go round
    void setWrapEnabled(bool on) { _wrapEnabled = on; }
    bool forceTextOnly() const noexcept { return _forceTextOnly; }       // "forceTextOnly"
    void setForceTextOnly(bool on) { _forceTextOnly = on; }
    bool allowNoCurrentPage() const noexcept { return _allowNoCurrentPage; }  // "allowNoCurrentPage"
    void setAllowNoCurrentPage(bool on) { _allowNoCurrentPage = on; }
    GFFloat spacing() const noexcept { return _spacing; }                // "spacing": between dots
    void setSpacing(GFFloat spacing);

    static void obRegister(OBRegistry&);

protected:
    HXWPageControlLayout() = default;

private:
    OBClass* impl_repClassOverride();

    bool _wrapEnabled = false;
    bool _forceTextOnly = false;
    bool _allowNoCurrentPage = false;
    uint64_t _numberOfPages = 0;
    uint64_t _currentPage = OBNotFound;
    GFFloat _spacing = 10;
};
