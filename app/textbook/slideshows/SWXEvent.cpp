/*
 * Turns an event dictionary into layers and then runs its animations, in two phases that must come
 * in order. renderEventWithSession fills mLayers by texture name and mCanvasIDMap by object
 * identifier, and animateEventWithSession finds its targets in those maps. Layer groups and GL
 * transitions in flight are counted in mAnimationsStarted, while the movie is tracked through its
 * own end and failure reports. These paths meet in p_callEndHandler, which mEnded limits to one
 * call of the handler per run.
 */
#include "app/textbook/slideshows/SWXEvent.h"

#include "app/textbook/model/additions/HXImageLayer.h"
#include "app/textbook/slideshows/CASWXSession.h"
#include "app/textbook/slideshows/SWXAnimationRegistry.h"
#include "app/textbook/slideshows/SWXBundleFiles.h"
#include "app/textbook/slideshows/SWXDocument.h"
#include "app/textbook/slideshows/SWXGLTransitionRenderer.h"
#include "app/textbook/slideshows/SWXMovie.h"
#include "app/textbook/slideshows/animations/SWAnimationAttributes.h"
#include "platform/core/OBBoxing.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/draw/geometry/GFAffineTransform.h"
#include "platform/ui/UXAnimationGroup.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXMediaTimingFunction.h"
#include "platform/ui/UXPlayerLayer.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXTransform3D.h"

#include <algorithm>
#include <limits>
#include <set>

OB_REGISTERS(SWXEventAnimationDelegate);
OB_REGISTERS(SWXEvent);

