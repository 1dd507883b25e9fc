#pragma once
// Plays a layer-tree animation archive (a bundle's ".caar" file). The tree is
// placed in a parent layer with a gravity and steered only through its root
// layer's timing: begin time, time offset and speed. The root's duration is
// made endless, so its time never runs out and the stop time (looked at by a
// 30-a-second timer) decides where playing pauses or loops. Archives are read
// through UXLayerArchive and its limits; anything it refuses gives no player.
// Main thread only.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/draw/GFGeometry.h"

#include <string>
#include <string_view>

class OBRegistry;
class OBTimer;
class UXColor;
class UXLayer;

// All optional; a call is made only when the delegate answers it.
class VXSlatebitPlayerDelegate {
public:
    virtual ~VXSlatebitPlayerDelegate() = default;
};

class VXSlatebitPlayer : public OBObject {
public:
    static constexpr double kTimerInterval = 1.0 / 30;

    // The main bundle's "<name>.caar" (else the screen library's own bundle's); null when there is none or it
    // does not load.
    static Ref<VXSlatebitPlayer> initWithFileName(const std::string& name);
    static Ref<VXSlatebitPlayer> initWithPath(const std::string& path);
    static Ref<VXSlatebitPlayer> initWithPath_rootLayer_publishedObjects(const std::string& path, UXLayer* root,
                                                                         const OBDictionary& published);
    ~VXSlatebitPlayer() override;

    // The archive's "root" dictionary ({"rootLayer", "geometryFlipped", "publishedObjects"}), or null.
    static OBValue rootDictForPath(const std::string& path);
    static bool boolFromDictionary_key_defaultValue(const OBValue& dictionary, const std::string& key, bool defaultValue);
    // Published objects of a tree, pointed at the objects at the same places of another tree.
    static OBDictionary updatePublishedObjects_toReferenceLayersInTree_ratherThanLayersInTree(const OBDictionary& published,
                                                                                              UXLayer* reference, UXLayer* other);

    const std::string& path() const noexcept { return _path; }
    UXLayer* rootLayer() const noexcept { return _rootLayer.get(); }
    const OBDictionary& publishedObjects() const noexcept { return _publishedObjects; }
    double documentDuration() const noexcept { return _documentDuration; }
    GFSize documentSize() const noexcept { return _documentSize; }
    float preferredPlaybackSpeed() const noexcept { return _preferredPlaybackSpeed; }
    void setPreferredPlaybackSpeed(float speed);
    double playbackStopTime() const noexcept { return _playbackStopTime; }
    void setPlaybackStopTime(double t) { _playbackStopTime = t; }
    bool loopDuringPlayback() const noexcept { return _loopDuringPlayback; }
    void setLoopDuringPlayback(bool loop) { _loopDuringPlayback = loop; }
    bool mirror() const noexcept { return _mirror; }
    void setMirror(bool mirror) { _mirror = mirror; }
    OBTimer* playTimer() const noexcept { return _playTimer.get(); }
    OBObject* delegate() const { return _delegate.lock().get(); }
    void setDelegate(OBObject* delegate) { _delegate = Weak<OBObject>(delegate); }

    // The required flag changes nothing.
    Ref<OBObject> publishedObjectWithKey_required(const std::string& key, bool required);
    // Null when the object is not a layer.
    Ref<UXLayer> publishedLayerWithKey_required(const std::string& key, bool required);

    // --- Placement ------------------------------------------------------------------------------
    // Only while the root has no superlayer: paused at 0, fitted, then added on top or at the bottom.
    void addToLayer_onTop_gravity(UXLayer* parent, bool onTop, std::string_view gravity);
    void removeFromSuperlayer();
    void moveAndResizeWithinParentLayer_usingGravity_animate(UXLayer* parent, std::string_view gravity, bool animate);
    void mp_moveAndResizeWithinParentLayer_usingGravity_geometryFlipped_animate(UXLayer* parent, std::string_view gravity,
                                                                                bool geometryFlipped, bool animate);
    void centerWithinParentLayer(UXLayer* parent);

    // --- Playback -------------------------------------------------------------------------------
    void play();
    void pause();
    bool isPlaying() const;
    double playbackTime() const;
    void setPlaybackTime(double t);
    bool isPlaybackAtEnd() const;
    // Recolours the tree: shape fills, other layers' backgrounds; filters are dropped.
    void setTintColor(UXColor* color);
    void startPlayTimer();
    void stopPlayTimer();
    void runPlayTimer(OBTimer* timer);
    void slatebitPlayerDidStartPlaying();
    void slatebitPlayerDidStopPlaying();
    void slatebitPlayerDidChangePlaybackTime();

    static void obRegister(OBRegistry&);

private:
    VXSlatebitPlayer() = default;
    void tellDelegate(std::string_view selector);

    std::string _path;
    Ref<UXLayer> _rootLayer;
    OBDictionary _publishedObjects;
    double _documentDuration = 0;
    GFSize _documentSize{};
    float _preferredPlaybackSpeed = 1;
    double _playbackStopTime = 0;
    bool _loopDuringPlayback = false;
    bool _mirror = false;
    Ref<OBTimer> _playTimer;
    Weak<OBObject> _delegate;
};
