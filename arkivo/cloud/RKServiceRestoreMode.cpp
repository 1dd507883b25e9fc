#include "RKServiceRestoreMode.h"

#include "platform/core/OBException.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/rekeep/RKContainer.h"

#include <array>

OB_REGISTERS(RKServiceRestoreMode);

namespace {

std::string quoted(const std::optional<std::string>& text) { return text ? "\"" + *text + "\"" : "(null)"; }

}  // namespace

Ref<RKServiceRestoreMode> RKServiceRestoreMode::initWithType_value_errorCode(int32_t type, std::optional<std::string> value,
                                                                             int32_t errorCode) {
    Ref<RKServiceRestoreMode> mode = adopt(new RKServiceRestoreMode());
    mode->_type = type;
    mode->_value = std::move(value);
    mode->_errorCode = errorCode;
    return mode;
}

Ref<RKServiceRestoreMode> RKServiceRestoreMode::initWithType_values_errorCode(
    int32_t type, std::optional<std::vector<std::string>> values, int32_t errorCode) {
    Ref<RKServiceRestoreMode> mode = initWithType_value_errorCode(type, std::nullopt, errorCode);
    mode->_values = std::move(values);
    return mode;
}

Ref<RKServiceRestoreMode> RKServiceRestoreMode::foregroundRestoreMode() {
    return initWithType_value_errorCode(RKServiceRestoreTypeForeground, std::nullopt, 0);
}

Ref<RKServiceRestoreMode> RKServiceRestoreMode::backgroundAppRestoreModeWithBundleID(std::string bundleID) {
    return initWithType_value_errorCode(RKServiceRestoreTypeBackgroundApp, std::move(bundleID), 0);
}

Ref<RKServiceRestoreMode> RKServiceRestoreMode::backgroundAppRestoreModeWithBundleID_errorCode(std::string bundleID,
                                                                                               int32_t errorCode) {
    return initWithType_value_errorCode(RKServiceRestoreTypeBackgroundApp, std::move(bundleID), errorCode);
}

Ref<RKServiceRestoreMode> RKServiceRestoreMode::backgroundAppPluginRestoreModeWithBundleID(std::string bundleID) {
    return initWithType_value_errorCode(RKServiceRestoreTypeBackgroundAppPlugin, std::move(bundleID), 0);
}

Ref<RKServiceRestoreMode> RKServiceRestoreMode::backgroundAppGroupRestoreModeWithBundleID(std::string bundleID) {
    return initWithType_value_errorCode(RKServiceRestoreTypeBackgroundAppGroup, std::move(bundleID), 0);
}

Ref<RKServiceRestoreMode> RKServiceRestoreMode::backgroundContainerRestoreModeWithContainer(const RKContainer* container) {
    return initWithType_value_errorCode(restoreTypeForContainerType(container->type()), container->identifier(), 0);
}

Ref<RKServiceRestoreMode> RKServiceRestoreMode::backgroundFileRestoreModeWithPath(std::string path) {
    return initWithType_value_errorCode(RKServiceRestoreTypeBackgroundFile, std::move(path), 0);
}

Ref<RKServiceRestoreMode> RKServiceRestoreMode::backgroundFilesRestoreModeWithPaths(std::vector<std::string> paths) {
    return initWithType_values_errorCode(RKServiceRestoreTypeBackgroundFiles, std::move(paths), 0);
}

Ref<RKServiceRestoreMode> RKServiceRestoreMode::restoreModeWithType_value(int32_t type, std::optional<std::string> value) {
    return initWithType_value_errorCode(type, std::move(value), 0);
}

int32_t RKServiceRestoreMode::restoreTypeForContainerType(int32_t containerType) {
    switch (containerType) {
    case RKContainer::TypeApp: return RKServiceRestoreTypeBackgroundApp;
    case RKContainer::TypePlugin: return RKServiceRestoreTypeBackgroundAppPlugin;
    case RKContainer::TypeGroup: return RKServiceRestoreTypeBackgroundAppGroup;
    default:
        throw OBException(OBInvalidArgumentException, obStringWithFormat("Unexpected container type: %d", containerType));
    }
}

std::optional<std::string> RKServiceRestoreMode::stringForType(int32_t type) {
    static const std::array<const char*, 6> names = {"foreground restore",           "background app restore",
                                                     "background app plugin restore", "background app group restore",
                                                     "background file restore",      "background files restore"};
    if (type < 0 || type >= int32_t(names.size())) return std::nullopt;
    return names[size_t(type)];
}

std::optional<std::string> RKServiceRestoreMode::stringForErrorCode(int32_t errorCode) {
    static const std::array<const char*, 3> names = {"successful", "failed", "cancelled"};
    if (errorCode < 0 || errorCode >= int32_t(names.size())) return std::nullopt;
    return names[size_t(errorCode)];
}

void RKServiceRestoreMode::require(int32_t type, const char* message) const {
    if (_type != type) throw OBException(OBInternalInconsistencyException, message);
}

std::optional<std::string> RKServiceRestoreMode::bundleID() const {
    require(RKServiceRestoreTypeBackgroundApp, "Not background app restore");
    return _value;
}

std::optional<std::string> RKServiceRestoreMode::path() const {
    require(RKServiceRestoreTypeBackgroundFile, "Not background file restore");
    return _value;
}

std::optional<std::vector<std::string>> RKServiceRestoreMode::paths() const {
    require(RKServiceRestoreTypeBackgroundFiles, "Not background files restore");
    return _values;
}

int32_t RKServiceRestoreMode::errorCode() const {
    require(RKServiceRestoreTypeBackgroundApp, "Not background app restore");
    return _errorCode;
}

// A mode without a value equals no mode, itself included: two foreground modes differ.
bool RKServiceRestoreMode::isEqual(const OBObject* object) const {
    auto other = dynamic_cast<const RKServiceRestoreMode*>(object);
    return other && other->_type == _type && _value && other->_value && *other->_value == *_value;
}

size_t RKServiceRestoreMode::hash() const { return std::hash<std::string>{}(_value.value_or("")) ^ size_t(_type); }

std::string RKServiceRestoreMode::description() const {
    std::string values = "(null)";
    if (_values) {
        values.clear();
        for (const std::string& each : *_values) values += (values.empty() ? "" : ", ") + quoted(each);
        values = "(" + values + ")";
    }
    return obStringWithFormat("<%@: type='%@', value=%@, values=%@, errorCode=%d>", "RKServiceRestoreMode",
                              typeString().value_or("(null)"), quoted(_value), values, _errorCode);
}

void RKServiceRestoreMode::obRegister(OBRegistry& r) { r.def<RKServiceRestoreMode, OBObject>("RKServiceRestoreMode"); }
