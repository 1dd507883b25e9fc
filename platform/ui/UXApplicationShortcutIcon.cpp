/*
 * Builds a shortcut's icon from an image or a name and turns it into a property-list record and
 * back. Both factories leave the other field unset, so an icon holds one kind of content, and
 * record() and makeWithRecord() use the same two keys to tell the kinds apart.
 */
#include "platform/ui/UXApplicationShortcutIcon.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXImage.h"

OB_REGISTERS(UXApplicationShortcutIcon);

UXApplicationShortcutIcon::~UXApplicationShortcutIcon() = default;

Ref<UXApplicationShortcutIcon> UXApplicationShortcutIcon::iconWithCustomImage(Ref<UXImage> image) {
    // No image means no icon, so _customImage is never null in an icon made here.
    if (!image) return nullptr;
    Ref<UXApplicationShortcutIcon> icon = adopt(new UXApplicationShortcutIcon());
    icon->_customImage = std::move(image);
    return icon;
}

Ref<UXApplicationShortcutIcon> UXApplicationShortcutIcon::iconWithTemplateImageName(std::string name) {
    Ref<UXApplicationShortcutIcon> icon = adopt(new UXApplicationShortcutIcon());
    icon->_templateImageName = std::move(name);
    return icon;
}

// The name is looked at first: a record with both keys gives a template icon and its PNG bytes are
// ignored.
Ref<UXApplicationShortcutIcon> UXApplicationShortcutIcon::makeWithRecord(const OBValue& record) {
    if (!record.isDictionary()) return nullptr;
    const OBDictionary& d = record.dictionary();
    if (d["templateImageName"].isString()) return iconWithTemplateImageName(d["templateImageName"].string());
    if (d["customImagePNG"].isData()) return iconWithCustomImage(UXImage::imageWithData(d["customImagePNG"].data()));
    return nullptr;
}

// The image decides the kind. Without one the name is written even when empty, and it still reads
// back as a template icon.
OBValue UXApplicationShortcutIcon::record() const {
    if (_customImage) return OBValue(OBDictionary{{"customImagePNG", UXImagePNGRepresentation(_customImage.get())}});
    return OBValue(OBDictionary{{"templateImageName", _templateImageName}});
}

void UXApplicationShortcutIcon::obRegister(OBRegistry& r) {
    r.def<UXApplicationShortcutIcon, OBObject>("UXApplicationShortcutIcon")
        .classMethod("iconWithCustomImage:", &UXApplicationShortcutIcon::iconWithCustomImage)
        .classMethod("iconWithTemplateImageName:", &UXApplicationShortcutIcon::iconWithTemplateImageName)
        .exposed("templateImageName", &UXApplicationShortcutIcon::templateImageName);
}
