/*
 * Formats a date by wrapping it in an OBValue and taking that value's description.
 */
#include "platform/frameworks/rekeep/RKStringWithDate.h"

#include "platform/core/OBValue.h"

std::string RKStringWithDate(const OBDate& date) { return OBValue(date).description(); }
