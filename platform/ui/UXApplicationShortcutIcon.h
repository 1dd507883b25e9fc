#pragma once
// The icon of a home-screen shortcut: a custom image, or a template image by name.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>

class OBRegistry;
class UXImage;

class UXApplicationShortcutIcon : public OBObject {
public:
    // "iconWithCustomImage:"
    static Ref<UXApplicationShortcutIcon> iconWithCustomImage(Ref<UXImage> image);
    // "iconWithTemplateImageName:"
    static Ref<UXApplicationShortcutIcon> iconWithTemplateImageName(std::string name);
    // The icon of a stored record; null when it names neither.
    static Ref<UXApplicationShortcutIcon> makeWithRecord(const OBValue& record);
    ~UXApplicationShortcutIcon() override;

    UXImage* customImage() const noexcept { return _customImage.get(); }
    const std::string& templateImageName() const noexcept { return _templateImageName; }
    // {"templateImageName": name} or {"customImagePNG": bytes}.
    OBValue record() const;

    static void obRegister(OBRegistry&);

private:
    UXApplicationShortcutIcon() = default;
    Ref<UXImage> _customImage;
    std::string _templateImageName;
};
