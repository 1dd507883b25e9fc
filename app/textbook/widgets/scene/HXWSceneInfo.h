#pragma once
// A 3-D scene widget's model: the scene file in the book's package, the stage
// colour behind it, the poster shown until the scene is live, the idle
// animation (0 none, 1 turn the camera) and how the reader may turn the camera
// (0 free, 1 both axes with gimbal lock, 2 horizontal only).
//
// The scene file is book data: a URL that is not a regular file, or (where the
// book's package folder is known) one that lies outside it once links are
// resolved, is reported and dropped, so the poster stays.

#include "app/textbook/widgets/HXWPanelContentProvider.h"

#include "platform/core/OBURL.h"
#include "platform/frameworks/rvreading/infos/RVDDrawableInfo.h"
#include "platform/frameworks/rvutility/RVUColor.h"

class OBClass;
class OBRegistry;
class RVDImageInfo;

class HXWSceneInfo : public RVDDrawableInfo, public HXWPanelContentProviderHosting {
public:
    // "initWithContext:geometry:sourceURL:stageColor:": the URL as validated; the clear colour when none is given.
    static Ref<HXWSceneInfo> makeWithContext_geometry_sourceURL_stageColor(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry,
                                                                         OBURL* sourceURL, Ref<RVUColor> stageColor);
    static Ref<HXWSceneInfo> makeWithContext_geometry(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry);
    ~HXWSceneInfo() override;

    // "p_validateFileURL:": the URL, or none (reported) when it is no regular file of the book.
    Ref<OBURL> p_validateFileURL(OBURL* url);

    int32_t idleAnimationBehavior() const noexcept { return _idleAnimationBehavior; }
    void setIdleAnimationBehavior(int32_t behavior) { _idleAnimationBehavior = behavior; }
    int32_t rotationConstraints() const noexcept { return _rotationConstraints; }
    void setRotationConstraints(int32_t constraints) { _rotationConstraints = constraints; }
    OBObject* panelContentProvider() const override { return _panelContentProvider.lock().get(); }
    void setPanelContentProvider(OBObject* provider) override { _panelContentProvider = Weak<OBObject>(provider); }
    const Ref<OBURL>& sourceURL() const noexcept { return _sourceURL; }
    void setSourceURL(Ref<OBURL> url) { _sourceURL = std::move(url); }
    const Ref<RVUColor>& stageColor() const noexcept { return _stageColor; }
    void setStageColor(Ref<RVUColor> color) { _stageColor = std::move(color); }
    RVDImageInfo* placeholderImage() const noexcept { return _placeholderImage.get(); }
    void setPlaceholderImage(Ref<RVDImageInfo> image);

    static void obRegister(OBRegistry&);

private:
    HXWSceneInfo(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry);
    // The folder of the open book's package, when the document root names one.
    std::string packageFolder() const;
    OBClass* impl_layoutClass();
    OBClass* impl_repClass();

    int32_t _idleAnimationBehavior = 0;
    int32_t _rotationConstraints = 0;
    Weak<OBObject> _panelContentProvider;
    Ref<OBURL> _sourceURL;
    Ref<RVUColor> _stageColor;
    Ref<RVDImageInfo> _placeholderImage;
};
