/*
 * Writes the key as a string view, so stream width applies.
 */
#include "platform/core/OBDictionaryKey.h"

#include <ostream>

std::ostream& operator<<(std::ostream& out, const OBDictionaryKey& key) { return out << key.view(); }
