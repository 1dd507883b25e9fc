/*
 * Loads an archived layer tree and plays it by steering the root layer's own clock. Loading reads
 * the archive into a dictionary, takes the root layer and published objects from it and leaves the
 * tree standing at time 0. While paused, the position is the layer's time offset at speed 0; while
 * playing, it follows from the begin time and speed, and play and pause convert between the two. A
 * repeating timer runs only during playback and checks for the stop time, where it rewinds or
 * pauses. Starts, stops and time changes are reported to a weakly held delegate.
 */
#include "app/library/screen/VXSlatebitPlayer.h"

#include "app/mediacore/imaging/UXLayer+VXAdditions.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/draw/geometry/GFAffineTransform.h"
#include "platform/dispatch/OBTimer.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXLayerArchive.h"
#include "platform/ui/UXShapeLayer.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXTransform3D.h"

#include <algorithm>
#include <cmath>
#include <limits>

OB_REGISTERS(VXSlatebitPlayer);

namespace {
// Floor for widths and heights, so the scale divisions in placement never divide by zero.
constexpr GFFloat kLeast = 0.00001;
// The timer only samples the clock, so a position just short of the stop time counts as the end:
// with a stop at 5, anything from 4.999 on.
constexpr double kEndTolerance = 0.001;

// With flipped geometry top and bottom trade places.
std::string_view flippedGravity(std::string_view g) {
    // Only gravities with a top or bottom in them change. Left, right, center and the resizing
    // ones fall through unchanged.
    if (g == UXGravityTopLeft) return UXGravityBottomLeft;
    if (g == UXGravityBottomLeft) return UXGravityTopLeft;
    if (g == UXGravityTop) return UXGravityBottom;
    if (g == UXGravityBottom) return UXGravityTop;
    if (g == UXGravityTopRight) return UXGravityBottomRight;
    if (g == UXGravityBottomRight) return UXGravityTopRight;
    return g;
}

// A change made with implicit animations off, unless asked to animate.
template <class F> void withoutActions(bool animate, F&& change) {
    if (animate) return change();
    // Begin and commit must stay paired around the change, so that the disabled actions apply to
    // nothing after it.
    UXTransaction::begin();
    UXTransaction::setDisableActions(true);
    change();
    UXTransaction::commit();
}

// Finds an object by identity, not equality, and answers its position, or -1 when it is absent.
template <class T> ptrdiff_t indexIn(const std::vector<Ref<T>>& list, const OBObject* object) {
    auto it = std::find_if(list.begin(), list.end(), [&](const Ref<T>& o) { return o.get() == object; });
    return it == list.end() ? -1 : it - list.begin();
}
}  // namespace

// --- Loading ------------------------------------------------------------------------------------------------

Ref<VXSlatebitPlayer> VXSlatebitPlayer::initWithFileName(const std::string& name) {
    std::string path = OBBundle::mainBundle()->pathForResource(name, "caar");
    // The screen's own archives travel in its library's bundle.
    if (OBBundle* own = path.empty() ? OBBundle::bundleForClass(obClassOf<VXSlatebitPlayer>()) : nullptr)
        path = own->pathForResource(name, "caar");
    return path.empty() ? nullptr : initWithPath(path);
}

OBValue VXSlatebitPlayer::rootDictForPath(const std::string& path) {
    Ref<OBError> error;
    Ref<UXLayerArchive> archive = UXLayerArchive::archiveWithContentsOfFile_error(path, &error);
    if (!archive) {
        static const Ref<OBLog> log = OBLog::logWithSubsystem_category("VXSlatebitPlayer", "archive");
        log->error("No animation from %@: %@", path, error ? error->localizedDescription() : std::string("unreadable"));
        return OBValue();
    }
    OBDictionary root{{"geometryFlipped", archive->isGeometryFlipped()}, {"publishedObjects", archive->publishedObjects()}};
    // The key is left out when the archive has no root layer, and initWithPath then gives up with
    // null.
    if (archive->rootLayer()) root.set("rootLayer", OBValue(archive->rootLayer()));
    return OBValue(std::move(root));
}

// Only a missing or null value takes the default; a stored false stays false.
bool VXSlatebitPlayer::boolFromDictionary_key_defaultValue(const OBValue& dictionary, const std::string& key, bool defaultValue) {
    if (!dictionary.isDictionary()) return defaultValue;
    const OBValue& value = dictionary[key];
    return value.isNull() ? defaultValue : value.boolValue();
}

