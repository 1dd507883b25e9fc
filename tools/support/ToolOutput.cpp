#include "tools/support/ToolOutput.h"

#include <cstdio>

void ToolOutput::line(const std::vector<std::string>& fields) {
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) std::fputc('\t', stdout);
        std::fputs(fields[i].c_str(), stdout);
    }
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int ToolOutput::done(std::string_view tool, bool ok, const std::string& failure) {
    if (!ok) std::fprintf(stderr, "%.*s: %s\n", int(tool.size()), tool.data(), failure.c_str());
    return ok ? 0 : 1;
}
