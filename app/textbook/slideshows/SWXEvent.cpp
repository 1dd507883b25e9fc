#include "app/textbook/slideshows/SWXEvent.h"

#include "app/textbook/slideshows/CASWXSession.h"
#include "app/textbook/slideshows/SWXDocument.h"
#include "platform/core/OBBoxing.h"
#include "platform/core/OBRegistry.h"
#include "platform/draw/geometry/GFAffineTransform.h"
#include "platform/ui/UXAnimationGroup.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXMediaTimingFunction.h"
#include "platform/ui/UXTransaction.h"

#include <set>

OB_REGISTERS(SWXEventAnimationDelegate);
OB_REGISTERS(SWXEvent);

namespace {

size_t countOf(const OBValue& v) { return v.isArray() ? v.array().size() : 0; }

// An outside identifier of any kind, as a map key.
std::string canvasKey(const OBValue& id) { return id.description(); }

// One layer transaction with implicit actions off, so a change shows at once.
class QuietTransaction {
public:
    QuietTransaction() {
        UXTransaction::begin();
        UXTransaction::setDisableActions(true);
    }
    ~QuietTransaction() { UXTransaction::commit(); }
};

GFAffineTransform affineTransformFromArray(const OBValue& a) {
    if (countOf(a) < 6) return GFAffineTransformIdentity;
    return GFAffineTransformMake(a[0].floatValue(), a[1].floatValue(), a[2].floatValue(), a[3].floatValue(),
                                 a[4].floatValue(), a[5].floatValue());
}

std::string animationKeyPathForAction(const std::string& action) {
    if (action == "zOrderHint") return "zPosition";
    if (action == "opacityMultiplier") return "opacity";
    if (action == "translationEmphasis") return "position";
    if (action == "rotationEmphasis") return "transform.rotation.z";
    if (action == "scaleEmphasis") return "transform.scale.xy";
    return action;
}

OBValue propertyValue(const OBValue& value, UXLayer* layer, const std::string& action) {
    static const std::set<std::string> scalars = {
        "transform.rotation.x", "transform.rotation.y", "transform.rotation.z", "transform.scale.x", "transform.scale.y",
        "transform.scale.z",    "transform.scale",      "hidden",               "zPosition",         "anchorPointZ",
        "isPlaying",            "translation.z",        "zOrderHint"};
    const OBValue& scalar = value["scalar"];
    if (scalars.count(action)) return scalar;
    const GFRect frame = layer->frame();
    if (action == "transform.translation.x") return OBValue(double(float(frame.origin.x + frame.size.width / 2 + scalar.floatValue())));
    if (action == "transform.translation.y") return OBValue(double(float(frame.origin.y + frame.size.height / 2 + scalar.floatValue())));
    if (action == "opacity" || action == "opacityMultiplier") return OBValue(double(layer->opacity() * scalar.floatValue()));
    const GFPoint point{value["pointX"].floatValue(), value["pointY"].floatValue()};
    if (action == "transform.translation" || action == "anchorPoint") return obBox(point);
    if (action == "position") return obBox(GFPoint{layer->position().x + point.x, layer->position().y + point.y});
    const OBValue& rotation = value["rotationEmphasis"];
    if (action == "rotationEmphasis" && countOf(rotation) == 7) return OBValue(rotation[6].doubleValue());
    const OBValue& scale = value["scaleEmphasis"];
    if (action == "scaleEmphasis" && countOf(scale) == 6) return OBValue(scale[3].doubleValue());
    const OBValue& translation = value["translationEmphasis"];
    if (action == "translationEmphasis" && countOf(translation) >= 2)
        return obBox(GFPoint{layer->position().x + translation[0].floatValue(), layer->position().y + translation[1].floatValue()});
    return {};
}

Ref<UXMediaTimingFunction> timingFunction(const std::string& name, const OBValue& action) {
    if (name == "custom")
        return UXMediaTimingFunction::functionWithControlPoints(
            action["timingControlPoint1x"].floatValue(), action["timingControlPoint1y"].floatValue(),
            action["timingControlPoint2x"].floatValue(), action["timingControlPoint2y"].floatValue());
    if (name == "easeOut" || name == "easeIn" || name == "easeInEaseOut" || name == "linear")
        return UXMediaTimingFunction::functionWithName(name);
    return UXMediaTimingFunction::functionWithName(UXMediaTimingFunctionDefault);
}

GFPoint pointAt(const OBValue& a, size_t x) { return {a[x].floatValue(), a[x + 1].floatValue()}; }

// The emphasis of an initial state, kept with its layer by key; arrays of another length are ignored.
void attachEmphasis(UXLayer* layer, const OBValue& state) {
    const OBValue& translation = state["translationEmphasis"];
    if (countOf(translation) == 3) layer->setValue_forUndefinedKey(obBox(pointAt(translation, 0)), "translationEmphasis");
    const OBValue& scale = state["scaleEmphasis"];
    if (countOf(scale) == 6) {
        layer->setValue_forUndefinedKey(obBox(GFSize{scale[3].floatValue(), scale[4].floatValue()}), "scaleEmphasis");
        layer->setValue_forUndefinedKey(obBox(pointAt(scale, 0)), "centerOfEmphasis");
    }
    const OBValue& rotation = state["rotationEmphasis"];
    if (countOf(rotation) == 7) {
        layer->setValue_forUndefinedKey(OBValue(rotation[6].doubleValue()), "rotationEmphasis");
        layer->setValue_forUndefinedKey(obBox(pointAt(rotation, 0)), "centerOfEmphasis");
    }
}

// Moves the layer's anchor to its centre of emphasis and puts the emphasis in front of its transform.
void placeForEmphasis(UXLayer* layer) {
    const GFSize size = layer->bounds().size;
    const OBValue centre = layer->valueForUndefinedKey("centerOfEmphasis");
    GFPoint c{size.width / 2, size.height / 2};
    if (centre.isStruct()) c = {centre.structAs<GFPoint>().x + 1, centre.structAs<GFPoint>().y + 1};
    GFAffineTransform t = GFAffineTransformConcat(layer->affineTransform(), GFAffineTransformMakeTranslation(c.x, c.y));
    if (size.width > 0 && size.height > 0) layer->setAnchorPoint({c.x / size.width, c.y / size.height});
    if (OBValue v = layer->valueForUndefinedKey("translationEmphasis"); v.isStruct())
        t = GFAffineTransformConcat(GFAffineTransformMakeTranslation(v.structAs<GFPoint>().x, v.structAs<GFPoint>().y), t);
    if (OBValue v = layer->valueForUndefinedKey("scaleEmphasis"); v.isStruct())
        t = GFAffineTransformConcat(GFAffineTransformMakeScale(v.structAs<GFSize>().width, v.structAs<GFSize>().height), t);
    if (OBValue v = layer->valueForUndefinedKey("rotationEmphasis"); v.isNumber())
        t = GFAffineTransformConcat(GFAffineTransformMakeRotation(v.doubleValue()), t);
    layer->setAffineTransform(t);
}

}  // namespace

