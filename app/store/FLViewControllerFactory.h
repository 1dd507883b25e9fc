#pragma once
// The store's controllers of the app's own kinds: web pages, placeholders,
// store pages and the no-network screen, and structured pages whose rows the
// app shapes. The end-of-book upsell sets the reader's page colour first, and
// the placeholders take it.

#include "platform/frameworks/storeui/VUViewControllerFactory.h"
#include "platform/ui/UXColor.h"

class OBRegistry;

class FLViewControllerFactory : public VUViewControllerFactory {
public:
    static Ref<FLViewControllerFactory> make() { return adopt(new FLViewControllerFactory()); }

    UXColor* pageColor() const noexcept { return _pageColor.get(); }
    void setPageColor(UXColor* color) { _pageColor = Ref<UXColor>(color); }

    static void obRegister(OBRegistry&);

private:
    FLViewControllerFactory() = default;
    Ref<VUViewController> impl_newPlaceholder();
    Ref<VUViewController> impl_newForPage(const OBValue& page, int64_t type);
    Ref<VUStorePageViewController> impl_newStorePage(VUSection* section);
    Ref<VUViewController> impl_newLockout(VUSection* section);

    Ref<UXColor> _pageColor;
};
