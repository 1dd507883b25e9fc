#pragma once
// The state machine behind an interactive image's transport strip: it holds
// the current viewport and turns every request for one into a single move of
// the rep. While a move runs the rep's interaction is off and requests that are
// not forced are dropped, not queued. Indexes past the viewports read as 0.

#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageTransportControlDelegate.h"

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>

class HXWInteractiveImageRadioPanelRep;
class HXWInteractiveImageWidgetLayout;

// What the controller asks and tells the rep.
class HXWInteractiveImageWidgetControllerDelegate {
public:
    virtual ~HXWInteractiveImageWidgetControllerDelegate() = default;
    virtual bool userInteractionEnabled() = 0;                            // "userInteractionEnabled"
    virtual void setUserInteractionEnabled(bool enabled) = 0;             // "setUserInteractionEnabled:"
    virtual void selectedCalloutIndexUpdatedAnimated(bool animated) = 0;  // "selectedCalloutIndexUpdatedAnimated:"
    // "changeToViewport:previousCalloutIndex:contentOffset:animated:"
    virtual void changeToViewport_previousCalloutIndex_contentOffset_animated(uint64_t viewport, uint64_t previous, GFPoint offset,
                                                                            bool animated) = 0;
};

class HXWInteractiveImageWidgetController : public OBObject, public HXWInteractiveImageTransportControlDelegate {
public:
    static Ref<HXWInteractiveImageWidgetController> makeWithLayout(HXWInteractiveImageWidgetLayout* layout);  // "initWithLayout:"

    HXWInteractiveImageWidgetControllerDelegate* delegate() const noexcept { return _delegate; }
    void setDelegate(HXWInteractiveImageWidgetControllerDelegate* delegate) { _delegate = delegate; }
    HXWInteractiveImageRadioPanelRep* transportControlsRep() const noexcept { return _transportControlsRep.get(); }
    void setTransportControlsRep(HXWInteractiveImageRadioPanelRep* rep);
    uint64_t calloutIndex() const noexcept { return _calloutIndex; }
    HXWInteractiveImageWidgetLayout* layout() const;

    void selectOption(uint64_t index);                                  // "selectOption:"
    void selectOption_force_animated(uint64_t index, bool force, bool animated);  // "selectOption:force:animated:"
    void selectOption_contentOffset_force_animated(uint64_t index, GFPoint offset, bool force, bool animated);

    void transportControl_calloutOptionSelected(OBObject* control, uint64_t index) override;
    bool transportControl_isInteractionEnabledForRep(OBObject* control, OBObject* rep) override;

    static void obRegister(OBRegistry&);

private:
    HXWInteractiveImageWidgetController() = default;
    uint64_t viewportCount() const;

    HXWInteractiveImageWidgetControllerDelegate* _delegate = nullptr;  // the rep, which owns this controller
    Ref<HXWInteractiveImageRadioPanelRep> _transportControlsRep;
    uint64_t _calloutIndex = 0;
    Weak<OBObject> _layout;
};
