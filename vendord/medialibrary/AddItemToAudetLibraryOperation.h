#pragma once
// Imports one library item into the media library on the operation's thread;
// succeeds when the library answered the track's persistent identifier.

#include "platform/core/OBValue.h"
#include "platform/frameworks/storefw/VIOperation.h"

#include <mutex>

class AudetLibraryItem;
class OBRegistry;

class AddItemToAudetLibraryOperation : public VIOperation {
public:
    // Keeps its own copy of the item.
    static Ref<AddItemToAudetLibraryOperation> initWithAudetLibraryItem(::AudetLibraryItem* item);
    // A copy of the operation's item; after the run it carries the new persistent identifier.
    Ref<::AudetLibraryItem> AudetLibraryItem() const;
    // The number the run ended with (0 when the import failed), none before.
    OBValue insertedItemPersistentIdentifier() const;

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    AddItemToAudetLibraryOperation() = default;
    mutable std::mutex _lock;
    Ref<::AudetLibraryItem> _libraryItem;
    OBValue _insertedItemPersistentIdentifier;
};
