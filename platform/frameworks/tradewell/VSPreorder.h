#pragma once
// A preorder as clients see it: the row it is kept in, the account, the
// item's identifiers, kind, title, artist, release and images.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <optional>
#include <string>

class OBRegistry;
class VSItemImageCollection;

class VSPreorder : public OBObject {
public:
    static Ref<VSPreorder> initWithPersistentID(int64_t persistentID);
    // How a preorder travels to clients: a dictionary of "pid" and the fields that are set ("artistName",
    // "kind", "releaseDate" as seconds since 2001, "releaseDateString", "accountID", "title", "itemID",
    // "preorderID", "imageCollection" as the collection's archived data). None without a row.
    OBValue copyWyreEncoding() const;
    static Ref<VSPreorder> initWithWyreEncoding(const OBValue& encoding);

    int64_t persistentID() const noexcept { return _persistentID; }
    OBValue artistName;          // string or none, as the row holds it
    OBValue itemKind;
    OBValue releaseDateString;
    OBValue storeAccountIdentifier;
    OBValue title;
    std::optional<OBDate> releaseDate;
    uint64_t storeItemIdentifier = 0;
    uint64_t storePreorderIdentifier = 0;
    Ref<VSItemImageCollection> imageCollection;

    static void obRegister(OBRegistry&);

private:
    VSPreorder() = default;
    int64_t _persistentID = 0;
};
