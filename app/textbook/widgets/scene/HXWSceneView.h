#pragma once
// The scene widget's view: a scene view that turns its camera about the centre
// of the scene while idle. The turn runs on a copy of the camera inside a group
// node ("HXRotationGroupName") at the centre of the scene's box, so the camera
// keeps its distance and aim; when anything else takes the point of view (the
// camera control, on the reader's first drag) the turn stops where it is.
//
// The last scene view to go clears the thread's GL context, so no context stays
// current for views that no longer exist.

#include "platform/core/OBValue.h"
#include "platform/scene/SNView.h"

#include <atomic>
#include <functional>

class GFImage;
class OBKeyValueObservation;
class OBRegistry;
class SNNode;
class SNScene;

inline constexpr std::string_view HXRotationGroupName = "HXRotationGroupName";

class HXWSceneView : public SNView {
public:
    // "initWithFrame:options:": clear background, not observing, one more live scene view.
    static Ref<HXWSceneView> makeWithFrame_options(GFRect frame, const OBDictionary& options);
    HXWSceneView();
    ~HXWSceneView() override;

    static int64_t sceneViewCount() noexcept { return gSceneViewCount.load(); }

    // "setScene:": the vertical field of view governs when the camera names both.
    void setScene(Ref<SNScene> scene);
    // "scnWarmUpScene:abortHandler:": false when the handler stopped it.
    bool scnWarmUpScene_abortHandler(SNScene* scene, const std::function<bool()>& abort);
    void setEventHandlerStickyAxis(int64_t axis);  // "setEventHandlerStickyAxis:"

    SNNode* p_cameraGroup() const;                          // "p_cameraGroup"
    Ref<SNNode> p_duplicateCameraAndAddToGroupAtSceneCenter();  // "p_duplicateCameraAndAddToGroupAtSceneCenter"
    void rotateCameraContinuouslyWithEaseIn();              // "rotateCameraContinuouslyWithEaseIn"
    void rotateCameraContinuously();                        // "rotateCameraContinuously"
    void removeCameraAnimation();                           // "removeCameraAnimation"
    bool isObservingPointOfView() const noexcept { return mFnObserving; }
    // "flippedImage": the current frame with GL's row order (bottom row first); none without GL.
    Ref<GFImage> flippedImage();

    static void obRegister(OBRegistry&);

private:
    void startObservingPointOfView();
    void stopObservingPointOfView();
    void startRotation(bool easeIn);

    static std::atomic<int64_t> gSceneViewCount;
    bool mFnObserving = false;
    bool mCounted = false;
    Ref<OBKeyValueObservation> _pointOfViewObservation;
};