namespace {

// Anything that is not an array, a missing key included, counts as empty, so loops over optional
// lists need no check of their own.
size_t countOf(const OBValue& v) { return v.isArray() ? v.array().size() : 0; }

// An outside identifier of any kind, as a map key.
std::string canvasKey(const OBValue& id) { return id.description(); }

// One layer transaction with implicit actions off, so a change shows at once.
class QuietTransaction {
public:
    QuietTransaction() {
        // The disable flag belongs to the current transaction, so it has to follow begin(); set
        // earlier, it would act on the enclosing one.
        UXTransaction::begin();
        UXTransaction::setDisableActions(true);
    }
    ~QuietTransaction() { UXTransaction::commit(); }
};

// Both spellings mean the same effect. Rendering uses this test to decide whether to create the
// movie and animating uses it to start it, so the two must keep sharing it.
bool isMovieStart(const std::string& effect) { return effect == "movieStart" || effect == "orivane:movie-start"; }

GFAffineTransform affineTransformFromArray(const OBValue& a) {
    // Fewer than six numbers give the identity; numbers after the sixth are ignored.
    if (countOf(a) < 6) return GFAffineTransformIdentity;
    return GFAffineTransformMake(a[0].floatValue(), a[1].floatValue(), a[2].floatValue(), a[3].floatValue(),
                                 a[4].floatValue(), a[5].floatValue());
}

// Sixteen numbers in row order; anything else is the identity.
UXTransform3D transformFromArray(const OBValue& a) {
    if (countOf(a) != 16) return UXTransform3DIdentity;
    UXTransform3D t;
    GFFloat* cells[16] = {&t.m11, &t.m12, &t.m13, &t.m14, &t.m21, &t.m22, &t.m23, &t.m24,
                          &t.m31, &t.m32, &t.m33, &t.m34, &t.m41, &t.m42, &t.m43, &t.m44};
    for (size_t i = 0; i < 16; ++i) *cells[i] = SWXFiniteFloat(a[i]);
    return t;
}

// Maps action names that are not layer key paths to the property they drive; other names are taken
// as key paths unchanged. propertyValue is given the action's own name, not the path from here, so
// a new alias needs a case in both functions.
std::string animationKeyPathForAction(const std::string& action) {
    if (action == "zOrderHint") return "zPosition";
    if (action == "opacityMultiplier") return "opacity";
    if (action == "translationEmphasis") return "position";
    if (action == "rotationEmphasis") return "transform.rotation.z";
    if (action == "scaleEmphasis") return "transform.scale.xy";
    return action;
}

// Turns the "from" or "to" of an action into the value the animation needs. Many inputs are
// relative to the layer, so they are combined with its present frame, position, opacity or
// transform, and the result is absolute. The layer must therefore be fully placed before this
// runs. An unknown action, or an emphasis array of the wrong length, gives a null value.
OBValue propertyValue(const OBValue& value, UXLayer* layer, const std::string& action) {
    static const std::set<std::string> scalars = {
        "transform.rotation.x", "transform.rotation.y", "transform.rotation.z", "transform.scale.x", "transform.scale.y",
        "transform.scale.z",    "transform.scale",      "hidden",               "zPosition",         "anchorPointZ",
        "isPlaying",            "translation.z",        "zOrderHint"};
    const OBValue& scalar = value["scalar"];
    if (scalars.count(action)) return scalar;
    const GFRect frame = layer->frame();
    // The offset counts from the middle of the frame: an origin of 100, a width of 50 and a scalar
    // of 10 give 135.
    if (action == "transform.translation.x") return OBValue(double(float(frame.origin.x + frame.size.width / 2 + scalar.floatValue())));
    if (action == "transform.translation.y") return OBValue(double(float(frame.origin.y + frame.size.height / 2 + scalar.floatValue())));
    // Relative to the layer's own opacity: a layer at 0.5 with a scalar of 0.5 animates to 0.25.
    if (action == "opacity" || action == "opacityMultiplier") return OBValue(double(layer->opacity() * scalar.floatValue()));
    // The action's transform comes first in the concatenation, so it acts in the layer's own space
    // and the placement the layer already has follows it.
    if (action == "transform") return obBox(UXTransform3DConcat(transformFromArray(value["transform"]), layer->transform()));
    const GFPoint point{value["pointX"].floatValue(), value["pointY"].floatValue()};
    if (action == "transform.translation" || action == "anchorPoint") return obBox(point);
    if (action == "position") return obBox(GFPoint{layer->position().x + point.x, layer->position().y + point.y});
    const OBValue& rotation = value["rotationEmphasis"];
    if (action == "rotationEmphasis" && countOf(rotation) == 7) return OBValue(rotation[6].doubleValue());
    const OBValue& scale = value["scaleEmphasis"];
    if (action == "scaleEmphasis" && countOf(scale) == 6) return OBValue(scale[3].doubleValue());
    const OBValue& translation = value["translationEmphasis"];
    if (action == "translationEmphasis" && countOf(translation) >= 2) {
        GFPoint from = layer->position();
        // A point kept on the layer under this key is taken off its position before the
        // translation is added. Position (100, 50), extra (5, 0) and translation (20, 10) give
        // (115, 60). The key's spelling is part of the lookup.
        if (OBValue extra = layer->valueForUndefinedKey("addtionalInitialTranslation"); extra.isStruct())
            from = {from.x - extra.structAs<GFPoint>().x, from.y - extra.structAs<GFPoint>().y};
        return obBox(GFPoint{from.x + translation[0].floatValue(), from.y + translation[1].floatValue()});
    }
    return {};
}

// Only "custom" reads the four control point values from the action. A missing or unknown name
// falls back to the default curve instead of failing.
Ref<UXMediaTimingFunction> timingFunction(const std::string& name, const OBValue& action) {
    if (name == "custom")
        return UXMediaTimingFunction::functionWithControlPoints(
            action["timingControlPoint1x"].floatValue(), action["timingControlPoint1y"].floatValue(),
            action["timingControlPoint2x"].floatValue(), action["timingControlPoint2y"].floatValue());
    if (name == "easeOut" || name == "easeIn" || name == "easeInEaseOut" || name == "linear")
        return UXMediaTimingFunction::functionWithName(name);
    return UXMediaTimingFunction::functionWithName(UXMediaTimingFunctionDefault);
}

// Reads elements x and x + 1 without a length check; the callers test the array's length first.
GFPoint pointAt(const OBValue& a, size_t x) { return {a[x].floatValue(), a[x + 1].floatValue()}; }

// The emphasis of an initial state, kept with its layer by key; arrays of another length are ignored.
void attachEmphasis(UXLayer* layer, const OBValue& state) {
    // Only stores values on the layer; placeForEmphasis reads them back under the same keys and
    // changes the geometry.
    const OBValue& translation = state["translationEmphasis"];
    if (countOf(translation) == 3) layer->setValue_forUndefinedKey(obBox(pointAt(translation, 0)), "translationEmphasis");
    const OBValue& scale = state["scaleEmphasis"];
    if (countOf(scale) == 6) {
        layer->setValue_forUndefinedKey(obBox(GFSize{scale[3].floatValue(), scale[4].floatValue()}), "scaleEmphasis");
        layer->setValue_forUndefinedKey(obBox(pointAt(scale, 0)), "centerOfEmphasis");
    }
    const OBValue& rotation = state["rotationEmphasis"];
    // Handled after the scale on purpose or not, the order matters: both write "centerOfEmphasis",
    // so when a state has both, the rotation's centre is the one that stays.
    if (countOf(rotation) == 7) {
        layer->setValue_forUndefinedKey(OBValue(rotation[6].doubleValue()), "rotationEmphasis");
        layer->setValue_forUndefinedKey(obBox(pointAt(rotation, 0)), "centerOfEmphasis");
    }
}

// Moves the layer's anchor to its centre of emphasis and puts the emphasis in front of its transform; its
// movie's layer is placed alike, so the video covers its still picture exactly.
void placeForEmphasis(UXLayer* layer) {
    // Must run once on a freshly built layer, because it reads the layer's transform and writes
    // back an extended one; a second run would add the centre and the emphasis again.
    const GFSize size = layer->bounds().size;
    const OBValue centre = layer->valueForUndefinedKey("centerOfEmphasis");
    GFPoint c{size.width / 2, size.height / 2};
    // Without a stored centre the middle of the bounds is used. With one, both coordinates are
    // raised by 1: a centre of (9, 19) in a layer of 100 by 50 gives c = (10, 20) and an anchor
    // point of (0.1, 0.4).
    if (centre.isStruct()) c = {centre.structAs<GFPoint>().x + 1, centre.structAs<GFPoint>().y + 1};
    // Moving the anchor alone would shift the layer by c, so the translation by c makes up for it:
    // with an identity transform the layer's corner stays where its position puts it.
    GFAffineTransform t = GFAffineTransformConcat(layer->affineTransform(), GFAffineTransformMakeTranslation(c.x, c.y));
    // The anchor is a fraction of the size, so a layer without width or height keeps its old
    // anchor rather than dividing by zero.
    if (size.width > 0 && size.height > 0) layer->setAnchorPoint({c.x / size.width, c.y / size.height});
    // Each part is put in front of what is there, so they take effect in the reverse of the order
    // written: rotation first, then scale, then translation, then the layer's own transform.
    if (OBValue v = layer->valueForUndefinedKey("translationEmphasis"); v.isStruct())
        t = GFAffineTransformConcat(GFAffineTransformMakeTranslation(v.structAs<GFPoint>().x, v.structAs<GFPoint>().y), t);
    if (OBValue v = layer->valueForUndefinedKey("scaleEmphasis"); v.isStruct())
        t = GFAffineTransformConcat(GFAffineTransformMakeScale(v.structAs<GFSize>().width, v.structAs<GFSize>().height), t);
    if (OBValue v = layer->valueForUndefinedKey("rotationEmphasis"); v.isNumber())
        t = GFAffineTransformConcat(GFAffineTransformMakeRotation(v.doubleValue()), t);
    layer->setAffineTransform(t);
    if (Ref<UXLayer> movie = layer->valueForUndefinedKey("movieLayer").objectAs<UXLayer>()) {
        movie->setAnchorPoint(layer->anchorPoint());
        movie->setAffineTransform(t);
    }
}

}  // namespace

