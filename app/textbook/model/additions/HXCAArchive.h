#pragma once
// A layer-tree archive of the app's bundle (a "caar" resource): its root layer
// and the layers it publishes by identifier. The file's bytes are read once for
// the process; every archive made from them unarchives a fresh tree, so no two
// users share layers. An archive that is missing or does not decode gives no
// layers and is reported once for its file.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>
#include <string_view>

class OBBundle;
class OBRegistry;
class UXLayer;

class HXCAArchive : public OBObject {
public:
    // "initWithArchiveNamed:fromBundle:": the main bundle when none is given.
    static Ref<HXCAArchive> makeWithArchiveNamed_fromBundle(std::string_view name, OBBundle* bundle);
    // "p_slatebitDictionaryFromArchiveNamed:fromBundle:": {"rootLayer", "publishedObjects"}, empty when none.
    static OBDictionary p_slatebitDictionaryFromArchiveNamed_fromBundle(std::string_view name, OBBundle* bundle);
    // "rootLayerFromArchiveNamed:fromBundle:"
    static Ref<UXLayer> rootLayerFromArchiveNamed_fromBundle(std::string_view name, OBBundle* bundle);

    UXLayer* rootLayer() const;                                  // "rootLayer"
    UXLayer* publishedLayerWithID(const std::string& identifier) const;  // "publishedLayerWithID:"
    const OBDictionary& dictionary() const noexcept { return _dictionary; }  // "dictionary"
    void setDictionary(OBDictionary dictionary) { _dictionary = std::move(dictionary); }

    static void obRegister(OBRegistry&);

private:
    HXCAArchive() = default;
    OBDictionary _dictionary;
};
