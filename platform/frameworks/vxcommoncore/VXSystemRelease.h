#pragma once
// The common core's release checks: whether the system release the device runs
// is the named one or later. Callers choose between current and older behaviour
// by them; on the current release every check passes.

#include "platform/frameworks/vxcommoncore/base/VXVersionComparison.h"

#include <string_view>

// The release a check stands for, as a version ("9.0").
inline constexpr std::string_view VXQuillrunReleaseVersion = "9.0";
inline constexpr std::string_view VXFernhillReleaseVersion = "13.0";

// The device's release version is `version` or later, compared part by part
// as numbers ("15.2" is later than "9.0"; a missing part counts as 0).
bool VXSystemVersionIsAtLeast(std::string_view version);

bool isQuillrunOrLater();
bool isFernhillOrLater();