// Answers null for an unreadable archive as well as for one without a root layer, so callers have
// to check the result.
Ref<VXSlatebitPlayer> VXSlatebitPlayer::initWithPath(const std::string& path) {
    const OBValue root = rootDictForPath(path);
    Ref<UXLayer> layer = root.isDictionary() ? root["rootLayer"].objectAs<UXLayer>() : nullptr;
    if (!layer) return nullptr;
    // The flag is inverted: an archive that is not flipped, or does not say, gives a flipped root
    // layer, and a flipped archive gives an unflipped one.
    layer->setGeometryFlipped(!boolFromDictionary_key_defaultValue(root, "geometryFlipped", false));
    layer->setMasksToBounds(true);
    layer->setRepeatCount(0);
    // This refers into the root dictionary, which therefore has to live until the player has been
    // made.
    const OBValue& published = root["publishedObjects"];
    return initWithPath_rootLayer_publishedObjects(path, layer.get(), published.isDictionary() ? published.dictionary() : OBDictionary());
}

Ref<VXSlatebitPlayer> VXSlatebitPlayer::initWithPath_rootLayer_publishedObjects(const std::string& path, UXLayer* root,
                                                                                const OBDictionary& published) {
    if (!root) return nullptr;
    Ref<VXSlatebitPlayer> p = adopt(new VXSlatebitPlayer());
    p->_path = path;
    p->_rootLayer = Ref(root);
    p->_publishedObjects = published;
    // Must be read before the layer's duration becomes infinite below. From then on the end of the
    // animation is known only from the stop time, which starts out as this duration.
    p->_documentDuration = root->duration();
    p->_documentSize = root->bounds().size;
    p->_preferredPlaybackSpeed = 1;
    p->_playbackStopTime = p->_documentDuration;
    // Its time never ends: playback is begin time, offset and speed alone.
    root->setDuration(std::numeric_limits<double>::infinity());
    // A new tree stands at its first frame until played (a fresh layer's time would run with the clock).
    root->setSpeed(0);
    root->setBeginTime(0);
    root->setTimeOffset(0);
    return p;
}

// The timer repeats, so without this it would stay scheduled after the player is gone.
VXSlatebitPlayer::~VXSlatebitPlayer() { stopPlayTimer(); }

// Translates objects published from one tree into their counterparts in another by position in the
// flattened lists: the layer at index 4 of the other tree becomes index 4 of the reference tree.
// This relies on both trees having the same structure and order. Entries without a counterpart,
// and objects that are neither layer nor animation, are left out of the result.
OBDictionary VXSlatebitPlayer::updatePublishedObjects_toReferenceLayersInTree_ratherThanLayersInTree(const OBDictionary& published,
                                                                                                     UXLayer* reference, UXLayer* other) {
    OBDictionary result;
    if (published.empty() || !reference || !other) return result;
    const std::vector<Ref<UXLayer>> refLayers = allLayers(reference), otherLayers = allLayers(other);
    const std::vector<Ref<UXAnimation>> refAnimations = allAnimations(reference), otherAnimations = allAnimations(other);
    for (const auto& [key, value] : published) {
        OBObject* object = value.object().get();
        if (!object) continue;
        if (dynamic_cast<UXLayer*>(object)) {
            const ptrdiff_t i = indexIn(otherLayers, object);
            if (i >= 0 && size_t(i) < refLayers.size()) result.set(key, OBValue(refLayers[size_t(i)]));
        } else if (dynamic_cast<UXAnimation*>(object)) {
            const ptrdiff_t i = indexIn(otherAnimations, object);
            if (i >= 0 && size_t(i) < refAnimations.size()) result.set(key, OBValue(refAnimations[size_t(i)]));
        }
    }
    return result;
}

Ref<OBObject> VXSlatebitPlayer::publishedObjectWithKey_required(const std::string& key, bool) {
    const OBValue& value = _publishedObjects[key];
    // A key that holds something other than an object gives null.
    return value.isObject() ? value.object() : nullptr;
}

Ref<UXLayer> VXSlatebitPlayer::publishedLayerWithKey_required(const std::string& key, bool required) {
    return obCast<UXLayer>(publishedObjectWithKey_required(key, required));
}

// --- Placement --------------------------------------------------------------------------------------------------