// --- The animation delegate ----------------------------------------------------------------------------

Ref<SWXEventAnimationDelegate> SWXEventAnimationDelegate::makeWithEvent(SWXEvent* event) {
    Ref<SWXEventAnimationDelegate> d = adopt(new SWXEventAnimationDelegate());
    // The reference is weak because the event owns its delegate; a strong one would keep both
    // alive for good.
    d->_weakEvent = event;
    return d;
}

Ref<SWXEvent> SWXEventAnimationDelegate::weakEvent() const { return _weakEvent.lock(); }
void SWXEventAnimationDelegate::setWeakEvent(SWXEvent* event) { _weakEvent = event; }

void SWXEventAnimationDelegate::animationDidStop_finished(UXAnimation* animation, bool finished) {
    // The lock holds the event for the whole call, which matters because its end handler may
    // release the last other reference. An end that arrives after the event is gone is dropped.
    if (Ref<SWXEvent> event = weakEvent()) event->animationDidStop_finished(animation, finished);
}

void SWXEventAnimationDelegate::obRegister(OBRegistry& r) {
    r.def<SWXEventAnimationDelegate, OBObject>("SWXEventAnimationDelegate")
        .exposed("animationDidStop:finished:", &SWXEventAnimationDelegate::animationDidStop_finished)
        .exposed("weakEvent", &SWXEventAnimationDelegate::weakEvent)
        .exposed("setWeakEvent:", &SWXEventAnimationDelegate::setWeakEvent)
        .factory({});
}

// --- The event -----------------------------------------------------------------------------------------

Ref<SWXEvent> SWXEvent::makeWithDictionary(OBValue eventDictionary) {
    Ref<SWXEvent> e = adopt(new SWXEvent());
    e->mEventDictionary = std::move(eventDictionary);
    // Made after the event itself, since the delegate needs the event's pointer.
    // p_addAnimationFromAnimationDict_forLayer_withTextureName gives this delegate to each group
    // it builds.
    e->_animationDelegate = SWXEventAnimationDelegate::makeWithEvent(e.get());
    return e;
}

