#pragma once
// What the document view asks of the expanded presentation it made: show it,
// close it (animated or at once), and tear it down afterwards. The expanded
// view controller and its movie form answer it.

#include "platform/core/OBObject.h"

#include <functional>

class OBURL;

inline constexpr const char* HXWExpandedViewControllerProtocol = "HXWExpandedViewController";

class HXWExpandedViewController {
public:
    virtual ~HXWExpandedViewController() = default;
    virtual void teardown() = 0;                                                                  // "teardown"
    virtual void presentExpandedAnimatedWithCompletionBlock(std::function<void()> completion) = 0;  // "presentExpandedAnimatedWithCompletionBlock:"
    virtual void dismissExpandedAnimatedWithCompletionBlock(std::function<void()> completion) = 0;  // "dismissExpandedAnimatedWithCompletionBlock:"
    virtual void dismissExpandedImmediate() = 0;                                                  // "dismissExpandedImmediate"
    virtual void handleHyperlinkWithURL(OBURL* url) = 0;                                          // "handleHyperlinkWithURL:"
    virtual void invalidate() = 0;                                                                // "invalidate"
    virtual bool isZoomed() = 0;                                                                  // "isZoomed"
    virtual void handleSingleTap() = 0;                                                           // "handleSingleTap"
    virtual OBObject* delegate() const = 0;                                                       // "delegate"
    virtual void setDelegate(OBObject* delegate) = 0;                                             // "setDelegate:"
    virtual OBObject* documentRoot() const = 0;                                                   // "documentRoot"
    virtual OBObject* expandedInfo() const = 0;                                                   // "expandedInfo"
    virtual bool isDismissing() const = 0;                                                        // "isDismissing"
};
