#pragma once
// A transition between two looks of a layer. The one type drawn here is fade:
// what the layer showed when the transition was added dissolves into what it
// shows now, the old look fading out as the new one fades in (each by its
// share, added), from the start progress to the end progress.

#include "platform/ui/UXAnimation.h"
#include "platform/draw/GFGeometry.h"

class GFImage;

inline constexpr std::string_view UXTransitionFade = "fade";
inline constexpr std::string_view UXTransitionMoveIn = "moveIn";
inline constexpr std::string_view UXTransitionPush = "push";
inline constexpr std::string_view UXTransitionReveal = "reveal";

class UXLayerTransition : public UXAnimation {
public:
    static Ref<UXLayerTransition> animation();

    const std::string& type() const noexcept { return _type; }
    void setType(std::string type) { _type = std::move(type); }
    const std::string& subtype() const noexcept { return _subtype; }
    void setSubtype(std::string subtype) { _subtype = std::move(subtype); }
    float startProgress() const noexcept { return _startProgress; }
    void setStartProgress(float p) { _startProgress = p; }
    float endProgress() const noexcept { return _endProgress; }
    void setEndProgress(float p) { _endProgress = p; }

    // How far the new look has come in at a time of the layer, or none outside the transition.
    std::optional<double> mixAtLayerTime(double layerTime) const;
    // The old look, captured by the layer when the transition is added, and where it lies
    // in the layer's space.
    const Ref<GFImage>& fromImage() const noexcept { return _fromImage; }
    GFRect fromArea() const noexcept { return _fromArea; }
    void setFromImage(Ref<GFImage> image, GFRect area);

    static Ref<UXLayerTransition> make() { return animation(); }
    Ref<UXAnimation> copy() const override;
    void encodeWithCoder(OBCoder* coder) override;
    bool initWithCoder(OBCoder* coder) override;
    static void obRegister(OBRegistry&);

private:
    UXLayerTransition();
    std::string _type{UXTransitionFade};
    std::string _subtype;
    float _startProgress = 0, _endProgress = 1;
    Ref<GFImage> _fromImage;
    GFRect _fromArea{};
};
