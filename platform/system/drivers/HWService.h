#pragma once
// A service of the device's driver registry, found by its registry path or by
// class; user connections are opened to it. A service may be hidden (as
// before its driver starts) and shown again; showing it announces it to the
// first-match notifications of every program of the root.

#include "platform/core/OBObject.h"
#include "platform/system/drivers/HWDriver.h"

#include <string>
#include <string_view>
#include <vector>

class HWConnection;
class OBRegistry;

// Posted system-wide when a hidden service is shown.
inline constexpr std::string_view HWServicePublishedNotification = "com.orivane.hwservice.published";

class HWService : public OBObject {
public:
    static Ref<HWService> serviceForPath(std::string_view path);
    static Ref<HWService> firstServiceMatching(std::string_view className);
    static std::vector<Ref<HWService>> servicesMatching(std::string_view className);

    const std::string& className() const noexcept { return _className; }
    const std::string& path() const noexcept { return _path; }
    // Connection type 0 is the user connection; any other is a bad argument.
    HWReturn open(uint32_t type, Ref<HWConnection>* outConnection);

    // For tests and tools: hides the services of a class from look-ups, or shows them again.
    static bool setHidden(std::string_view className, bool hidden);
    static bool isHidden(std::string_view className);

    static void obRegister(OBRegistry&);

private:
    HWService(std::string path, std::string className) : _path(std::move(path)), _className(std::move(className)) {}
    std::string _path, _className;
};