SWXEvent::~SWXEvent() {
    // Others may still hold the delegate, such as a group on a layer that outlives the event, so
    // its link is cut before the event goes.
    if (_animationDelegate) _animationDelegate->setWeakEvent(nullptr);
    p_tearDownRenderer();
}

GFRect SWXEvent::p_rectFromDictionary(const OBValue& d) {
    return {{d["x"].floatValue(), d["y"].floatValue()}, {d["width"].floatValue(), d["height"].floatValue()}};
}

// The pointer is borrowed from mLayers. The next rendering empties that map, so callers should not
// keep it; an unknown name gives null.
UXLayer* SWXEvent::layerForTextureName(const std::string& name) const {
    auto it = mLayers.find(name);
    return it == mLayers.end() ? nullptr : it->second.get();
}

void SWXEvent::renderEventWithSession(CASWXSession* session) {
    UXLayer* show = session ? session->showLayer() : nullptr;
    Ref<::SWXDocument> document(session ? session->SWXDocument() : nullptr);
    // Without a show layer or a document nothing changes, and mRendered keeps its value, so a
    // first attempt that stops here leaves animateEventWithSession without effect.
    if (!show || !document) return;
    const double started = OBClock::shared().now();
    // Shown again from its start: what the last run left going would end this run.
    removeObjectAnimations();
    p_tearDownRenderer();
    // Cleared before the states are read, because p_makeMovieIfNeeded creates a movie only while
    // this is null.
    mMovie = nullptr;
    mLayers.clear();
    mCanvasIDMap.clear();
    // Stays open to the end of the function, so emptying the show layer and filling it again are
    // committed together.
    QuietTransaction quiet;
    // Also removes the perspective containers that p_addPerspectiveTransform put into the show
    // layer in an earlier run.
    show->setSublayers({});
    const OBValue& states = p_initialStatesArray();
    for (size_t i = 0; i < countOf(states); ++i) {
        const OBValue& state = states[i];
        const std::string texture = state["texture"].stringValue();
        Ref<HXImageLayer> layer = HXImageLayer::make();
        layer->setHidden(state["hidden"].boolValue());
        layer->setZPosition(SWXFiniteFloat(state["zIndex"]));
        // A layer turned away from the viewer by a transform is not drawn from behind.
        layer->setDoubleSided(false);
        layer->setEdgeAntialiasingMask(0);
        float opacity = SWXFiniteFloat(state["opacity"]);
        // The multiplier is applied only when its key is present, so a state without one keeps its
        // plain opacity; 0.8 with a multiplier of 0.5 gives 0.4.
        if (state.isDictionary() && state.dictionary().contains("opacityMultiplier")) opacity *= SWXFiniteFloat(state["opacityMultiplier"]);
        layer->setOpacity(opacity);
        // Decoded at once at the size it is drawn: the event shows as authored, and a picture far larger than
        // its place costs no more. A texture without a readable file draws nothing.
        if (Ref<GFImageSource> source = document->newImageSourceForTextureName(texture)) {
            const GFFloat side = GFFloat(document->texturePixelSideForName(texture));
            layer->setImageProviderBlock_setLayerBounds_maxSize_outNativeSize([source] { return source; }, false, {side, side},
                                                                              nullptr);
        }
        // The image provider above is told not to set the bounds, so they are set here. An object
        // without a picture gets its size too, which placeForEmphasis needs to work out the
        // anchor.
        layer->setBounds({{0, 0}, document->textureSizeForName(texture)});
        layer->setName(texture);
        layer->setAffineTransform(affineTransformFromArray(state["affineTransform"]));
        attachEmphasis(layer.get(), state);
        show->addSublayer(layer.get());
        // Later steps find the layer by texture name; a second state with the same texture takes
        // over the entry.
        mLayers[texture] = layer;
        p_makeMovieIfNeeded(session, texture, layer.get());
        if (!state["canvasObjectID"].isNull()) mCanvasIDMap[canvasKey(state["canvasObjectID"])] = layer;
    }
    // Comes after the loop above because placeForEmphasis also places the movie's layer, which it
    // can find only once p_makeMovieIfNeeded has linked it.
    for (auto& [name, layer] : mLayers) placeForEmphasis(layer.get());
    mRendered = true;
    mAnimationsStarted = 0;
    if (session->isDebuggingEnabled()) {
        static const Ref<OBLog> log = OBLog::logWithSubsystem_category("Showdeck", "event");
        log->debug("Rendering time: %f", OBClock::shared().now() - started);
    }
}

