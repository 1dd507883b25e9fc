#pragma once
// An alert waiting for the store UI service to ask for it: the view controller
// it names, the options handed to it, the block that gets its proxy (or none
// when the service never asked) and the timer that ends the wait.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/dispatch/OBDispatchSource.h"

#include <functional>
#include <string>

class OBRegistry;
class TilehomeAlertProxy;

class TilehomePendingAlert : public OBObject {
public:
    using CompletionBlock = std::function<void(TilehomeAlertProxy* proxy)>;

    static Ref<TilehomePendingAlert> make(CompletionBlock block, OBDictionary options, std::string viewControllerName);
    ~TilehomePendingAlert() override;

    const CompletionBlock& completionBlock() const noexcept { return _completionBlock; }
    // The block, once: it runs exactly one time.
    CompletionBlock takeCompletionBlock();
    const OBDictionary& options() const noexcept { return _options; }
    const std::string& viewControllerName() const noexcept { return _viewControllerName; }
    void setTimeoutTimer(Ref<OBDispatchSource> timer);
    void cancelTimeoutTimer();

    static void obRegister(OBRegistry&);

private:
    TilehomePendingAlert() = default;
    Ref<OBDispatchSource> _timeoutTimer;
    CompletionBlock _completionBlock;
    OBDictionary _options;
    std::string _viewControllerName;
};
