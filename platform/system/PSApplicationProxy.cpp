#include "platform/system/PSApplicationProxy.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/PSApplicationRecord.h"

#include <filesystem>

OB_REGISTERS(PSApplicationProxy);

Ref<PSApplicationProxy> PSApplicationProxy::applicationProxyForIdentifier(std::string_view bundleIdentifier) {
    return applicationProxyForIdentifier_placeholder(bundleIdentifier, false);
}

Ref<PSApplicationProxy> PSApplicationProxy::applicationProxyForIdentifier_placeholder(std::string_view bundleIdentifier,
                                                                                      bool placeholder) {
    auto record = PSApplicationRecord::recordForBundleIdentifier(bundleIdentifier);
    if (!record || (record->isPlaceholder() && !placeholder)) return nullptr;
    return makeWithRecord(record->dictionary());
}

Ref<PSApplicationProxy> PSApplicationProxy::makeWithRecord(OBDictionary record) {
    return adopt(new PSApplicationProxy(std::move(record)));
}

bool PSApplicationProxy::isPlaceholder() const { return _record[PSApplicationRecordPlaceholderKey].boolValue(); }

bool PSApplicationProxy::hasBackingBundle() const {
    std::error_code error;
    return isPlaceholder() && !bundlePath().empty() &&
           std::filesystem::is_directory(OBDeviceRoot::hostPath(bundlePath()), error);
}

bool PSApplicationProxy::isRemovedSystemApp() const {
    return _record[PSApplicationRecordRemovedSystemAppKey].boolValue();
}

int64_t PSApplicationProxy::installType() const { return _record[PSApplicationRecordInstallTypeKey].longLongValue(); }

std::string PSApplicationProxy::bundleContainerPath() const {
    return _record[PSApplicationRecordBundleContainerKey].string();
}

std::string PSApplicationProxy::dataContainerPath() const {
    return _record[PSApplicationRecordDataContainerKey].string();
}

std::string PSApplicationProxy::deviceIdentifierForVendor() const {
    return _record[PSApplicationRecordIdentifierForVendorKey].string();
}

const OBDictionary& PSApplicationProxy::infoDictionary() const {
    return _record[PSApplicationRecordInfoKey].dictionary();
}

OBDictionary PSApplicationProxy::iconsDictionary() const { return infoDictionary()["OBBundleIcons"].dictionary(); }

OBValue PSApplicationProxy::storeValue(std::string_view key) const {
    return _record[PSApplicationRecordStoreValuesKey][key];
}

void PSApplicationProxy::obRegister(OBRegistry& r) {
    r.def<PSApplicationProxy, OBObject>("PSApplicationProxy")
        .factory(nullptr)
        .exposed("applicationIdentifier", &PSApplicationProxy::applicationIdentifier)
        .exposed("isInstalled", &PSApplicationProxy::isInstalled)
        .exposed("isPlaceholder", &PSApplicationProxy::isPlaceholder)
        .exposed("installType", &PSApplicationProxy::installType)
        .exposed("bundleVersion", &PSApplicationProxy::bundleVersion);
}
