#pragma once
// Loads, for an account, the pass with which store credit is added to the
// platform's passes app ("getAddCreditPassUrl"), and hands it to the output
// block once. The passes framework is not on this system: a pass is never
// made here, and the block gets none with the error.

#include "platform/core/OBValue.h"
#include "platform/frameworks/storefw/VIOperation.h"

#include <functional>
#include <mutex>

class OBRegistry;

class LoadTicketryPassOperation : public VIOperation {
public:
    using OutputBlock = std::function<void(const Ref<OBObject>& pass, const Ref<OBError>& error)>;

    static Ref<LoadTicketryPassOperation> initWithAccountIdentifier(OBValue accountIdentifier);

    const OBValue& accountIdentifier() const noexcept { return _accountID; }
    OutputBlock outputBlock() const;
    void setOutputBlock(OutputBlock block);

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    explicit LoadTicketryPassOperation(OBValue account) : _accountID(std::move(account)) {}

    const OBValue _accountID;
    mutable std::mutex _lock;
    OutputBlock _outputBlock;
};
