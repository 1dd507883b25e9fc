#pragma once
// Counts the holds on one launch condition that is not yet satisfied.

#include "platform/core/OBObject.h"

#include <cstdint>

class OBRegistry;

class FLAppLaunchAssertionCoordinator : public OBObject {
public:
    // "initWithCondition:"
    static Ref<FLAppLaunchAssertionCoordinator> makeWithCondition(uint64_t condition);

    uint64_t condition() const { return _condition; }
    uint64_t holdCount() const { return _holdCount; }

    // "enter": one more hold.
    void enter() { ++_holdCount; }
    // "leave": one hold fewer; YES exactly when that was the last. With no hold
    // left it answers NO and changes nothing.
    bool leave();

    static void obRegister(OBRegistry&);

private:
    explicit FLAppLaunchAssertionCoordinator(uint64_t condition) : _condition(condition) {}

    uint64_t _condition;
    uint64_t _holdCount = 0;
};
