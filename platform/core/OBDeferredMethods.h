#pragma once
// The methods a class registers, kept as records until the class is first looked up, messaged or enumerated. A
// program registers tens of thousands of methods at start and uses those of a few hundred classes: a record (the
// name as registration gave it, the implementation, the kind) costs one push, and the selector, the method and
// the table entry are made only for the classes that are used. Internal to the runtime (OBClass, OBRegistry).

#include "platform/core/OBMethod.h"
#include "platform/core/OBRegistry.h"

#include <functional>
#include <string_view>

class OBClass;

class OBDeferredMethods {
public:
    // Storage for a class with its records' list behind it: every class is made there.
    static void* classStorage();

    // Records a method of cls (a metaclass for the class side), added on the class's first use. The name is kept
    // where it lies when it is part of a loaded program image, else copied.
    static void record(OBClass* cls, std::string_view selector, const OBImp* imp, OBMethodKind kind);
    // The same with the implementation made then, by make from the size bytes given (at most kOBImpMakerBytes).
    static void record(OBClass* cls, std::string_view selector, OBImpMaker make, const void* bytes, size_t size,
                       OBMethodKind kind);

    // Adds what cls and its superclasses recorded, in the order they recorded it. Never called with the
    // runtime lock held; cheap when nothing is recorded.
    static void materialize(const OBClass* cls);

    // True while this thread adds cls's records: OBClass::addMethod then takes no lock (the materializer holds
    // it) and bumps no epoch (no answer given before changes), and hands its reports to reportLater.
    static bool isMaterializing(const OBClass* cls) noexcept;
    static void reportLater(std::function<void()> report);
};
