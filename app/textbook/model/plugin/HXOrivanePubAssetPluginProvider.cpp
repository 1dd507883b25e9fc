/*
 * Registers a class by name whose one class operation returns the shared plug-in as a plain
 * object; it is registered with a null factory, since nothing here needs an instance.
 */
#include "HXOrivanePubAssetPluginProvider.h"

#include "app/textbook/model/plugin/HXOrivanePubAssetPlugin.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(HXOrivanePubAssetPluginProvider);

Ref<OBObject> HXOrivanePubAssetPluginProvider::sharedPlugin() { return Ref<OBObject>(HXOrivanePubAssetPlugin::sharedPlugin()); }

void HXOrivanePubAssetPluginProvider::obRegister(OBRegistry& r) {
    r.def<HXOrivanePubAssetPluginProvider, OBObject>("HXOrivanePubAssetPluginProvider")
        .factory(nullptr)
        .classMethod("sharedPlugin", &HXOrivanePubAssetPluginProvider::sharedPlugin);
}
