#pragma once
// One manifest item of a book as a stored record: its href (from the book's
// root), its place in the reading order (`documentOrdinal`, -1 outside the
// spine), whether navigation entries point into it, and its media-overlay
// elements in reading order.

#include "platform/persist/OBManagedObject.h"

#include <cstdint>
#include <string>
#include <vector>

class DXBookInfo;
class FLMediaOverlayElement;
class OBEntityDescription;
class OBManagedObjectContext;

class FLDocument : public OBManagedObject {
public:
    FLDocument() = default;

    static Ref<OBEntityDescription> entityDescription();
    // "newEmptyDocument:": a new record in the context, owned by the caller.
    static Ref<FLDocument> newEmptyDocument(OBManagedObjectContext* context);

    std::string href() { return valueForKey("href").string(); }
    void setHref(const std::string& v) { setValue_forKey(v, "href"); }
    int64_t documentOrdinal() { return valueForKeyAs<int64_t>("documentOrdinal"); }
    void setDocumentOrdinal(int64_t v) { setValue_forKey(v, "documentOrdinal"); }
    std::string bookDatabaseKey() { return valueForKey("bookDatabaseKey").string(); }
    void setBookDatabaseKey(const std::string& v) { setValue_forKey(v, "bookDatabaseKey"); }
    bool nonlinearElement() { return valueForKeyAs<bool>("nonlinearElement"); }
    void setNonlinearElement(bool v) { setValue_forKey(v, "nonlinearElement"); }
    bool hasTocElements() { return valueForKeyAs<bool>("hasTocElements"); }
    void setHasTocElements(bool v) { setValue_forKey(v, "hasTocElements"); }
    bool hasLandmarkElements() { return valueForKeyAs<bool>("hasLandmarkElements"); }
    void setHasLandmarkElements(bool v) { setValue_forKey(v, "hasLandmarkElements"); }
    bool hasPhysicalElements() { return valueForKeyAs<bool>("hasPhysicalElements"); }
    void setHasPhysicalElements(bool v) { setValue_forKey(v, "hasPhysicalElements"); }
    std::string manifestProperties() { return valueForKey("manifestProperties").string(); }
    void setManifestProperties(const std::string& v) { setValue_forKey(v, "manifestProperties"); }
    std::string mime() { return valueForKey("mime").string(); }
    void setMime(const std::string& v) { setValue_forKey(v, "mime"); }
    int64_t fileSize() { return valueForKeyAs<int64_t>("fileSize"); }
    void setFileSize(int64_t v) { setValue_forKey(v, "fileSize"); }
    std::string manifestId() { return valueForKey("manifestId").string(); }
    void setManifestId(const std::string& v) { setValue_forKey(v, "manifestId"); }
    OBValue orthography() { return valueForKey("orthography"); }
    void setOrthography(const OBValue& v) { setValue_forKey(v, "orthography"); }

    Ref<DXBookInfo> bookInfo();
    // In reading order.
    std::vector<Ref<FLMediaOverlayElement>> mediaOverlayElements();

    static void obRegister(OBRegistry&);
};
