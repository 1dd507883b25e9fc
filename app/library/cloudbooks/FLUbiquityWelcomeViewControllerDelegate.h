#pragma once
// What the cloud welcome screen reports: the user's answer, and the completion to run once it
// is recorded. The screen is null when no screen asked.
#include <functional>

class OBObject;

class FLUbiquityWelcomeViewControllerDelegate {
public:
    virtual ~FLUbiquityWelcomeViewControllerDelegate() = default;
    virtual void ubiquityWelcome_optInWithCompletion(OBObject* welcome, std::function<void()> completion) = 0;
    virtual void ubiquityWelcome_optOutWithCompletion(OBObject* welcome, std::function<void()> completion) = 0;
};