void VXSlatebitPlayer::addToLayer_onTop_gravity(UXLayer* parent, bool onTop, std::string_view gravity) {
    // A root layer already in a tree is left where it is; it has to be removed before it can be
    // added elsewhere.
    if (!parent || !_rootLayer || _rootLayer->superlayer()) return;
    // Pausing, rewinding and placing all happen before insertion, so the layer first appears at
    // its first frame and in its final place. Pausing first also makes the rewind store a time
    // offset and not a running begin time.
    pause();
    setPlaybackTime(0);
    moveAndResizeWithinParentLayer_usingGravity_animate(parent, gravity, false);
    if (onTop) parent->addSublayer(_rootLayer.get());
    else parent->insertSublayer_atIndex(_rootLayer.get(), 0);
}

void VXSlatebitPlayer::removeFromSuperlayer() {
    if (!_rootLayer || !_rootLayer->superlayer()) return;
    pause();
    _rootLayer->removeFromSuperlayer();
}

// Placement here takes the parent's y axis as running downwards, hence the flip. Top gravity
// becomes the bottom case, whose y is the parent's origin, which is the upper edge in such a
// parent.
void VXSlatebitPlayer::moveAndResizeWithinParentLayer_usingGravity_animate(UXLayer* parent, std::string_view gravity, bool animate) {
    mp_moveAndResizeWithinParentLayer_usingGravity_geometryFlipped_animate(parent, gravity, true, animate);
}

void VXSlatebitPlayer::mp_moveAndResizeWithinParentLayer_usingGravity_geometryFlipped_animate(UXLayer* parent, std::string_view gravity,
                                                                                              bool geometryFlipped, bool animate) {
    if (!parent || !_rootLayer) return;
    const GFRect pb = parent->bounds();
    const GFFloat px = pb.origin.x, py = pb.origin.y;
    const GFFloat W = std::max(pb.size.width, kLeast), H = std::max(pb.size.height, kLeast);
    // The unscaled bounds are used, not the frame, so placing the layer repeatedly does not
    // compound an earlier scale.
    const GFFloat w = std::max(_rootLayer->bounds().size.width, kLeast), h = std::max(_rootLayer->bounds().size.height, kLeast);
    const std::string_view g = geometryFlipped ? flippedGravity(gravity) : gravity;
    // A gravity that matches none of the cases keeps these values: origin 0, 0 and no scaling.
    GFFloat x = 0, y = 0, sx = 1, sy = 1;
    const GFFloat midX = px + (W - w) / 2, midY = py + (H - h) / 2, right = px + W - w, top = py + H - h;
    if (g == UXGravityTopLeft) x = px, y = top;
    else if (g == UXGravityTop) x = midX, y = top;
    else if (g == UXGravityTopRight) x = right, y = top;
    else if (g == UXGravityLeft) x = px, y = midY;
    else if (g == UXGravityCenter) x = midX, y = midY;
    else if (g == UXGravityRight) x = right, y = midY;
    else if (g == UXGravityBottomLeft) x = px, y = py;
    else if (g == UXGravityBottom) x = midX, y = py;
    else if (g == UXGravityBottomRight) x = right, y = py;
    else if (g == UXGravityResize) x = px, y = py, sx = W / w, sy = H / h;
    else if (g == UXGravityResizeAspect || g == UXGravityResizeAspectFill) {
        // For a 100 by 100 layer in a 300 by 200 parent, aspect fit takes min(3, 2) = 2 and gives
        // a 200 square at x = 50. Aspect fill takes 3 and gives a 300 square at y = -50, reaching
        // past the parent above and below.
        const GFFloat s = g == UXGravityResizeAspect ? std::min(W / w, H / h) : std::max(W / w, H / h);
        sx = sy = s;
        x = px + (W - w * s) / 2;
        y = py + (H - h * s) / 2;
    }
    withoutActions(animate, [&] {
        // The transform goes first because the frame is derived from it; afterwards only the
        // origin is replaced. A negative x scale mirrors the picture but leaves the frame's size
        // alone, so a mirrored layer lands in the same place. The mirror flag is read only here,
        // so a change shows at the next placement.
        _rootLayer->setTransform(UXTransform3DMakeScale(_mirror ? -sx : sx, sy, 1));
        GFRect frame = _rootLayer->frame();
        frame.origin = {x, y};
        _rootLayer->setFrame(frame);
    });
}

