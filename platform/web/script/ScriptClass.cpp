/*
 * Copies a caller's class definition into a counted object and deletes it when the last reference
 * goes; a class holds one reference on its parent, so a chain stays alive through its most derived
 * class.
 */
#include "platform/web/script/ScriptClass.h"
#include "platform/web/script/ScriptClassInternal.h"

ScriptClassRef ScriptClassCreate(const ScriptClassDefinition* definition) {
    if (!definition) return nullptr;
    auto* cls = new OpaqueScriptClass;
    cls->name = definition->className ? definition->className : "Object";
    cls->parent = ScriptClassRetain(definition->parentClass);
    for (const ScriptStaticValue* v = definition->staticValues; v && v->name; ++v)
        cls->values.push_back({v->name, v->getProperty, v->setProperty, v->attributes});
    for (const ScriptStaticFunction* f = definition->staticFunctions; f && f->name; ++f)
        cls->functions.push_back({f->name, f->callAsFunction, f->attributes});
    cls->initialize = definition->initialize;
    cls->finalize = definition->finalize;
    return cls;
}

ScriptClassRef ScriptClassRetain(ScriptClassRef cls) {
    if (cls) cls->refs.fetch_add(1, std::memory_order_relaxed);
    return cls;
}

void ScriptClassRelease(ScriptClassRef cls) {
    if (!cls || cls->refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    // Gives back the reference taken on the parent at creation, and so climbs the chain until null
    // or a class still held elsewhere.
    ScriptClassRelease(cls->parent);
    delete cls;
}

const char* ScriptClassGetName(ScriptClassRef cls) { return cls ? cls->name.c_str() : nullptr; }
