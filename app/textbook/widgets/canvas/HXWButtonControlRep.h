#pragma once
// The rep of an image button: its layer shows the delegate's image for the
// button's state and highlight (cached; a missing highlighted image falls back
// to the plain one, darkened, and state 1 to state 0's images), and an
// immediate press inside it presses the button when it is released inside. A
// press dragged out unhighlights it, and scrolling the page cancels it; a
// disabled button (state 2) takes no presses, nor one whose host turns
// interaction off. Main thread only.

#include "app/textbook/widgets/canvas/HXWControlRep.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"

#include <cstdint>
#include <map>

class RVUImage;

class HXWButtonControlRep : public HXWControlRep, public RVDGestureTarget {
public:
    OBObject* delegate() const;                                                    // "delegate"
    void setDelegate(OBObject* delegate) { _delegate = Weak<OBObject>(delegate); }  // "setDelegate:"
    int64_t state() const;                                                         // "state": 0 unless the delegate says
    bool highlighted() const noexcept { return _highlighted; }                     // "highlighted"
    void setHighlighted(bool highlighted);                                         // "setHighlighted:"
    UXLayer* highlightLayer() const noexcept { return _highlightLayer.get(); }    // "highlightLayer"
    // "p_imageForState:highlighted:": with the fallbacks, cached under the key asked for.
    RVUImage* imageForState_highlighted(int64_t state, bool highlighted);
    size_t cachedImageCount() const noexcept { return _cachedImages.size(); }
    void didUpdateLayer(UXLayer* layer);  // "didUpdateLayer:": fills the layer
    // "displayLayer:": the layer's contents are the button's image, so a redisplay (a bounds change asks for
    // one) keeps them instead of drawing an empty backing store over them.
    void displayLayer(UXLayer*) {}

    bool canHandleGesture(RVDGesture* gesture) override;
    bool handleGesture(RVDGesture* gesture) override;

    static void obRegister(OBRegistry&);

private:
    HXWButtonControlRep() = default;
    static uint32_t cacheKey(int64_t state, bool highlighted) { return uint32_t(state * 2 + (highlighted ? 1 : 0)); }
    Ref<RVUImage> askImage(int64_t state, bool highlighted);
    void tell(const char* selector);
    bool interactionEnabled();
    bool pageIsScrolling();
    void impl_updateFromLayout();
    void impl_addAdditionalChildLayersToArray(std::vector<Ref<UXLayer>>* layers);

    bool _highlighted = false;
    std::map<uint32_t, Ref<RVUImage>> _cachedImages;
    Ref<UXLayer> _highlightLayer;
    Weak<OBObject> _delegate;
};
