#pragma once
// One clip of a document's media overlay: the element read aloud
// (`elementId`), the audio that reads it and the stretch of that audio, and
// its place in the document's reading order.

#include "platform/persist/OBManagedObject.h"

#include <cstdint>
#include <string>

class FLDocument;
class OBEntityDescription;
class OBManagedObjectContext;

class FLMediaOverlayElement : public OBManagedObject {
public:
    FLMediaOverlayElement() = default;

    static Ref<OBEntityDescription> entityDescription();
    static Ref<FLMediaOverlayElement> newEmptyMediaOverlayElement(OBManagedObjectContext* context);

    std::string elementId() { return valueForKey("elementId").string(); }
    void setElementId(const std::string& v) { setValue_forKey(v, "elementId"); }
    // From the book's root; the URL of remote audio.
    std::string audioHref() { return valueForKey("audioHref").string(); }
    void setAudioHref(const std::string& v) { setValue_forKey(v, "audioHref"); }
    // Seconds into the audio; an end of 0 runs to the audio's end.
    double clipBegin() { return valueForKeyAs<double>("clipBegin"); }
    void setClipBegin(double v) { setValue_forKey(v, "clipBegin"); }
    double clipEnd() { return valueForKeyAs<double>("clipEnd"); }
    void setClipEnd(double v) { setValue_forKey(v, "clipEnd"); }
    int64_t elementOrder() { return valueForKeyAs<int64_t>("elementOrder"); }
    void setElementOrder(int64_t v) { setValue_forKey(v, "elementOrder"); }
    Ref<FLDocument> document();

    static void obRegister(OBRegistry&);
};
