#include "platform/system/PSPlugInRecord.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(PSPlugInRecord);

Ref<PSPlugInRecord> PSPlugInRecord::recordForBundleIdentifier(std::string_view bundleIdentifier) {
    if (bundleIdentifier.empty()) return nullptr;
    for (const auto& application : PSApplicationRecord::allRecords()) {
        OBValue plugIns = application->dictionary()["PlugIns"];
        if (!plugIns.isArray()) continue;
        for (const auto& plugIn : plugIns.array())
            if (plugIn.isDictionary() && plugIn["BundleIdentifier"].isString() && plugIn["BundleIdentifier"].string() == bundleIdentifier)
                return make(plugIn.dictionary(), application);
    }
    return nullptr;
}

void PSPlugInRecord::obRegister(OBRegistry& r) { r.def<PSPlugInRecord, OBObject>("PSPlugInRecord"); }
