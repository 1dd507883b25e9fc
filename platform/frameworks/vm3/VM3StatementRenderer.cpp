/*
 * Builds the membership clause of a statement from a prefix and a count, through one shared
 * renderer that is created on first use and never released.
 */
#include "VM3StatementRenderer.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VM3StatementRenderer);

VM3StatementRenderer* VM3StatementRenderer::defaultRenderer() {
    static VM3StatementRenderer* renderer = make<VM3StatementRenderer>().leak();
    return renderer;
}

std::string VM3StatementRenderer::statementWithPrefix_inParameterCount(const std::string& prefix, size_t count) const {
    if (count == 0 || count > MaximumParameterCount) return {};
    std::string sql = prefix + " IN (?";
    sql.reserve(sql.size() + 3 * count);
    // Starts at 1 because the opening text already holds the first "?": a count of 3 adds ", ?"
    // twice and gives "PREFIX IN (?, ?, ?)".
    for (size_t i = 1; i < count; ++i) sql += ", ?";
    return sql + ")";
}

void VM3StatementRenderer::obRegister(OBRegistry& r) {
    r.def<VM3StatementRenderer, OBObject>("VM3StatementRenderer")
        .classMethod("defaultRenderer", &VM3StatementRenderer::defaultRenderer)
        .exposed("statementWithPrefix:inParameterCount:", &VM3StatementRenderer::statementWithPrefix_inParameterCount);
}
