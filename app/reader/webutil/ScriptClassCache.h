#pragma once
// A script class made once for the process on first use, from a fixed
// definition, and released when the app quits; a later use makes it again.
#include "platform/web/script/ScriptBase.h"
#include <mutex>

class ScriptClassCache {
public:
    // A class of static values and functions only (lists end with a null name).
    ScriptClassCache(const char* className, const ScriptStaticValue* values, const ScriptStaticFunction* functions);
    ScriptClassCache(const ScriptClassCache&) = delete;
    ScriptClassCache& operator=(const ScriptClassCache&) = delete;

    // The class; made first when there is none and `create` is set.
    ScriptClassRef get(bool create);
    // Releases the class, when there is one.
    void release();

private:
    ScriptClassDefinition _definition = kScriptClassDefinitionEmpty;
    ScriptClassRef _class = nullptr;
    std::mutex _lock;
};
