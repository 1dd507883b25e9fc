/*
 * Plays one effect of a slide: it builds the layer tree its dictionary describes, starts its
 * animations, counts them down and then plays its child effects before calling the end handler.
 * Rendering must come before animating, because it fills the table of layers with animations and
 * the texture list, and resets the count. Animating takes one of three ways: a GL renderer the
 * registry knows, animation groups on the layers, or a movie kept by the slide. Parent and
 * children share one table of layers by identifier, so a later effect's layer takes the place of
 * an earlier one.
 */
#include "app/textbook/slideshows/SWXZinjoEffect.h"

#include "app/textbook/slideshows/SWXGLBuildRenderer.h"
#include "app/textbook/slideshows/SWXTransitionRenderer.h"
#include "app/textbook/slideshows/animations/SWAnimatedBuild.h"

#include "app/textbook/slideshows/SWXBundleFiles.h"
#include "app/textbook/slideshows/SWXMovie.h"
#include "app/textbook/slideshows/SWXSession.h"
#include "app/textbook/slideshows/SWXZinjoAnimationRegistry.h"
#include "app/textbook/slideshows/SWXZinjoEffectAnimationDelegate.h"
#include "app/textbook/slideshows/SWXZinjoEvent.h"
#include "app/textbook/slideshows/SWXZinjoSlide.h"
#include "platform/core/OBBoxing.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBObject+OBPerforming.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFImage.h"
#include "platform/draw/GFPath.h"
#include "platform/ui/UXAnimationGroup.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXKeyframeAnimation.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXMediaTimingFunction.h"
#include "platform/ui/UXPlayerLayer.h"
#include "platform/ui/UXTransaction.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

OB_REGISTERS(SWXZinjoEffect);

namespace {

// Returns a reference, so the null it falls back to has to be static. Callers loop over .array()
// of the result directly and rely on null giving no elements.
const OBValue& arrayOrNull(const OBValue& v) {
    static const OBValue none;
    return v.isArray() ? v : none;
}

size_t countOf(const OBValue& v) { return v.isArray() ? v.array().size() : 0; }

GFPoint pointFromDictionary(const OBValue& d) { return {SWXFiniteFloat(d["pointX"]), SWXFiniteFloat(d["pointY"])}; }

// A number the property takes as it is, unless it is out of single-precision range.
OBValue finiteOrZero(const OBValue& v) {
    // 1e300 becomes infinite as a float and is turned into 0. Integers, booleans, strings and null
    // pass through with their type unchanged.
    if (v.isNumber() && !v.isInteger() && !std::isfinite(float(v.doubleValue()))) return OBValue(0.0);
    return v;
}

// Properties whose "scalar" is used unchanged.
bool takesScalarUnchanged(std::string_view p) {
    // The size is written out, so adding a name means raising it too. A list shorter than the size
    // would end in empty names, which the empty check below keeps from matching.
    static constexpr std::array<std::string_view, 20> names = {
        "transform.rotation.x", "transform.rotation.y", "transform.rotation.z", "transform.rotation",
        "transform.scale.x",    "transform.scale.y",    "transform.scale.z",    "transform.scale",
        "transform.scale.xy",   "hidden",               "opacity",              "doubleSided",
        "zPosition",            "anchorPointZ",         "zOrderHint",           "isPlaying",
        "translation.z",        "sublayerTransform.rotation.x", "sublayerTransform.rotation.y",
        "sublayerTransform.transform.scale"};
    return !p.empty() && std::find(names.begin(), names.end(), p) != names.end();
}

// One layer transaction with implicit actions off.
class QuietTransaction {
public:
    // Property changes made while this object lives are applied together and without implicit
    // animations. The commit sits in the destructor, so each begin is matched however the scope is
    // left.
    QuietTransaction() {
        UXTransaction::begin();
        UXTransaction::setDisableActions(true);
    }
    ~QuietTransaction() { UXTransaction::commit(); }
};

// An identifier may be a number in the file; its text form then serves as the key. Null gives the
// empty string, which callers treat as having no identifier.
std::string objectIDText(const OBValue& id) {
    if (id.isString()) return id.string();
    return id.isNull() ? std::string() : id.description();
}

}  // namespace

SWXZinjoEffect::SWXZinjoEffect() = default;
SWXZinjoEffect::~SWXZinjoEffect() = default;

// The result may be null once the session is gone, so callers test it before use.
Ref<SWXSession> SWXZinjoEffect::p_session() const { return mSWXSession.lock(); }

Ref<SWXZinjoEffect> SWXZinjoEffect::makeWithEffectDict(OBValue effectDict) {
    Ref<SWXZinjoEffect> e = adopt(new SWXZinjoEffect());
    e->initWithEffectDict(std::move(effectDict));
    return e;
}

