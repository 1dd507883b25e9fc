#pragma once
// Where the shell registers the reader plug-ins at launch, and where a book's
// URL finds its plug-in: by extension (compared lower-cased), then by scheme
// (compared as given). A key claimed twice holds an aggregation of its
// claimants, first-registered first.

#include "platform/core/OBObject.h"

#include <map>
#include <mutex>
#include <string>

class OBURL;

class DXPluginRegistry : public OBObject {
public:
    static DXPluginRegistry* sharedInstance();
    static Ref<DXPluginRegistry> make() { return adopt(new DXPluginRegistry()); }

    // Plug-ins are objects adopting DXPlugin.
    void registerAssetEnginePlugin(OBObject* plugin);                                           // "registerAssetEnginePlugin:"
    void registerAssetEnginePlugin_forExtension(OBObject* plugin, const std::string& extension);
    void unregisterAssetEnginePlugin(OBObject*) {}  // a plug-in once registered stays

    Ref<OBObject> pluginForExtension(const std::string& extension) const;
    Ref<OBObject> pluginForURL(OBURL* url) const;
    Ref<OBObject> pluginForAssetType(const std::string& assetType) const;

    static void obRegister(OBRegistry&);

private:
    using Map = std::map<std::string, Ref<OBObject>>;
    DXPluginRegistry() = default;
    // Stores the plug-in under the key, or joins it to the key's aggregation.
    void addToMap(Map& map, const std::string& key, OBObject* plugin, bool isExtension);
    static Ref<OBObject> lookUp(const Map& map, const std::string& key);

    mutable std::mutex _lock;
    Map _extensions;
    Map _schemes;
    Map _assetTypes;
};
