#pragma once
// A view that shows a scene from its point of view (a node with a camera).
// Setting a scene without a point of view takes its first camera. The point of
// view is observable ("pointOfView"); the camera control changes it when it takes
// the camera. Play and pause run the scene's own animations. The warm-up
// (prepareObject:shouldAbortBlock:) prepares every geometry once, asking the
// abort block before each piece of work; it decodes no texture, since the
// drawing draws none.
//
// Drawing goes through GL where there is a context: flat-shaded meshes lit by
// the scene's first light, into the layer's contents. Without GL the view shows
// its background only; everything else works the same.

#include "platform/core/OBWeakDelegate.h"
#include "platform/scene/SNSceneRendererDelegate.h"
#include "platform/ui/UXView.h"

#include <deque>
#include <functional>

class UXDisplayLink;

class GFImage;
class UXLayer;
class OBRegistry;
class SNCameraControlEventHandler;
class SNNode;
class SNScene;

class SNView : public UXView {
public:
    SNView() = default;
    ~SNView() override;

    const Ref<SNScene>& scene() const noexcept { return _scene; }
    void setScene(Ref<SNScene> scene);
    const Ref<SNNode>& pointOfView() const noexcept { return _pointOfView; }
    // Observers of "pointOfView" hear the change.
    void setPointOfView(Ref<SNNode> node);

    // The scene's own animations.
    void play();
    void pause();
    bool isPlaying() const noexcept { return _playing; }

    OBObject* delegate() const { return _delegate.object().get(); }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }

    // Prepares the object (a scene or a node and what lies below it) for drawing; false when the
    // block asked to stop first. Work done once is not done again.
    bool prepareObject_shouldAbortBlock(OBObject* object, const std::function<bool()>& shouldAbort);

    // The camera control: installed on the view, its recognizers added to the view's.
    SNCameraControlEventHandler* eventHandler() const { return _eventHandler.get(); }
    void setEventHandler(Ref<SNCameraControlEventHandler> handler);

    // Draws one frame at the media time into the layer's contents (GL), tells the delegate, and
    // answers the image; null without GL or a point of view. Displaying the view draws the frame of
    // the current media time the same way; while playing, the view redraws on every display frame.
    Ref<GFImage> renderAtTime(double mediaTime);
    // The same frame with GL's row order (bottom row first), left out of the layer.
    Ref<GFImage> renderInGLRowOrderAtTime(double mediaTime);

    // The frames-a-second overlay: a label in the top-left corner counting the frames drawn in the
    // last second of the media clock.
    bool showsStatistics() const noexcept { return _statisticsLayer != nullptr; }
    void setShowsStatistics(bool shows);
    UXLayer* statisticsLayer() const;
    double framesPerSecond() const noexcept { return double(_frameTimes.size()); }

    static void obRegister(OBRegistry&);

private:
    Ref<GFImage> renderFrame(double mediaTime, bool glRowOrder = false);
    void countFrame(double mediaTime);
    void impl_drawRect(GFRect rect);
    void displayLinkFired(UXDisplayLink* link);

    Ref<SNScene> _scene;
    Ref<OBObject> _displayLink;
    Ref<SNNode> _pointOfView;
    bool _playing = false;
    OBWeakDelegate<SNSceneRendererDelegate> _delegate;
    Ref<SNCameraControlEventHandler> _eventHandler;
    Ref<OBObject> _statisticsLayer;
    std::deque<double> _frameTimes;
};
