#pragma once
// The stand-in for a store operation of a service not built yet (purchase
// history, redeeming codes, the software library, …): it keeps the class name
// of the operation it stands for, what it was made with and the settings the
// handler gave it, and when it runs it takes its outcome from the frame's
// service seams. Its results are read by the operation's own property names
// ("purchasedItems", "redeemResponse"); its error is the operation's error.

#include "platform/core/OBValue.h"
#include "platform/frameworks/storefw/VIOperation.h"

#include <functional>
#include <mutex>
#include <string>
#include <string_view>

class OBRegistry;

class FrameServiceOperation : public VIOperation {
public:
    static Ref<FrameServiceOperation> make(std::string className, OBArray initArguments);

    const std::string& serviceClassName() const noexcept { return _className; }
    const OBArray& initArguments() const noexcept { return _initArguments; }
    // A setter the handler sends ("userAgent" for setUserAgent:): kept, and recorded by the seams.
    void setSetting(std::string_view key, OBValue value);
    OBValue setting(std::string_view key) const;
    // A result by the operation's property name; "error" is the operation's error.
    OBValue result(std::string_view key) const;
    std::string description() const override;

    // A service built above the frame does a stand-in's work itself: its runner, registered under the
    // class name, runs the real operation inside the stand-in and answers the outcome (results by
    // property name, "error"). Without one the seams answer.
    using Runner = std::function<OBDictionary(FrameServiceOperation* standIn)>;
    static void setRunnerForClassName(const std::string& className, Runner runner);

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    FrameServiceOperation(std::string className, OBArray initArguments)
        : _className(std::move(className)), _initArguments(std::move(initArguments)) {}

    const std::string _className;
    const OBArray _initArguments;
    mutable std::mutex _lock;
    OBDictionary _settings;
    OBDictionary _results;
};
