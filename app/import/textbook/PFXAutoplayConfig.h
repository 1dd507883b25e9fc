#pragma once
// A widget element's autoplay setting: "data-autoplay" exactly "yes".

#include "platform/core/OBObject.h"

class HXWAutoplayConfig;
class OBRegistry;
class PFXHtmlReaderState;

class PFXAutoplayConfig : public OBObject {
public:
    // "autoplayConfigWithState:": from the current element of the read.
    static Ref<HXWAutoplayConfig> autoplayConfigWithState(const PFXHtmlReaderState* state);

    static void obRegister(OBRegistry&);

private:
    PFXAutoplayConfig() = default;
};
