#pragma once
// A rep that can play by itself when the reader settles on its page (movies,
// sounds, slide shows, web pages): started, stopped and paused by the autoplay
// controller, which asks first whether its info's configuration wants it and
// whether its host allows it here.

#include "platform/core/OBObject.h"

class HXWAutoplayConfig;
class OBRegistry;

inline constexpr const char* HXWAutoplayableProtocol = "HXWAutoplayable";

class HXWAutoplayable {
public:
    virtual ~HXWAutoplayable() = default;
    virtual void autoplayStart() = 0;                    // "autoplayStart"
    virtual void autoplayStop() = 0;                     // "autoplayStop"
    virtual void autoplayPause() = 0;                    // "autoplayPause"
    virtual HXWAutoplayConfig* autoplayConfig() = 0;     // "autoplayConfig"
    virtual bool autoplayAllowed() = 0;                  // "autoplayAllowed"
};

// Whether the object's configuration, asked by name, says it plays by itself.
bool HXWAutoplayEnabled(OBObject* autoplayable);

void hxwRegisterAutoplayableProtocol(OBRegistry& r);
