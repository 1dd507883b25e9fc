#pragma once
// Plays a layer animation document (".caar" from the main bundle): its root
// layer joins a host layer, published layers are found by key, and placeholder
// layers (named "<image>*…") are filled with the app's images of their names.
// A document is outside data: a missing, cut, cyclic or oversized one raises
// "VXSlatebitAnimator" instead of building anything.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLayer.h"

#include <map>
#include <string>

// The exception every load failure raises.
inline constexpr std::string_view kVXSlatebitAnimatorException = "VXSlatebitAnimator";

class VXSlatebitAnimator : public OBObject {
public:
    VXSlatebitAnimator() = default;
    static Ref<VXSlatebitAnimator> makeWithName_rootLayer_publishedObjects(std::string name, UXLayer* rootLayer,
                                                                           OBDictionary publishedObjects);
    // Raises "VXSlatebitAnimator" ("Nil data", "Nil unarchiver", "Nil rootDict", "Nil rootLayer",
    // "Failed to init SlatebitAnimator") when the document cannot be played.
    static Ref<VXSlatebitAnimator> makeWithFileName(const std::string& name);

    const std::string& name() const noexcept { return _name; }
    UXLayer* rootLayer() const noexcept { return _rootLayer.get(); }
    const OBDictionary& publishedObjects() const noexcept { return _publishedObjects; }

    // Below the host's other sublayers, once.
    void addToLayer(UXLayer* host);
    void removeFromSuperlayer();
    // Nil for a key it does not publish; `required` is not consulted.
    Ref<OBObject> publishedObjectWithKey_required(const std::string& key, bool required) const;
    // Loads the images the placeholders name (replacing what was fetched before).
    void fetchArtwork();
    // Shows the fetched images in their placeholders.
    void updateArtwork();
    // Puts each property animation of the published layers under its key path.
    void generateKeyPathPropertyAnimationKeys();

    static void obRegister(OBRegistry&);

private:
    void initWithFileName(const std::string& name);
    // The base name of a placeholder layer ("cover*1" is "cover"), empty for any other layer.
    static std::string placeholderBaseName(const std::string& layerName);

    std::string _name;
    Ref<UXLayer> _rootLayer;
    OBDictionary _publishedObjects;
    std::map<std::string, Ref<UXImage>> m_preFetchedLayerImages;
};
