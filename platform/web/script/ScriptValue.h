#pragma once
// Script values: making them, asking their type, converting them, JSON, and
// keeping them past their callback.
#include "platform/web/script/ScriptBase.h"

ScriptType ScriptValueGetType(ScriptContextRef ctx, ScriptValueRef value);
bool ScriptValueIsUndefined(ScriptContextRef ctx, ScriptValueRef value);
bool ScriptValueIsNull(ScriptContextRef ctx, ScriptValueRef value);
bool ScriptValueIsBoolean(ScriptContextRef ctx, ScriptValueRef value);
bool ScriptValueIsNumber(ScriptContextRef ctx, ScriptValueRef value);
bool ScriptValueIsString(ScriptContextRef ctx, ScriptValueRef value);
bool ScriptValueIsObject(ScriptContextRef ctx, ScriptValueRef value);
bool ScriptValueIsObjectOfClass(ScriptContextRef ctx, ScriptValueRef value, ScriptClassRef cls);
bool ScriptValueIsArray(ScriptContextRef ctx, ScriptValueRef value);
bool ScriptValueIsDate(ScriptContextRef ctx, ScriptValueRef value);
bool ScriptValueIsEqual(ScriptContextRef ctx, ScriptValueRef a, ScriptValueRef b, ScriptValueRef* exception);
bool ScriptValueIsStrictEqual(ScriptContextRef ctx, ScriptValueRef a, ScriptValueRef b);
bool ScriptValueIsInstanceOfConstructor(ScriptContextRef ctx, ScriptValueRef value, ScriptObjectRef constructor,
                                        ScriptValueRef* exception);

ScriptValueRef ScriptValueMakeUndefined(ScriptContextRef ctx);
ScriptValueRef ScriptValueMakeNull(ScriptContextRef ctx);
ScriptValueRef ScriptValueMakeBoolean(ScriptContextRef ctx, bool boolean);
ScriptValueRef ScriptValueMakeNumber(ScriptContextRef ctx, double number);
ScriptValueRef ScriptValueMakeString(ScriptContextRef ctx, ScriptStringRef string);
// Null when the text is not JSON.
ScriptValueRef ScriptValueMakeFromJSONString(ScriptContextRef ctx, ScriptStringRef string);
// Null (and the exception) when the value has no JSON form; indent is 0–10 blanks.
ScriptStringRef ScriptValueCreateJSONString(ScriptContextRef ctx, ScriptValueRef value, unsigned indent,
                                            ScriptValueRef* exception);

bool ScriptValueToBoolean(ScriptContextRef ctx, ScriptValueRef value);
double ScriptValueToNumber(ScriptContextRef ctx, ScriptValueRef value, ScriptValueRef* exception);
// The string form, owned by the caller; null when converting threw.
ScriptStringRef ScriptValueToStringCopy(ScriptContextRef ctx, ScriptValueRef value, ScriptValueRef* exception);
ScriptObjectRef ScriptValueToObject(ScriptContextRef ctx, ScriptValueRef value, ScriptValueRef* exception);

void ScriptValueProtect(ScriptContextRef ctx, ScriptValueRef value);
void ScriptValueUnprotect(ScriptContextRef ctx, ScriptValueRef value);
