#pragma once
// What a reader tells the animator that opened it: its first content is ready. In the runtime the protocol is "DXAssetOpenAnimating";
// an adopter registers the optional messages it answers under their names.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class OBError;
class OBURL;

class DXAssetOpenAnimating {
public:
    virtual ~DXAssetOpenAnimating() = default;

    virtual void bookContentDidLoad() = 0;  // "bookContentDidLoad"

    static DXAssetOpenAnimating* of(OBObject* object) { return dynamic_cast<DXAssetOpenAnimating*>(object); }
};