// The event's one movie: on the first object whose texture is a movie, when an animation starts it (not as a
// build out). Its layer lies over the object's, hidden until it plays.
void SWXEvent::p_makeMovieIfNeeded(CASWXSession* session, const std::string& texture, UXLayer* imageLayer) {
    ::SWXDocument* document = session->SWXDocument();
    // The movie already made wins, so the states' order decides which object gets it.
    if (mMovie || document->movieURLForTextureName(texture).empty()) return;
    const OBValue& animations = p_animationsArray();
    bool started = false;
    for (size_t i = 0; i < countOf(animations) && !started; ++i)
        started = isMovieStart(animations[i]["effect"].stringValue()) && animations[i]["animationType"].stringValue() != "buildOut";
    if (!started) return;
    mMovie = document->newMovieForTextureName(texture);
    UXPlayerLayer* movieLayer = mMovie ? mMovie->playerLayer() : nullptr;
    if (!movieLayer) return;
    movieLayer->setBounds({{0, 0}, document->textureSizeForName(texture)});
    movieLayer->setPosition({0, 0});
    movieLayer->setHidden(true);
    // At an equal z position the later sublayer is drawn on top, and the movie's layer is added
    // after the image's.
    movieLayer->setZPosition(imageLayer->zPosition());
    movieLayer->setTransform(imageLayer->transform());
    movieLayer->setValue_forUndefinedKey(OBValue(Ref<UXLayer>(imageLayer)), "textureLayer");
    // This link is how placeForEmphasis reaches the movie's layer to give it the same anchor and
    // transform.
    imageLayer->setValue_forUndefinedKey(OBValue(Ref<UXLayer>(movieLayer)), "movieLayer");
    session->showLayer()->addSublayer(movieLayer);
}

void SWXEvent::animateEventWithSession(CASWXSession* session) {
    if (!mRendered) return;
    // Opens a new run, so the end handler may be called again.
    mEnded = false;
    const OBValue& animations = p_animationsArray();
    if (countOf(animations) == 0) {
        p_callEndHandler();
        return;
    }
    Ref<SWXEvent> keep(this);  // a renderer's or movie's end may let the session drop the event
    bool movieStarted = false;
    {
        // Covers the inner block only, so the layer changes are committed before the last check of
        // this function may run the end handler.
        QuietTransaction quiet;
        SWXAnimationRegistry* registry = session ? session->animationRegistry() : nullptr;
        for (size_t i = 0; i < countOf(animations); ++i) {
            const OBValue& animation = animations[i];
            const std::string effect = animation["effect"].stringValue();
            if (mMovie && isMovieStart(effect)) {
                // A movie stopped already has nothing left to play.
                if (mMovie->player()) p_startMovie(animation["beginTime"].doubleValue());
                // A started movie is not part of mAnimationsStarted. This flag stops the event
                // from ending at once when the movie is all it has.
                movieStarted = movieStarted || mMovie->player();
                continue;
            }
            if (mMovie && effect == "movieStop") {
                if (UXLayer* movieLayer = mMovie->playerLayer()) movieLayer->setHidden(true);
                mMovie->stop();
                continue;
            }
            // Refilled for each animation that gets this far, so textures() reports the last such
            // animation and not the whole event.
            mTextures.clear();
            const OBValue& textures = animation["textures"];
            for (size_t t = 0; t < countOf(textures); ++t) mTextures.push_back(textures[t].stringValue());
            // The GL path needs plug-in actions, a texture list, a registered effect and the type
            // "transition". If any is lacking, or the set-up returns false, the same animation
            // goes on to the layer path below.
            if (animation["pluginActions"].isArray() && textures.isArray() && registry && registry->containsEffect(effect) &&
                animation["animationType"].stringValue() == "transition" &&
                p_setupAndAnimateGLAnimationsFromPluginArray_withEffect_session(animation["pluginActions"], effect, session))
                continue;
            if (textures.isArray()) {
                // An animation with several textures carries the actions for all of them in one
                // list; the name passed along lets each layer pick out its own.
                for (const std::string& name : mTextures)
                    p_addAnimationFromAnimationDict_forLayer_withTextureName(animation, layerForTextureName(name), &name);
            } else if (!animation["canvasObjectID"].isNull()) {
                auto it = mCanvasIDMap.find(canvasKey(animation["canvasObjectID"]));
                // With a null texture name no action is filtered out: all of them apply to the one
                // object found by its identifier.
                if (it != mCanvasIDMap.end()) p_addAnimationFromAnimationDict_forLayer_withTextureName(animation, it->second.get(), nullptr);
            }
        }
    }
    // Animations that drive nothing would leave the show waiting for an end that never comes.
    if (mAnimationsStarted == 0 && !movieStarted) p_callEndHandler();
}