void SWXZinjoEffect::initWithEffectDict(OBValue effectDict) {
    // One delegate object belongs to this effect alone. Comparing a group's delegate with it is
    // how the effect later tells its own groups from those another effect put on the same layer.
    mAnimationDelegate = SWXZinjoEffectAnimationDelegate::makeWithEffect(this);
    mEffectDict = effectDict.isDictionary() ? std::move(effectDict) : OBValue(OBDictionary());
    const OBValue& d = mEffectDict;
    // Left null rather than an empty dictionary when absent, because rendering tells a movie
    // effect with layers from one without by this type.
    mBaseLayerDict = d["baseLayer"].isDictionary() ? d["baseLayer"] : OBValue();
    mName = d["name"].isString() ? d["name"].string() : std::string();
    mType = d["type"].isString() ? d["type"].string() : std::string();
    mChildrenArray = arrayOrNull(d["effects"]);
    mMovieDict = d["movie"].isDictionary() ? d["movie"] : OBValue();
    mObjectID = objectIDText(d["objectID"]);
    mBeginTime = SWXFiniteFloat(d["beginTime"]);
    mDuration = SWXFiniteFloat(d["duration"]);
    mChildren.clear();
    // Children nest no deeper than an event's layers do; each is made with its own children.
    static thread_local size_t depth = 0;
    // The counter is static because the recursion runs through makeWithEffectDict, which has no
    // depth parameter. The outermost effect runs at 0 and its children at 1; an effect at the
    // limit is still made but keeps no children. Returning before the increment keeps the count
    // balanced.
    if (depth >= SWXZinjoEvent::maximumLayerDepth) return;
    ++depth;
    for (const OBValue& child : mChildrenArray.array())
        if (child.isDictionary()) mChildren.push_back(makeWithEffectDict(child));
    --depth;
}

// --- Layers -----------------------------------------------------------------------------------------

void SWXZinjoEffect::renderEffectWithSession_withSwappableLayersDict(OBObject* session, SWXZinjoSwappableLayers* table) {
    mSWXSession = dynamic_cast<SWXSession*>(session);  // weakly: the session owns the slides that own the effects
    // A child effect is handed its parent's table here. Without a table the effect starts a new
    // one, so p_newLayerFromDict can use the member unchecked.
    mSwappableLayersDict = table ? Ref<SWXZinjoSwappableLayers>(table) : SWXZinjoSwappableLayers::make();
    // The effect may be rendered more than once, so everything an earlier rendering collected is
    // dropped first; old entries would otherwise be animated again along with the new ones.
    mAnimationDict.clear();
    mRunningGroups.clear();
    mTextures.clear();
    _layer = nullptr;
    _baseLayer = nullptr;
    _textureToBeAnimated.clear();
    {
        QuietTransaction quiet;
        // An effect without a movie gets a base layer even if its dictionary has none. A movie
        // effect without a base layer builds no layers and only has the slide make the movie,
        // under this effect's identifier, for a later playing by that identifier.
        if (!hasMovieDict() || mBaseLayerDict.isDictionary()) {
            _baseLayer = p_newLayerTree(mBaseLayerDict);
            p_placeSlideMovie();
        } else if (SWXZinjoSlide* slide = p_session() ? p_session()->currentSlide() : nullptr) {
            slide->newMovieForTextureName_movieDict_withObjectID({}, mMovieDict, mObjectID);
        }
    }
    mAnimationsStarted = 0;
}

// A movie the slide keeps under the effect's identifier shows in the base layer, above its first sublayer.
void SWXZinjoEffect::p_placeSlideMovie() {
    SWXZinjoSlide* slide = p_session() ? p_session()->currentSlide() : nullptr;
    if (!slide || mObjectID.empty() || !_baseLayer) return;
    Ref<SWXMovie> movie = obCast<SWXMovie>(slide->movieForObjectID(mObjectID));
    UXLayer* player = movie ? movie->playerLayer() : nullptr;
    if (!player) return;
    // For an effect that has no movie of its own, the player takes the transform and anchor point
    // of the layer it will cover, so that both are turned and scaled about the same point.
    if (!hasMovieDict() && !_baseLayer->sublayers().empty()) {
        UXLayer* first = _baseLayer->sublayers().front().get();
        player->setAffineTransform(first->affineTransform());
        player->setAnchorPoint(first->anchorPoint());
    }
    // Sublayers a, b, c become a, player, b, c. Index 1 does not exist in an empty list, so there
    // the player is simply added.
    if (_baseLayer->sublayers().empty()) _baseLayer->addSublayer(player);
    else _baseLayer->insertSublayer_atIndex(player, 1);
}

