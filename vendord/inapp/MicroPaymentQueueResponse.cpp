#include "vendord/inapp/MicroPaymentQueueResponse.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VILoadMoreRanges.h"
#include "vendord/inapp/MicroPayment.h"

#include <charconv>

OB_REGISTERS(MicroPaymentQueueResponse);

namespace {

// Base-10 digits only, as an unsigned 64-bit number; 0 for anything else.
uint64_t unsignedFromDigits(const std::string& text) {
    uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

// Appends the other's list, or takes a copy of it when there is none yet.
template <class List>
void appendList(std::optional<List>& list, const std::optional<List>& other) {
    if (!other) return;
    if (!list) list = other;
    else list->insert(list->end(), other->begin(), other->end());
}

}  // namespace

Ref<MicroPaymentQueueResponse> MicroPaymentQueueResponse::initWithRequestType(int64_t requestType) {
    return adopt(new MicroPaymentQueueResponse(requestType));
}

OBValue MicroPaymentQueueResponse::_dsidFromDictionary(const OBValue& reply) const {
    const OBValue& dsid = reply["dsid"];
    if (dsid.isNumber() && !dsid.isBool()) return dsid;
    if (dsid.isString())
        if (uint64_t value = unsignedFromDigits(dsid.string())) return OBValue(int64_t(value));
    return _userIdentifier;
}

std::optional<OBArray> MicroPaymentQueueResponse::_copyPaymentsFromDictionary(const OBValue& reply) const {
    const OBValue& list = reply["app-list"];
    if (!list.isArray()) return std::nullopt;
    OBValue account = _dsidFromDictionary(reply);
    OBArray payments;
    for (const OBValue& payment : list.array()) {
        if (!MicroPayment::responseIsValid(payment)) continue;
        if (account.isNull()) {
            payments.push_back(payment);
            continue;
        }
        OBDictionary stamped = payment.dictionary();
        stamped.set("dsid", account);
        payments.push_back(OBValue(std::move(stamped)));
    }
    return payments;
}

bool MicroPaymentQueueResponse::loadFromPropertyList(const OBValue& reply) {
    if (!reply.isDictionary()) {
        _payments.reset();
        return false;
    }
    _payments = _copyPaymentsFromDictionary(reply);
    const OBValue& trigger = reply[kVITriggerDownloadQueueKey];
    if (trigger.isNumber() || trigger.isString()) _shouldTriggerQueueCheck = trigger.boolValue();
    if (reply["more"].isArray()) _rangesToLoad = VICopyLoadMoreRangesFromArray(reply["more"].array());
    return _payments.has_value();
}

void MicroPaymentQueueResponse::appendResponse(const MicroPaymentQueueResponse* other) {
    if (!other) return;
    appendList(_payments, other->_payments);
    appendList(_rangesToLoad, other->_rangesToLoad);
    if (other->_serverPaymentCount > 0) _serverPaymentCount += other->_serverPaymentCount;
    _shouldTriggerQueueCheck = _shouldTriggerQueueCheck || other->_shouldTriggerQueueCheck;
}

void MicroPaymentQueueResponse::obRegister(OBRegistry& r) {
    r.def<MicroPaymentQueueResponse, OBObject>("MicroPaymentQueueResponse")
        .classMethod("initWithRequestType:", &MicroPaymentQueueResponse::initWithRequestType)
        .exposed("loadFromPropertyList:", &MicroPaymentQueueResponse::loadFromPropertyList)
        .exposed("requestType", &MicroPaymentQueueResponse::requestType)
        .exposed("serverPaymentCount", &MicroPaymentQueueResponse::serverPaymentCount)
        .exposed("shouldTriggerQueueCheck", &MicroPaymentQueueResponse::shouldTriggerQueueCheck);
}
