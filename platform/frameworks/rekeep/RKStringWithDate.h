#pragma once
// A date as the framework writes it in log lines: "2001-01-01 00:00:00 +0000" (UTC).

#include "platform/core/OBDate.h"

#include <string>

std::string RKStringWithDate(const OBDate& date);
