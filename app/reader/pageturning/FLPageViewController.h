#pragma once
// What the reader asks of either of its page controllers, the page-turning
// one and the scrolling one: the content controllers shown, a way to show
// others, and its delegate and data source.

#include "platform/core/OBValue.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

class OBRegistry;
class UXViewController;

// The option key of the scrolling controller's gap between pages, in points (a number).
inline constexpr std::string_view FLPageViewControllerOptionInterPageSpacingKey =
    "FLPageViewControllerOptionInterPageSpacingKey";

class FLPageViewController {
public:
    using Completion = std::function<void(bool finished)>;
    enum : int64_t { DirectionForward = 0, DirectionReverse = 1 };

    virtual ~FLPageViewController() = default;
    // "viewControllers": the content controllers on screen.
    virtual OBArray pageViewControllers() const = 0;
    // "setViewControllers:direction:animated:completion:"
    virtual void showViewControllers(const std::vector<Ref<UXViewController>>& controllers, int64_t direction,
                                     bool animated, Completion completion) = 0;
    virtual OBObject* pageDelegate() const = 0;
    virtual void setPageDelegate(OBObject* delegate) = 0;
    virtual OBObject* pageDataSource() const = 0;
    virtual void setPageDataSource(OBObject* dataSource) = 0;

    // The protocol "FLPageViewController"; once, whoever asks first.
    static void obRegister(OBRegistry& r);
};
