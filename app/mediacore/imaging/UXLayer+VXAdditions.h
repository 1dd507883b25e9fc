#pragma once
// The layer class's "VXAdditions": pausing and resuming a layer's animations,
// walking a layer tree, and moving the anchor point without moving the layer.

#include "platform/draw/GFGeometry.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXLayer.h"

#include <string>
#include <vector>

bool isPaused(const UXLayer* layer);
// Stops the layer's time where it is now (a second pause keeps the first time).
void pause(UXLayer* layer);
// Lets the layer's time run on from where it was paused.
void resume(UXLayer* layer);
// The first property animation (in key order) of that key path.
Ref<UXAnimation> animationForKeyPath(const UXLayer* layer, const std::string& keyPath);
// Depth first: each sublayer, its subtree, then its mask and the mask's subtree.
void _addSublayersToArray(const UXLayer* layer, std::vector<Ref<UXLayer>>* array);
// The tree with the layer itself last.
std::vector<Ref<UXLayer>> allLayers(UXLayer* layer);
std::vector<Ref<UXLayer>> allSublayers(const UXLayer* layer);
// The animations of every layer of allSublayers, layer by layer and key by key.
std::vector<Ref<UXAnimation>> allAnimations(const UXLayer* layer);
// Kept for callers; writes nothing.
void encodeTreeToFile(const UXLayer* layer, const std::string& path);
// The unit anchor point at a point of another layer.
GFPoint anchorPointFromPoint_inLayer(const UXLayer* layer, GFPoint point, const UXLayer* other);
void setAnchorPointNoMove(UXLayer* layer, GFPoint anchor);
