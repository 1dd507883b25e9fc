#pragma once
// "HXStudyOptionsDelegate": who closes the study options. The completion (which may be empty) runs once they
// have gone.

#include <functional>

class HXStudyOptionsDelegate {
public:
    virtual ~HXStudyOptionsDelegate() = default;
    // "dismissStudyOptionsMenu:completion:"
    virtual void dismissStudyOptionsMenu_completion(bool animated, std::function<void()> completion) = 0;
};
