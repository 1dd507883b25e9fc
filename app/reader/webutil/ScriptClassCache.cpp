/*
 * Makes a script class from a stored definition on demand and releases it on request, with one
 * lock guarding both steps.
 */
#include "app/reader/webutil/ScriptClassCache.h"

#include "platform/web/script/ScriptClass.h"

ScriptClassCache::ScriptClassCache(const char* className, const ScriptStaticValue* values,
                                   const ScriptStaticFunction* functions) {
    _definition.className = className;
    _definition.staticValues = values;
    _definition.staticFunctions = functions;
}

ScriptClassRef ScriptClassCache::get(bool create) {
    std::lock_guard<std::mutex> hold(_lock);
    if (!_class && create) _class = ScriptClassCreate(&_definition);
    // Null when there is no class and create is false; the lock is dropped on return.
    return _class;
}

void ScriptClassCache::release() {
    std::lock_guard<std::mutex> hold(_lock);
    if (!_class) return;
    ScriptClassRelease(_class);
    _class = nullptr;
}