// --- The animation delegate ----------------------------------------------------------------------------

Ref<SWXEventAnimationDelegate> SWXEventAnimationDelegate::makeWithEvent(SWXEvent* event) {
    Ref<SWXEventAnimationDelegate> d = adopt(new SWXEventAnimationDelegate());
    d->_weakEvent = event;
    return d;
}

Ref<SWXEvent> SWXEventAnimationDelegate::weakEvent() const { return _weakEvent.lock(); }
void SWXEventAnimationDelegate::setWeakEvent(SWXEvent* event) { _weakEvent = event; }

void SWXEventAnimationDelegate::animationDidStop_finished(UXAnimation* animation, bool finished) {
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
    e->_animationDelegate = SWXEventAnimationDelegate::makeWithEvent(e.get());
    return e;
}

SWXEvent::~SWXEvent() {
    if (_animationDelegate) _animationDelegate->setWeakEvent(nullptr);
}

GFRect SWXEvent::p_rectFromDictionary(const OBValue& d) {
    return {{d["x"].floatValue(), d["y"].floatValue()}, {d["width"].floatValue(), d["height"].floatValue()}};
}

UXLayer* SWXEvent::layerForTextureName(const std::string& name) const {
    auto it = mLayers.find(name);
    return it == mLayers.end() ? nullptr : it->second.get();
}

void SWXEvent::renderEventWithSession(CASWXSession* session) {
    UXLayer* show = session ? session->showLayer() : nullptr;
    if (!show) return;
    mLayers.clear();
    mCanvasIDMap.clear();
    QuietTransaction quiet;
    show->setSublayers({});
    const OBValue& states = p_initialStatesArray();
    for (size_t i = 0; i < countOf(states); ++i) {
        const OBValue& state = states[i];
        const std::string texture = state["texture"].stringValue();
        Ref<UXLayer> layer = UXLayer::make();
        layer->setHidden(state["hidden"].boolValue());
        layer->setZPosition(state["zIndex"].floatValue());
        float opacity = state["opacity"].floatValue();
        if (state.isDictionary() && state.dictionary().contains("opacityMultiplier")) opacity *= state["opacityMultiplier"].floatValue();
        layer->setOpacity(opacity);
        const GFSize size = session->SWXDocument()->textureSizeForName(texture);
        layer->setBounds({{0, 0}, size});
        layer->setName(texture);
        layer->setAffineTransform(affineTransformFromArray(state["affineTransform"]));
        attachEmphasis(layer.get(), state);
        show->addSublayer(layer.get());
        mLayers[texture] = layer;
        if (!state["canvasObjectID"].isNull()) mCanvasIDMap[canvasKey(state["canvasObjectID"])] = layer;
    }
    for (auto& [name, layer] : mLayers) placeForEmphasis(layer.get());
    mRendered = true;
    mAnimationsStarted = 0;
}

