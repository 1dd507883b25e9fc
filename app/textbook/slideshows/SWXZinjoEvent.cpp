/*
 * Builds one step's layer tree from its dictionary and runs the effects that animate it.
 * makeWithDictionary stores the dictionary, and rendering, effects and hyperlinks read from it on
 * demand. A render fills two shared records: the table of layers by identifier, which is later
 * handed to the effects, and the list pairing layers with the movies they show. Render before
 * animating, because a render replaces that table and zeroes the count of running effects. Effects
 * are made on first use and kept until tearDown, after which the next use makes them anew.
 */
#include "app/textbook/slideshows/SWXZinjoEvent.h"

#include "app/textbook/slideshows/SWXBundleFiles.h"
#include "app/textbook/slideshows/SWXMovie.h"
#include "app/textbook/slideshows/SWXSession.h"
#include "app/textbook/slideshows/SWXZinjoEffect.h"
#include "app/textbook/slideshows/SWXZinjoSlide.h"
#include "platform/core/OBBoxing.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBObject+OBPerforming.h"
#include "platform/draw/GFImage.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXPlayerLayer.h"
#include "platform/ui/UXTransaction.h"

#include <cmath>
#include <cstdio>

OB_REGISTERS(SWXZinjoSwappableLayers);
OB_REGISTERS(SWXZinjoEvent);

namespace {

GFPoint pointFromDictionary(const OBValue& d) { return {SWXFiniteFloat(d["pointX"]), SWXFiniteFloat(d["pointY"])}; }

// An identifier's decimal form, as the show's layers and movies are named by it.
std::string objectIDString(const OBValue& id) {
    // Unsigned values take their own branch, so identifiers above the signed 64-bit maximum do not
    // turn negative.
    if (id.isInteger()) return id.isUnsigned() ? std::to_string(id.unsignedLongLongValue()) : std::to_string(id.longLongValue());
    const double d = id.doubleValue();
    if (!std::isfinite(d)) return "0";
    char text[32];
    // Seventeen significant digits tell any two doubles apart, while %g drops trailing zeros: 7.0
    // gives "7", the same key as the integer 7. The longest result, with sign, point and exponent,
    // fits in the 32 bytes.
    std::snprintf(text, sizeof text, "%.17g", d);
    return text;
}

// One layer transaction with implicit actions off, so the new tree shows at once.
class QuietTransaction {
public:
    QuietTransaction() {
        UXTransaction::begin();
        UXTransaction::setDisableActions(true);
    }
    ~QuietTransaction() { UXTransaction::commit(); }
};

}  // namespace

// --- The table of layers by identifier ------------------------------------------------------------------

UXLayer* SWXZinjoSwappableLayers::layerForObjectID(const std::string& objectID) const {
    // The pointer is borrowed from the table's own reference, so hold a Ref if the entry may be
    // replaced or removed meanwhile.
    auto found = mLayers.find(objectID);
    return found == mLayers.end() ? nullptr : found->second.get();
}

void SWXZinjoSwappableLayers::setLayer_forObjectID(UXLayer* layer, const std::string& objectID) {
    if (layer) mLayers[objectID] = layer;
    else mLayers.erase(objectID);
}

void SWXZinjoSwappableLayers::obRegister(OBRegistry& r) {
    using T = SWXZinjoSwappableLayers;
    r.def<T, OBObject>("SWXZinjoSwappableLayers")
        .exposed("layerForObjectID:", &T::layerForObjectID)
        .exposed("setLayer:forObjectID:", &T::setLayer_forObjectID)
        .exposed("count", &T::count);
}

// --- The event ----------------------------------------------------------------------------------------

SWXZinjoEvent::~SWXZinjoEvent() = default;

Ref<SWXZinjoEvent> SWXZinjoEvent::makeWithDictionary(OBValue eventDictionary) {
    Ref<SWXZinjoEvent> e = adopt(new SWXZinjoEvent());
    // Anything but a dictionary is stored as null, from which the later lookups read no effects,
    // no hyperlinks and no automatic play.
    e->eventsDict = eventDictionary.isDictionary() ? std::move(eventDictionary) : OBValue();
    e->isAutomaticFlag = e->eventsDict["automaticPlay"].boolValue();
    return e;
}

GFRect SWXZinjoEvent::p_rectFromDictionary(const OBValue& d) {
    return {{SWXFiniteFloat(d["x"]), SWXFiniteFloat(d["y"])}, {SWXFiniteFloat(d["width"]), SWXFiniteFloat(d["height"])}};
}

