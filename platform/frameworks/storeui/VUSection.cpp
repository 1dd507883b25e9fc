/*
 * Makes tab descriptions that start with just an identifier and a type, and registers the
 * accessors reached by selector; the title, address and images are reached from C++ alone.
 */
#include "platform/frameworks/storeui/VUSection.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXImage.h"

OB_REGISTERS(VUSection);

Ref<VUSection> VUSection::make(std::string identifier, int64_t type) { return adopt(new VUSection(std::move(identifier), type)); }

// The header only forward-declares UXImage, so the image setters live here, beside its full
// definition.
void VUSection::setImage(UXImage* image) { _image = Ref(image); }
void VUSection::setSelectedImage(UXImage* image) { _selectedImage = Ref(image); }

void VUSection::obRegister(OBRegistry& r) {
    r.def<VUSection, OBObject>("VUSection")
        .exposed("identifier", &VUSection::identifier)
        .exposed("type", &VUSection::type)
        .exposed("URLBagKey", &VUSection::URLBagKey)
        .exposed("searchFieldConfiguration", &VUSection::searchFieldConfiguration)
        .exposed("setSearchFieldConfiguration:", &VUSection::setSearchFieldConfiguration);
}