void VXSlatebitPlayer::centerWithinParentLayer(UXLayer* parent) {
    if (!parent || !_rootLayer) return;
    // Centres the layer at its current scale. Bounds of 100 by 50 at scale 2 map to 200 by 100,
    // which in a 300 by 300 parent puts the origin at 50, 100.
    const GFRect mapped = GFRectApplyAffineTransform({{0, 0}, _rootLayer->bounds().size}, _rootLayer->affineTransform());
    const GFRect pb = parent->bounds();
    const GFPoint mid{pb.origin.x + pb.size.width / 2, pb.origin.y + pb.size.height / 2};
    _rootLayer->setFrame({{mid.x - mapped.size.width / 2, mid.y - mapped.size.height / 2}, mapped.size});
}

// --- Playback ---------------------------------------------------------------------------------------------------

bool VXSlatebitPlayer::isPlaying() const { return _rootLayer && _rootLayer->speed() != 0; }

// While paused the stored offset is the answer. While playing it is the elapsed clock time
// multiplied by the speed, so a layer begun 1.5 seconds ago at speed 2 stands at 3.
double VXSlatebitPlayer::playbackTime() const {
    if (!_rootLayer) return 0;
    if (!isPlaying()) return _rootLayer->timeOffset();
    return (UXCurrentMediaTime() - _rootLayer->beginTime()) * _rootLayer->speed();
}

void VXSlatebitPlayer::play() {
    if (!_rootLayer || isPlaying()) return;
    // The position is read before the speed changes, because playbackTime picks its formula by
    // whether the layer is running.
    const double t = playbackTime();
    // Moves the begin time back so that playback resumes at t: for t = 3 at speed 2 it lies 1.5
    // seconds in the past. The division needs a speed other than 0, which
    // setPreferredPlaybackSpeed sees to.
    _rootLayer->setBeginTime(UXCurrentMediaTime() - t / _preferredPlaybackSpeed);
    _rootLayer->setTimeOffset(0);
    _rootLayer->setSpeed(_preferredPlaybackSpeed);
    _rootLayer->setRepeatCount(2);
    _rootLayer->setAutoreverses(true);
    startPlayTimer();
    slatebitPlayerDidStartPlaying();
}

// The reverse of play: the running position is read first and frozen as the time offset. A player
// that is already paused returns early, so the delegate hears of a stop only when playback was in
// fact running.
void VXSlatebitPlayer::pause() {
    if (!_rootLayer || !isPlaying()) return;
    const double t = playbackTime();
    _rootLayer->setTimeOffset(t);
    _rootLayer->setBeginTime(0);
    _rootLayer->setSpeed(0);
    stopPlayTimer();
    slatebitPlayerDidStopPlaying();
}

void VXSlatebitPlayer::setPlaybackTime(double t) {
    if (!_rootLayer) return;
    if (isPlaying()) {
        // A running layer is moved by shifting its begin time, so it plays on from t without
        // stopping. A paused one just takes t as its offset.
        _rootLayer->setBeginTime(UXCurrentMediaTime() - t / _rootLayer->speed());
        _rootLayer->setTimeOffset(0);
    } else {
        _rootLayer->setBeginTime(0);
        _rootLayer->setTimeOffset(t);
    }
    slatebitPlayerDidChangePlaybackTime();
}

void VXSlatebitPlayer::setPreferredPlaybackSpeed(float speed) {
    // Zero and negative speeds become 1, because zero would read as paused and break the division
    // in play.
    _preferredPlaybackSpeed = speed <= 0 ? 1 : speed;
    if (isPlaying()) _rootLayer->setSpeed(_preferredPlaybackSpeed);
}

bool VXSlatebitPlayer::isPlaybackAtEnd() const { return playbackTime() >= _playbackStopTime - kEndTolerance; }

void VXSlatebitPlayer::setTintColor(UXColor* color) {
    if (!_rootLayer) return;
    const Ref<GFColor> tint = color ? color->gfColor() : nullptr;
    withoutActions(false, [&] {
        for (const Ref<UXLayer>& layer : allLayers(_rootLayer.get())) {
            // Shape layers are tinted by their fill and other layers by their background, and only
            // where a colour is already set, so outlines without a fill and plain container layers
            // stay clear.
            auto* shape = dynamic_cast<UXShapeLayer*>(layer.get());
            if (shape && shape->fillColor()) shape->setFillColor(tint);
            else if (!shape && layer->backgroundColor()) layer->setBackgroundColor(tint);
            if (!layer->filters().isNull()) layer->setFilters(OBValue());
        }
    });
}

