/*
 * Keeps three maps from extension, URL scheme and asset type to plug-ins, filled at registration
 * and read by the lookups. Extensions and schemes share addToMap, which turns a key with several
 * claimants into an aggregation, while an asset type simply keeps its latest claimant. One
 * non-recursive mutex guards all three maps, so a method must not hold it when calling another
 * that takes it.
 */
#include "DXPluginRegistry.h"

#include "DXAggregationPlugin.h"
#include "DXPlugin.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"

OB_REGISTERS(DXPluginRegistry);

DXPluginRegistry* DXPluginRegistry::sharedInstance() {
    // The static is initialised once, even with concurrent first calls. Its reference is given up
    // on purpose, so the registry is not destroyed at exit.
    static DXPluginRegistry* registry = [] {
        Ref<DXPluginRegistry> made = make();
        return made.leak();
    }();
    return registry;
}

void DXPluginRegistry::registerAssetEnginePlugin(OBObject* plugin) {
    DXPlugin* p = DXPlugin::of(plugin);
    if (!p) return;
    // The lock is not held here because the callee takes it for each extension. A plug-in without
    // extensions never gets there, so its asset type is not recorded.
    for (const std::string& extension : p->supportedFileExtensions()) registerAssetEnginePlugin_forExtension(plugin, extension);
    for (const std::string& scheme : p->supportedUrlSchemes()) {
        std::lock_guard<std::mutex> hold(_lock);
        addToMap(_schemes, scheme, plugin, false);
    }
    static const OBSel prewarm = obSel("prewarmSharedResources");
    // Runs once per registration, after the keys are stored and with the lock released, so a
    // plug-in may use the registry while prewarming.
    if (obRespondsToSelector(plugin, prewarm)) p->prewarmSharedResources();
}

void DXPluginRegistry::registerAssetEnginePlugin_forExtension(OBObject* plugin, const std::string& extension) {
    DXPlugin* p = DXPlugin::of(plugin);
    if (!p) return;
    // The plug-in is asked before the lock is taken, so its code does not run under it.
    const std::string assetType = p->associatedAssetType();
    std::lock_guard<std::mutex> hold(_lock);
    // A plug-in without an asset type has no key in the asset-type map.
    if (!assetType.empty()) _assetTypes[assetType] = plugin;
    addToMap(_extensions, obLowercaseString(extension), plugin, true);
}

// The caller must hold the lock. With three plug-ins claiming "epub", the first is stored as
// itself, the second replaces it with an aggregation of both, and the third is added to that
// aggregation.
void DXPluginRegistry::addToMap(Map& map, const std::string& key, OBObject* plugin, bool isExtension) {
    auto found = map.find(key);
    if (found == map.end()) {
        map[key] = plugin;
        return;
    }
    if (auto* aggregation = dynamic_cast<DXAggregationPlugin*>(found->second.get())) {
        aggregation->addPlugin(plugin);
        return;
    }
    Ref<DXAggregationPlugin> aggregation = isExtension ? DXAggregationPlugin::makeWithFileExtension(key)
                                                       : DXAggregationPlugin::makeWithUrlScheme(key);
    // The earlier claimant goes in first to keep registration order, and before the map entry that
    // holds it is overwritten.
    aggregation->addPlugin(found->second.get());
    aggregation->addPlugin(plugin);
    found->second = aggregation;
}

Ref<OBObject> DXPluginRegistry::lookUp(const Map& map, const std::string& key) {
    auto found = map.find(key);
    return found == map.end() ? Ref<OBObject>() : found->second;
}

Ref<OBObject> DXPluginRegistry::pluginForExtension(const std::string& extension) const {
    std::lock_guard<std::mutex> hold(_lock);
    if (_extensions.empty() || extension.empty()) return {};
    return lookUp(_extensions, obLowercaseString(extension));
}

Ref<OBObject> DXPluginRegistry::pluginForURL(OBURL* url) const {
    if (!url) return {};
    // This must come before the lock below, since pluginForExtension takes the same mutex and
    // would deadlock. A URL with an unclaimed extension falls through to its scheme.
    if (Ref<OBObject> byExtension = pluginForExtension(url->pathExtension())) return byExtension;
    // A URL without a scheme becomes an empty string here and finds nothing below.
    const std::string scheme = url->scheme().value_or("");
    std::lock_guard<std::mutex> hold(_lock);
    if (_schemes.empty() || scheme.empty()) return {};
    return lookUp(_schemes, scheme);
}

Ref<OBObject> DXPluginRegistry::pluginForAssetType(const std::string& assetType) const {
    std::lock_guard<std::mutex> hold(_lock);
    // An empty asset type finds nothing, because registration never stores one.
    return lookUp(_assetTypes, assetType);
}

void DXPluginRegistry::obRegister(OBRegistry& r) {
    r.def<DXPluginRegistry, OBObject>("DXPluginRegistry")
        .exposed("registerAssetEnginePlugin:", &DXPluginRegistry::registerAssetEnginePlugin)
        .exposed("pluginForURL:", &DXPluginRegistry::pluginForURL)
        .exposed("pluginForExtension:", &DXPluginRegistry::pluginForExtension)
        .exposed("pluginForAssetType:", &DXPluginRegistry::pluginForAssetType);
}
