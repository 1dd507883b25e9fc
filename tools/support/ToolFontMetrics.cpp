/*
 * Turns the word after `--metrics` into a bool; a missing or unknown word throws ToolUsageError.
 */
#include "tools/support/ToolFontMetrics.h"

bool toolTakeTestMetrics(ToolArguments& args) {
    const std::string metrics = args.takeWord("--metrics");
    if (metrics != "test" && metrics != "pango") ToolArguments::fail("--metrics is test or pango, not '" + metrics + "'");
    return metrics == "test";
}
