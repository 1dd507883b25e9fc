#pragma once
// For the builds' tests: what every build answers by name.

#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace swbuildtesting {

// What every build answers by name: its animation name, category, filter and the build types it plays.
// The class must exist (the caller asserts it).
inline void expectBuildClassAnswers(OBClass* cls, const std::string& name, int64_t category, const std::vector<int64_t>& types) {
    EXPECT_EQ(obSendBoxed(cls, obSel("animationName")).stringValue(), name);
    EXPECT_EQ(obSendBoxed(cls, obSel("animationCategory")).longLongValue(), category);
    EXPECT_EQ(obSendBoxed(cls, obSel("animationFilter")).stringValue(), "Standard");
    const OBValue supported = obSendBoxed(cls, obSel("supportedTypes"));
    std::vector<int64_t> answered;
    for (const OBValue& type : supported.array()) answered.push_back(type.longLongValue());
    EXPECT_EQ(answered, types) << name;
}

}  // namespace swbuildtesting
