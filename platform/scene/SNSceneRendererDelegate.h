#pragma once
// What a scene view tells its renderer delegate. Optional; asked of the runtime.

class OBObject;
class SNScene;

class SNSceneRendererDelegate {
public:
    virtual ~SNSceneRendererDelegate() = default;
    // "renderer:didRenderScene:atTime:": a frame of the scene was drawn at the media time.
    virtual void renderer_didRenderScene_atTime(OBObject*, SNScene*, double) {}
};