void VXSlatebitPlayer::startPlayTimer() {
    // One timer at a time; a second would run the end check twice per interval.
    if (_playTimer) return;
    // The block holds the player weakly. A strong reference would let the scheduled timer keep the
    // player alive, and the destructor that stops the timer would never run.
    Weak<VXSlatebitPlayer> weak(this);
    _playTimer = OBTimer::scheduledTimerWithTimeInterval_repeats_block(kTimerInterval, true, [weak](OBTimer* timer) {
        if (Ref<VXSlatebitPlayer> self = weak.lock()) self->runPlayTimer(timer);
    });
    // Added to the common modes as well, so the end is still noticed while the loop runs in
    // another of them, such as during scrolling.
    OBRunLoop::currentRunLoop()->addTimer_forMode(_playTimer.get(), OBRunLoopCommonModes);
}

void VXSlatebitPlayer::stopPlayTimer() {
    // The member is emptied before the timer is invalidated, so a second call finds nothing to
    // stop and a later play can schedule a new timer.
    if (Ref<OBTimer> timer = std::exchange(_playTimer, nullptr)) timer->invalidate();
}

// Does nothing until the stop time is reached. Looping sets the time back to 0 with the layer
// still running, so no stop is reported; otherwise pause freezes the position and ends this timer
// from within its own callback.
void VXSlatebitPlayer::runPlayTimer(OBTimer*) {
    if (!isPlaybackAtEnd()) return;
    if (_loopDuringPlayback) setPlaybackTime(0);
    else pause();
    slatebitPlayerDidChangePlaybackTime();
}

void VXSlatebitPlayer::tellDelegate(std::string_view selector) {
    Ref<OBObject> delegate = _delegate.lock();
    const OBSel sel = obSel(selector);
    // The delegate methods are optional, so each is checked before sending. The cast gives the
    // argument the OBObject pointer type the protocol declares.
    if (delegate && obRespondsToSelector(delegate.get(), sel)) obSend<void>(delegate.get(), sel, static_cast<OBObject*>(this));
}

void VXSlatebitPlayer::slatebitPlayerDidStartPlaying() { tellDelegate("slatebitPlayerDidStartPlaying:"); }
void VXSlatebitPlayer::slatebitPlayerDidStopPlaying() { tellDelegate("slatebitPlayerDidStopPlaying:"); }
void VXSlatebitPlayer::slatebitPlayerDidChangePlaybackTime() { tellDelegate("slatebitPlayerDidChangePlaybackTime:"); }

// Writes to playbackTime go through its setter, which re-bases the layer's clock and tells the
// delegate, while the ivar entries name the fields themselves.
void VXSlatebitPlayer::obRegister(OBRegistry& r) {
    using C = VXSlatebitPlayer;
    r.protocol("VXSlatebitPlayerDelegate")
        .optional<void(OBObject*)>("slatebitPlayerDidStartPlaying:")
        .optional<void(OBObject*)>("slatebitPlayerDidStopPlaying:")
        .optional<void(OBObject*)>("slatebitPlayerDidChangePlaybackTime:");
    r.def<C, OBObject>("VXSlatebitPlayer")
        .ivar("preferredPlaybackSpeed", &C::_preferredPlaybackSpeed)
        .ivar("playbackStopTime", &C::_playbackStopTime)
        .ivar("loopDuringPlayback", &C::_loopDuringPlayback)
        .ivar("mirror", &C::_mirror)
        .ivar("documentDuration", &C::_documentDuration)
        .property("rootLayer", &C::rootLayer)
        .property("playbackTime", &C::playbackTime, &C::setPlaybackTime)
        .exposed("setPreferredPlaybackSpeed:", &C::setPreferredPlaybackSpeed)
        .exposed("isPlaying", &C::isPlaying)
        .exposed("isPlaybackAtEnd", &C::isPlaybackAtEnd)
        .exposed("play", &C::play)
        .exposed("pause", &C::pause)
        .exposed("setTintColor:", &C::setTintColor)
        .exposed("runPlayTimer:", &C::runPlayTimer)
        .exposed("removeFromSuperlayer", &C::removeFromSuperlayer)
        .exposed("centerWithinParentLayer:", &C::centerWithinParentLayer);
}
