#pragma once
// Script strings: immutable UTF-8 text, counted, shared between contexts.
#include "platform/web/script/ScriptBase.h"
#include <string>
#include <string_view>

ScriptStringRef ScriptStringCreateWithUTF8CString(const char* string);
ScriptStringRef ScriptStringCreate(std::string_view utf8);
ScriptStringRef ScriptStringRetain(ScriptStringRef string);
void ScriptStringRelease(ScriptStringRef string);
// UTF-16 code units, as the engine counts them.
size_t ScriptStringGetLength(ScriptStringRef string);
const std::string& ScriptStringUTF8(ScriptStringRef string);
size_t ScriptStringGetMaximumUTF8CStringSize(ScriptStringRef string);
// Copies at most bufferSize - 1 bytes and a terminating zero; answers the bytes written with it.
size_t ScriptStringGetUTF8CString(ScriptStringRef string, char* buffer, size_t bufferSize);
bool ScriptStringIsEqual(ScriptStringRef a, ScriptStringRef b);
bool ScriptStringIsEqualToUTF8CString(ScriptStringRef a, const char* b);
