#pragma once
// The rep of an interactive image's transport strip: it draws the arrows and
// the options (a dot for the whole picture, the view's number for each
// callout; the current one filled and ringed) and turns presses into the
// choice of a view, wrapping at both ends, for its transport delegate.

#include "app/textbook/widgets/canvas/HXWControlContainerRep.h"

#include "platform/draw/GFColor.h"

#include <cstdint>

class HXWButtonControlRep;
class HXWInteractiveImageRadioPanelLayout;
class HXWInteractiveImageTransportControlDelegate;
class HXWPageControlRep;
class RVUImage;

class HXWInteractiveImageRadioPanelRep : public HXWControlContainerRep {
public:
    static constexpr double kOptionDotDiameter = 7;
    static constexpr double kOptionFontSize = 17;

    HXWInteractiveImageTransportControlDelegate* transportControlDelegate() const noexcept { return _transportControlDelegate; }
    void setTransportControlDelegate(HXWInteractiveImageTransportControlDelegate* delegate) { _transportControlDelegate = delegate; }
    HXWButtonControlRep* previousButtonRep() const noexcept { return _previousButtonRep; }
    HXWButtonControlRep* nextButtonRep() const noexcept { return _nextButtonRep; }
    HXWPageControlRep* pageControlRep() const noexcept { return _pageControlRep; }
    HXWInteractiveImageRadioPanelLayout* panelLayout() const;

    void setSelectedCallout(uint64_t index);  // "setSelectedCallout:"
    // The option for a view: state 1 the current one.
    Ref<UXLayer> optionLayerWithSize_index_state(GFSize size, uint64_t index, int64_t state);

    // Its controls' questions and news.
    void buttonControlWasPressed(OBObject* button);                                            // "buttonControlWasPressed:"
    Ref<RVUImage> buttonControl_imageForState_highlighted(OBObject* button, int64_t state, bool highlighted);
    bool buttonControlUseContentsScaleForImageCache(OBObject*) { return true; }
    bool control_isInteractionEnabledForRep(OBObject* control, OBObject* rep);
    void control_repWasAdded(OBObject* control, OBObject* rep);
    void control_repWillBeRemoved(OBObject* control, OBObject* rep);
    void pageControl_didChangeInteractivelyFromPageIndex_toPageIndex(OBObject* control, uint64_t from, uint64_t to);
    Ref<OBObject> pageControlCreateFont(OBObject* control);
    Ref<GFColor> pageControlTextColor(OBObject* control);
    Ref<UXLayer> pageControl_layerForState_pageIndex(OBObject* control, int64_t state, uint64_t index);
    Ref<UXLayer> pageControl_layerForState(OBObject* control, int64_t state);
    void pageControl_didChangeHighlightedFromPageIndex_toPageIndex(OBObject* control, uint64_t from, uint64_t to);
    void pageControl_updateLayer_forHighlight(OBObject* control, UXLayer* layer, bool highlighted);

    static void obRegister(OBRegistry&);

private:
    HXWInteractiveImageRadioPanelRep() = default;
    double contentsScale() const;
    Ref<GFColor> primaryColor() const;

    HXWInteractiveImageTransportControlDelegate* _transportControlDelegate = nullptr;  // the widget's controller, cleared by it
    HXWButtonControlRep* _previousButtonRep = nullptr;  // registered as "_previousButtonRep"; each cleared when its rep goes
    HXWButtonControlRep* _nextButtonRep = nullptr;      // registered as "_nextButtonRep"
    HXWPageControlRep* _pageControlRep = nullptr;
};
