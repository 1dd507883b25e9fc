#include "tools/support/account/ToolAccountStore.h"

#include "platform/core/OBData.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <optional>

OB_REGISTERS(ToolAccountStore);

Ref<ToolAccountStore> ToolAccountStore::make(int64_t dsid, std::string token) {
    Ref<ToolAccountStore> s = adopt(new ToolAccountStore());
    s->_account = VSAccount::make();
    s->_account->setUniqueIdentifier(dsid);
    s->_account->setActive(true);
    s->_account->setSecureToken(std::move(token));
    return s;
}

bool ToolAccountStore::installFromTokenFile(int64_t dsid, const std::string& path, Ref<OBError>* error) {
    std::optional<OBData> token = OBData::dataWithContentsOfRegularFile(path, kMaximumTokenBytes, error);
    if (!token) return false;
    std::string text = token->toString();
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    VSAccountStore::setDefaultStore(make(dsid, text).get());
    return true;
}

void ToolAccountStore::obRegister(OBRegistry& r) { r.def<ToolAccountStore, VSAccountStore>("ToolAccountStore"); }

Ref<VSAccount> ToolAccountStore::accountWithUniqueIdentifier(int64_t identifier) const {
    return identifier == _account->uniqueIdentifier() ? _account : nullptr;
}
