#include "DXAudiobookPlugin.h"

#include "DXAudiobookHelper.h"

#include "app/reader/registry/DXPluginRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/media/OBMediaQuery.h"

OB_REGISTERS(DXAudiobookPlugin);

void DXAudiobookPlugin::registerWithSharedRegistry(Ref<OBObject> sharedAnnotationProvider) {
    static std::once_flag unfiltered;
    std::call_once(unfiltered, [] { OBMediaQuery::setFilteringDisabled(true); });
    Ref<DXAudiobookPlugin> plugin = make();
    plugin->setSharedAnnotationProvider(std::move(sharedAnnotationProvider));
    DXPluginRegistry::sharedInstance()->registerAssetEnginePlugin(plugin.get());
}

Ref<OBObject> DXAudiobookPlugin::helperForURL_withOptions(OBURL* url, const OBDictionary& options) {
    return DXAudiobookHelper::makeWithAssetUrl_options(url, options);
}

Ref<OBObject> DXAudiobookPlugin::sharedAnnotationProvider() {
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
