#include "platform/frameworks/tradewell/VSItemImageCollection.h"

#include "platform/core/OBCoder.h"
#include "platform/core/OBError.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/core/OBKeyedUnarchiver.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(VSItemImageCollection);

Ref<VSItemImageCollection> VSItemImageCollection::initWithImageArray(const OBValue& images) {
    if (!images.isArray()) return nullptr;
    Ref<VSItemImageCollection> collection = make();
    for (const auto& image : images.array())
        if (image.isDictionary()) collection->_images.push_back(image);
    return collection;
}

Ref<VSItemImageCollection> VSItemImageCollection::collectionWithArchivedData(const OBData& data) {
    return OBKeyedUnarchiver::unarchivedObjectOfClasses_fromData_error({"VSItemImageCollection"}, data, nullptr)
        .objectAs<VSItemImageCollection>();
}

OBArray VSItemImageCollection::imagesForKind(std::string_view kind) const {
    OBArray found;
    for (const auto& image : _images)
        if (image["kind"].string() == kind) found.push_back(image);
    return found;
}

std::optional<OBData> VSItemImageCollection::copyArchivedData() const {
    Ref<VSItemImageCollection> self(const_cast<VSItemImageCollection*>(this));
    return OBKeyedArchiver::archivedDataWithRootObject_requiringSecureCoding_error(OBValue(self), true, nullptr);
}

void VSItemImageCollection::encodeWithCoder(OBCoder* coder) { coder->encodeObject_forKey(OBValue(_images), "images"); }

bool VSItemImageCollection::initWithCoder(OBCoder* coder) {
    OBValue images = coder->decodeObjectOfClasses_forKey({"OBArray", "OBDictionary", "OBString", "OBNumber"}, "images");
    for (const auto& image : images.array())
        if (image.isDictionary()) _images.push_back(image);
    return coder->error() == nullptr;
}

void VSItemImageCollection::obRegister(OBRegistry& r) {
    r.def<VSItemImageCollection, OBObject>("VSItemImageCollection")
        .adopts("OBSecureCoding")
        .exposed("encodeWithCoder:", &VSItemImageCollection::encodeWithCoder)
        .exposed("initWithCoder:", &VSItemImageCollection::initWithCoder)
        .classMethod("supportsSecureCoding", &VSItemImageCollection::supportsSecureCoding);
}
