#pragma once
// A method's signature as a value: the return type and the type of each
// argument (0 the receiver, 1 the selector, parameters from 2), read from a
// method's type encoding. Forwarding and invocations are built on it.

#include "platform/core/OBObject.h"
#include "platform/core/OBSel.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class OBRegistry;
struct OBSignature;

class OBMethodSignature : public OBObject {
public:
    // "signatureWithObjCTypes:": a whole type string ("v@:@"); null when it is
    // malformed or names fewer than the receiver and the selector.
    static Ref<OBMethodSignature> signatureWithObjCTypes(std::string_view types);
    static Ref<OBMethodSignature> makeWithSignature(const OBSignature& signature);

    uint64_t numberOfArguments() const noexcept { return _arguments.size(); }
    // Raises "OBInvalidArgumentException" past the last argument.
    const std::string& getArgumentTypeAtIndex(uint64_t index) const;
    const std::string& methodReturnType() const noexcept { return _returnType; }
    bool returnsObject() const noexcept { return !_returnType.empty() && _returnType[0] == '@'; }
    bool returnsVoid() const noexcept { return _returnType == "v"; }
    std::string typeString() const;

    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;
    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    OBMethodSignature(std::string returnType, std::vector<std::string> arguments)
        : _returnType(std::move(returnType)), _arguments(std::move(arguments)) {}

    std::string _returnType;
    std::vector<std::string> _arguments;
};

// The signature of the method the object's class answers for the selector
// (what the root object's "methodSignatureForSelector:" gives); null when it
// has none.
Ref<OBMethodSignature> obMethodSignatureForSelector(const OBObject* object, OBSel selector);
