#pragma once
// The parser of the predicate format language (see OBPredicate.h).

#include "platform/core/OBValue.h"

#include <string>
#include <string_view>

class OBPredicate;

// The predicate, or null with what went wrong in `problem`.
Ref<OBPredicate> obParsePredicateFormat(std::string_view format, const OBArray& arguments, std::string& problem);
