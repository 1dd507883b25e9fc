#pragma once
// What fills the expanded view's panels: 0 the top panel, 1 the bottom panel,
// 2 the control panel. A stage drawable that shows panels itself hosts a provider.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <vector>

class HXWPanelContentProvider {
public:
    enum Panel : int64_t { HXWPanelTop = 0, HXWPanelBottom = 1, HXWPanelControl = 2 };
    virtual ~HXWPanelContentProvider() = default;
    virtual bool panelContentProviderHasContentForPanel(int64_t panel) = 0;  // "panelContentProviderHasContentForPanel:"
    // "panelContentProviderChildInfosForPanel:"; none (nil) when the panel has no content.
    virtual std::vector<Ref<OBObject>> panelContentProviderChildInfosForPanel(int64_t panel) = 0;
};

class HXWPanelContentProviderHosting {
public:
    virtual ~HXWPanelContentProviderHosting() = default;
    virtual OBObject* panelContentProvider() const = 0;               // "panelContentProvider"
    virtual void setPanelContentProvider(OBObject* provider) = 0;     // "setPanelContentProvider:"
};