void SWXEvent::animateEventWithSession(CASWXSession*) {
    if (!mRendered) return;
    const OBValue& animations = p_animationsArray();
    if (countOf(animations) == 0) {
        p_callEndHandler();
        return;
    }
    QuietTransaction quiet;
    for (size_t i = 0; i < countOf(animations); ++i) {
        const OBValue& animation = animations[i];
        mTextures.clear();
        const OBValue& textures = animation["textures"];
        for (size_t t = 0; t < countOf(textures); ++t) mTextures.push_back(textures[t].stringValue());
        if (textures.isArray()) {
            for (const std::string& name : mTextures)
                p_addAnimationFromAnimationDict_forLayer_withTextureName(animation, layerForTextureName(name), &name);
        } else if (!animation["canvasObjectID"].isNull()) {
            auto it = mCanvasIDMap.find(canvasKey(animation["canvasObjectID"]));
            if (it != mCanvasIDMap.end()) p_addAnimationFromAnimationDict_forLayer_withTextureName(animation, it->second.get(), nullptr);
        }
    }
}

void SWXEvent::p_addAnimationFromAnimationDict_forLayer_withTextureName(const OBValue& animation, UXLayer* layer,
                                                                       const std::string* textureName) {
    if (!layer) return;
    const OBValue& actions = animation["actions"].isNull() ? animation["noPluginActions"] : animation["actions"];
    std::vector<Ref<UXAnimation>> steps;
    for (size_t i = 0; i < countOf(actions); ++i) {
        const OBValue& action = actions[i];
        if (textureName && action["texture"].stringValue() != *textureName) continue;
        const std::string name = action["action"].stringValue();
        Ref<UXBasicAnimation> step = UXBasicAnimation::animationWithKeyPath(animationKeyPathForAction(name));
        step->setBeginTime(action["beginTime"].doubleValue());
        step->setDuration(action["duration"].doubleValue());
        step->setFromValue(propertyValue(action["from"], layer, name));
        step->setToValue(propertyValue(action["to"], layer, name));
        step->setTimingFunction(timingFunction(action["timingFunction"].stringValue(), action));
        step->setFillMode(std::string(UXFillModeForwards));
        steps.push_back(step);
    }
    if (steps.empty()) return;
    Ref<UXAnimationGroup> group = UXAnimationGroup::animation();
    group->setAnimations(std::move(steps));
    group->setDuration(animation["beginTime"].doubleValue() + animation["duration"].doubleValue());
    group->setDelegate(_animationDelegate);
    group->setRemovedOnCompletion(false);
    group->setFillMode(std::string(UXFillModeForwards));
    const std::string key = animation["effect"].description() + "-" + animation["beginTime"].description() + "-" +
                            animation["duration"].description();
    if (!layer->animationForKey(key)) ++mAnimationsStarted;
    layer->addAnimation_forKey(group.get(), key);
}

bool SWXEvent::p_countOneEnded() {
    if (mAnimationsStarted > 0) --mAnimationsStarted;
    return mAnimationsStarted == 0;
}

void SWXEvent::p_callEndHandler() {
    if (!mAnimationEndHandler) return;
    std::function<void()> handler = mAnimationEndHandler;  // it may replace itself
    handler();
}

void SWXEvent::animationDidStop_finished(UXAnimation*, bool finished) {
    if (!finished) return;  // removed or replaced: not an end
    if (p_countOneEnded()) p_callEndHandler();
}

void SWXEvent::removeObjectAnimations() {
    for (auto& [name, layer] : mLayers) layer->removeAllAnimations();
}

void SWXEvent::stopMoviePlayback() {}

void SWXEvent::stopAllAnimations() {
    stopMoviePlayback();
    removeObjectAnimations();
}

OBValue SWXEvent::hyperlinksRectArray() const {
    const OBValue& links = p_hyperlinksArray();
    if (countOf(links) == 0) return {};
    OBArray rects;
    for (size_t i = countOf(links); i-- > 0;) rects.push_back(obBox(p_rectFromDictionary(links[i]["targetRectangle"])));
    return OBValue(std::move(rects));
}

std::string SWXEvent::hyperlinkAtLocation(GFPoint location) const {
    const OBValue& links = p_hyperlinksArray();
    for (size_t i = countOf(links); i-- > 0;) {
        const GFRect r = p_rectFromDictionary(links[i]["targetRectangle"]);
        if (location.x >= r.origin.x && location.y >= r.origin.y && location.x < r.origin.x + r.size.width &&
            location.y < r.origin.y + r.size.height)
            return links[i]["url"].stringValue();
    }
    return {};
}

void SWXEvent::tearDown() {
    removeObjectAnimations();
    mAnimationEndHandler = nullptr;
}

void SWXEvent::obRegister(OBRegistry& r) {
    r.def<SWXEvent, OBObject>("SWXEvent")
        .exposed("animationDidStop:finished:", &SWXEvent::animationDidStop_finished)
        .exposed("setAnimationEndHandler:", &SWXEvent::setAnimationEndHandler)
        .exposed("renderEventWithSession:", &SWXEvent::renderEventWithSession)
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
