#pragma once
// What the queue's store requests (finish reports, queue counts and pages)
// share: the account a request is made for, its bag type, its parameters as a
// form body, and the account's token only where the store is trusted.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <optional>
#include <string>

class OBURL;
class VIOperation;
class VIStoreURLOperation;
class VSAccount;
class VSURLRequestProperties;

// The account store's account of that identifier, else the active account; none without either.
Ref<VSAccount> StoreQueueAccountForIdentifier(std::optional<uint64_t> identifier);
// The bag type of the account's scope: the sandbox bag for a sandbox account, else production.
int64_t StoreQueueURLBagTypeForAccount(const VSAccount* account);
// The parameters as a URL form body of a POST ("a=1&b=2", percent-encoded, in key order).
void StoreQueueSetFormParameters(VSURLRequestProperties* properties, const OBDictionary& parameters);
// Whether the address's host is one the production bag trusts with the store's header fields (the
// bag loaded as a sub-operation of `owner`); false when the bag does not load.
bool StoreQueueURLIsTrusted(VIOperation* owner, const OBURL* url);
// A store URL operation for the account: the daemon's protocol data provider, an authentication
// context for the account (or only for `accountID` when the store does not know it) and, when
// `sendsToken`, the account's token and DSID.
Ref<VIStoreURLOperation> StoreQueueNewURLOperation(VSURLRequestProperties* properties, const VSAccount* account, bool sendsToken,
                                                   std::optional<int64_t> accountID = std::nullopt);
