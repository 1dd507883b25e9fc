#pragma once
// One book taking part in the library screen's animation of books moving
// into a collection: its cover, the views that show it and its place.

#include "platform/core/OBObject.h"

#include <string>
#include <vector>

class OBIndexPath;
class OBRegistry;
class UXImage;
class UXImageView;
class UXView;

class VXCollectionChangeParameters : public OBObject {
public:
    static Ref<VXCollectionChangeParameters> make();
    ~VXCollectionChangeParameters() override;

    UXImage* image() const noexcept { return _image.get(); }
    void setImage(Ref<UXImage> image);
    UXView* primaryView() const noexcept { return _primaryView.get(); }
    void setPrimaryView(Ref<UXView> view);
    const std::vector<Ref<UXView>>& secondaryViews() const noexcept { return _secondaryViews; }
    void setSecondaryViews(std::vector<Ref<UXView>> views);
    OBIndexPath* indexPath() const noexcept { return _indexPath.get(); }
    void setIndexPath(Ref<OBIndexPath> indexPath);
    // Made on first use, showing the image; none while there is no image.
    UXImageView* imageView();

    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    VXCollectionChangeParameters();
    Ref<UXImage> _image;
    Ref<UXView> _primaryView;
    std::vector<Ref<UXView>> _secondaryViews;
    Ref<OBIndexPath> _indexPath;
    Ref<UXImageView> _imageView;
};
