/*
 * Answers conformance and method questions by looking at a protocol itself first and then, depth
 * first, at its parents. The walk keeps no record of protocols already visited, so the parent
 * links must not form a cycle.
 */
#include "platform/core/OBProtocol.h"

#include <algorithm>

bool OBProtocol::conformsTo(const OBProtocol* other) const noexcept {
    if (!other) return false;
    if (other == this) return true;
    return std::any_of(_parents.begin(), _parents.end(), [&](const OBProtocol* p) { return p->conformsTo(other); });
}

// The protocol's own entry wins over a parent's, and among parents the one added first wins. Both
// flags must match exactly: a required method is not found when asked for as optional.
OBMethodDescription OBProtocol::methodDescription(OBSel selector, bool required, bool instance) const {
    for (const auto& m : _methods)
        if (m.selector == selector && m.required == required && m.instance == instance) return m;
    for (const OBProtocol* p : _parents)
        if (OBMethodDescription d = p->methodDescription(selector, required, instance)) return d;
    return {};
}

void OBProtocol::addParent(OBProtocol* parent) {
    if (parent && std::find(_parents.begin(), _parents.end(), parent) == _parents.end()) _parents.push_back(parent);
}

void OBProtocol::addMethod(OBMethodDescription description) { _methods.push_back(std::move(description)); }
