#pragma once
// The root object's run-time method adding for tests ("OBObject_TVXRunTimeMethodAdding",
// class side): a method from a block, method names by prefix, subclass names.

#include "platform/core/OBBlock.h"

#include <string>
#include <string_view>
#include <vector>

class OBClass;

// Adds an instance method of type "v@:" running the block with the receiver; false when the class itself
// already has one of that name (or none is given, which is reported).
bool tvxAddMethodWithName_block(OBClass* cls, std::string_view name, Ref<OBBlock> block);
// The class's own instance (or class) methods whose names begin with the prefix, in the run time's order.
std::vector<std::string> tvxInstanceMethodNamesWithPrefix(const OBClass* cls, std::string_view prefix);
std::vector<std::string> tvxClassMethodNamesWithPrefix(const OBClass* cls, std::string_view prefix);
// The registered classes below this one (not itself), in the run time's class order.
std::vector<std::string> tvxNamesOfSubclasses(const OBClass* cls);
