#include "PPSDomainAccessor.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"

#include <filesystem>

OB_REGISTERS(PPSDomainAccessor);

Ref<PPSDomainAccessor> PPSDomainAccessor::makeWithDomain(std::string domain) {
    if (domain.empty() || domain == "." || domain == ".." || domain.find('/') != std::string::npos ||
        domain.find('\0') != std::string::npos)
        return nullptr;
    Ref<PPSDomainAccessor> accessor = adopt(new PPSDomainAccessor(std::move(domain)));
    accessor->_values = accessor->readFile();
    return accessor;
}

std::string PPSDomainAccessor::path() const {
    return OBDeviceRoot::hostPath(std::string(PPSDomainAccessorFolder) + "/" + _domain + ".plist");
}

OBDictionary PPSDomainAccessor::readFile() const {
    OBValue stored = OBPropertyListSerialization::propertyListWithContentsOfFile(path(), 0, nullptr, nullptr);
    return stored.isDictionary() ? stored.dictionary() : OBDictionary{};
}

OBValue PPSDomainAccessor::objectForKey(std::string_view key) const {
    std::lock_guard guard(_lock);
    return _values[key];
}

void PPSDomainAccessor::setObject_forKey(const OBValue& value, std::string_view key) {
    std::lock_guard guard(_lock);
    if (value.isNull()) _values.erase(key);
    else _values.set(std::string(key), value);
    _changed.insert(std::string(key));
}

// What another accessor wrote meanwhile stays, except where this one changed a key.
bool PPSDomainAccessor::synchronize() {
    std::lock_guard guard(_lock);
    OBDictionary merged = readFile();
    for (const auto& key : _changed) {
        const OBValue& value = _values[key];
        if (value.isNull()) merged.erase(key);
        else merged.set(key, value);
    }
    std::error_code ignored;
    std::filesystem::create_directories(OBDeviceRoot::hostPath(PPSDomainAccessorFolder), ignored);
    if (!OBPropertyListSerialization::writePropertyList_toFile_format_error(OBValue(merged), path(),
                                                                           OBPropertyListBinaryFormat_v1_0, nullptr))
        return false;
    _values = std::move(merged);
    _changed.clear();
    return true;
}

void PPSDomainAccessor::obRegister(OBRegistry& r) {
    r.def<PPSDomainAccessor, OBObject>("PPSDomainAccessor")
        .exposed("synchronize", &PPSDomainAccessor::synchronize);
}
