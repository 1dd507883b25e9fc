/*
 * Reads numbers out of tree values, in a lenient form that lets non-finite ones through and a
 * strict form that refuses them.
 */
#include "tools/ux-render/ux-render-numbers.h"

#include "platform/core/OBValue.h"

#include <cmath>
#include <limits>

// Leaves out untouched when it answers false.
bool uxRenderHostileNumber(const OBValue& v, double& out) {
    if (v.isNumber()) out = v.doubleValue();
    else if (v.isString() && v.string() == "nan") out = std::numeric_limits<double>::quiet_NaN();
    else if (v.isString() && v.string() == "inf") out = std::numeric_limits<double>::infinity();
    else if (v.isString() && v.string() == "-inf") out = -std::numeric_limits<double>::infinity();
    else return false;
    return true;
}

// Entries are written as they are read, so after false the start of out may have changed: [1, "x"]
// stores 1 and then fails.
bool uxRenderHostileNumbers(const OBValue& v, size_t count, double* out) {
    if (!v.isArray() || v.array().size() != count) return false;
    for (size_t i = 0; i < count; ++i)
        if (!uxRenderHostileNumber(v.array()[i], out[i])) return false;
    return true;
}

bool uxRenderFiniteNumbers(const OBValue& v, size_t count, double* out) {
    if (!v.isArray() || v.array().size() != count) return false;
    for (size_t i = 0; i < count; ++i) {
        if (!v.array()[i].isNumber()) return false;
        out[i] = v.array()[i].doubleValue();
        // Being a number does not make a value finite, so that is tested separately.
        if (!std::isfinite(out[i])) return false;
    }
    return true;
}