Ref<UXLayer> SWXZinjoEffect::p_newLayerFromDict(const OBValue& layerDict) {
    Ref<UXLayer> layer = UXLayer::make();
    const std::string id = objectIDText(layerDict["objectID"]);
    if (!id.empty()) {
        // The new layer takes the place of the one an earlier effect, or an earlier part of this
        // tree, put on screen under the same identifier. The lookup must come before the table is
        // updated, or it would find the new layer itself. An earlier layer without a parent is
        // only replaced in the table.
        if (UXLayer* earlier = mSwappableLayersDict->layerForObjectID(id); earlier && earlier->superlayer())
            earlier->superlayer()->replaceSublayer_with(earlier, layer.get());
        mSwappableLayersDict->setLayer_forObjectID(layer.get(), id);
    }
    const OBValue& state = layerDict["initialState"];
    layer->setMasksToBounds(state["masksToBounds"].boolValue());
    layer->setHidden(state["hidden"].boolValue());
    layer->setZPosition(SWXFiniteFloat(state["zIndex"]));
    layer->setDoubleSided(false);
    layer->setEdgeAntialiasingMask(0);
    layer->setAnchorPoint(pointFromDictionary(state["anchorPoint"]));
    layer->setPosition(pointFromDictionary(state["position"]));
    // The origin stays at zero: where the layer lies in its parent comes from the position and
    // anchor point set above, and the bounds add only the size.
    layer->setBounds({{0, 0}, {SWXFiniteFloat(state["width"]), SWXFiniteFloat(state["height"])}});
    layer->setSublayerTransform(SWXZinjoEvent::p_transformFromArray(state["sublayerTransform"]));
    // Missing, these are the identity and the whole image: zeros would hide the layer.
    layer->setAffineTransform(SWXZinjoEvent::p_affineTransformFromArray(state["affineTransform"]));
    const OBValue& contentsRect = state["contentsRect"];
    layer->setContentsRect(contentsRect.isDictionary() ? SWXZinjoEvent::p_rectFromDictionary(contentsRect)
                                                       : GFRect{{0, 0}, {1, 1}});
    layer->setOpacity(SWXFiniteFloat(state["opacity"]));
    if (state.dictionary().contains("backgroundColor")) layer->setBackgroundColor(p_colorFromArray(state["backgroundColor"]));
    // Reads back the opacity just set, so it must follow that line: an opacity of 0.8 with a
    // multiplier of 0.5 gives 0.4.
    if (state.dictionary().contains("opacityMultiplier")) layer->setOpacity(layer->opacity() * SWXFiniteFloat(state["opacityMultiplier"]));

    const OBValue& texture = layerDict["texture"];
    if (texture.isString() && p_session()) {
        layer->setContents(p_session()->GFImageForTextureName(texture.string()));
        layer->setName(texture.string());
        // Names are collected in the order the tree is walked, parents before their children, and
        // a texture used by two layers appears twice.
        mTextures.push_back(texture.string());
    }
    // The identifier, when there is one, replaces the texture name set above as the layer's name.
    if (!id.empty()) layer->setName(id);
    // Comes after the geometry, opacity and transforms are set, because the movie's player copies
    // them from this layer.
    if (texture.isString()) p_placeMovieForTexture(layer.get(), texture.string());
    // The table holds every layer of the tree that has animations, while _layer and
    // _textureToBeAnimated keep only the last one walked.
    if (countOf(layerDict["animations"]) > 0) {
        mAnimationDict.emplace_back(layer, layerDict["animations"]);
        _layer = layer;
        _textureToBeAnimated = texture.isString() ? texture.string() : std::string();
    }
    return layer;
}

// A "renderMovie" effect shows the texture's movie in place of its picture.
void SWXZinjoEffect::p_placeMovieForTexture(UXLayer* layer, const std::string& texture) {
    // The movie is placed only for an effect that brings one in: a "renderMovie" effect of type
    // "buildOut" keeps the plain picture, as does a texture for which the session knows no movie.
    if (!p_session() || !hasMovieDict() || mName != "renderMovie" || mType == "buildOut") return;
    if (p_session()->movieNameForTextureName(texture).empty()) return;
    SWXZinjoSlide* slide = p_session()->currentSlide();
    if (!slide) return;
    slide->newMovieForTextureName_movieDict_withObjectID(texture, mMovieDict, mObjectID);
    Ref<SWXMovie> movie = obCast<SWXMovie>(slide->movieForObjectID(mObjectID));
    UXLayer* player = movie ? movie->playerLayer() : nullptr;
    if (!player) return;
    // The size comes from the texture rather than from the layer's bounds; the values copied below
    // then line the player up with the layer.
    player->setBounds({{0, 0}, p_session()->textureSizeForName(texture)});
    player->setAnchorPoint(layer->anchorPoint());
    player->setPosition(layer->position());
    player->setSublayerTransform(layer->sublayerTransform());
    player->setOpacity(layer->opacity());
    player->setZPosition(layer->zPosition());
    player->setTransform(layer->transform());
    // The two layers are linked both ways by key, so code holding one can reach the other.
    player->setValue_forUndefinedKey(OBValue(Ref<OBObject>(layer)), "textureLayer");
    layer->setValue_forUndefinedKey(OBValue(Ref<OBObject>(player)), "movieLayer");
    // The layer is shown even if its initial state had hidden it.
    layer->setHidden(false);
}

