#include "platform/system/drivers/HWService.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRegistry.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/drivers/HWConnection.h"
#include "platform/system/drivers/HWKeyStoreService.h"

#include <functional>

OB_REGISTERS(HWService);

namespace {

struct Entry {
    std::string_view path, className;
    std::shared_ptr<HWDriver> (*make)();
};

// The registry of the device: the services whose drivers exist here.
constexpr Entry kEntries[] = {
    {kHWKeyStorePath, kHWKeyStoreClassName, &HWKeyStoreService::make},
};

// A hidden class has a marker file in the run folder, so every program of the root sees the same registry.
std::string hiddenMarker(std::string_view className) {
    return OBDeviceRoot::runFolder() + "/hwservices/" + std::string(className) + ".hidden";
}

const Entry* entryWhere(const std::function<bool(const Entry&)>& matches) {
    for (const Entry& e : kEntries)
        if (matches(e) && !HWService::isHidden(e.className)) return &e;
    return nullptr;
}

}  // namespace

Ref<HWService> HWService::serviceForPath(std::string_view path) {
    const Entry* e = entryWhere([&](const Entry& entry) { return entry.path == path; });
    return e ? adopt(new HWService(std::string(e->path), std::string(e->className))) : nullptr;
}

Ref<HWService> HWService::firstServiceMatching(std::string_view className) {
    const Entry* e = entryWhere([&](const Entry& entry) { return entry.className == className; });
    return e ? adopt(new HWService(std::string(e->path), std::string(e->className))) : nullptr;
}

std::vector<Ref<HWService>> HWService::servicesMatching(std::string_view className) {
    std::vector<Ref<HWService>> out;
    for (const Entry& e : kEntries)
        if (e.className == className && !isHidden(e.className))
            out.push_back(adopt(new HWService(std::string(e.path), std::string(e.className))));
    return out;
}

HWReturn HWService::open(uint32_t type, Ref<HWConnection>* outConnection) {
    if (type != 0 || !outConnection) return kHWReturnBadArgument;
    for (const Entry& e : kEntries)
        if (e.path == _path) {
            *outConnection = HWConnection::make(e.make());
            return kHWReturnSuccess;
        }
    return kHWReturnError;
}

bool HWService::setHidden(std::string_view className, bool hidden) {
    OBFileManager* fm = OBFileManager::defaultManager();
    std::string marker = hiddenMarker(className);
    if (hidden) {
        fm->createDirectoryAtPath(marker.substr(0, marker.rfind('/')), true);
        return fm->createFileAtPath(marker, OBData());
    }
    if (fm->fileExistsAtPath(marker) && !fm->removeItemAtPath(marker)) return false;
    PSNotifyCenter::shared()->post(HWServicePublishedNotification);
    return true;
}

bool HWService::isHidden(std::string_view className) {
    return OBFileManager::defaultManager()->fileExistsAtPath(hiddenMarker(className));
}

void HWService::obRegister(OBRegistry& r) {
    r.def<HWService, OBObject>("HWService")
        .factory({})
        .property("className", &HWService::className)
        .property("path", &HWService::path);
}
