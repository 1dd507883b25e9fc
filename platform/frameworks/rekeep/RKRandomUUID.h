#pragma once
// A new random identifier in its usual text form (upper-case hexadecimal in
// groups 8-4-4-4-12): the name of a backup's snapshot.

#include <string>

std::string RKRandomUUID();
