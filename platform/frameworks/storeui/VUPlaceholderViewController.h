#pragma once
// What a store page shows while its page loads.

#include "platform/frameworks/storeui/VUScriptProperties.h"
#include "platform/frameworks/storeui/VUViewController.h"

class OBRegistry;

class VUPlaceholderViewController : public VUViewController {
public:
    static Ref<VUPlaceholderViewController> make() { return makeController<VUPlaceholderViewController>(); }
    // Dispatched: a copy of how it presents itself; taking one back applies its background colour.
    Ref<VUScriptProperties> copyScriptProperties();
    void setScriptProperties(VUScriptProperties* properties);
    static void obRegister(OBRegistry&);

protected:
    VUPlaceholderViewController() = default;
    friend class UXViewController;

private:
    Ref<VUScriptProperties> impl_copyScriptProperties() { return _properties->copy(); }
    void impl_setScriptProperties(VUScriptProperties* properties);
    Ref<VUScriptProperties> _properties = VUScriptProperties::make();
};