GFAffineTransform SWXZinjoEvent::p_affineTransformFromArray(const OBValue& a) {
    // Five or seven entries are as wrong as none, so a partial matrix is never applied. With 2, 0,
    // 0, 3, 10, 20 the point (1, 1) goes to (2+10, 3+20) = (12, 23).
    if (!a.isArray() || a.array().size() != 6) return GFAffineTransformIdentity;
    return GFAffineTransformMake(SWXFiniteFloat(a[0]), SWXFiniteFloat(a[1]), SWXFiniteFloat(a[2]), SWXFiniteFloat(a[3]),
                                 SWXFiniteFloat(a[4]), SWXFiniteFloat(a[5]));
}

UXTransform3D SWXZinjoEvent::p_transformFromArray(const OBValue& a) {
    if (!a.isArray() || a.array().size() != 16) return UXTransform3DIdentity;
    GFFloat m[16];
    // Entry 11 lands in m34, the perspective term, and entries 12 to 14 in m41 to m43, the
    // translation.
    for (size_t i = 0; i < 16; ++i) m[i] = SWXFiniteFloat(a[i]);
    return {m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11], m[12], m[13], m[14], m[15]};
}

const OBValue& SWXZinjoEvent::p_hyperlinksArray() const { return SWXArrayOrNull(eventsDict["hyperlinks"]); }

const std::vector<Ref<SWXZinjoEffect>>& SWXZinjoEvent::p_effectsArray() {
    // A flag rather than a test for emptiness: an event whose list is empty, or holds nothing but
    // skipped transitions, is not parsed again on each call.
    if (effectsMade) return effectsArray;
    effectsMade = true;
    for (const OBValue& dict : SWXArrayOrNull(eventsDict["effects"]).array()) {
        Ref<SWXZinjoEffect> effect = SWXZinjoEffect::makeWithEffectDict(dict);
        // Both conditions must hold. Such an entry animates nothing, and dropping it here keeps it
        // out of the count of effects to wait for, so an event with no other effect ends at once.
        if (effect->name() == "none" && effect->type() == "transition") continue;
        effectsArray.push_back(effect);
    }
    return effectsArray;
}

void SWXZinjoEvent::renderEventWithSession(OBObject* s) {
    session = s;
    // A null session, or an object of another class, gives null here; the tree is then built
    // without images or movies and attached to no show layer.
    auto* shown = dynamic_cast<SWXSession*>(s);
    renderEventInLayer_forSlide(shown ? shown->showLayer() : nullptr, shown ? shown->currentSlide() : nullptr);
}

void SWXZinjoEvent::renderEventInLayer_forSlide(UXLayer* showLayer, SWXZinjoSlide* slide) {
    // A fresh table keeps identifiers from the last render out of this one; otherwise a new layer
    // would be swapped into the old tree in place of its namesake.
    swappableLayersDict = SWXZinjoSwappableLayers::make();
    movieToLayerMap.clear();
    {
        QuietTransaction quiet;
        if (showLayer) showLayer->setSublayers({});
        Ref<UXLayer> root = p_newLayerTree(eventsDict["baseLayer"], slide);
        // Movies go in after the whole tree stands, because p_newLayerFromDict runs before a layer
        // has children and could not choose between the two places below. A layer replaced by a
        // later one of the same identifier may be gone by now, hence the lock and the null test.
        for (const auto& [layer, movie] : movieToLayerMap) {
            Ref<UXLayer> shown = layer.lock();
            UXLayer* player = movie->playerLayer();
            if (!shown || !player) continue;
            // Index 1 puts the player just after the first sublayer and before the rest; a layer
            // without sublayers simply gets it as its first.
            if (!shown->sublayers().empty()) shown->insertSublayer_atIndex(player, 1);
            else shown->addSublayer(player);
        }
        if (showLayer) showLayer->addSublayer(root.get());
    }
    animationsStarted = 0;
}

