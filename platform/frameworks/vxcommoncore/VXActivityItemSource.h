#pragma once
// An item source that also says which activities it serves, so a share sheet can
// hide the built-in activities no source serves, and keeps the type of the
// activity being served (the sheet sets it before asking for the item).

#include "platform/ui/UXActivityItemSource.h"
#include "platform/ui/UXActivityViewController.h"

#include <string>
#include <vector>

class VXActivityItemSource : public UXActivityItemSource {
public:
    // "supportedActivityTypes"; empty when it serves no built-in activity in particular.
    virtual std::vector<std::string> supportedActivityTypes() = 0;
    // "activityType", "setActivityType:"
    virtual const std::string& activityType() const = 0;
    virtual void setActivityType(std::string type) = 0;
};
