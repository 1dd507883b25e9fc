#pragma once
// Reading and writing the page's script values from the app, and converting
// between script values and property-list values. With no context every one
// answers none (or undefined where it reads a property) and does nothing;
// exceptions thrown by page script land in the exception-out argument.
#include "platform/core/OBValue.h"
#include "platform/web/script/ScriptBase.h"
#include <cstddef>
#include <optional>
#include <string>

// Containers nest at most this deep (property lists count two levels a container).
inline constexpr int FLScriptPlistMaximumDepth = 9;
inline constexpr int FLScriptObjectMaximumDepth = 10;
// At most this many values cross in one conversion, either way; past it the
// whole conversion gives none, so a page cannot make the app build a huge list.
inline constexpr size_t FLScriptConversionMaximumValues = size_t(1) << 18;

ScriptValueRef ScriptValueGetPropertyWithUTF8CString(ScriptContextRef ctx, ScriptValueRef value, const char* name,
                                                     ScriptValueRef* exception);
ScriptValueRef ScriptObjectGetPropertyWithUTF8CString(ScriptContextRef ctx, ScriptObjectRef object, const char* name,
                                                      ScriptValueRef* exception);
ScriptObjectRef ScriptObjectGetPropertyWithUTF8CStringAsObject(ScriptContextRef ctx, ScriptObjectRef object,
                                                               const char* name, ScriptValueRef* exception);
void ScriptObjectSetPropertyWithUTF8CString(ScriptContextRef ctx, ScriptObjectRef object, const char* name,
                                            ScriptValueRef value, ScriptPropertyAttributes attributes,
                                            ScriptValueRef* exception);
void ScriptObjectSetPropertyWithOBString(ScriptContextRef ctx, ScriptObjectRef object, const std::string& name,
                                         ScriptValueRef value, ScriptPropertyAttributes attributes,
                                         ScriptValueRef* exception);
ScriptValueRef ScriptValueMakeStringFromUTF8CString(ScriptContextRef ctx, const char* text);
// A new script string the caller releases, or none.
ScriptStringRef ScriptStringFromOBString(ScriptContextRef ctx, const std::string& string);
// The value's string form, or none when it has none.
std::optional<std::string> OBStringCreateFromScriptString(ScriptContextRef ctx, ScriptValueRef value);
// Calls the object's property when it is a function, with the object as receiver; else none.
ScriptValueRef CallJSObjectFunctionIfItExists(ScriptContextRef ctx, ScriptObjectRef object, const char* name,
                                              size_t argumentCount, const ScriptValueRef arguments[],
                                              ScriptValueRef* exception);
// "new Array()", or a plain object when the page has no usable "Array".
ScriptObjectRef _JSArrayMake(ScriptContextRef ctx, ScriptValueRef* exception);
// The global "document" and its "documentElement", when both are objects.
ScriptObjectRef ScriptGetDocumentElement(ScriptContextRef ctx, ScriptValueRef* exception);

// Strings, numbers, booleans, URLs (their absolute text), arrays, dictionaries (string
// keys) and null; none for other kinds, for containers past the depth, and past the size.
ScriptValueRef ScriptValueRefFromOBType(ScriptContextRef ctx, const OBValue& value);
// Booleans, numbers, strings, arrays and objects as dictionaries; none for undefined and
// null, past the depth or the size. An object met again inside itself is left out.
std::optional<OBValue> OBTypeCreateFromScriptValueRef(ScriptContextRef ctx, ScriptValueRef value);
