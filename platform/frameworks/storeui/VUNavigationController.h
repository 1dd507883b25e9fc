#pragma once
// The navigation controller of one store tab: it keeps its section.

#include "platform/frameworks/storeui/VUSection.h"
#include "platform/ui/UXNavigationController.h"

class OBRegistry;

class VUNavigationController : public UXNavigationController {
public:
    static Ref<VUNavigationController> initWithSection_rootViewController(VUSection* section, UXViewController* root);
    VUSection* section() const noexcept { return _section.get(); }

    static void obRegister(OBRegistry&);

protected:
    VUNavigationController() = default;
    friend class UXViewController;

private:
    Ref<VUSection> _section;
};
