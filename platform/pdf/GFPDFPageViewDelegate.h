#pragma once
// What a page view tells its delegate; optional, like every delegate message.

class GFPDFPageView;

class GFPDFPageViewDelegate {
public:
    virtual ~GFPDFPageViewDelegate() = default;
    // "pageViewSelectionDidChange:"
    virtual void pageViewSelectionDidChange(GFPDFPageView*) {}
};
