#pragma once
// What a view that shows running text answers so the screen reader can read
// it line by line and as a whole page.

#include "platform/draw/GFGeometry.h"

#include <cstdint>
#include <string>

class UXAccessibilityReadingContent {
public:
    virtual ~UXAccessibilityReadingContent() = default;
    // The line under a screen point, or -1 for none.
    virtual int64_t accessibilityLineNumberForPoint(GFPoint point) = 0;
    virtual std::string accessibilityContentForLineNumber(int64_t lineNumber) = 0;
    virtual GFRect accessibilityFrameForLineNumber(int64_t lineNumber) = 0;
    virtual std::string accessibilityPageContent() = 0;
};
