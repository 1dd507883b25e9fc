#pragma once
// "HXBookmarkMenuPopoverViewDelegate": who closes the bookmark menu's popover. The completion runs once the
// popover has gone (it may be empty).

#include <functional>

class HXBookmarkMenuPopoverViewDelegate {
public:
    virtual ~HXBookmarkMenuPopoverViewDelegate() = default;
    // "dismissBookmarkMenu:completion:"
    virtual void dismissBookmarkMenu_completion(bool animated, std::function<void()> completion) = 0;
};
