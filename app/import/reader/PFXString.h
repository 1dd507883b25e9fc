#pragma once
// An attribute value as the readers keep it: an immutable UTF-8 copy, with the
// platform string made only when a reader asks for it.

#include "platform/core/OBObject.h"

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

class OBRegistry;

class PFXString : public OBObject {
public:
    // "initWithXmlString:": none for no text.
    static Ref<PFXString> makeWithXmlString(const char* utf8);
    static Ref<PFXString> makeWithString(std::string_view text);

    // "xmlString", "cString": the UTF-8 text.
    const char* xmlString() const noexcept { return _xml.c_str(); }
    const char* cString() const noexcept { return _xml.c_str(); }
    // "nsString": the platform string (ours are UTF-8, so it is the same text).
    const std::string& nsString() const noexcept { return _xml; }

    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;
    std::string description() const override { return _xml; }

    static void obRegister(OBRegistry&);

private:
    explicit PFXString(std::string text) : _xml(std::move(text)) {}
    std::string _xml;
};
