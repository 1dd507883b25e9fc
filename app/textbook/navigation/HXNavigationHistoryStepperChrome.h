#pragma once
// "HXNavigationHistoryStepperChrome": what shows the history stepper's two buttons. The four-argument form is
// optional; a chrome that answers it gets one call for both buttons.

#include <string>

class HXNavigationHistoryStepperChrome {
public:
    virtual ~HXNavigationHistoryStepperChrome() = default;
    // "setPrevButtonTitle:andEnable:"
    virtual void setPrevButtonTitle_andEnable(const std::string& title, bool enable) = 0;
    // "setNextButtonTitle:andEnable:"
    virtual void setNextButtonTitle_andEnable(const std::string& title, bool enable) = 0;
    // "setPrevButtonTitle:andPrevButtonEnable:nextButtonTitle:andNextButtonEnabled:"
    virtual void setPrevButtonTitle_andPrevButtonEnable_nextButtonTitle_andNextButtonEnabled(const std::string& prev, bool prevEnabled,
                                                                                           const std::string& next, bool nextEnabled) {
        setPrevButtonTitle_andEnable(prev, prevEnabled);
        setNextButtonTitle_andEnable(next, nextEnabled);
    }
};
