#pragma once
// Plays one GL transition of the legacy player with the same drive as the newer player's renderer: the
// slides are the legacy session's current event's textures, drawn by the legacy document, over the show
// size of the document. Main thread only.

#include "app/textbook/slideshows/SWXTransitionRenderer.h"

class CASWXSession;

class SWXGLTransitionRenderer : public SWXTransitionRenderer {
public:
    // "initWithEffectClass:direction:duration:session:".
    static Ref<SWXGLTransitionRenderer> makeWithEffectClass(OBClass* effectClass, uint64_t direction, double duration,
                                                            CASWXSession* session);

    static void obRegister(OBRegistry&);

protected:
    UXLayer* p_showLayer() const override;
    std::string p_textureName(size_t index) const override;
    // The document's "newImageForTextureName:"; the renderer keeps each image only while its texture holds it.
    Ref<GFImage> p_imageForTextureName(const std::string& name) const override;

private:
    SWXGLTransitionRenderer() = default;
    static Ref<SWXGLTransitionRenderer> makeExposed(OBObject* effectClass, uint64_t direction, double duration,
                                                    OBObject* session);

    Weak<CASWXSession> mLegacySession;
};
