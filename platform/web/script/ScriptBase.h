#pragma once
// The thin script API over the page's script engine: contexts, values, objects,
// strings and classes, shaped as the system's callers use them. Every call that
// can run script takes an exception-out argument (null to ignore); a thrown
// value lands there and the call answers undefined or null.
//
// Values and objects are handles owned by their context. A handle made inside a
// native callback lives until that callback returns, unless protected; one made
// outside any callback lives as long as its context (a frame makes a new context
// for each document). ScriptValueProtect keeps a handle past its callback.
#include <cstddef>
#include <cstdint>

struct OpaqueScriptContext;
struct OpaqueScriptValue;
struct OpaqueScriptString;
struct OpaqueScriptClass;

using ScriptContextRef = OpaqueScriptContext*;
using ScriptGlobalContextRef = OpaqueScriptContext*;
using ScriptValueRef = const OpaqueScriptValue*;
using ScriptObjectRef = OpaqueScriptValue*;
using ScriptStringRef = OpaqueScriptString*;
using ScriptClassRef = OpaqueScriptClass*;

enum ScriptType : int32_t {
    kScriptTypeUndefined = 0,
    kScriptTypeNull = 1,
    kScriptTypeBoolean = 2,
    kScriptTypeNumber = 3,
    kScriptTypeString = 4,
    kScriptTypeObject = 5,
};

using ScriptPropertyAttributes = uint32_t;
inline constexpr ScriptPropertyAttributes kScriptPropertyAttributeNone = 0;
inline constexpr ScriptPropertyAttributes kScriptPropertyAttributeReadOnly = 1 << 1;
inline constexpr ScriptPropertyAttributes kScriptPropertyAttributeDontEnum = 1 << 2;
inline constexpr ScriptPropertyAttributes kScriptPropertyAttributeDontDelete = 1 << 3;

using ScriptObjectGetPropertyCallback = ScriptValueRef (*)(ScriptContextRef, ScriptObjectRef object,
                                                           ScriptStringRef propertyName, ScriptValueRef* exception);
using ScriptObjectSetPropertyCallback = bool (*)(ScriptContextRef, ScriptObjectRef object, ScriptStringRef propertyName,
                                                 ScriptValueRef value, ScriptValueRef* exception);
using ScriptObjectCallAsFunctionCallback = ScriptValueRef (*)(ScriptContextRef, ScriptObjectRef function,
                                                              ScriptObjectRef thisObject, size_t argumentCount,
                                                              const ScriptValueRef arguments[], ScriptValueRef* exception);
using ScriptObjectInitializeCallback = void (*)(ScriptContextRef, ScriptObjectRef object);
using ScriptObjectFinalizeCallback = void (*)(ScriptObjectRef object);

struct ScriptStaticValue {
    const char* name;
    ScriptObjectGetPropertyCallback getProperty;
    ScriptObjectSetPropertyCallback setProperty;  // none: the value cannot be set
    ScriptPropertyAttributes attributes;
};

struct ScriptStaticFunction {
    const char* name;
    ScriptObjectCallAsFunctionCallback callAsFunction;
    ScriptPropertyAttributes attributes;
};

// Lists end with an entry whose name is null.
struct ScriptClassDefinition {
    int32_t version = 0;
    const char* className = nullptr;
    ScriptClassRef parentClass = nullptr;
    const ScriptStaticValue* staticValues = nullptr;
    const ScriptStaticFunction* staticFunctions = nullptr;
    ScriptObjectInitializeCallback initialize = nullptr;
    ScriptObjectFinalizeCallback finalize = nullptr;
};

inline constexpr ScriptClassDefinition kScriptClassDefinitionEmpty{};