void SWXEvent::p_startMovie(double delay) {
    // The end is reported by name, so the selector has to match the one exposed in obRegister.
    mMovie->registerForMovieEndCallback_target(OB_SEL("p_movieEndCallback:"), this);
    Weak<SWXEvent> weak(this);
    // The event owns the movie and the movie keeps this handler, so a strong capture would hold
    // both in a cycle.
    mMovie->setFailureHandler([weak] {
        if (Ref<SWXEvent> self = weak.lock()) self->p_movieFailed();
    });
    if (UXLayer* movieLayer = mMovie->playerLayer()) movieLayer->setHidden(false);
    mMovie->playAfterDelay(delay);
}

void SWXEvent::p_addAnimationFromAnimationDict_forLayer_withTextureName(const OBValue& animation, UXLayer* layer,
                                                                       const std::string* textureName) {
    if (!layer) return;
    const OBValue& actions = animation["actions"].isNull() ? animation["noPluginActions"] : animation["actions"];
    std::vector<Ref<UXAnimation>> steps;
    bool transforms = false;
    for (size_t i = 0; i < countOf(actions); ++i) {
        const OBValue& action = actions[i];
        if (textureName && action["texture"].stringValue() != *textureName) continue;
        const std::string name = action["action"].stringValue();
        Ref<UXBasicAnimation> step = UXBasicAnimation::animationWithKeyPath(animationKeyPathForAction(name));
        step->setBeginTime(action["beginTime"].doubleValue());
        step->setDuration(action["duration"].doubleValue());
        // Both ends are computed from the layer's stored values, which the running animations do
        // not change. Several actions on one layer thus start from the same placement.
        step->setFromValue(propertyValue(action["from"], layer, name));
        step->setToValue(propertyValue(action["to"], layer, name));
        step->setTimingFunction(timingFunction(action["timingFunction"].stringValue(), action));
        step->setFillMode(std::string(UXFillModeForwards));
        steps.push_back(step);
        transforms = transforms || name == "transform";
    }
    // Returns before anything is counted: a group that was never added would never report an end,
    // and the event would wait for it.
    if (steps.empty()) return;
    // Only the full "transform" action asks for depth. It is done after the steps are computed and
    // before the group is added, so the layer is already in its container when it starts to move.
    if (transforms) p_addPerspectiveTransform(layer);
    Ref<UXAnimationGroup> group = UXAnimationGroup::animation();
    group->setAnimations(std::move(steps));
    // The steps' begin times count from the start of the group, which begins at once. A begin time
    // of 1 and a duration of 2 need a group of 3 seconds, or its steps would be cut off.
    group->setDuration(animation["beginTime"].doubleValue() + animation["duration"].doubleValue());
    group->setDelegate(_animationDelegate);
    // The layer's own values are not set to the end state. Keeping the finished group, with its
    // forward fill, holds the last picture until removeObjectAnimations clears it.
    group->setRemovedOnCompletion(false);
    group->setFillMode(std::string(UXFillModeForwards));
    const std::string key = animation["effect"].description() + "-" + animation["beginTime"].description() + "-" +
                            animation["duration"].description();
    // Looked up before adding, because a group under a key in use replaces the old one. The
    // replaced group stops unfinished, which animationDidStop_finished ignores, so the pair must
    // count once.
    if (!layer->animationForKey(key)) ++mAnimationsStarted;
    layer->addAnimation_forKey(group.get(), key);
}

void SWXEvent::p_addPerspectiveTransform(UXLayer* layer) {
    UXLayer* parent = layer ? layer->superlayer() : nullptr;
    if (!parent) return;
    const GFRect bounds = parent->bounds();
    Ref<UXLayer> container = UXLayer::make();
    container->setFrame(bounds);
    UXTransform3D perspective = container->sublayerTransform();
    const double side = std::min(bounds.size.width, bounds.size.height);
    // For a superlayer of 1024 by 768 the distance is 768 * 2.6449, about 2031, and m34 is about
    // -0.00049. An empty superlayer leaves the view flat and avoids dividing by zero.
    if (side > 0) perspective.m34 = -1 / (side * perspectiveDistanceFactor);
    container->setSublayerTransform(perspective);
    container->setZPosition(layer->zPosition());
    // Leaving the superlayer gives up its reference, so this one bridges the gap until the
    // container holds the layer.
    Ref<UXLayer> keep(layer);
    // Inserted while the layer is still there to be placed against. With the same z position the
    // container then takes over the layer's place among its siblings.
    parent->insertSublayer_above(container.get(), layer);
    layer->removeFromSuperlayer();
    container->addSublayer(layer);
}

