#pragma once
// One rule of a download policy: on which network types, at which power and
// cellular-data states, up to which download size a download may run. Empty
// sets and zero states mean "any".

#include "platform/core/OBCoding.h"
#include "platform/core/OBObject.h"

#include <cstdint>
#include <set>

class OBRegistry;

class VSDownloadPolicyRule : public OBObject, public OBSecureCoding {
public:
    static Ref<VSDownloadPolicyRule> make() { return adopt(new VSDownloadPolicyRule()); }

    int64_t downloadSizeLimit() const noexcept { return _downloadSizeLimit; }
    void setDownloadSizeLimit(int64_t limit) { _downloadSizeLimit = limit; }
    const std::set<int64_t>& networkTypes() const noexcept { return _networkTypes; }
    void setNetworkTypes(std::set<int64_t> types) { _networkTypes = std::move(types); }
    int64_t powerStates() const noexcept { return _powerStates; }
    void setPowerStates(int64_t states) { _powerStates = states; }
    int64_t cellularDataStates() const noexcept { return _cellularDataStates; }
    void setCellularDataStates(int64_t states) { _cellularDataStates = states; }
    // Whether the rule's networks include a cellular one, or Wi-Fi (no types: every network).
    bool isCellularAllowed() const;
    bool isWiFiAllowed() const;

    bool isEqual(const VSDownloadPolicyRule* other) const;
    // By name ("isEqual:") and in collections too, not identity.
    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;
    Ref<VSDownloadPolicyRule> copy() const;
    std::string description() const override;

    void encodeWithCoder(OBCoder* coder) override;
    bool initWithCoder(OBCoder* coder) override;
    static void obRegister(OBRegistry&);

private:
    VSDownloadPolicyRule() = default;
    int64_t _downloadSizeLimit = 0;
    std::set<int64_t> _networkTypes;
    int64_t _powerStates = 0;
    int64_t _cellularDataStates = 0;
};
