#pragma once
// What a rendering cache's requester answers when an image is ready, on the
// main thread. Both messages are optional: the one with the page number is
// sent when the target answers it, else the other one.

#include <cstdint>

class OBObject;
class UXImage;

class VXRenderingCacheCallback {
public:
    virtual ~VXRenderingCacheCallback() = default;
    // "renderingCacheCallbackImage:context:"
    virtual void renderingCacheCallbackImage_context(UXImage*, OBObject*) {}
    // "renderingCacheCallbackImage:context:pageNumber:"
    virtual void renderingCacheCallbackImage_context_pageNumber(UXImage*, OBObject*, uint64_t) {}
};

// Sends the image to the target by the message it answers, preferring the one with the page number;
// nothing for a target that answers neither (or none).
void VXRenderingCacheDeliver(OBObject* target, UXImage* image, OBObject* context, uint64_t pageNumber);