Ref<UXLayer> SWXZinjoEffect::p_newLayerTree(const OBValue& rootDict) {
    // The conditional yields a temporary, and binding it to this reference keeps it alive until
    // the function returns. The stack below holds pointers into it, so it must not be changed
    // during the walk.
    const OBValue& root = rootDict.isDictionary() ? rootDict : OBValue();
    Ref<UXLayer> top = p_newLayerFromDict(root);
    struct Pending {
        const OBValue* dict;
        UXLayer* parent;
        size_t depth;
    };
    std::vector<Pending> stack;
    auto pushChildren = [&](const OBValue& dict, UXLayer* parent, size_t depth) {
        // The top layer counts as depth 1, and a layer at the limit is built without its
        // sublayers. With the explicit stack, a deeply nested file does not use up the call stack
        // either.
        if (depth >= SWXZinjoEvent::maximumLayerDepth) return;
        const OBArray& children = arrayOrNull(dict["layers"]).array();
        // Pushed last to first, so the first child is popped first. For children a and b, a and
        // its whole subtree are built before b; that keeps sublayers in file order and also sets
        // the order of the texture list.
        for (size_t i = children.size(); i-- > 0;) stack.push_back({&children[i], parent, depth + 1});
    };
    pushChildren(root, top.get(), 1);
    while (!stack.empty()) {
        const Pending p = stack.back();
        stack.pop_back();
        Ref<UXLayer> layer = p_newLayerFromDict(*p.dict);
        p.parent->addSublayer(layer.get());
        pushChildren(*p.dict, layer.get(), p.depth);
    }
    return top;
}

// --- Values of the file -----------------------------------------------------------------------------

std::string SWXZinjoEffect::p_fillModefromDictionary(const OBValue& d) {
    const std::string mode = d["fillMode"].isString() ? d["fillMode"].string() : std::string();
    if (mode == UXFillModeBoth || mode == UXFillModeForwards || mode == UXFillModeBackwards) return mode;
    // A missing or unknown mode means the animation has no effect outside its own time.
    return std::string(UXFillModeRemoved);
}

Ref<GFPath> SWXZinjoEffect::p_newPathFromArray(const OBValue& elements) {
    Ref<GFPath> path = GFPath::make();
    for (const OBValue& element : arrayOrNull(elements).array()) {
        const std::string type = element["type"].isString() ? element["type"].string() : std::string();
        // Elements of other types are skipped whole, and the path goes on from the last point
        // taken.
        if (type != "MoveToPoint" && type != "AddLine") continue;
        for (const OBValue& point : arrayOrNull(element["points"]).array()) {
            if (countOf(point) < 2) continue;  // malformed: skipped
            const GFPoint p{SWXFiniteFloat(point[0]), SWXFiniteFloat(point[1])};
            // A line needs a starting point, so the first point of an empty path becomes a move.
            // MoveToPoint [[0,0]] followed by AddLine [[10,0],[10,5]] gives two joined segments.
            if (type == "MoveToPoint" || path->isEmpty()) path->moveToPoint(p);
            else path->addLineToPoint(p);
        }
    }
    return path;
}

Ref<UXMediaTimingFunction> SWXZinjoEffect::p_timingFunctionFromString_forActionDictionary(const std::string& name,
                                                                                         const OBValue& d) {
    // The four numbers are the two control points of the curve and are read from the animation's
    // own dictionary; one that is missing counts as 0.
    if (name == "custom")
        return UXMediaTimingFunction::functionWithControlPoints(SWXFiniteFloat(d["timingControlPoint1x"]), SWXFiniteFloat(d["timingControlPoint1y"]),
                                                                SWXFiniteFloat(d["timingControlPoint2x"]), SWXFiniteFloat(d["timingControlPoint2y"]));
    if (name == "easeOut" || name == "easeIn" || name == "easeInEaseOut" || name == "linear")
        return UXMediaTimingFunction::functionWithName(name);
    // Also the answer for an empty name, which the keyframe code passes when an entry gives none.
    return UXMediaTimingFunction::functionWithName(UXMediaTimingFunctionDefault);
}

Ref<GFColor> SWXZinjoEffect::p_colorFromArray(const OBValue& rgba) {
    if (countOf(rgba) < 4) return GFColor::makeRGB(0, 0, 0, 1);  // none or malformed: black
    // Components outside the range are clamped, so 1.5 becomes 1 and -0.2 becomes 0.
    auto unit = [&](size_t i) { return std::clamp<GFFloat>(SWXFiniteFloat(rgba[i]), 0, 1); };
    return GFColor::makeRGB(unit(0), unit(1), unit(2), unit(3));
}

