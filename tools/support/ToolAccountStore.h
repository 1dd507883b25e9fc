#pragma once
// The store account a tool is told to act as, standing in for the device's
// accounts: its identifier, and its token read from a file (never from the
// command line, where other users could read it). Header only: tools_support
// does not link the store frameworks, a tool that uses it does.

#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"

#include <optional>
#include <string>
#include <vector>

class ToolAccountStore : public VSAccountStore {
public:
    static constexpr size_t kMaximumTokenBytes = 4096;

    static Ref<ToolAccountStore> make(int64_t dsid, std::string token) {
        Ref<ToolAccountStore> s = adopt(new ToolAccountStore());
        s->_account = VSAccount::make();
        s->_account->setUniqueIdentifier(dsid);
        s->_account->setActive(true);
        s->_account->setSecureToken(std::move(token));
        return s;
    }
    // The account of the token in the file becomes the process's active one; false with the error.
    static bool installFromTokenFile(int64_t dsid, const std::string& path, Ref<OBError>* error) {
        std::optional<OBData> token = OBData::dataWithContentsOfRegularFile(path, kMaximumTokenBytes, error);
        if (!token) return false;
        std::string text = token->toString();
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        VSAccountStore::setDefaultStore(make(dsid, text).get());
        return true;
    }
    static void registerWith(OBRegistry& r) { r.def<ToolAccountStore, VSAccountStore>("ToolAccountStore"); }

    std::vector<Ref<VSAccount>> accounts() const override { return {_account}; }
    Ref<VSAccount> activeAccount() const override { return _account; }
    Ref<VSAccount> accountWithUniqueIdentifier(int64_t identifier) const override {
        return identifier == _account->uniqueIdentifier() ? _account : nullptr;
    }

private:
    Ref<VSAccount> _account;
};
