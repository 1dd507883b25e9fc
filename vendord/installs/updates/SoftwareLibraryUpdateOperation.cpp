#include "vendord/installs/updates/SoftwareLibraryUpdateOperation.h"

#include "platform/core/OBData.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/system/PSApplicationProxy.h"

#include <algorithm>
#include <optional>
#include <vector>

OB_REGISTERS(SoftwareLibraryUpdateOperation);

namespace {
constexpr std::string_view kClassName = "SoftwareLibraryUpdateOperation";
constexpr std::string_view kSeparator = "$$";
constexpr size_t kMaximumKeyBytes = 256;
constexpr uint64_t kAtomicWrite = 1;

// The components of a key path; none when one is no plain key or there are too many.
std::optional<std::vector<std::string>> componentsOf(const std::string& keyPath) {
    std::vector<std::string> components;
    size_t start = 0;
    while (true) {
        size_t end = keyPath.find(kSeparator, start);
        std::string component = keyPath.substr(start, end == std::string::npos ? std::string::npos : end - start);
        bool plain = !component.empty() && component.size() <= kMaximumKeyBytes && obIsValidUTF8(component) &&
                     std::none_of(component.begin(), component.end(), [](char c) { return (unsigned char)c < 0x20 || c == 0x7f; });
        if (!plain || components.size() == SoftwareLibraryUpdateOperation::maximumKeyPathComponents) return std::nullopt;
        components.push_back(std::move(component));
        if (end == std::string::npos) return components;
        start = end + kSeparator.size();
    }
}

// Walks into (or makes) the dictionaries of the path and sets or removes the last key.
bool applyAt(OBDictionary& container, const std::vector<std::string>& components, size_t index, const OBValue& value) {
    const std::string& key = components[index];
    if (index + 1 == components.size()) {
        if (value.isNull()) container.erase(key);
        else container.set(key, value);
        return true;
    }
    const OBValue& existing = container[key];
    if (!existing.isNull() && !existing.isDictionary()) return false;  // a path through a value that is no dictionary
    OBDictionary inner = existing.isDictionary() ? existing.dictionary() : OBDictionary();
    if (!applyAt(inner, components, index + 1, value)) return false;
    container.set(key, std::move(inner));
    return true;
}
}  // namespace

Ref<SoftwareLibraryUpdateOperation> SoftwareLibraryUpdateOperation::initWithBundleIdentifier_changeset(const std::string& bundleIdentifier,
                                                                                                   const OBDictionary& changeset) {
    Ref<SoftwareLibraryUpdateOperation> operation = adopt(new SoftwareLibraryUpdateOperation());
    operation->_bundleID = bundleIdentifier;
    operation->_changeset = changeset;
    return operation;
}

bool SoftwareLibraryUpdateOperation::applyChange(OBDictionary& top, const std::string& keyPath, const OBValue& value) {
    auto components = componentsOf(keyPath);
    if (!components) return false;
    if (!value.isNull() && !OBPropertyListSerialization::propertyList_isValidForFormat(value, OBPropertyListBinaryFormat_v1_0)) return false;
    OBDictionary changed = top;
    if (!applyAt(changed, *components, 0, value)) return false;
    top = std::move(changed);
    return true;
}

void SoftwareLibraryUpdateOperation::run() {
    Ref<PSApplicationProxy> proxy = _bundleID.empty() ? nullptr : PSApplicationProxy::applicationProxyForIdentifier(_bundleID);
    std::string container = proxy ? proxy->bundleContainerPath() : std::string();
    if (container.empty()) return setSuccess(false);
    std::string path = OBDeviceRoot::hostPath(container + "/MelodexMetadata.plist");
    auto data = OBData::dataWithContentsOfRegularFile(path, maximumFileBytes);
    OBValue read = data ? OBPropertyListSerialization::propertyListWithData_options_format_error(*data, 0, nullptr, nullptr) : OBValue();
    if (!read.isDictionary()) return setSuccess(false);
    VSDebugLog(2, "%@: Changing %lu keys for %@ at %@", kClassName, _changeset.size(), _bundleID, path);
    OBDictionary metadata = read.dictionary();
    for (const auto& [keyPath, value] : _changeset)
        if (!applyChange(metadata, keyPath, value)) {
            VSDebugLog(1, "%@: Refusing the change of %@", kClassName, keyPath);
            setError(VSError(VSErrorInvalidArgument, "A key path or value of the change is refused."));
            return setSuccess(false);
        }
    Ref<OBError> error;
    auto serialized = OBPropertyListSerialization::dataWithPropertyList_format_options_error(OBValue(metadata), OBPropertyListBinaryFormat_v1_0, 0, &error);
    if (serialized && serialized->size() > maximumFileBytes) {
        serialized.reset();
        error = VSError(VSErrorInvalidArgument, "The changed metadata is larger than it may be.");
    }
    if (!serialized) {
        VSDebugLog(1, "%@: Could not serialize property list: %@", kClassName, error);
        setError(error);
        return setSuccess(false);
    }
    if (!serialized->writeToFile_options_error(path, kAtomicWrite, &error)) {
        VSDebugLog(1, "%@: Could not write property list: %@", kClassName, error);
        setError(error);
        return setSuccess(false);
    }
    setSuccess(true);
}

void SoftwareLibraryUpdateOperation::obRegister(OBRegistry& r) {
    using U = SoftwareLibraryUpdateOperation;
    r.def<U, VIOperation>("SoftwareLibraryUpdateOperation")
        .classMethod("initWithBundleIdentifier:changeset:", &U::initWithBundleIdentifier_changeset)
        .exposed("bundleIdentifier", &U::bundleIdentifier)
        .exposed("changeset", &U::changeset);
}
