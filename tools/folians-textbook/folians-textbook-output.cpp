/*
 * Writes a command's result to stdout as one JSON line and resolves paths through realpath,
 * keeping no state between calls.
 */
#include "folians-textbook-output.h"

#include "platform/core/OBData.h"
#include "platform/core/OBJSONSerialization.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <optional>

bool foliansTextbookPrintLine(const OBValue& value) {
    std::optional<OBData> data = OBJSONSerialization::dataWithJSONObject_options_error(value, 0, nullptr);
    // A value that cannot become JSON leaves stdout untouched, without even a newline.
    if (!data) return false;
    std::fwrite(data->bytes(), 1, data->length(), stdout);
    std::fputc('\n', stdout);
    return true;
}

std::string foliansTextbookResolvedPath(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}
