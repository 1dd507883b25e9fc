/*
 * Gives the shared transition renderer what it needs from a legacy session: the layer to draw
 * over, the names of the current event's textures and the images for them. The session is held
 * weakly and looked up on each call, so once it is gone the overrides answer null or an empty
 * name.
 */
#include "app/textbook/slideshows/SWXGLTransitionRenderer.h"

#include "app/textbook/slideshows/CASWXSession.h"
#include "app/textbook/slideshows/SWXDocument.h"
#include "app/textbook/slideshows/SWXEvent.h"
#include "app/textbook/slideshows/animations/SWAnimationContext.h"
#include "platform/frameworks/rvreading/gl/RVDGLLayer.h"
#include "platform/frameworks/rvreading/gl/RVDTexturedRectangle.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/draw/GFImage.h"
#include "platform/ui/UXLayer.h"

OB_REGISTERS(SWXGLTransitionRenderer);

Ref<SWXGLTransitionRenderer> SWXGLTransitionRenderer::makeWithEffectClass(OBClass* effectClass, uint64_t direction,
                                                                          double duration, CASWXSession* session) {
    Ref<SWXGLTransitionRenderer> r = adopt(new SWXGLTransitionRenderer());
    r->mLegacySession = session;
    SWXDocument* document = session ? session->SWXDocument() : nullptr;
    // The show size is read once, here; without a session or document it is zero.
    r->initWithEffectClass(effectClass, direction, duration, document ? document->showSize() : GFSizeZero);
    return r;
}

Ref<SWXGLTransitionRenderer> SWXGLTransitionRenderer::makeExposed(OBObject* effectClass, uint64_t direction,
                                                                  double duration, OBObject* session) {
    // An object of the wrong class becomes null in these casts and is then handled like a missing
    // one.
    return makeWithEffectClass(dynamic_cast<OBClass*>(effectClass), direction, duration,
                               dynamic_cast<CASWXSession*>(session));
}

UXLayer* SWXGLTransitionRenderer::p_showLayer() const {
    Ref<CASWXSession> session = mLegacySession.lock();
    return session ? session->showLayer() : nullptr;
}

std::string SWXGLTransitionRenderer::p_textureName(size_t index) const {
    Ref<CASWXSession> session = mLegacySession.lock();
    SWXEvent* event = session ? session->currentEvent() : nullptr;
    // An index past the event's textures gives an empty name, for which p_imageForTextureName
    // answers null without asking the document.
    if (!event || index >= event->textures().size()) return {};
    return event->textures()[index];
}

Ref<GFImage> SWXGLTransitionRenderer::p_imageForTextureName(const std::string& name) const {
    static const OBSel newImage = obSel("newImageForTextureName:");
    Ref<CASWXSession> session = mLegacySession.lock();
    SWXDocument* document = session ? session->SWXDocument() : nullptr;
    // The image is asked for by selector, so a document that does not respond to it yields null
    // here and is never sent the message.
    if (!document || name.empty() || !obRespondsToSelector(document, newImage)) return nullptr;
    return dynamic_cast<GFImage*>(obSendBoxed(document, newImage, {OBValue(name)}).object().get());
}

void SWXGLTransitionRenderer::obRegister(OBRegistry& r) {
    r.def<SWXGLTransitionRenderer, SWXTransitionRenderer>("SWXGLTransitionRenderer")
        .classMethod("initWithEffectClass:direction:duration:session:", &SWXGLTransitionRenderer::makeExposed);
}
