#pragma once
// An item that is decided per activity: the share sheet asks its placeholder
// when it is made and the item (and, when answered, the subject) once an
// activity is chosen.

#include "platform/core/OBValue.h"

#include <string>

class UXActivityViewController;

class UXActivityItemSource {
public:
    virtual ~UXActivityItemSource() = default;
    // "activityViewControllerPlaceholderItem:"
    virtual OBValue activityViewControllerPlaceholderItem(UXActivityViewController*) = 0;
    // "activityViewController:itemForActivityType:"; a null value shares nothing for this source.
    virtual OBValue activityViewController_itemForActivityType(UXActivityViewController*, const std::string& type) = 0;
    // "activityViewController:subjectForActivityType:" (optional)
    virtual std::string activityViewController_subjectForActivityType(UXActivityViewController*, const std::string&) { return {}; }
};
