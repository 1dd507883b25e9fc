/*
 * Passes on the current locale identifier from the core library's OBLocale.
 */
#include "platform/frameworks/rekeep/RKLocale.h"

#include "platform/core/OBLocale.h"

std::string RKLocale() { return OBLocale::currentLocaleIdentifier(); }
