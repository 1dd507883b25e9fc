#pragma once
// Hands a page image from the page-image cache to a block: the target of the
// master-image requests of the page scroller and the previews. The request's
// context holds it alive until the callback.

#include "app/mediacore/imaging/VXRenderingCacheCallback.h"

#include "platform/core/OBObject.h"

#include <functional>

class DXPictureBookRenderingCallbackTarget : public OBObject, public VXRenderingCacheCallback {
public:
    using Block = std::function<void(UXImage*)>;
    // "initWithCallbackBlock:": none without a block.
    static Ref<DXPictureBookRenderingCallbackTarget> makeWithCallbackBlock(Block block);

    void renderingCacheCallbackImage_context(UXImage* image, OBObject* context) override;

    static void obRegister(OBRegistry&);

private:
    explicit DXPictureBookRenderingCallbackTarget(Block block) : _callbackBlock(std::move(block)) {}
    Block _callbackBlock;
};
