#pragma once
// Completes a statement's prefix with a membership test over bound parameters: only "?" placeholders
// are added, so values never become part of the statement.

#include "platform/core/OBObject.h"

#include <cstddef>
#include <string>

class VM3StatementRenderer : public OBObject {
public:
    // More parameters than one statement may bind; the renderer answers "" past it.
    static constexpr size_t MaximumParameterCount = 999;

    static VM3StatementRenderer* defaultRenderer();
    // "PREFIX IN (?, ?, …)" with count placeholders; "" for 0 or more than the maximum.
    std::string statementWithPrefix_inParameterCount(const std::string& prefix, size_t count) const;

    static void obRegister(OBRegistry&);
};
