#pragma once
// What both formats' show documents answer: the slide size, looping, and which
// format the document is (the document factory marks it).

#include "platform/draw/GFGeometry.h"

inline constexpr const char* SWXDocumentProtocolName = "SWXDocumentProtocol";

class SWXDocumentProtocol {
public:
    virtual ~SWXDocumentProtocol() = default;
    virtual GFSize showSize() const = 0;
    virtual bool isLooping() const = 0;
    virtual bool isLegacy() const = 0;
    virtual void setIsLegacy(bool legacy) = 0;  // "setIsLegacy:"
};
