#pragma once
// The store account a tool is told to act as, standing in for the device's
// accounts: its identifier, and its token read from a file (never from the
// command line, where other users could read it). A library of its own, so
// that only the tools that act for an account link the store frameworks.

#include "platform/core/OBError.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"

#include <string>
#include <vector>

class ToolAccountStore : public VSAccountStore {
public:
    static constexpr size_t kMaximumTokenBytes = 4096;

    static Ref<ToolAccountStore> make(int64_t dsid, std::string token);
    // The account of the token in the file becomes the process's active one; false with the error.
    static bool installFromTokenFile(int64_t dsid, const std::string& path, Ref<OBError>* error);

    std::vector<Ref<VSAccount>> accounts() const override { return {_account}; }
    Ref<VSAccount> activeAccount() const override { return _account; }
    Ref<VSAccount> accountWithUniqueIdentifier(int64_t identifier) const override;

    static void obRegister(OBRegistry&);

private:
    ToolAccountStore() = default;
    Ref<VSAccount> _account;
};
