#pragma once
// The root object's class-side test-context operations ("TVXTestContext" category): a
// test class applies contexts to its plain test methods.

#include "app/devtools/testing/TVXTestContext.h"

#include <string>
#include <vector>

class OBClass;

// The context's methods for every variant, added to the class; the names added.
std::vector<std::string> tvxAddTestContext_forMethodNames(OBClass* testClass, TVXTestContext* context, const std::vector<std::string>& names);
// Each context in order; all names added, in that order.
std::vector<std::string> tvxAddTestContexts_forMethodNames(OBClass* testClass, const std::vector<Ref<TVXTestContext>>& contexts,
                                                           const std::vector<std::string>& names);
