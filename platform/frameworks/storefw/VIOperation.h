#pragma once
// The store framework's operation: an operation with an outcome (success and
// an error) that its work sets. Subclasses do their work in run().

#include "platform/core/OBError.h"
#include "platform/dispatch/OBOperation.h"

#include <vector>

class OBRegistry;

class VIOperation : public OBOperation {
public:
    bool success() const;
    Ref<OBError> error() const;
    void setSuccess(bool success);
    void setError(const Ref<OBError>& error);

    // Runs another operation to its end on this thread, inside this one: a cancel
    // of this operation reaches it. True when it succeeded; else false and, when
    // `error` is given, its error (none for a plain operation that was cancelled).
    bool runSubOperation(OBOperation* operation, Ref<OBError>* error = nullptr);

    static void obRegister(OBRegistry&);

protected:
    VIOperation() = default;
    // The work; runs on the operation's thread unless cancelled first.
    virtual void run() {}
    void impl_main();
    void impl_cancel();
    // Called after a cancel reached the operation and its sub-operations: ends work
    // that waits (a load, say) so that run() returns soon.
    virtual void cancelRunningWork() {}

private:
    mutable std::mutex _outcomeLock;
    bool _success = false;
    Ref<OBError> _error;
    std::vector<Ref<OBOperation>> _subOperations;  // running now, innermost last
};
