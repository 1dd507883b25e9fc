#pragma once
// Addresses that come from the bag or a server's answer are followed only when
// they are web addresses: "http" or "https" with a host. Anything else (a file,
// a script, an application's scheme) answers null.

#include "platform/core/OBURL.h"
#include "platform/core/OBValue.h"

#include <string_view>

Ref<OBURL> VSWebURLWithString(std::string_view string);
// The same for a value that may be a string or a URL object; null for anything else.
Ref<OBURL> VSWebURLWithValue(const OBValue& value);
