/*
 * A small value object: its message is set when it is made and no method here changes it, so its
 * equality and hash stay steady.
 */
#pragma once
// A warning an import hands its delegate: the message as written, unformatted.

#include "platform/core/OBObject.h"

#include <string>

class OBRegistry;

class RVKWarning : public OBObject {
public:
    // "warningWithMessage:"
    static Ref<RVKWarning> warningWithMessage(std::string message) { return adopt(new RVKWarning(std::move(message))); }
    // The reference is good only while the warning lives; copy the string to keep it longer.
    const std::string& message() const noexcept { return _message; }
    std::string description() const override { return _message; }
    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;

    static void obRegister(OBRegistry&);

private:
    explicit RVKWarning(std::string message) : _message(std::move(message)) {}
    std::string _message;
};
