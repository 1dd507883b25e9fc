/*
 * Turns the camera about the centre of the scene's box and counts the live scene views. Starting a
 * turn finds or builds the camera group under the root node, puts a rotation on it, makes the
 * copied camera the point of view and last begins to observe that key. A later change of the point
 * of view, or the view's destruction, leads to removeCameraAnimation. The animations themselves
 * are made and removed by the node additions; this code decides when.
 */
#include "app/textbook/widgets/scene/HXWSceneView.h"

#include "app/textbook/widgets/scene/SNNode+HXAdditions.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFImage.h"
#include "platform/gl/GLContext.h"
#include "platform/scene/SNCamera.h"
#include "platform/scene/SNCameraControlEventHandler.h"
#include "platform/scene/SNNode.h"
#include "platform/scene/SNScene.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLayer.h"

OB_REGISTERS(HXWSceneView);

namespace {
constexpr const char* kSource = "Classes/Widgets/Scene/HXWSceneView";
}  // namespace

std::atomic<int64_t> HXWSceneView::gSceneViewCount{0};

HXWSceneView::HXWSceneView() {
    // Counted here and not in makeWithFrame_options, so views built by the registered factory
    // count too.
    gSceneViewCount.fetch_add(1);
    mCounted = true;
}

Ref<HXWSceneView> HXWSceneView::makeWithFrame_options(GFRect frame, const OBDictionary&) {
    Ref<HXWSceneView> view = UXView::makeWithFrame<HXWSceneView>(frame);
    view->setBackgroundColor(UXColor::clearColor());
    return view;
}

HXWSceneView::~HXWSceneView() {
    // Done first, while the base view and its scene still exist. The scene is shared and can
    // outlive the view, so its group must not be left turning.
    removeCameraAnimation();
    if (!mCounted) return;
    if (gSceneViewCount.load() <= 0) {
        OBAssertionHandler::reportFormat("-[HXWSceneView dealloc]", kSource, 107, "gSceneViewCount went negative. Look out for zombies.");
        return;
    }
    // No view is left to draw into the context, so none stays current.
    if (gSceneViewCount.fetch_sub(1) == 1) GLContext::clearCurrent();
}

void HXWSceneView::setScene(Ref<SNScene> scene) {
    SNView::setScene(std::move(scene));
    // Read after the base call, because the point of view can change with the scene. A field of
    // view of 0 counts as unset, so a camera with angles 50 and 40 ends with 0 and 40, while one
    // that names a single angle keeps it.
    SNNode* pov = pointOfView().get();
    SNCamera* camera = pov ? pov->camera().get() : nullptr;
    if (camera && camera->xFov() != 0 && camera->yFov() != 0) camera->setXFov(0);
}

bool HXWSceneView::scnWarmUpScene_abortHandler(SNScene* scene, const std::function<bool()>& abort) {
    return prepareObject_shouldAbortBlock(scene, abort);
}

void HXWSceneView::setEventHandlerStickyAxis(int64_t axis) {
    // Without a handler the axis is dropped, not remembered, so the handler has to be in place
    // before this call.
    if (SNCameraControlEventHandler* handler = eventHandler()) handler->setStickyAxis(axis);
}

SNNode* HXWSceneView::p_cameraGroup() const {
    SNNode* root = scene() ? scene()->rootNode().get() : nullptr;
    // Looked up by name among the root's direct children on each call. Nothing is cached, so a
    // change of scene leaves no stale pointer behind. The result is not owned by the caller.
    return root ? root->childNodeWithName_recursively(HXRotationGroupName, false).get() : nullptr;
}

