#pragma once
// What the textbook's categories share to reach their targets: a call inside a
// safe block, and casts that report a mismatch (validation on) and answer none.
// A failure the crash preference asks to stop on stops the process here.
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>
#include <string_view>

// The selector sent with boxed arguments inside a safe block; none when the call raised.
OBValue hxaxSafeSend(OBObject* target, std::string_view selector, const OBArray& arguments = {});
// The object when it is of the category's target class; the target class is asked by name when the
// category is not linked into this program.
Ref<OBObject> hxaxCastAsCategory(std::string_view category, std::string_view targetClass, const OBValue& value);
Ref<OBObject> hxaxCastAsClass(std::string_view className, const OBValue& value);
// A string or an array result: a value of another kind is reported like a failed cast.
std::string hxaxCastAsString(const OBValue& value);
// The same for book text that will be spoken (titles, snippets, page numbers): bounded as below.
std::string hxaxCastAsSpokenText(const OBValue& value);
OBValue hxaxCastAsArray(const OBValue& value);
// The key's value read through the validated key-value reader, then cast.
Ref<OBObject> hxaxCategoryForKey(const OBObject* object, std::string_view key, std::string_view category,
                                 std::string_view targetClass);
// Book text put into a spoken string: at most 1,024 UTF-16 code units, cut at a whole character.
std::string hxaxBoundedSpokenText(std::string_view text);
