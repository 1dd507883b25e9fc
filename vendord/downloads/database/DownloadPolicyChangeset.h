#pragma once
// A change of download policies, as a value: the policies it concerns, its
// type, the properties of the downloads it stopped and the network type it
// was judged on. A copy keeps the policies and the stopped downloads'
// properties only.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <set>

class OBRegistry;

class DownloadPolicyChangeset : public OBObject {
public:
    static Ref<DownloadPolicyChangeset> initWithPolicyIdentifiers(std::set<int64_t> identifiers);

    const std::set<int64_t>& policyIdentifiers() const noexcept { return _policyIdentifiers; }
    int32_t changesetType() const noexcept { return _changesetType; }
    void setChangesetType(int32_t type) { _changesetType = type; }
    const OBDictionary& downloadPropertiesForStoppedDownloads() const noexcept { return _stoppedDownloadProperties; }
    void setDownloadPropertiesForStoppedDownloads(OBDictionary properties) { _stoppedDownloadProperties = std::move(properties); }
    int64_t networkType() const noexcept { return _networkType; }
    void setNetworkType(int64_t type) { _networkType = type; }

    Ref<DownloadPolicyChangeset> copy() const;
    static void obRegister(OBRegistry&);

private:
    DownloadPolicyChangeset() = default;
    std::set<int64_t> _policyIdentifiers;
    int32_t _changesetType = 0;
    OBDictionary _stoppedDownloadProperties;
    int64_t _networkType = 0;
};
