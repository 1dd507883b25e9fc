#pragma once
// The store framework's operation: an operation with an outcome (success and
// an error) that its work sets. Subclasses do their work in run().

#include "platform/core/OBError.h"
#include "platform/core/OBValue.h"
#include "platform/dispatch/OBOperation.h"

#include <vector>

class OBRegistry;
class VISoftwareMap;
class VIURLBag;
class VSURLBagContext;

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

    // The bag of the context (the cached one while fresh), loaded as a sub-operation: the bag, or
    // none with the load's error; the first only says whether it loaded.
    [[nodiscard]] bool loadURLBagWithContext_returningError(VSURLBagContext* context, Ref<OBError>* error);
    Ref<VIURLBag> loadedURLBagWithContext_returningError(VSURLBagContext* context, Ref<OBError>* error);
    // What is installed now.
    Ref<VISoftwareMap> loadSoftwareMapReturningError(Ref<OBError>* error);
    // Signs in as the context says ("requiredUniqueIdentifier", else the active account) and answers
    // the account's DSID; an override point. Here: the accounts' AuthenticateOperation (found by name, so
    // only in the daemon) as a sub-operation, signed in when it answers type 3; without it an account
    // the default account store holds a token for; else VSErrorDomain 119.
    bool copyAccountID_byAuthenticatingWithContext_returningError(OBValue* accountID, const OBValue& context, Ref<OBError>* error);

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
    bool impl_copyAccountID_byAuthenticatingWithContext_returningError(OBValue* accountID, const OBValue& context,
                                                                        Ref<OBError>* error);

private:
    mutable std::mutex _outcomeLock;
    bool _success = false;
    Ref<OBError> _error;
    std::vector<Ref<OBOperation>> _subOperations;  // running now, innermost last
};