Ref<SNNode> HXWSceneView::p_duplicateCameraAndAddToGroupAtSceneCenter() {
    SNNode* root = scene() ? scene()->rootNode().get() : nullptr;
    Ref<SNNode> camera = pointOfView();
    if (!camera && root) {
        std::vector<Ref<SNNode>> cameras = root->childNodesWithCamera();
        if (!cameras.empty()) camera = cameras.front();
    }
    // Reached with null only when the view has no point of view and the root offers no camera
    // node. The caller then returns before it changes the scene.
    if (!camera) {
        OBAssertionHandler::reportFormat("-[HXWSceneView p_duplicateCameraAndAddToGroupAtSceneCenter]", kSource, 195,
                                         "SceneView has nil point of view");
        return nullptr;
    }
    const SNVector3 centre = root ? root->subtreeBoundingBox().centre() : SNVector3{};
    Ref<SNNode> group = SNNode::node();
    group->setName(std::string(HXRotationGroupName));
    group->setPosition(centre);
    Ref<SNNode> copy = camera->clone();
    // The loop runs over a copy of the list, since removing a child changes the node's own list.
    // Only the camera is wanted, not what hangs below it.
    for (Ref<SNNode> child : std::vector<Ref<SNNode>>(copy->childNodes())) child->removeFromParentNode();
    // Where the camera was, seen from the group at the centre.
    SNMatrix4 world = camera->presentationWorldTransform(UXCurrentMediaTime());
    // The group is only moved, never turned, at this point, so subtracting its position gives the
    // local place. A camera at (0, 0, 5) with the centre at (2, 0, 0) becomes (-2, 0, 5), and the
    // group adds the 2 back.
    world.m[12] -= centre.x;
    world.m[13] -= centre.y;
    world.m[14] -= centre.z;
    copy->setTransform(world);
    group->addChildNode(copy.get());
    return group;
}

void HXWSceneView::startRotation(bool easeIn) {
    SNNode* root = scene() ? scene()->rootNode().get() : nullptr;
    if (!root) return;
    // A group left from an earlier turn is used again, so stopping and starting does not pile up
    // camera copies.
    Ref<SNNode> group(p_cameraGroup());
    if (!group) {
        group = p_duplicateCameraAndAddToGroupAtSceneCenter();
        if (!group) return;
        root->addChildNode(group.get());
    }
    if (easeIn) hx_addContinuousRotationWithEaseIn(group.get());
    else hx_addContinuousRotationWithInitialRotation(group.get(), {0, 1, 0, 0});
    // Set before observing begins: the observer cannot tell this change from one made by the
    // camera control and would stop the turn at once.
    if (!group->childNodes().empty()) setPointOfView(group->childNodes().front());
    startObservingPointOfView();
}

void HXWSceneView::rotateCameraContinuouslyWithEaseIn() { startRotation(true); }
void HXWSceneView::rotateCameraContinuously() { startRotation(false); }

void HXWSceneView::removeCameraAnimation() {
    stopObservingPointOfView();
    if (SNNode* group = p_cameraGroup()) hx_removeContinuousRotationAnimations(group);
}

void HXWSceneView::startObservingPointOfView() {
    if (mFnObserving) return;
    mFnObserving = true;
    // The view owns the observation and the observation owns the block, so a strong reference here
    // would keep the view alive for good.
    Weak<HXWSceneView> weak(this);
    // Anyone else taking the point of view (the camera control) ends the turn where it stands.
    _pointOfViewObservation = obObserve(this, "pointOfView", 0, [weak](OBObject*, const OBDictionary&) {
        if (Ref<HXWSceneView> view = weak.lock()) view->removeCameraAnimation();
    });
}

void HXWSceneView::stopObservingPointOfView() {
    if (!mFnObserving) return;
    mFnObserving = false;
    // This can run from inside the observation's own block. Moving it to a local keeps it alive
    // until invalidate returns, with the member already empty and the flag already down.
    if (Ref<OBKeyValueObservation> observation = std::move(_pointOfViewObservation)) observation->invalidate();
}

Ref<GFImage> HXWSceneView::flippedImage() { return renderInGLRowOrderAtTime(UXCurrentMediaTime()); }

void HXWSceneView::obRegister(OBRegistry& r) {
    using C = HXWSceneView;
    r.def<C, SNView>("HXWSceneView")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .ivar("mFnObserving", &C::mFnObserving)
        .exposed("setScene:", &C::setScene)
        .exposed("scnWarmUpScene:abortHandler:", &C::scnWarmUpScene_abortHandler)
        .exposed("setEventHandlerStickyAxis:", &C::setEventHandlerStickyAxis)
        .exposed("p_cameraGroup", &C::p_cameraGroup)
        .exposed("p_duplicateCameraAndAddToGroupAtSceneCenter", &C::p_duplicateCameraAndAddToGroupAtSceneCenter)
        .exposed("rotateCameraContinuouslyWithEaseIn", &C::rotateCameraContinuouslyWithEaseIn)
        .exposed("rotateCameraContinuously", &C::rotateCameraContinuously)
        .exposed("removeCameraAnimation", &C::removeCameraAnimation)
        .exposed("flippedImage", &C::flippedImage);
}
