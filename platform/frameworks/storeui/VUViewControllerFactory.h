#pragma once
// Makes the controllers the legacy store shows; the app installs a subclass on
// the client controller to put its own in their place.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

class OBRegistry;
class VUSection;
class VUStorePageViewController;
class VUViewController;

// Page types a store page's answer comes in.
inline constexpr int64_t VUPageTypeStructured = 0;
inline constexpr int64_t VUPageTypeWeb = 1;

class VUViewControllerFactory : public OBObject {
public:
    static Ref<VUViewControllerFactory> make() { return adopt(new VUViewControllerFactory()); }

    // Each dispatched, so a subclass replaces it.
    Ref<VUViewController> newPlaceholderViewController();
    // Type 1 (HTML) gives a web controller; type 0 with a VUStructuredPage a structured page controller (a
    // reviews listing for a page of type 2); anything else none (null).
    Ref<VUViewController> newViewControllerForPage_ofType(const OBValue& page, int64_t type);
    Ref<VUStorePageViewController> newStorePageViewControllerWithSection(VUSection* section);
    Ref<VUViewController> newNetworkLockoutViewControllerWithSection(VUSection* section);

    static void obRegister(OBRegistry&);

protected:
    VUViewControllerFactory() = default;

private:
    Ref<VUViewController> impl_newPlaceholder();
    Ref<VUViewController> impl_newForPage(const OBValue& page, int64_t type);
    Ref<VUStorePageViewController> impl_newStorePage(VUSection* section);
    Ref<VUViewController> impl_newLockout(VUSection* section);
};
