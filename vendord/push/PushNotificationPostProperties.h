#pragma once
// The request both push operations send: a POST of an XML property list to a
// store address, for an account (its identifier and token in the store's
// header fields, when the account store knows it).

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <optional>
#include <string>

class VSURLRequestProperties;

Ref<VSURLRequestProperties> PushNotificationPostProperties(const std::string& url, const OBDictionary& parameters,
                                                           std::optional<int64_t> accountIdentifier);
