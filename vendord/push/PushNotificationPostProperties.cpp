/*
 * Builds a store POST in two stages: the address, method, content type and XML body first, then,
 * for a nonzero account identifier, the headers that name the account and carry its token.
 */
#include "vendord/push/PushNotificationPostProperties.h"

#include "platform/core/OBPropertyListSerialization.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"

Ref<VSURLRequestProperties> PushNotificationPostProperties(const std::string& url, const OBDictionary& parameters,
                                                           std::optional<int64_t> accountIdentifier) {
    Ref<VSURLRequestProperties> properties = VSURLRequestProperties::make();
    properties->setURL(url);
    properties->setHTTPMethod("POST");
    properties->setValue_forHTTPHeaderField("application/x-orivane-plist", "Content-Type");
    std::optional<OBData> body = OBPropertyListSerialization::dataWithPropertyList_format_options_error(
        OBValue(parameters), OBPropertyListXMLFormat_v1_0, 0, nullptr);
    // Parameters that can't be written as a property list leave the request without a body; it is
    // still returned.
    if (body) properties->setHTTPBody(OBValue(*body));
    // Zero counts as no account here. For 1234567890 the identifier header is set even when the
    // account store has no such account; the token header also needs a found account with a
    // nonempty token.
    if (!accountIdentifier || *accountIdentifier == 0) return properties;
    properties->setValue_forHTTPHeaderField(std::to_string(*accountIdentifier), std::string(VSHTTPHeaderXOrivaneDSID));
    Ref<VSAccountStore> store = VSAccountStore::defaultStore();
    Ref<VSAccount> account = store ? store->accountWithUniqueIdentifier(*accountIdentifier) : nullptr;
    if (account && !account->secureToken().empty())
        properties->setValue_forHTTPHeaderField(account->secureToken(), std::string(VSHTTPHeaderXToken));
    return properties;
}
