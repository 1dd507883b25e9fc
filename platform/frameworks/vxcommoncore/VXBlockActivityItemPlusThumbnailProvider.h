#pragma once
// An item source made of functions: one kind of item (a type identifier such as
// kVXUTITypeText), the function that makes the item when an activity it serves
// is chosen, and the function that gives its thumbnail.

#include "platform/core/OBObject.h"
#include "platform/frameworks/vxcommoncore/VXActivityItemSource.h"
#include "platform/ui/UXImage.h"

#include <functional>

class VXBlockActivityItemPlusThumbnailProvider : public OBObject, public VXActivityItemSource {
public:
    using ItemBlock = std::function<OBValue()>;
    using ThumbnailBlock = std::function<Ref<UXImage>()>;

    static Ref<VXBlockActivityItemPlusThumbnailProvider> make(std::string typeIdentifier, ItemBlock item,
                                                             ThumbnailBlock thumbnail,
                                                             std::vector<std::string> supportedTypes);

    const std::string& typeIdentifier() const noexcept { return _typeIdentifier; }
    Ref<UXImage> thumbnailImage() const { return _thumbnail ? _thumbnail() : nullptr; }

    std::vector<std::string> supportedActivityTypes() override { return _supported; }
    const std::string& activityType() const override { return _activityType; }
    void setActivityType(std::string type) override { _activityType = std::move(type); }
    // A value of the item's kind: an empty string, or for a URL an empty URL reference.
    OBValue activityViewControllerPlaceholderItem(UXActivityViewController*) override;
    // The item for a type it serves; none otherwise.
    OBValue activityViewController_itemForActivityType(UXActivityViewController*, const std::string& type) override;

    static void obRegister(OBRegistry&);

private:
    VXBlockActivityItemPlusThumbnailProvider() = default;
    std::string _typeIdentifier;
    ItemBlock _item;
    ThumbnailBlock _thumbnail;
    std::vector<std::string> _supported;
    std::string _activityType;
};
