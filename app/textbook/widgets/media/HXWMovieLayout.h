#pragma once
// The layout of a movie widget and the base of the audio widget's: the
// widget at the info's place (the host's bounds when expanded or shown as the
// book's intro), its transport controller (made with its first geometry, held
// as its media listener) and the control children: a movie's play button, or
// what the transport controller asks for.

#include "app/textbook/widgets/HXWWidgetLayout.h"
#include "app/textbook/widgets/media/HXWAVTransportController.h"

#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometryProvider.h"

class HXWMovieInfo;
class OBRegistry;

class HXWMovieLayout : public RVDLayout, public HXWWidgetLayout, public RVDLayoutGeometryProvider {
public:
    static constexpr int64_t kIntroMediaMode = 2;
    static constexpr double kPlayButtonSize = 86;
    static constexpr uint64_t kMoviePlayButtonTag = 1000;

    static Ref<HXWMovieLayout> makeWithInfo(RVDInfo* info);  // "initWithInfo:"
    ~HXWMovieLayout() override;

    HXWMovieInfo* movieInfo() const;
    virtual bool usesTransportControllerControls() const { return false; }  // "usesTransportControllerControls"
    bool usesTransportController() const { return true; }                  // "usesTransportController"
    HXWAVTransportController* mediaListener() const noexcept { return _mediaListener.get(); }
    void setMediaListener(HXWAVTransportController* listener);

    // HXWWidgetLayout.
    bool isExpanded() const override;  // the delegate's mode 1 (expanded) or 2 (intro media)
    bool isIntroMedia() const;
    bool isCompactFlowPresentation() const override;
    bool isReflowablePresentation() const override;
    OBObject* delegate() const override { return _delegate.lock().get(); }
    void setDelegate(OBObject* delegate) override;
    double aspectRatio() const;
    bool p_isAutoplayAllowed() const;

    Ref<RVDLayoutGeometry> layoutGeometryFromProvider();  // "layoutGeometryFromProvider"
    std::vector<Ref<OBObject>> dependentLayouts() const;  // "dependentLayouts": its children
    Ref<RVDLayoutGeometry> layoutForPlayButton() const;   // 86 × 86, centred
    Ref<RVDLayoutGeometry> layoutGeometryForLayout(RVDLayout* layout) override;

    static void obRegister(OBRegistry&);

protected:
    HXWMovieLayout() = default;
    void updateMovieChildren();  // the movie layout's own children step
    int64_t delegateMode() const;

private:
    Ref<RVDLayoutGeometry> impl_computeLayoutGeometry();
    void impl_updateChildrenFromInfo() { updateMovieChildren(); }
    void impl_willBeRemovedFromLayoutController(RVDLayoutController* controller);
    bool impl_dependentsRelyOnSize() { return true; }
    std::vector<Ref<RVDInfo>> impl_childInfosForLayout() { return {}; }

    Weak<OBObject> _delegate;
    Ref<HXWAVTransportController> _mediaListener;
};
