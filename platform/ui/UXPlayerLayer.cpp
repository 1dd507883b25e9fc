/*
 * Shows a player's most recent frame as the layer's contents. Nothing here fetches frames by
 * itself: displayLatestFrame pulls one when called, stores its size and turns readyForDisplay on,
 * while setPlayer clears all of this for a new player. videoRect combines the stored size with the
 * gravity to tell where the picture falls.
 */
#include "platform/ui/UXPlayerLayer.h"

#include "platform/core/OBKeyValueCoding.h"
#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFImage.h"
#include "platform/ui/UXLayerProperties.h"

#include <algorithm>

OB_REGISTERS(UXPlayerLayer);

Ref<UXPlayerLayer> UXPlayerLayer::make() { return adopt(new UXPlayerLayer()); }

Ref<UXPlayerLayer> UXPlayerLayer::playerLayerWithPlayer(const Ref<OBObject>& player) {
    Ref<UXPlayerLayer> layer = make();
    layer->setPlayer(player);
    return layer;
}

void UXPlayerLayer::setPlayer(const Ref<OBObject>& player) {
    if (player == _player) return;
    _player = player;
    setContents(nullptr);
    // With a zero size videoRect gives the whole bounds until the new player has shown a frame.
    _frameSize = {0, 0};
    setReadyForDisplay(false);
}

void UXPlayerLayer::setVideoGravity(std::string gravity) {
    // After this check _videoGravity holds one of the three known names, so the last branch below
    // and the one in videoRect can stand for aspect fit.
    if (gravity != UXLayerVideoGravityResizeAspectFill && gravity != UXLayerVideoGravityResize)
        gravity = std::string(UXLayerVideoGravityResizeAspect);
    _videoGravity = std::move(gravity);
    setContentsGravity(std::string(_videoGravity == UXLayerVideoGravityResize           ? UXGravityResize
                                   : _videoGravity == UXLayerVideoGravityResizeAspectFill ? UXGravityResizeAspectFill
                                                                                        : UXGravityResizeAspect));
}

void UXPlayerLayer::setReadyForDisplay(bool ready) {
    // Observers hear of changes only: showing a hundred frames in a row notifies them once, at the
    // first.
    if (ready == _readyForDisplay) return;
    obWillChangeValueForKey(this, "readyForDisplay");
    _readyForDisplay = ready;
    obDidChangeValueForKey(this, "readyForDisplay");
}

Ref<GFImage> UXPlayerLayer::displayLatestFrame() {
    if (!_player) return nullptr;
    Ref<OBObject> item = obValueForKey(_player.get(), "currentItem").object();
    Ref<GFImage> frame = item ? obValueForKey(item.get(), "latestFrame").objectAs<GFImage>() : nullptr;
    // When no frame is there, the earlier contents, size and ready state stay as they were.
    if (!frame) return nullptr;
    _frameSize = {GFFloat(frame->width()), GFFloat(frame->height())};
    setContents(frame);
    setReadyForDisplay(true);
    return frame;
}

GFRect UXPlayerLayer::videoRect() const {
    const GFRect b = bounds();
    if (_frameSize.width <= 0 || _frameSize.height <= 0 || _videoGravity == UXLayerVideoGravityResize) return b;
    const GFFloat sx = b.size.width / _frameSize.width, sy = b.size.height / _frameSize.height;
    // For a 640x480 frame in 320x180 bounds at the origin, sx is 0.5 and sy is 0.375. Aspect fit
    // takes 0.375 and gives 240x180 at x 40; aspect fill takes 0.5 and gives 320x240 at y -30,
    // reaching beyond the bounds.
    const GFFloat s = _videoGravity == UXLayerVideoGravityResizeAspectFill ? std::max(sx, sy) : std::min(sx, sy);
    const GFFloat w = _frameSize.width * s, h = _frameSize.height * s;
    return GFRectMake(b.origin.x + (b.size.width - w) / 2, b.origin.y + (b.size.height - h) / 2, w, h);
}

void UXPlayerLayer::obRegister(OBRegistry& r) {
    r.def<UXPlayerLayer, UXLayer>("UXPlayerLayer")
        .classMethod("layer", &UXPlayerLayer::make)
        .property("player", &UXPlayerLayer::player, &UXPlayerLayer::setPlayer)
        .property("videoGravity", &UXPlayerLayer::videoGravity, &UXPlayerLayer::setVideoGravity)
        .exposed("isReadyForDisplay", &UXPlayerLayer::isReadyForDisplay)
        .exposed("readyForDisplay", &UXPlayerLayer::isReadyForDisplay)
        .exposed("videoRect", &UXPlayerLayer::videoRect);
}
