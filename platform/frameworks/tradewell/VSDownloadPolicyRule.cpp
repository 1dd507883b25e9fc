/*
 * Holds the comparisons, copying and archiving of a single rule, and answers which networks it
 * covers. An empty set of network types stands for every network, and the network tests check for
 * that before looking at members. Equality, copy and the coder pair each handle the same four
 * fields, so a new field has to be added to all of them.
 */
#include "platform/frameworks/tradewell/VSDownloadPolicyRule.h"

#include "platform/core/OBCoder.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"

#include <algorithm>

OB_REGISTERS(VSDownloadPolicyRule);

bool VSDownloadPolicyRule::isCellularAllowed() const {
    // A set of {1000} gives false and {8, 1000} gives true: one cellular type is enough. The size
    // limit plays no part in the answer.
    return _networkTypes.empty() || std::any_of(_networkTypes.begin(), _networkTypes.end(), VSNetworkTypeIsCellularType);
}

bool VSDownloadPolicyRule::isWiFiAllowed() const { return _networkTypes.empty() || _networkTypes.contains(VSNetworkTypeWiFi); }

bool VSDownloadPolicyRule::isEqual(const VSDownloadPolicyRule* other) const {
    // The sets are ordered, so the order in which types were added does not matter.
    return other && other->_downloadSizeLimit == _downloadSizeLimit && other->_networkTypes == _networkTypes &&
           other->_powerStates == _powerStates && other->_cellularDataStates == _cellularDataStates;
}

bool VSDownloadPolicyRule::isEqual(const OBObject* other) const {
    const auto* rule = dynamic_cast<const VSDownloadPolicyRule*>(other);
    return rule && isEqual(rule);
}

size_t VSDownloadPolicyRule::hash() const {
    // For limit 100, two network types and zero states this is 3100 + 14 = 3114. The types
    // themselves are not hashed, just their count; the conversion to size_t keeps a limit of -1
    // well defined.
    return size_t(_downloadSizeLimit) * 31 + _networkTypes.size() * 7 + size_t(_powerStates) * 3 + size_t(_cellularDataStates);
}

Ref<VSDownloadPolicyRule> VSDownloadPolicyRule::copy() const {
    Ref<VSDownloadPolicyRule> rule = make();
    rule->_downloadSizeLimit = _downloadSizeLimit;
    rule->_networkTypes = _networkTypes;
    rule->_powerStates = _powerStates;
    rule->_cellularDataStates = _cellularDataStates;
    return rule;
}

std::string VSDownloadPolicyRule::description() const {
    std::string types;
    // The comma is chosen before the number is appended, so the first type gets none: {1000, 2, 1}
    // prints as 1,2,1000.
    for (int64_t type : _networkTypes) types += (types.empty() ? "" : ",") + std::to_string(type);
    return obStringWithFormat("<VSDownloadPolicyRule: limit %lld, networks [%@], power %lld, cellular %lld>",
                              (long long)_downloadSizeLimit, types, (long long)_powerStates, (long long)_cellularDataStates);
}

void VSDownloadPolicyRule::encodeWithCoder(OBCoder* coder) {
    coder->encodeInt64_forKey(_downloadSizeLimit, "downloadSizeLimit");
    OBArray types;
    for (int64_t type : _networkTypes) types.push_back(type);
    coder->encodeObject_forKey(OBValue(types), "networkTypes");
    coder->encodeInt64_forKey(_powerStates, "powerStates");
    coder->encodeInt64_forKey(_cellularDataStates, "cellularDataStates");
}

bool VSDownloadPolicyRule::initWithCoder(OBCoder* coder) {
    _downloadSizeLimit = coder->decodeInt64ForKey("downloadSizeLimit");
    OBValue types = coder->decodeObjectOfClasses_forKey({"OBArray", "OBNumber"}, "networkTypes");
    // Entries that are not numbers are skipped and repeated ones collapse in the set. An empty
    // array gives back the empty set, which again means every network.
    for (const auto& type : types.array())
        if (type.isNumber()) _networkTypes.insert(type.longLongValue());
    _powerStates = coder->decodeInt64ForKey("powerStates");
    _cellularDataStates = coder->decodeInt64ForKey("cellularDataStates");
    return true;
}

void VSDownloadPolicyRule::obRegister(OBRegistry& r) {
    r.def<VSDownloadPolicyRule, OBObject>("VSDownloadPolicyRule")
        .adopts("OBSecureCoding")
        .exposed("encodeWithCoder:", &VSDownloadPolicyRule::encodeWithCoder)
        .exposed("initWithCoder:", &VSDownloadPolicyRule::initWithCoder)
        .classMethod("supportsSecureCoding", &VSDownloadPolicyRule::supportsSecureCoding);
}