OBValue SWXZinjoEffect::p_propertyValueFromDictionary_forLayer_forAction(const OBValue& v, UXLayer* layer,
                                                                        const std::string& property) const {
    // Null means there is no usable value: no layer, an unknown property, or data that is missing
    // or too short. Some values are worked out from the layer's current state, so the layer has to
    // be set up before its animations are made.
    if (!layer) return {};
    const OBValue& scalar = v["scalar"];
    if (takesScalarUnchanged(property)) return finiteOrZero(scalar);
    if (property == "transform.translation.x" || property == "transform.translation.y" || property == "transform.translation.z")
        return OBValue(double(SWXFiniteFloat(scalar)));
    // Relative to the layer's present opacity: 0.5 on a layer at 0.8 gives 0.4.
    if (property == "opacityMultiplier") return OBValue(double(layer->opacity() * SWXFiniteFloat(scalar)));
    if (property == "translationEmphasis") {
        const OBValue& t = v["translationEmphasis"];
        if (countOf(t) < 2) return {};
        GFPoint p = layer->position();
        // The result is an absolute position. An offset already included in the layer's position
        // is taken out before the new one is added: position (100, 50), stored offset (10, 0) and
        // translation (20, 5) give (110, 55).
        if (OBValue extra = layer->valueForUndefinedKey("addtionalInitialTranslation"); extra.isStruct()) {
            p.x -= extra.structAs<GFPoint>().x;
            p.y -= extra.structAs<GFPoint>().y;
        }
        return obBox(GFPoint{p.x + SWXFiniteFloat(t[0]), p.y + SWXFiniteFloat(t[1])});
    }
    // Only element 6 is used, so the list needs at least seven entries; the scale below uses
    // element 3 and needs four.
    if (property == "rotationEmphasis")
        return countOf(v["rotationEmphasis"]) > 6 ? OBValue(double(SWXFiniteFloat(v["rotationEmphasis"][6]))) : OBValue();
    if (property == "scaleEmphasis")
        return countOf(v["scaleEmphasis"]) > 3 ? OBValue(double(SWXFiniteFloat(v["scaleEmphasis"][3]))) : OBValue();
    if (property == "transform.translation" || property == "anchorPoint" || property == "position") return obBox(pointFromDictionary(v));
    if (property == "transform")
        return obBox(UXTransform3DConcat(SWXZinjoEvent::p_transformFromArray(v["transform"]), layer->transform()));
    if (property == "contents") {
        if (!p_session() || !v["texture"].isString()) return {};
        Ref<GFImage> image = p_session()->GFImageForTextureName(v["texture"].string());
        return image ? OBValue(Ref<OBObject>(image)) : OBValue();
    }
    if (property == "bounds")
        return obBox(GFRect{pointFromDictionary(v), {SWXFiniteFloat(v["width"]), SWXFiniteFloat(v["height"])}});
    return {};
}

// --- Animations -------------------------------------------------------------------------------------

double SWXZinjoEffect::p_animationBeginTime(const OBValue& d) const {
    // Times in a transition are relative to the effect's start, so 0.5 in a transition that begins
    // at 2 gives 2.5. For a build the same 0.5 stays 0.5.
    return SWXFiniteFloat(d["beginTime"]) + (mType == "transition" ? mBeginTime : 0.0);
}

Ref<UXAnimation> SWXZinjoEffect::p_basicAnimationFromAnimationDict_forLayer(const OBValue& d, UXLayer* layer) {
    if (!layer) return nullptr;
    const std::string property = d["property"].isString() ? d["property"].string() : std::string();
    Ref<UXBasicAnimation> a = UXBasicAnimation::animationWithKeyPath(property);
    a->setBeginTime(p_animationBeginTime(d));
    a->setDuration(SWXFiniteFloat(d["duration"]));
    // Both ends are worked out now, from the layer as it stands, and do not follow later changes
    // to it.
    a->setFromValue(p_propertyValueFromDictionary_forLayer_forAction(d["from"], layer, property));
    a->setToValue(p_propertyValueFromDictionary_forLayer_forAction(d["to"], layer, property));
    if (d["timingFunction"].isString()) a->setTimingFunction(p_timingFunctionFromString_forActionDictionary(d["timingFunction"].string(), d));
    a->setFillMode(p_fillModefromDictionary(d));
    // A negative count is raised to 0.
    a->setRepeatCount(std::max(0.0f, SWXFiniteFloat(d["repeatCount"])));
    return a;
}

Ref<UXAnimation> SWXZinjoEffect::p_keyframeAnimationFromAnimationDict_forLayer(const OBValue& d, UXLayer* layer) {
    if (!layer) return nullptr;
    const std::string property = d["property"].isString() ? d["property"].string() : std::string();
    Ref<UXKeyframeAnimation> a = UXKeyframeAnimation::animationWithKeyPath(property);
    a->setBeginTime(p_animationBeginTime(d));
    a->setDuration(SWXFiniteFloat(d["duration"]));
    a->setFillMode(p_fillModefromDictionary(d));
    if (countOf(d["path"]) > 0) a->setPath(p_newPathFromArray(d["path"]));
    if (countOf(d["keyTimes"]) > 0) {
        OBArray times;
        for (const OBValue& t : d["keyTimes"].array()) times.push_back(OBValue(double(SWXFiniteFloat(t))));
        a->setKeyTimes(std::move(times));
        std::vector<Ref<UXMediaTimingFunction>> functions;
        // Each entry is a dictionary of its own, so a "custom" curve finds its control points in
        // that entry and not in the animation's dictionary.
        for (const OBValue& f : arrayOrNull(d["timingFunctions"]).array())
            functions.push_back(p_timingFunctionFromString_forActionDictionary(f["timingFunction"].isString() ? f["timingFunction"].string() : "", f));
        a->setTimingFunctions(std::move(functions));
        OBArray values;
        // Values go through the same conversion as a basic animation's ends. One that cannot be
        // converted is kept as null, so the values still line up with the key times.
        for (const OBValue& value : arrayOrNull(d["values"]).array())
            values.push_back(p_propertyValueFromDictionary_forLayer_forAction(value, layer, property));
        a->setValues(std::move(values));
        a->setRepeatCount(std::max(0.0f, SWXFiniteFloat(d["repeatCount"])));
    }
    return a;
}

