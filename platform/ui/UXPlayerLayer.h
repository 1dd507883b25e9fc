#pragma once
// A layer that shows a player's video: the latest frame of the player's
// current item as its contents, placed by the video gravity, and whether a
// frame was there to show ("readyForDisplay", observable). The player is
// reached by name ("currentItem", then the item's "latestFrame"), since the
// media layer sits above this one.

#include "platform/ui/UXLayer.h"

#include <string>
#include <string_view>

class GFImage;

inline constexpr std::string_view UXLayerVideoGravityResizeAspect = "UXLayerVideoGravityResizeAspect";
inline constexpr std::string_view UXLayerVideoGravityResizeAspectFill = "UXLayerVideoGravityResizeAspectFill";
inline constexpr std::string_view UXLayerVideoGravityResize = "UXLayerVideoGravityResize";

class UXPlayerLayer : public UXLayer {
public:
    static Ref<UXPlayerLayer> make();
    static Ref<UXPlayerLayer> playerLayerWithPlayer(const Ref<OBObject>& player);

    const Ref<OBObject>& player() const noexcept { return _player; }
    void setPlayer(const Ref<OBObject>& player);
    const std::string& videoGravity() const noexcept { return _videoGravity; }
    // An unknown gravity is taken as aspect fit.
    void setVideoGravity(std::string gravity);
    bool isReadyForDisplay() const noexcept { return _readyForDisplay; }
    // Where the video stands in the bounds for the gravity (the bounds when nothing shows).
    GFRect videoRect() const;

    // Takes the player's latest frame as contents; the frame, or null when there is none.
    Ref<GFImage> displayLatestFrame();

    static void obRegister(OBRegistry&);

protected:
    UXPlayerLayer() = default;

private:
    void setReadyForDisplay(bool ready);
    Ref<OBObject> _player;
    std::string _videoGravity{UXLayerVideoGravityResizeAspect};
    bool _readyForDisplay = false;
    GFSize _frameSize{0, 0};
};
