#pragma once
// The store framework's operation: an operation with an outcome (success and
// an error) that its work sets. Subclasses do their work in run().

#include "platform/core/OBError.h"
#include "platform/dispatch/OBOperation.h"

class OBRegistry;

class VIOperation : public OBOperation {
public:
    bool success() const;
    Ref<OBError> error() const;
    void setSuccess(bool success);
    void setError(const Ref<OBError>& error);

    static void obRegister(OBRegistry&);

protected:
    VIOperation() = default;
    // The work; runs on the operation's thread unless cancelled first.
    virtual void run() {}
    void impl_main();

private:
    mutable std::mutex _outcomeLock;
    bool _success = false;
    Ref<OBError> _error;
};