Ref<UXAnimation> SWXZinjoEffect::p_groupedlLayerAnimationsFromAnimationDictionary_forLayer(const OBValue& d, UXLayer* layer) {
    // The presence of either key decides, whatever it holds; an empty key time list still makes a
    // keyframe animation.
    if (d.dictionary().contains("keyTimes") || d.dictionary().contains("path"))
        return p_keyframeAnimationFromAnimationDict_forLayer(d, layer);
    return p_basicAnimationFromAnimationDict_forLayer(d, layer);
}

void SWXZinjoEffect::p_addGroupForAnimationDict_toLayer(const OBValue& g, UXLayer* layer) {
    std::vector<Ref<UXAnimation>> parts;
    std::string key;
    // The dictionary is either a group with a list of parts or a single animation, which is
    // wrapped in a group of one so that both are counted and stopped alike. The group's key is the
    // property of its first part, so a second group whose first part has the same property
    // replaces the first on that layer.
    if (countOf(g["animations"]) > 0) {
        for (const OBValue& sub : g["animations"].array())
            if (Ref<UXAnimation> a = p_groupedlLayerAnimationsFromAnimationDictionary_forLayer(sub, layer)) parts.push_back(a);
        const OBValue& first = g["animations"][0]["property"];
        key = first.isString() ? first.string() : std::string();
    } else {
        if (Ref<UXAnimation> a = p_groupedlLayerAnimationsFromAnimationDictionary_forLayer(g, layer)) parts.push_back(a);
        key = g["property"].isString() ? g["property"].string() : std::string();
    }
    Ref<UXAnimationGroup> group = UXAnimationGroup::animation();
    group->setAnimations(std::move(parts));
    // Parts begin at their own times within the group, so the group must last until the end of the
    // begin time plus the duration: begin 1 and duration 2 need 3, and a group of 2 would cut the
    // last second off.
    group->setDuration(p_animationBeginTime(g) + SWXFiniteFloat(g["duration"]));
    group->setFillMode(std::string(UXFillModeForwards));
    group->setRepeatCount(std::max(0.0f, SWXFiniteFloat(g["repeatCount"])));
    // A single animation has already been given this curve when it was made; setting it on the
    // wrapping group too would ease it twice.
    if (countOf(g["animations"]) > 0 && g["timingFunction"].isString())
        group->setTimingFunction(p_timingFunctionFromString_forActionDictionary(g["timingFunction"].string(), g));
    group->setDelegate(mAnimationDelegate);
    // Together with the forwards fill this holds the final look on the layer after the end. The
    // group also stays findable under its key, which animationDidStop_finished uses to recognise
    // it.
    group->setRemovedOnCompletion(false);
    // One of this effect's own under the key is replaced and counted once; another effect's counts as
    // ended for that effect, so this one counts its own.
    Ref<UXAnimation> existing = layer->animationForKey(key);
    const bool ownAlready = existing && existing->delegate() == mAnimationDelegate && !existing->hasStopped();
    // A new group adds one to the count and one entry to the list, and its end takes both away
    // again. The layer is held weakly, so an entry does not keep it alive.
    if (!ownAlready) {
        ++mAnimationsStarted;
        mRunningGroups.emplace_back(Weak<UXLayer>(layer), key);
    }
    layer->addAnimation_forKey(group.get(), key);
}

void SWXZinjoEffect::p_startLayerAnimations() {
    const auto table = mAnimationDict;  // a layer's animation may not change the table, but be safe
    for (const auto& [layer, animations] : table)
        for (const OBValue& g : animations.array())
            if (g.isDictionary()) p_addGroupForAnimationDict_toLayer(g, layer.get());
}

// A GL effect the registry knows plays through its renderer; anything else plays the layer animations.
bool SWXZinjoEffect::p_setupAndAnimateGLAnimationsFromAttributesDict(const OBValue& attributes) {
    Ref<SWXSession> session = p_session();
    SWXZinjoAnimationRegistry* registry = session ? session->animationRegistry() : nullptr;
    // A null class makes this function return false, and the caller falls back to the layer
    // animations.
    OBClass* effectClass = registry ? registry->effectClassWithName_andType(mName, mType) : nullptr;
    if (!effectClass) return false;
    const uint64_t direction = attributes["direction"].unsignedLongLongValue();
    static const OBSel ended = obSel("p_glAnimationEndCallback");
    if (mType == "transition") {
        mRenderer = SWXTransitionRenderer::makeWithEffectClass(effectClass, direction, mDuration, this, session.get());
        mRenderer->registerForTransitionEndCallback_target(ended, this);
        // Counted before the renderer starts: if its end were reported at once, a later increment
        // would leave a count that no callback takes away. The build below keeps the same order.
        ++mAnimationsStarted;
        mRenderer->animateWithDelay(mBeginTime);
        return true;
    }
    // Other types have no renderer here and go back to the layer animations, with nothing counted
    // yet.
    if (mType != "buildIn" && mType != "buildOut") return false;
    mRenderer = nullptr;
    SWAnimatedBuild::Parameters p;
    p.buildType = mType == "buildIn" ? SWAnimatedBuild::BuildIn : SWAnimatedBuild::BuildOut;
    p.direction = direction;
    p.effect = mName;
    // Both times are the effect's begin time, which is also the delay handed to the renderer
    // below.
    p.startTime = p.eventStartTime = mBeginTime;
    p.duration = mDuration;
    mBuildRenderer = SWXGLBuildRenderer::makeWithEffectClass(effectClass, direction, mDuration, this, session.get());
    // The renderer gets the build's type, direction and timing before it is started.
    mBuildRenderer->setAnimatedBuild(SWAnimatedBuild::make(std::move(p)).get());
    mBuildRenderer->registerForBuildEndCallback_target(ended, this);
    ++mAnimationsStarted;
    mBuildRenderer->animateAfterDelay(mBeginTime);
    return true;
}

