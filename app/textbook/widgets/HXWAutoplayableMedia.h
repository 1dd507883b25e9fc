#pragma once
// A widget info that carries whether its media plays by itself, as the
// importer read it from the book.

#include "platform/core/OBObject.h"

class HXWAutoplayConfig;
class OBRegistry;

inline constexpr const char* HXWAutoplayableMediaProtocol = "HXWAutoplayableMedia";

class HXWAutoplayableMedia {
public:
    virtual ~HXWAutoplayableMedia() = default;
    virtual HXWAutoplayConfig* autoplayConfig() = 0;                 // "autoplayConfig"
    virtual void setAutoplayConfig(HXWAutoplayConfig* config) = 0;   // "setAutoplayConfig:"
};

void hxwRegisterAutoplayableMediaProtocol(OBRegistry& r);