// The registry's effect drawn by the GL transition renderer over the show, one renderer per plug-in action.
bool SWXEvent::p_setupAndAnimateGLAnimationsFromPluginArray_withEffect_session(const OBValue& pluginActions,
                                                                                const std::string& effect, CASWXSession* session) {
    OBClass* effectClass = session->animationRegistry()->effectClassWithName(effect);
    // False tells the caller that nothing was started, and it animates the layers instead.
    if (!effectClass || countOf(pluginActions) == 0) return false;
    for (size_t i = 0; i < countOf(pluginActions); ++i) {
        const OBValue& action = pluginActions[i];
        const OBValue& attributes = action["animationAttributes"];
        const uint64_t direction = p_upgradedDirection(effectClass, attributes["direction"]);
        Ref<SWXGLTransitionRenderer> renderer =
            SWXGLTransitionRenderer::makeWithEffectClass(effectClass, direction, action["duration"].doubleValue(), session);
        p_tearDownRenderer();
        mRenderer = renderer;
        renderer->registerForTransitionEndCallback_target(OB_SEL("p_glAnimationEndCallback"), this);
        // Counted before the start, so that an end reported early would still find its count.
        ++mAnimationsStarted;
        renderer->animateWithDelay(attributes["animationDelay"].doubleValue());
    }
    return true;
}

// The direction as the effect reads it today: an effect that converts older files' attributes upgrades it.
uint64_t SWXEvent::p_upgradedDirection(OBClass* effectClass, const OBValue& direction) {
    const std::string key(SWTransitionAttributesDirection);
    // The upgrade works on a dictionary of attributes in place, so the direction is wrapped in one
    // with a single key and read back from it afterwards.
    OBValue attributes = OBValue::dictionary({{key, direction}});
    static const OBSel upgrade = obSel("upgradeAttributes:animationName:warning:type:isFromClassic:version:"),
                       types = obSel("supportedTypes");
    const OBProtocol* archiving = obProtocolNamed("SWAnimationPluginArchiving");
    // An effect that lacks the protocol or the method is left alone, and the direction comes back
    // as it was given.
    if (archiving && effectClass->conformsTo(archiving) && obRespondsToSelector(effectClass, upgrade)) {
        const OBValue supported = obRespondsToSelector(effectClass, types) ? obSendBoxed(effectClass, types) : OBValue();
        // The first supported type is passed on, or 0 when the effect lists none.
        const int32_t type = supported.isArray() && !supported.array().empty() ? supported.array().front().intValue() : 0;
        std::string warning;
        obSend<void>(effectClass, upgrade, &attributes, std::string(), &warning, type, true, uint64_t(90000000000));
    }
    return attributes[key].unsignedLongLongValue();
}

void SWXEvent::p_tearDownRenderer() {
    // Moved out of the member first; the local reference keeps the renderer alive until its
    // teardown returns.
    if (Ref<SWXGLTransitionRenderer> renderer = std::move(mRenderer)) renderer->teardown();
}

bool SWXEvent::p_countOneEnded() {
    // The count is unsigned, so a stray end at zero must not lower it: it would wrap to a huge
    // number and isAnimating would stay true. With two in flight the first end gives false, the
    // second true.
    if (mAnimationsStarted > 0) --mAnimationsStarted;
    return mAnimationsStarted == 0;
}

// Once a run: a stop after the movie's end, or a failure after the groups', ends nothing again.
void SWXEvent::p_callEndHandler() {
    if (mEnded) return;
    // Set before the handler runs, so a stop made from within the handler does not call it again.
    // It is set without a handler too.
    mEnded = true;
    if (!mAnimationEndHandler) return;
    std::function<void()> handler = mAnimationEndHandler;  // it may replace itself
    handler();
}

void SWXEvent::animationDidStop_finished(UXAnimation*, bool finished) {
    if (!finished) return;  // removed or replaced: not an end
    // With two groups and a movie, the first end leaves 1 and the second 0; if the movie still
    // plays, its own end finishes the event.
    if (!p_countOneEnded()) return;
    if (isMoviePlaying()) return;  // the movie's end finishes the event
    p_callEndHandler();
}

void SWXEvent::p_glAnimationEndCallback() {
    if (p_countOneEnded()) p_callEndHandler();
}

void SWXEvent::p_movieEndCallback(OBObject*) {
    // A movie that ends while groups are in flight does nothing here; the last of those ends
    // finishes the event.
    if (mAnimationsStarted == 0) p_callEndHandler();
}