Ref<UXLayer> SWXZinjoEvent::p_newLayerFromDict(const OBValue& layerDict, SWXZinjoSlide* slide) {
    Ref<UXLayer> layer = UXLayer::make();
    const OBValue& state = layerDict["initialState"];
    layer->setMasksToBounds(state["masksToBounds"].boolValue());
    layer->setHidden(state["hidden"].boolValue());
    layer->setZPosition(SWXFiniteFloat(state["zIndex"]));
    layer->setDoubleSided(false);
    layer->setEdgeAntialiasingMask(0);
    layer->setAnchorPoint(pointFromDictionary(state["anchorPoint"]));
    layer->setPosition(pointFromDictionary(state["position"]));
    layer->setBounds({{0, 0}, {SWXFiniteFloat(state["width"]), SWXFiniteFloat(state["height"])}});
    layer->setSublayerTransform(p_transformFromArray(state["sublayerTransform"]));
    // Missing, these are the identity and the whole image: zeros would hide the layer.
    layer->setAffineTransform(p_affineTransformFromArray(state["affineTransform"]));
    const OBValue& contentsRect = state["contentsRect"];
    layer->setContentsRect(contentsRect.isDictionary() ? p_rectFromDictionary(contentsRect) : GFRect{{0, 0}, {1, 1}});
    float opacity = SWXFiniteFloat(state["opacity"]);
    // The key is tested first because a missing multiplier would read as zero and make the layer
    // transparent. An opacity of 0.5 with a multiplier of 0.5 gives 0.25.
    if (state.dictionary().contains("opacityMultiplier")) opacity *= SWXFiniteFloat(state["opacityMultiplier"]);
    layer->setOpacity(opacity);

    const OBValue& texture = layerDict["texture"];
    if (texture.isString() && slide) {
        layer->setContents(slide->GFImageForTextureName(texture.string()));
        layer->setName(texture.string());
    }
    if (const OBValue* id = layerDict.dictionary().find("objectID"); id && id->isNumber()) {
        const std::string key = objectIDString(*id);
        // This takes the earlier layer out of its parent before the table forgets it. The new
        // layer stands in its place only until p_newLayerTree adds it to its own parent, which
        // moves it there.
        if (UXLayer* earlier = swappableLayersDict->layerForObjectID(key); earlier && earlier->superlayer())
            earlier->superlayer()->replaceSublayer_with(earlier, layer.get());
        // Set after the texture's name on purpose: a layer with both is named by its identifier.
        layer->setName(key);
        if (slide)
            if (Ref<SWXMovie> movie = slide->movieForObjectID(key)) movieToLayerMap.emplace_back(Weak<UXLayer>(layer.get()), movie);
        swappableLayersDict->setLayer_forObjectID(layer.get(), key);
    }
    return layer;
}

Ref<UXLayer> SWXZinjoEvent::p_newLayerTree(const OBValue& rootDict, SWXZinjoSlide* slide) {
    Ref<UXLayer> root = p_newLayerFromDict(rootDict.isDictionary() ? rootDict : OBValue(), slide);
    // Each layer is made before its children and added to its parent before them, so a later layer of
    // the same identifier replaces an earlier one wherever it stands.
    struct Pending {
        // Points into the event's dictionary, which must stay unchanged while the tree is built.
        const OBValue* dict;
        UXLayer* parent;
        size_t depth;
    };
    std::vector<Pending> stack;
    auto pushChildren = [&](const OBValue& dict, UXLayer* parent, size_t depth) {
        // The root is level 1, so a layer at level 256 is still made but its children are not.
        if (depth >= maximumLayerDepth) return;
        const OBArray& children = SWXArrayOrNull(dict["layers"]).array();
        // Pushed last to first so that they pop in document order: for A holding B and C, followed
        // by D, the layers are made as A, B, C, D. Replacement by identifier depends on this
        // order.
        for (size_t i = children.size(); i-- > 0;) stack.push_back({&children[i], parent, depth + 1});
    };
    pushChildren(rootDict, root.get(), 1);
    while (!stack.empty()) {
        // Copied, since pop_back destroys the entry and later pushes may move the storage.
        const Pending p = stack.back();
        stack.pop_back();
        Ref<UXLayer> layer = p_newLayerFromDict(*p.dict, slide);
        p.parent->addSublayer(layer.get());
        pushChildren(*p.dict, layer.get(), p.depth);
    }
    return root;
}

void SWXZinjoEvent::animateWithSession(OBObject* s) {
    const std::vector<Ref<SWXZinjoEffect>>& effects = p_effectsArray();
    if (effects.empty()) {
        if (animationEndHandler) animationEndHandler();
        return;
    }
    // Matches the name under which obRegister exposes the method; keep the two alike.
    static const OBSel ended = obSel("p_AnimationEnded");
    for (const Ref<SWXZinjoEffect>& effect : effects) {
        effect->renderEffectWithSession_withSwappableLayersDict(s, swappableLayersDict.get());
        // The event owns its effects, so a strong reference in their handlers would form a cycle
        // and keep both alive.
        Weak<SWXZinjoEvent> weak(this);
        effect->setAnimationEndHandler([weak] {
            // The delay of zero puts the end on a later turn of the run loop, so an effect that
            // finishes while still being started is not counted down before the loop has counted
            // them all.
            if (Ref<SWXZinjoEvent> event = weak.lock()) obPerformSelectorAfterDelay(event.get(), ended, {}, 0);
        });
        effect->animateWithSession(s);
        ++animationsStarted;
    }
}