void SWXZinjoEffect::animateWithSession(OBObject* session) {
    // A null or foreign object leaves the session from rendering in place.
    if (SWXSession* given = dynamic_cast<SWXSession*>(session)) mSWXSession = given;
    SWXZinjoSlide* slide = p_session() ? p_session()->currentSlide() : nullptr;
    Ref<SWXZinjoEffect> keep(this);  // the end handler may let the event drop its effects
    {
        // The inner scope commits the transaction before animationDidEnd() below, so the end
        // handler and any child effects it starts do not run inside it.
        QuietTransaction quiet;
        const bool movieStart = mName == "orivane:movie-start" || mName == "orivane:audio-start";
        if (!hasMovieDict()) {
            if (movieStart && mType == "buildOut") {
                // Stops the movie another effect started under the same identifier. Nothing is
                // counted, so this effect ends at once, as does the audio start below.
                if (slide) slide->stopMovieForObjectID(mObjectID);
            } else if (mName == "orivane:audio-start" && mType == "buildIn") {
            } else {
                SWXZinjoAnimationRegistry* registry = p_session() ? p_session()->animationRegistry() : nullptr;
                bool gl = false;
                // The GL way needs attributes, an effect the registry knows and at least one
                // texture from rendering. If any is missing, or the setup declines, the layer
                // animations play instead.
                if (mEffectDict.dictionary().contains("attributes") && registry && registry->containsEffect_ofType(mName, mType) &&
                    !mTextures.empty()) {
                    // Turns the walking order around before the renderer is made with this effect,
                    // so the last layer walked comes first. Rendering again refills the list in
                    // walking order.
                    std::reverse(mTextures.begin(), mTextures.end());
                    gl = p_setupAndAnimateGLAnimationsFromAttributesDict(mEffectDict["attributes"]);
                }
                if (!gl) p_startLayerAnimations();
            }
        } else if (mName == "renderMovie" && slide) {
            // Starting the movie adds nothing to the count here, so the effect does not wait for
            // the movie to finish before it ends.
            slide->playMovieForObjectID_afterDelay(mObjectID, mBeginTime);
        }
    }
    // With nothing started no callback will come, so the end is reported here; otherwise the event
    // would wait for it forever.
    if (mAnimationsStarted == 0) animationDidEnd();
}

// --- Counting down ----------------------------------------------------------------------------------

void SWXZinjoEffect::animationDidStop_finished(UXAnimation* animation, bool finished) {
    if (!animation) return;
    const std::string& key = animation->key();
    // Finds the entry this stop belongs to by key, then by what the layer now holds there. After a
    // finished run the group is still in place or gone. After an interrupted one only another
    // effect's group under the key counts as an end. A group that was just removed, or replaced by
    // one of this effect's own, matches nothing.
    auto running = std::find_if(mRunningGroups.begin(), mRunningGroups.end(), [&](const auto& entry) {
        if (entry.second != key) return false;
        Ref<UXLayer> layer = entry.first.lock();
        if (!layer) return false;
        Ref<UXAnimation> now = layer->animationForKey(key);
        if (finished) return !now || now->delegate() == mAnimationDelegate;
        return now && now->delegate() != mAnimationDelegate;  // taken by another effect
    });
    // Removed (torn down) or replaced by this effect's own group: not an end.
    if (running == mRunningGroups.end()) return;
    mRunningGroups.erase(running);
    // The old value is compared while the count drops: at 3 it becomes 2 and the effect keeps
    // waiting, at 1 it becomes 0 and the effect ends.
    if (mAnimationsStarted > 0 && mAnimationsStarted-- > 1) return;
    animationDidEnd();
}

void SWXZinjoEffect::p_glAnimationEndCallback() {
    // A renderer reports one end for the whole effect, so there is no entry in the running list to
    // remove.
    if (mAnimationsStarted > 0) --mAnimationsStarted;
    animationDidEnd();
}

void SWXZinjoEffect::animationDidEnd() {
    if (!mChildren.empty()) {
        // Children start only after the effect's own animations are over. The loop runs over a
        // copy, so the list may change, and each child stays alive, while they are started. The
        // end handler then waits for p_subAnimationEnded.
        const auto children = mChildren;
        for (const Ref<SWXZinjoEffect>& child : children) p_animateSubEffect(child.get());
        return;
    }
    if (mAnimationsStarted == 0) p_callEndHandler();
}

