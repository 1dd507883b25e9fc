/*
 * Forwards to the platform's parser, so the reading rules live there.
 */
#include "app/library/Purchases/Storage/OBString+UnsignedLongLongValue.h"

#include "platform/core/OBString.h"

uint64_t unsignedLongLongValue(std::string_view text) { return obUnsignedLongLongValue(text); }
