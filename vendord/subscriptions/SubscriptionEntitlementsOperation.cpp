#include "vendord/subscriptions/SubscriptionEntitlementsOperation.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "platform/net/OBHTTPURLResponse.h"
#include "vendord/subscriptions/SubscriptionStoreRequest.h"
#include "vendord/subscriptions/VSVSubscriptionEntitlementsCoordinator.h"

#include <ctime>

OB_REGISTERS(SubscriptionEntitlementsOperation);

namespace {

constexpr std::string_view kClassName = "SubscriptionEntitlementsOperation";
constexpr int64_t kErrorHTTPStatus = 109;
constexpr std::string_view VSErrorHTTPStatusCodeKey = "VSErrorHTTPStatusCodeKey";
constexpr std::string_view VSHTTPHeaderIfModifiedSince = "If-Modified-Since";

// An HTTP date ("Sun, 06 Nov 1994 08:49:37 GMT"), "" when it cannot be written.
std::string stringForHTTPHeaderDate(const OBDate& date) {
    const std::time_t seconds = std::time_t(date.timeIntervalSinceReferenceDate() + OBTimeIntervalSince1970);
    std::tm parts{};
    if (!gmtime_r(&seconds, &parts)) return {};
    char text[64];
    const size_t length = std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &parts);
    return std::string(text, length);
}

}  // namespace

std::string SubscriptionEntitlementsOperation::clientIdentifier() const {
    std::lock_guard guard(_lock);
    return _clientIdentifier;
}

void SubscriptionEntitlementsOperation::setClientIdentifier(std::string identifier) {
    std::lock_guard guard(_lock);
    _clientIdentifier = std::move(identifier);
}

bool SubscriptionEntitlementsOperation::ignoreCaches() const {
    std::lock_guard guard(_lock);
    return _ignoreCaches;
}

void SubscriptionEntitlementsOperation::setIgnoreCaches(bool ignore) {
    std::lock_guard guard(_lock);
    _ignoreCaches = ignore;
}

void SubscriptionEntitlementsOperation::setSubscriptionEntitlementsBlock(EntitlementsBlock block) {
    std::lock_guard guard(_lock);
    _subscriptionEntitlementsBlock = std::move(block);
}

std::optional<VSVSubscriptionEntitlements> SubscriptionEntitlementsOperation::_fetchSubscriptionEntitlements_modifiedSinceDate(
    Ref<OBError>* error, const std::optional<OBDate>& date) {
    Ref<VSURLRequestProperties> properties = VSURLRequestProperties::make();
    properties->setURLBagKey("zbEntitlementsSrv");
    properties->setMelodexStoreRequest(true);
    if (date) {
        if (std::string since = stringForHTTPHeaderDate(*date); !since.empty())
            properties->setValue_forHTTPHeaderField(since, std::string(VSHTTPHeaderIfModifiedSince));
    }
    SubscriptionStoreAnswer answer = SubscriptionRunStoreRequest(this, properties.get());
    const int64_t status = answer.response ? answer.response->statusCode() : 0;
    if (answer.succeeded && status == 200) {
        if (!answer.output.isDictionary()) return std::nullopt;
        const OBValue& serverStatus = answer.output["status"];
        if (serverStatus.isNumber() && !serverStatus.isBool() && serverStatus.longLongValue() != 0) {
            const OBValue& number = answer.output["errorNumber"];
            const int64_t code = number.isNumber() && !number.isBool() ? number.longLongValue() : serverStatus.longLongValue();
            if (error) *error = OBError::make(std::string(VSServerErrorDomain), code, answer.output["errorMessage"].stringValue());
            return std::nullopt;
        }
        const OBValue& entitlements = answer.output["entitlements"];
        VSVSubscriptionEntitlementsCoordinator::setCachedSubscriptionEntitlements(entitlements);
        if (!entitlements.isDictionary()) return std::nullopt;
        return VSVSubscriptionEntitlements{entitlements.dictionary(), OBClock::shared().date()};
    }
    if (error) {
        *error = answer.error;
        if (!*error) {
            OBDictionary info{{std::string(VSErrorHTTPStatusCodeKey), status}, {std::string(OBLocalizedDescriptionKey), "The store did not send entitlements."}};
            *error = OBError::make(std::string(VSErrorDomain), kErrorHTTPStatus, std::move(info));
        }
    }
    return std::nullopt;
}

void SubscriptionEntitlementsOperation::run() {
    // The bag names the cache's refresh interval.
    Ref<OBError> bagError;
    loadedURLBagWithContext_returningError(VSURLBagContext::contextWithBagType(0).get(), &bagError);
    std::optional<VSVSubscriptionEntitlements> cached;
    EntitlementsBlock block;
    {
        std::lock_guard guard(_lock);
        block = _subscriptionEntitlementsBlock;
    }
    if (!ignoreCaches()) {
        bool expired = false;
        cached = VSVSubscriptionEntitlementsCoordinator::cachedSubscriptionEntitlementsExpired(&expired);
        if (cached && !expired) {
            if (block) block(cached, nullptr);
            setSubscriptionEntitlementsBlock(nullptr);
            setSuccess(true);
            return;
        }
    }
    VSDebugLog(1, "%@: Fetching subscription entitlements from the server.", std::string(kClassName));
    Ref<OBError> error;
    std::optional<VSVSubscriptionEntitlements> fetched =
        _fetchSubscriptionEntitlements_modifiedSinceDate(&error, cached ? cached->cachedTimestamp : std::nullopt);
    if (block) block(error ? cached : fetched, error);
    setError(error);
    setSubscriptionEntitlementsBlock(nullptr);
    setSuccess(true);
}

void SubscriptionEntitlementsOperation::obRegister(OBRegistry& r) {
    r.def<SubscriptionEntitlementsOperation, VIOperation>("SubscriptionEntitlementsOperation")
        .exposed("setIgnoreCaches:", &SubscriptionEntitlementsOperation::setIgnoreCaches)
        .exposed("ignoreCaches", &SubscriptionEntitlementsOperation::ignoreCaches);
}
