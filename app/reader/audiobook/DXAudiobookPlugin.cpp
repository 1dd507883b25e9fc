/*
 * Registers a single audiobook plug-in for the process and makes a helper for each URL asked for.
 * Launch code enters through registerWithSharedRegistry; the annotation provider it passes is kept
 * under a lock and can be replaced by a later call.
 */
#include "DXAudiobookPlugin.h"

#include "DXAudiobookHelper.h"

#include "app/reader/registry/DXPluginRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/media/OBMediaQuery.h"

OB_REGISTERS(DXAudiobookPlugin);

void DXAudiobookPlugin::registerWithSharedRegistry(Ref<OBObject> sharedAnnotationProvider) {
    // One plug-in for the process: a second registration would turn the scheme into an aggregation of two.
    static DXAudiobookPlugin* const plugin = [] {
        // Switched off before the plug-in is registered, so a book opened through the registry is
        // not queried with the filter still on.
        OBMediaQuery::setFilteringDisabled(true);
        Ref<DXAudiobookPlugin> made = make();
        DXPluginRegistry::sharedInstance()->registerAssetEnginePlugin(made.get());
        // Leaking gives up the reference without releasing it, so the static pointer stays valid
        // until the process ends.
        return made.leak();
    }();
    // A call without a provider keeps the one set earlier.
    if (sharedAnnotationProvider) plugin->setSharedAnnotationProvider(std::move(sharedAnnotationProvider));
}

Ref<OBObject> DXAudiobookPlugin::helperForURL_withOptions(OBURL* url, const OBDictionary& options) {
    return DXAudiobookHelper::makeWithAssetUrl_options(url, options);
}

Ref<OBObject> DXAudiobookPlugin::sharedAnnotationProvider() {
    // The reference is copied under the lock, so the caller's copy survives a swap of the provider
    // right after.
    std::lock_guard hold(_lock);
    return _sharedAnnotationProvider;
}

void DXAudiobookPlugin::setSharedAnnotationProvider(Ref<OBObject> provider) {
    std::lock_guard hold(_lock);
    _sharedAnnotationProvider = std::move(provider);
}

void DXAudiobookPlugin::obRegister(OBRegistry& r) {
    r.def<DXAudiobookPlugin, OBObject>("DXAudiobookPlugin")
        .factory([] { return Ref<OBObject>(DXAudiobookPlugin::make()); })
        .adopts("DXPlugin")
        .exposed("associatedAssetType", &DXAudiobookPlugin::associatedAssetType)
        .exposed("helperForURL:withOptions:", &DXAudiobookPlugin::helperForURL_withOptions)
        .exposed("sharedAnnotationProvider", &DXAudiobookPlugin::sharedAnnotationProvider)
        .exposed("setSharedAnnotationProvider:", &DXAudiobookPlugin::setSharedAnnotationProvider);
}
