#include "arkivo/plugins/RKPlugin.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKEngine.h"
#include "platform/frameworks/rekeep/RKLog.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr const char* kFile = "RKPlugin";
constexpr const char* kFunction = "_RKNotifyPlugins";

std::vector<Ref<OBObject>> objectsOf(const OBArray& plugins) {
    std::vector<Ref<OBObject>> objects;
    objects.reserve(plugins.size());
    for (const OBValue& value : plugins)
        if (Ref<OBObject> object = value.object()) objects.push_back(std::move(object));
    return objects;
}

}  // namespace

std::vector<Ref<OBObject>> RKPluginsInOrder(const OBArray& plugins) { return objectsOf(plugins); }

std::vector<Ref<OBObject>> RKPluginsInReverseOrder(const OBArray& plugins) {
    std::vector<Ref<OBObject>> objects = objectsOf(plugins);
    std::reverse(objects.begin(), objects.end());
    return objects;
}

Ref<OBError> _RKNotifyPlugins(const std::vector<Ref<OBObject>>& plugins, std::string_view hook,
                              const RKPluginCall& call) {
    std::string hookName(hook);
    RK_LOG_INFO(kFile, kFunction, "Starting to notify plugins of %{public}s", hookName);
    auto start = std::chrono::steady_clock::now();
    OBSel selector = obSel(hookName);
    Ref<OBError> error;
    for (const Ref<OBObject>& object : plugins) {
        auto* plugin = dynamic_cast<RKPlugin*>(object.get());
        if (!plugin || !obRespondsToSelector(object.get(), selector)) continue;
        RK_LOG_INFO(kFile, kFunction, "Notifying %{public}s of %{public}s", obClassNameOf(object.get()), hookName);
        if ((error = call(plugin))) break;
    }
    if (error) {
        RK_LOG_INFO(kFile, kFunction, "Failed to notify plugins of %{public}s: %@", hookName, error);
        return error;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    RK_LOG_INFO(kFile, kFunction, "Notified plugins of %{public}s in %0.3f s", hookName, seconds);
    return nullptr;
}

OB_REGISTERS(RKPlugin);

void RKPlugin::obRegister(OBRegistry& r) {
    r.protocol("RKPlugin")
        .optional<Ref<OBError>(RKEngine*)>("startingBackupWithEngine:")
        .optional<Ref<OBError>(RKEngine*)>("preparingBackupWithEngine:")
        .optional<Ref<OBError>(RKEngine*)>("preparedBackupWithEngine:")
        .optional<Ref<OBError>(const std::string&, const std::string&)>("backingUpSQLiteFileCopyAtPath:temporaryPath:")
        .optional<Ref<OBError>(RKEngine*)>("endingBackupWithEngine:")
        .optional<Ref<OBError>(RKEngine*, OBError*)>("endedBackupWithEngine:error:")
        .optional<Ref<OBError>(RKEngine*)>("startingRestoreWithEngine:")
        .optional<Ref<OBError>(RKEngine*)>("preparingRestoreWithEngine:")
        .optional<bool(RKEngine*, const std::string&)>("shouldRestoreContentWithEngine:atPath:")
        .optional<bool(RKEngine*, const OBDictionary&)>("shouldRestoreContentWithEngine:fileInfo:")
        .optional<bool(RKEngine*, const OBDictionary&)>("shouldBackgroundRestoreContentWithEngine:fileInfo:")
        .optional<Ref<OBError>(RKEngine*)>("endingRestoreWithEngine:")
        .optional<Ref<OBError>(RKEngine*, OBError*)>("endedRestoreWithEngine:error:");
}