void SWXZinjoEvent::p_AnimationEnded() {
    // With two effects the first end takes the count from 2 to 1 and returns; the second takes it
    // to 0 and reports. At zero the first test stops the decrement, so the unsigned count cannot
    // wrap.
    if (animationsStarted > 0 && animationsStarted-- > 1) return;
    if (animationEndHandler) animationEndHandler();
}

OBValue SWXZinjoEvent::hyperlinksRectArray() const {
    OBArray rects;
    // A link without a rectangle still adds a zero one, so index i here is index i in the
    // hyperlinks.
    for (const OBValue& link : p_hyperlinksArray().array()) rects.push_back(obBox(p_rectFromDictionary(link["targetRectangle"])));
    return OBValue(std::move(rects));
}

std::string SWXZinjoEvent::hyperlinkAtLocation(GFPoint location) const {
    const OBArray& links = p_hyperlinksArray().array();
    // Searched from the end, so where areas overlap the later link wins. Areas without a positive
    // width and height are passed over.
    for (size_t i = links.size(); i-- > 0;) {
        const GFRect area = p_rectFromDictionary(links[i]["targetRectangle"]);
        if (area.size.width > 0 && area.size.height > 0 && GFRectContainsPoint(area, location)) return links[i]["url"].string();
    }
    return {};
}

Ref<SWXMovie> SWXZinjoEvent::movieForLayer(UXLayer* layer) const {
    for (const auto& [shown, movie] : movieToLayerMap)
        if (shown.lock().get() == layer) return movie;
    return nullptr;
}

void SWXZinjoEvent::forEachEffect(void (SWXZinjoEffect::*step)()) {
    // Asking p_effectsArray makes the effects if need be, so even a pause before the first
    // animation builds them.
    for (const Ref<SWXZinjoEffect>& effect : p_effectsArray()) (effect.get()->*step)();
}

bool SWXZinjoEvent::anyEffectAnswers(bool (SWXZinjoEffect::*question)() const) {
    for (const Ref<SWXZinjoEffect>& effect : p_effectsArray())
        if ((effect.get()->*question)()) return true;
    return false;
}

bool SWXZinjoEvent::containsMovie() { return anyEffectAnswers(&SWXZinjoEffect::containsMovie); }
bool SWXZinjoEvent::isMoviePlaying() { return anyEffectAnswers(&SWXZinjoEffect::isMoviePlaying); }
void SWXZinjoEvent::pauseMoviePlayback() { forEachEffect(&SWXZinjoEffect::pauseMoviePlayback); }
void SWXZinjoEvent::resumeMoviePlayback() { forEachEffect(&SWXZinjoEffect::resumeMoviePlayback); }
void SWXZinjoEvent::stopMoviePlayback() { forEachEffect(&SWXZinjoEffect::stopMoviePlayback); }

void SWXZinjoEvent::tearDown() {
    // The test on the flag avoids building effects just to tear them down.
    if (effectsMade) forEachEffect(&SWXZinjoEffect::tearDown);
    effectsArray.clear();
    effectsMade = false;
    // Replaced rather than set to null, so swappableLayers still answers a table. The rendered
    // tree stays in the show layer until the next render clears it.
    swappableLayersDict = SWXZinjoSwappableLayers::make();
    movieToLayerMap.clear();
}

void SWXZinjoEvent::obRegister(OBRegistry& r) {
    using E = SWXZinjoEvent;
    r.def<E, OBObject>("SWXZinjoEvent")
        .exposed("p_hyperlinksArray", &E::p_hyperlinksArray)
        .exposed("renderEventWithSession:", &E::renderEventWithSession)
        .exposed("p_AnimationEnded", &E::p_AnimationEnded)
        .exposed("animateWithSession:", &E::animateWithSession)
        .exposed("hyperlinksRectArray", &E::hyperlinksRectArray)
        .exposed("hyperlinkAtLocation:", &E::hyperlinkAtLocation)
        .exposed("containsMovie", &E::containsMovie)
        .exposed("isMoviePlaying", &E::isMoviePlaying)
        .exposed("pauseMoviePlayback", &E::pauseMoviePlayback)
        .exposed("resumeMoviePlayback", &E::resumeMoviePlayback)
        .exposed("stopMoviePlayback", &E::stopMoviePlayback)
        .exposed("tearDown", &E::tearDown)
        .exposed("isAnimating", &E::isAnimating)
        .exposed("isAutomatic", &E::isAutomatic)
        .exposed("setAnimationEndHandler:", &E::setAnimationEndHandler)
        .factory({});
}
