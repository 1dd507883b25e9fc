/*
 * Holds two values that are set once, by the private constructor, and have no setters. The
 * accessors return references into the pair, so a caller must keep the pair alive, or copy the
 * value, for as long as it uses one.
 */
#pragma once
// One key's data (none for a GET) and the version sent with it.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"

#include <optional>
#include <string>

class OBRegistry;

class VXCloudSyncDataVersionPair : public OBObject {
public:
    static Ref<VXCloudSyncDataVersionPair> pairWithData_version(std::optional<OBData> data, std::string version) {
        return adopt(new VXCloudSyncDataVersionPair(std::move(data), std::move(version)));
    }

    const std::optional<OBData>& data() const noexcept { return _data; }
    const std::string& version() const noexcept { return _version; }

    static void obRegister(OBRegistry&);

private:
    VXCloudSyncDataVersionPair(std::optional<OBData> data, std::string version) : _data(std::move(data)), _version(std::move(version)) {}
    std::optional<OBData> _data;
    std::string _version;
};
