#pragma once
// A download policy: the rules under which downloads of a kind may run
// (networks, size limits, power and cellular-data states) and the URL bag
// type of their requests. Stored keyed-archived in "download_policy".

#include "platform/core/OBCoding.h"
#include "platform/core/OBObject.h"
#include "platform/frameworks/tradewell/VSDownloadPolicyRule.h"

#include <optional>
#include <string>
#include <vector>

class OBData;
class OBRegistry;
class VSNetworkConstraints;

class VSDownloadPolicy : public OBObject, public OBSecureCoding {
public:
    static Ref<VSDownloadPolicy> make() { return adopt(new VSDownloadPolicy()); }
    static Ref<VSDownloadPolicy> initWithDownloadKind_URLBagType(std::string kind, int64_t bagType);
    // One rule per distinct limit, naming the network types that have it.
    static Ref<VSDownloadPolicy> initWithNetworkConstraints(const VSNetworkConstraints* constraints);

    const std::string& downloadKind() const noexcept { return _downloadKind; }
    void setDownloadKind(std::string kind) { _downloadKind = std::move(kind); }
    int64_t URLBagType() const noexcept { return _URLBagType; }
    void setURLBagType(int64_t type) { _URLBagType = type; }
    const std::vector<Ref<VSDownloadPolicyRule>>& policyRules() const noexcept { return _policyRules; }
    void setPolicyRules(std::vector<Ref<VSDownloadPolicyRule>> rules) { _policyRules = std::move(rules); }
    // Replaces the rule for the same network types, or adds it.
    void setPolicyRule(const VSDownloadPolicyRule* rule);
    // Adds the rule unless an equal one is there.
    void unionPolicyRule(const VSDownloadPolicyRule* rule);

    bool isEqual(const VSDownloadPolicy* other) const;
    // By name ("isEqual:") and in collections too, not identity.
    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;
    Ref<VSDownloadPolicy> copy() const;
    std::string description() const override;

    std::optional<OBData> copyArchivedData() const;
    static Ref<VSDownloadPolicy> policyWithArchivedData(const OBData& data);

    void encodeWithCoder(OBCoder* coder) override;
    bool initWithCoder(OBCoder* coder) override;
    static void obRegister(OBRegistry&);

private:
    VSDownloadPolicy() = default;
    std::string _downloadKind;
    int64_t _URLBagType = 0;
    std::vector<Ref<VSDownloadPolicyRule>> _policyRules;
};
