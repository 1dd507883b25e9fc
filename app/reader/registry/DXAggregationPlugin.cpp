/*
 * Gathers plug-ins under one extension or one scheme and hands out helpers that work on the same
 * member list. That list is held by shared pointer and guarded by its own lock, apart from the
 * lock on the annotation provider.
 */
#include "DXAggregationPlugin.h"

#include "DXAggregationhelper.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"

OB_REGISTERS(DXAggregationPlugin);

void DXAggregationMembers::add(Ref<OBObject> plugin) {
    std::lock_guard<std::mutex> hold(_lock);
    _plugins.push_back(std::move(plugin));
}

// Returns a copy, so callers can walk it and call plug-ins without holding the lock; members added
// meanwhile are missing from that copy.
std::vector<Ref<OBObject>> DXAggregationMembers::snapshot() const {
    std::lock_guard<std::mutex> hold(_lock);
    return _plugins;
}

void DXAggregationMembers::clear() {
    std::lock_guard<std::mutex> hold(_lock);
    _plugins.clear();
}

Ref<DXAggregationPlugin> DXAggregationPlugin::makeWithFileExtension(std::string extension) {
    return adopt(new DXAggregationPlugin(std::move(extension), {}));
}

Ref<DXAggregationPlugin> DXAggregationPlugin::makeWithUrlScheme(std::string scheme) {
    return adopt(new DXAggregationPlugin({}, std::move(scheme)));
}

// Helpers may still hold the shared list, so it is emptied here: one that outlives the aggregation
// finds no members.
DXAggregationPlugin::~DXAggregationPlugin() { _members->clear(); }

void DXAggregationPlugin::addPlugin(OBObject* plugin) {
    // Null is ignored, but a plug-in added twice is kept twice.
    if (plugin) _members->add(plugin);
}

std::vector<std::string> DXAggregationPlugin::supportedFileExtensions() {
    return _extension.empty() ? std::vector<std::string>() : std::vector<std::string>{_extension};
}

std::vector<std::string> DXAggregationPlugin::supportedUrlSchemes() {
    return _scheme.empty() ? std::vector<std::string>() : std::vector<std::string>{_scheme};
}

Ref<OBObject> DXAggregationPlugin::helperForURL_withOptions(OBURL* url, const OBDictionary& options) {
    // Passes the list itself, not a snapshot.
    return DXAggregationhelper::makeWithPlugins_forUrl_withOptions(_members, url, options);
}

Ref<OBObject> DXAggregationPlugin::sharedAnnotationProvider() {
    std::lock_guard<std::mutex> hold(_lock);
    return _sharedAnnotationProvider;
}

void DXAggregationPlugin::setSharedAnnotationProvider(Ref<OBObject> provider) {
    std::lock_guard<std::mutex> hold(_lock);
    _sharedAnnotationProvider = std::move(provider);
}

void DXAggregationPlugin::obRegister(OBRegistry& r) {
    r.def<DXAggregationPlugin, OBObject>("DXAggregationPlugin")
        .factory(nullptr)
        .adopts("DXPlugin")
        .exposed("addPlugin:", &DXAggregationPlugin::addPlugin)
        .exposed("helperForURL:withOptions:", &DXAggregationPlugin::helperForURL_withOptions);
}
