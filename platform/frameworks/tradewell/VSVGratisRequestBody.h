#pragma once
// The body of a free claim: the account and either the items' identifiers or
// their bundle identifiers. Sent as an XML property list
// {"dsid", "salableAdamIds" | "bundleIds"}.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>
#include <vector>

class OBRegistry;

class VSVGratisRequestBody : public OBObject {
public:
    static Ref<VSVGratisRequestBody> initWithAccountIdentifier_itemIdentifiers(int64_t account, std::vector<int64_t> items);
    static Ref<VSVGratisRequestBody> initWithAccountIdentifier_bundleIdentifiers(int64_t account, std::vector<std::string> bundles);

    int64_t accountIdentifier() const noexcept { return _accountIdentifier; }
    const std::vector<int64_t>& itemIdentifiers() const noexcept { return _itemIdentifiers; }
    const std::vector<std::string>& bundleIdentifiers() const noexcept { return _bundleIdentifiers; }
    OBData propertyListBodyData() const;

    static void obRegister(OBRegistry&);

private:
    VSVGratisRequestBody() = default;
    int64_t _accountIdentifier = 0;
    std::vector<int64_t> _itemIdentifiers;
    std::vector<std::string> _bundleIdentifiers;
};
