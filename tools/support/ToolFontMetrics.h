#pragma once
// The "--metrics test|pango" option of the layout tools: exact test metrics or
// the installed fonts' own.

#include "tools/support/ToolArguments.h"

// The value after "--metrics" (already taken): true for "test", false for "pango", else a usage error.
bool toolTakeTestMetrics(ToolArguments& args);
