#pragma once
// Protocols by name, with parents and method descriptions.

#include "platform/core/OBSel.h"

#include <string>
#include <vector>

struct OBMethodDescription {
    OBSel selector;
    std::string types;  // "v@:@"; empty when the protocol does not declare the method
    bool required = false;
    bool instance = true;
    explicit operator bool() const noexcept { return bool(selector); }
};

class OBProtocol {
public:
    explicit OBProtocol(std::string name) : _name(std::move(name)) {}

    const std::string& name() const noexcept { return _name; }
    const std::vector<OBProtocol*>& parents() const noexcept { return _parents; }
    const std::vector<OBMethodDescription>& methods() const noexcept { return _methods; }

    // Itself or a parent, at any depth.
    bool conformsTo(const OBProtocol* other) const noexcept;
    // Empty when the protocol (or a parent) does not declare it with that kind.
    OBMethodDescription methodDescription(OBSel selector, bool required, bool instance) const;

    void addParent(OBProtocol* parent);
    void addMethod(OBMethodDescription description);

private:
    std::string _name;
    std::vector<OBProtocol*> _parents;
    std::vector<OBMethodDescription> _methods;
};
