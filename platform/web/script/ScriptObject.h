#pragma once
// Script objects: properties (with attribute bits), calls, construction,
// objects of native classes with private data, functions backed by callbacks.
#include "platform/web/script/ScriptBase.h"
#include <string>
#include <vector>

// A new object: of the class given (its static values and functions, private data), else a plain one.
ScriptObjectRef ScriptObjectMake(ScriptContextRef ctx, ScriptClassRef cls, void* data);
ScriptObjectRef ScriptObjectMakeFunctionWithCallback(ScriptContextRef ctx, ScriptStringRef name,
                                                     ScriptObjectCallAsFunctionCallback callback);
ScriptObjectRef ScriptObjectMakeArray(ScriptContextRef ctx, size_t argumentCount, const ScriptValueRef arguments[],
                                      ScriptValueRef* exception);
// An Error whose message is the text given.
ScriptObjectRef ScriptObjectMakeError(ScriptContextRef ctx, ScriptStringRef message);

bool ScriptObjectHasProperty(ScriptContextRef ctx, ScriptObjectRef object, ScriptStringRef name);
ScriptValueRef ScriptObjectGetProperty(ScriptContextRef ctx, ScriptObjectRef object, ScriptStringRef name,
                                       ScriptValueRef* exception);
// Attributes apply when the property is made; a read-only property keeps its value.
void ScriptObjectSetProperty(ScriptContextRef ctx, ScriptObjectRef object, ScriptStringRef name, ScriptValueRef value,
                             ScriptPropertyAttributes attributes, ScriptValueRef* exception);
// False for a property that cannot be deleted.
bool ScriptObjectDeleteProperty(ScriptContextRef ctx, ScriptObjectRef object, ScriptStringRef name,
                                ScriptValueRef* exception);
ScriptValueRef ScriptObjectGetPropertyAtIndex(ScriptContextRef ctx, ScriptObjectRef object, unsigned index,
                                              ScriptValueRef* exception);
void ScriptObjectSetPropertyAtIndex(ScriptContextRef ctx, ScriptObjectRef object, unsigned index, ScriptValueRef value,
                                    ScriptValueRef* exception);
// The enumerable properties, the object's own and inherited, in the engine's order.
std::vector<std::string> ScriptObjectCopyPropertyNames(ScriptContextRef ctx, ScriptObjectRef object);
// The attribute bits of an own property, or none when there is no such property.
bool ScriptObjectGetPropertyAttributes(ScriptContextRef ctx, ScriptObjectRef object, ScriptStringRef name,
                                       ScriptPropertyAttributes* attributes);

ScriptValueRef ScriptObjectGetPrototype(ScriptContextRef ctx, ScriptObjectRef object);
void ScriptObjectSetPrototype(ScriptContextRef ctx, ScriptObjectRef object, ScriptValueRef prototype);

void* ScriptObjectGetPrivate(ScriptObjectRef object);
bool ScriptObjectSetPrivate(ScriptObjectRef object, void* data);

bool ScriptObjectIsFunction(ScriptContextRef ctx, ScriptObjectRef object);
bool ScriptObjectIsConstructor(ScriptContextRef ctx, ScriptObjectRef object);
ScriptValueRef ScriptObjectCallAsFunction(ScriptContextRef ctx, ScriptObjectRef object, ScriptObjectRef thisObject,
                                          size_t argumentCount, const ScriptValueRef arguments[],
                                          ScriptValueRef* exception);
ScriptObjectRef ScriptObjectCallAsConstructor(ScriptContextRef ctx, ScriptObjectRef object, size_t argumentCount,
                                              const ScriptValueRef arguments[], ScriptValueRef* exception);
