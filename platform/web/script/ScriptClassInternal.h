#pragma once
// A class's definition as the script API keeps it: names copied, so the
// caller's tables need not outlive it. Not for callers.
#include "platform/web/script/ScriptBase.h"
#include <atomic>
#include <string>
#include <vector>

struct OpaqueScriptClass {
    struct Value {
        std::string name;
        ScriptObjectGetPropertyCallback get;
        ScriptObjectSetPropertyCallback set;
        ScriptPropertyAttributes attributes;
    };
    struct Function {
        std::string name;
        ScriptObjectCallAsFunctionCallback call;
        ScriptPropertyAttributes attributes;
    };
    std::string name;
    ScriptClassRef parent = nullptr;
    std::vector<Value> values;
    std::vector<Function> functions;
    ScriptObjectInitializeCallback initialize = nullptr;
    ScriptObjectFinalizeCallback finalize = nullptr;
    std::atomic<int> refs{1};
};
