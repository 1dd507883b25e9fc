#pragma once
// What a print job lays out on its pages: the insets and width the content keeps
// and the page it starts on. Nothing prints here; the share sheet keeps the
// formatters a print item gives as shared items.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

class OBRegistry;

class UXPrintFormatter : public OBObject {
public:
    UXPrintFormatter() = default;
    GFEdgeInsets contentInsets() const noexcept { return _insets; }
    void setContentInsets(GFEdgeInsets insets) { _insets = insets; }
    GFFloat maximumContentWidth() const noexcept { return _maximumWidth; }
    void setMaximumContentWidth(GFFloat width) { _maximumWidth = width; }
    int64_t startPage() const noexcept { return _startPage; }
    void setStartPage(int64_t page) { _startPage = page; }

    static void obRegister(OBRegistry&);

private:
    GFEdgeInsets _insets{};
    GFFloat _maximumWidth = 0;  // 0: the page's width
    int64_t _startPage = 0;
};