void SWXZinjoEffect::p_animateSubEffect(SWXZinjoEffect* child) {
    // Rendered only now, when the child's turn has come: its layers replace those shown under the
    // same identifiers through the shared table.
    child->renderEffectWithSession_withSwappableLayersDict(p_session().get(), mSwappableLayersDict.get());
    Weak<SWXZinjoEffect> weak(this);
    // The parent owns the child, so the handler holds the parent weakly to avoid a cycle. The call
    // is put off with a delay of 0, so a child that ends at once cannot be counted down while its
    // siblings are still being started. Two children with nothing to animate bring the count to 2,
    // and the two later calls end the parent once.
    child->setAnimationEndHandler([weak] {
        if (Ref<SWXZinjoEffect> parent = weak.lock()) obPerformSelectorAfterDelay(parent.get(), obSel("p_subAnimationEnded"), {}, 0);
    });
    if (!child->containsMovie()) ++mAnimationsStarted;
    child->animateWithSession(p_session().get());
}

void SWXZinjoEffect::p_subAnimationEnded() {
    // Counts down as animationDidStop_finished does, but goes straight to the end handler:
    // animationDidEnd() would start the children all over again.
    if (mAnimationsStarted > 0 && mAnimationsStarted-- > 1) return;
    p_callEndHandler();
}

void SWXZinjoEffect::p_callEndHandler() {
    if (!mAnimationEndHandler) return;
    std::function<void()> handler = mAnimationEndHandler;  // it may replace itself
    handler();
}

// --- Movies and stopping ----------------------------------------------------------------------------

bool SWXZinjoEffect::containsMovie() const {
    // An effect with children answers for them alone; its own movie counts only when it has none.
    if (mChildren.empty()) return hasMovieDict();
    return std::any_of(mChildren.begin(), mChildren.end(), [](const Ref<SWXZinjoEffect>& c) { return c->containsMovie(); });
}

bool SWXZinjoEffect::isMoviePlaying() const {
    return std::any_of(mChildren.begin(), mChildren.end(), [](const Ref<SWXZinjoEffect>& c) { return c->isMoviePlaying(); });
}

void SWXZinjoEffect::stopMoviePlayback() {
    for (const Ref<SWXZinjoEffect>& c : mChildren) c->stopMoviePlayback();
}
void SWXZinjoEffect::pauseMoviePlayback() {
    for (const Ref<SWXZinjoEffect>& c : mChildren) c->pauseMoviePlayback();
}
void SWXZinjoEffect::resumeMoviePlayback() {
    for (const Ref<SWXZinjoEffect>& c : mChildren) c->resumeMoviePlayback();
}

void SWXZinjoEffect::tearDown() {
    if (mRenderer) mRenderer->removeAnimations();
    if (mBuildRenderer) mBuildRenderer->stopAnimations();
    // Emptied before the animations are removed, so the stop calls that follow find no entry and
    // neither count as ends nor start the children.
    mRunningGroups.clear();
    for (const auto& entry : mAnimationDict) entry.first->removeAllAnimations();
    mAnimationDict.clear();
    for (const Ref<SWXZinjoEffect>& c : mChildren) c->tearDown();
}

void SWXZinjoEffect::obRegister(OBRegistry& r) {
    using E = SWXZinjoEffect;
    // p_glAnimationEndCallback and p_subAnimationEnded are reached by selector from this file, so
    // the names given here must match the obSel strings above. An object from the factory is empty
    // until initWithEffectDict is called, which also makes its animation delegate.
    r.def<E, OBObject>("SWXZinjoEffect")
        .exposed("initWithEffectDict:", &E::initWithEffectDict)
        .exposed("setAnimationEndHandler:", &E::setAnimationEndHandler)
        .exposed("renderEffectWithSession:withSwappableLayersDict:", &E::renderEffectWithSession_withSwappableLayersDict)
        .exposed("animateWithSession:", &E::animateWithSession)
        .exposed("containsMovie", &E::containsMovie)
        .exposed("isMoviePlaying", &E::isMoviePlaying)
        .exposed("stopMoviePlayback", &E::stopMoviePlayback)
        .exposed("pauseMoviePlayback", &E::pauseMoviePlayback)
        .exposed("resumeMoviePlayback", &E::resumeMoviePlayback)
        .exposed("tearDown", &E::tearDown)
        .exposed("p_movieEndCallback", &E::p_movieEndCallback)
        .exposed("p_glAnimationEndCallback", &E::p_glAnimationEndCallback)
        .exposed("p_subAnimationEnded", &E::p_subAnimationEnded)
        .exposed("animationDidStop:finished:", &E::animationDidStop_finished)
        .exposed("animationDidEnd", &E::animationDidEnd)
        .exposed("baseLayerDict", &E::baseLayerDict)
        .exposed("name", &E::name)
        .exposed("type", &E::type)
        .exposed("objectID", &E::objectID)
        .exposed("layer", &E::layer)
        .exposed("baseLayer", &E::baseLayer)
        .exposed("textureToBeAnimated", &E::textureToBeAnimated)
        .factory([] { return Ref<OBObject>(adopt(new SWXZinjoEffect())); });
}
