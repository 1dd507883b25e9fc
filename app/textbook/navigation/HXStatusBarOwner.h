#pragma once
// The owner of the strip drawn behind the status bar over the open book.

class UXLayer;

class HXStatusBarOwner {
public:
    virtual ~HXStatusBarOwner() = default;
    virtual void setStatusBarBackgroundHidden(bool hidden) = 0;                           // "setStatusBarBackgroundHidden:"
    virtual void setStatusBarBackgroundHidden_animated(bool hidden, bool animated) = 0;  // "setStatusBarBackgroundHidden:animated:"
    virtual UXLayer* statusBarLayer() = 0;                                                // "statusBarLayer"
};
