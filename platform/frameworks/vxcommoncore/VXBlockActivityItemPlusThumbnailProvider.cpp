/*
 * Builds an item source from two functions and answers the activity view controller's two
 * questions. The placeholder is made from the type identifier alone, without running the item
 * function. The item itself is made only when the chosen activity type is in the supported list,
 * and it is made anew for each such request, since no result is kept here.
 */
#include "platform/frameworks/vxcommoncore/VXBlockActivityItemPlusThumbnailProvider.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/vxcommoncore/VXUniformTypeIdentifiers.h"

#include <algorithm>

OB_REGISTERS(VXBlockActivityItemPlusThumbnailProvider);

Ref<VXBlockActivityItemPlusThumbnailProvider> VXBlockActivityItemPlusThumbnailProvider::make(
    std::string typeIdentifier, ItemBlock item, ThumbnailBlock thumbnail, std::vector<std::string> supportedTypes) {
    Ref<VXBlockActivityItemPlusThumbnailProvider> p = adopt(new VXBlockActivityItemPlusThumbnailProvider());
    p->_typeIdentifier = std::move(typeIdentifier);
    p->_item = std::move(item);
    p->_thumbnail = std::move(thumbnail);
    p->_supported = std::move(supportedTypes);
    return p;
}

OBValue VXBlockActivityItemPlusThumbnailProvider::activityViewControllerPlaceholderItem(UXActivityViewController*) {
    // Only an identifier equal to kVXUTITypeURL gets a URL as its placeholder; other types, known
    // or not, get a string.
    if (_typeIdentifier == kVXUTITypeURL) return OBValue(OBURL::URLWithString("about:blank"));
    return OBValue(std::string());
}

OBValue VXBlockActivityItemPlusThumbnailProvider::activityViewController_itemForActivityType(UXActivityViewController*,
                                                                                           const std::string& type) {
    // Stored before the support test, so activityType() gives the last type asked for even when
    // that type gets no item.
    _activityType = type;
    // With an empty supported list no type is served, and a missing item function gives the same
    // empty value as an unsupported type.
    if (!_item || std::find(_supported.begin(), _supported.end(), type) == _supported.end()) return {};
    return _item();
}

void VXBlockActivityItemPlusThumbnailProvider::obRegister(OBRegistry& r) {
    r.protocol("VXActivityItemSource")
        .inherits("UXActivityItemSource")
        .required<std::vector<std::string>()>("supportedActivityTypes")
        .required<const std::string&()>("activityType")
        .required<void(std::string)>("setActivityType:");
    r.def<VXBlockActivityItemPlusThumbnailProvider, OBObject>("VXBlockActivityItemPlusThumbnailProvider")
        .adopts("VXActivityItemSource")
        .exposed("supportedActivityTypes", &VXBlockActivityItemPlusThumbnailProvider::supportedActivityTypes)
        .exposed("activityType", &VXBlockActivityItemPlusThumbnailProvider::activityType)
        .exposed("setActivityType:", &VXBlockActivityItemPlusThumbnailProvider::setActivityType)
        .exposed("activityViewControllerPlaceholderItem:",
                 &VXBlockActivityItemPlusThumbnailProvider::activityViewControllerPlaceholderItem)
        .exposed("activityViewController:itemForActivityType:",
                 &VXBlockActivityItemPlusThumbnailProvider::activityViewController_itemForActivityType);
}
