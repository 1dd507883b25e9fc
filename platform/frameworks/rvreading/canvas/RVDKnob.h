#pragma once
// A handle a rep shows for changing what is selected (a text selection's two
// ends): a position in the rep's natural points, a tag, and a small round layer
// shown over the canvas. A touch within the hit radius (in screen points, so
// fewer canvas points when zoomed in) hits it.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"
#include "platform/draw/GFImage.h"

class OBRegistry;
class RVDRep;
class UXLayer;

class RVDKnob : public OBObject {
public:
    static constexpr GFFloat kHitRadius = 22;  // screen points
    static constexpr GFFloat kDiameter = 10;

    // The rep holds its knobs; a knob does not hold its rep.
    static Ref<RVDKnob> makeWithPosition_tag_onRep(GFPoint position, uint64_t tag, RVDRep* rep);
    ~RVDKnob() override;

    GFPoint position() const noexcept { return _position; }   // "position"
    void setPosition(GFPoint position);                        // "setPosition:"
    uint64_t tag() const noexcept { return _tag; }             // "tag"
    RVDRep* rep() const noexcept { return mRep; }
    UXLayer* layer();                                          // "layer"
    Ref<GFImage> knobImage() const;                            // "knobImage": the knob drawn at the screen's scale
    // "isHitByUnscaledPoint:andRep:returningDistance:": within the hit radius of the knob on its rep;
    // the distance (unscaled points) when hit.
    bool isHitByUnscaledPoint_andRep_returningDistance(GFPoint point, RVDRep* rep, double* distance) const;
    // The layer follows the knob's position on the canvas (called as the rep moves or the view scales).
    void updateLayerPosition();

    static void obRegister(OBRegistry&);

protected:
    RVDKnob() = default;
    void setUp(GFPoint position, uint64_t tag, RVDRep* rep);

private:
    friend class RVDRep;
    GFPoint _position{};
    uint64_t _tag = 0;
    RVDRep* mRep = nullptr;  // cleared by the rep when it lets its knobs go
    Ref<UXLayer> _layer;
};