// A movie that cannot play ends the event as its end would, unless something else ended it already.
void SWXEvent::p_movieFailed() {
    if (mAnimationsStarted == 0) p_callEndHandler();
}

bool SWXEvent::isMoviePlaying() const { return mMovie && mMovie->isPlaying(); }

void SWXEvent::removeObjectAnimations() {
    for (auto& [name, layer] : mLayers) layer->removeAllAnimations();
}

void SWXEvent::stopMoviePlayback() {
    if (!mMovie) return;
    mMovie->stop();
    // Ends the event directly when nothing else is in flight; should the movie report its end as
    // well, mEnded makes that second call do nothing.
    if (mAnimationsStarted == 0) p_callEndHandler();
}

void SWXEvent::pauseMoviePlayback() {
    if (isMoviePlaying()) mMovie->pause();
}

void SWXEvent::resumeMoviePlayback() {
    if (mMovie) mMovie->resume();
}

void SWXEvent::stopAllAnimations() {
    // The movie comes first, while the count still includes the running groups. If there are any,
    // the end handler is not called here, and their removal does not count as an end either.
    stopMoviePlayback();
    p_tearDownRenderer();
    removeObjectAnimations();
}

OBValue SWXEvent::hyperlinksRectArray() const {
    const OBValue& links = p_hyperlinksArray();
    // Without links the result is null, not an empty array.
    if (countOf(links) == 0) return {};
    OBArray rects;
    for (size_t i = countOf(links); i-- > 0;) rects.push_back(obBox(p_rectFromDictionary(links[i]["targetRectangle"])));
    return OBValue(std::move(rects));
}

std::string SWXEvent::hyperlinkAtLocation(GFPoint location) const {
    const OBValue& links = p_hyperlinksArray();
    // Counts down so that the last link wins where areas overlap: three links are tried as 2, 1,
    // 0. The decrement happens inside the test, which keeps the unsigned index from passing below
    // zero. hyperlinksRectArray uses the same order.
    for (size_t i = countOf(links); i-- > 0;) {
        const GFRect r = p_rectFromDictionary(links[i]["targetRectangle"]);
        // The left and top edges belong to the area, the right and bottom ones do not. An area at
        // x = 10 with a width of 20 holds 10 but not 30, so adjoining links never share a point.
        if (location.x >= r.origin.x && location.y >= r.origin.y && location.x < r.origin.x + r.size.width &&
            location.y < r.origin.y + r.size.height)
            return links[i]["url"].stringValue();
    }
    return {};
}

void SWXEvent::tearDown() {
    removeObjectAnimations();
    // Dropped before the renderer and the movie are released, so an end they report on the way out
    // reaches no handler.
    mAnimationEndHandler = nullptr;
    p_tearDownRenderer();
    mMovie = nullptr;
}

void SWXEvent::obRegister(OBRegistry& r) {
    // The movie and the renderer call back through the names listed here, so renaming an entry
    // also means changing its OB_SEL use above.
    r.def<SWXEvent, OBObject>("SWXEvent")
        .exposed("animationDidStop:finished:", &SWXEvent::animationDidStop_finished)
        .exposed("setAnimationEndHandler:", &SWXEvent::setAnimationEndHandler)
        .exposed("renderEventWithSession:", &SWXEvent::renderEventWithSession)
        .exposed("p_movieEndCallback:", &SWXEvent::p_movieEndCallback)
        .exposed("p_glAnimationEndCallback", &SWXEvent::p_glAnimationEndCallback)
        .exposed("animateEventWithSession:", &SWXEvent::animateEventWithSession)
        .exposed("containsMovie", &SWXEvent::containsMovie)
        .exposed("isAnimating", &SWXEvent::isAnimating)
        .exposed("isMoviePlaying", &SWXEvent::isMoviePlaying)
        .exposed("stopAllAnimations", &SWXEvent::stopAllAnimations)
        .exposed("stopMoviePlayback", &SWXEvent::stopMoviePlayback)
        .exposed("pauseMoviePlayback", &SWXEvent::pauseMoviePlayback)
        .exposed("resumeMoviePlayback", &SWXEvent::resumeMoviePlayback)
        .exposed("isAutomatic", &SWXEvent::isAutomatic)
        .exposed("hyperlinksRectArray", &SWXEvent::hyperlinksRectArray)
        .exposed("hyperlinkAtLocation:", &SWXEvent::hyperlinkAtLocation)
        .exposed("tearDown", &SWXEvent::tearDown)
        .exposed("textures", &SWXEvent::textures)
        .exposed("animationDelegate", &SWXEvent::animationDelegate)
        .exposed("setAnimationDelegate:", &SWXEvent::setAnimationDelegate)
        .factory({});
}
