#pragma once
// One step of a newer-format show: the slide's whole layer tree at the start of
// the step (rebuilt into the show layer), the effects that animate it (run
// together, counted down, the end reported once on a later turn of the run
// loop), its hyperlink areas and whether it plays by itself. Layer trees are
// built without recursion, at most maximumLayerDepth levels deep. Main thread only.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/draw/GFGeometry.h"
#include "platform/draw/geometry/GFAffineTransform.h"
#include "platform/ui/UXTransform3D.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class OBRegistry;
class SWXMovie;
class SWXZinjoEffect;
class SWXZinjoSlide;
class UXLayer;


// The layers an event made, by object identifier; shared with its effects, which swap their own in.
class SWXZinjoSwappableLayers : public OBObject {
public:
    static Ref<SWXZinjoSwappableLayers> make() { return adopt(new SWXZinjoSwappableLayers()); }
    UXLayer* layerForObjectID(const std::string& objectID) const;           // "layerForObjectID:"
    void setLayer_forObjectID(UXLayer* layer, const std::string& objectID);  // "setLayer:forObjectID:"
    size_t count() const noexcept { return mLayers.size(); }

    static void obRegister(OBRegistry&);

private:
    SWXZinjoSwappableLayers() = default;
    std::map<std::string, Ref<UXLayer>> mLayers;
};

class SWXZinjoEvent : public OBObject {
public:
    // Layers nested deeper than this are not built: no real slide comes near it.
    static constexpr size_t maximumLayerDepth = 256;

    // "initWithDictionary:"
    static Ref<SWXZinjoEvent> makeWithDictionary(OBValue eventDictionary);
    ~SWXZinjoEvent() override;

    void setAnimationEndHandler(std::function<void()> handler) { animationEndHandler = std::move(handler); }
    // Rebuilds the tree into the session's show layer, with the images of its current slide.
    void renderEventWithSession(OBObject* session);
    // What rendering does, given the show layer and the slide whose assets and movies the layers show.
    void renderEventInLayer_forSlide(UXLayer* showLayer, SWXZinjoSlide* slide);
    // Starts every effect; without effects the end handler runs at once.
    void animateWithSession(OBObject* session);
    void p_AnimationEnded();

    // The "targetRectangle" of every hyperlink, in order, as rectangle values.
    OBValue hyperlinksRectArray() const;
    // The "url" of the last hyperlink whose area holds the point; empty for none.
    std::string hyperlinkAtLocation(GFPoint location) const;
    bool containsMovie();
    bool isMoviePlaying();
    void pauseMoviePlayback();
    void resumeMoviePlayback();
    void stopMoviePlayback();
    void tearDown();
    bool isAnimating() const noexcept { return animationsStarted != 0; }
    bool isAutomatic() const noexcept { return isAutomaticFlag; }

    static GFRect p_rectFromDictionary(const OBValue& dictionary);
    // Six numbers a, b, c, d, tx, ty; anything else is the identity.
    static GFAffineTransform p_affineTransformFromArray(const OBValue& array);
    // Sixteen numbers row by row; anything else is the identity.
    static UXTransform3D p_transformFromArray(const OBValue& array);
    const OBValue& p_hyperlinksArray() const;
    // The effects, made once; none when the effect class is not in this program.
    const std::vector<Ref<SWXZinjoEffect>>& p_effectsArray();

    SWXZinjoSwappableLayers* swappableLayers() const noexcept { return swappableLayersDict.get(); }
    // The movie shown in a layer of the last render; none when the layer shows none.
    Ref<SWXMovie> movieForLayer(UXLayer* layer) const;
    const OBValue& eventsDictionary() const noexcept { return eventsDict; }

    static void obRegister(OBRegistry&);

private:
    SWXZinjoEvent() = default;
    // The layer of one layer object, its properties, contents and identifier applied (children not made).
    Ref<UXLayer> p_newLayerFromDict(const OBValue& layerDict, SWXZinjoSlide* slide);
    Ref<UXLayer> p_newLayerTree(const OBValue& rootDict, SWXZinjoSlide* slide);
    void forEachEffect(void (SWXZinjoEffect::*step)());
    bool anyEffectAnswers(bool (SWXZinjoEffect::*question)() const);

    OBValue eventsDict;
    uint64_t animationsStarted = 0;
    std::function<void()> animationEndHandler;
    Weak<OBObject> session;
    Ref<SWXZinjoSwappableLayers> swappableLayersDict = SWXZinjoSwappableLayers::make();
    std::vector<Ref<SWXZinjoEffect>> effectsArray;
    bool effectsMade = false;
    std::vector<std::pair<Weak<UXLayer>, Ref<SWXMovie>>> movieToLayerMap;
    bool isAutomaticFlag = false;
};
