/*
 * Runs one import and publishes its outcome to readers on other threads. The run takes the item
 * under the lock, works without holding it, and takes it again only to store the resulting number.
 */
#include "vendord/medialibrary/AddItemToAudetLibraryOperation.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "vendord/medialibrary/AudetLibrary.h"
#include "vendord/medialibrary/AudetLibraryItem.h"

OB_REGISTERS(AddItemToAudetLibraryOperation);

Ref<AddItemToAudetLibraryOperation> AddItemToAudetLibraryOperation::initWithAudetLibraryItem(::AudetLibraryItem* item) {
    Ref<AddItemToAudetLibraryOperation> operation = adopt(new AddItemToAudetLibraryOperation());
    // A null item is replaced by a new one, so the run and the accessor have an item to work with.
    operation->_libraryItem = item ? item->copy() : ::AudetLibraryItem::make();
    return operation;
}

Ref<AudetLibraryItem> AddItemToAudetLibraryOperation::AudetLibraryItem() const {
    std::lock_guard guard(_lock);
    return _libraryItem->copy();
}

OBValue AddItemToAudetLibraryOperation::insertedItemPersistentIdentifier() const {
    std::lock_guard guard(_lock);
    return _insertedItemPersistentIdentifier;
}

void AddItemToAudetLibraryOperation::run() {
    Ref<::AudetLibraryItem> item;
    {
        std::lock_guard guard(_lock);
        // This is the same object, not a copy, so the identifier that the import writes into it
        // shows up in later answers of the accessor.
        item = _libraryItem;
    }
    VSDebugLog(2, "%@: Adding media item to Audet library: %@", std::string("AddItemToAudetLibraryOperation"), item->itemMediaPath());
    AudetLibrary* library = AudetLibrary::deviceAudetLibrary();
    Ref<OBError> error;
    // Drops the waiting entry for the same download first, so that a later batch does not import
    // it after the finished item.
    if (library) library->unscheduleLibraryItemsWithDownloadIdentifier(item->itemDownloadIdentifier());
    const int64_t pid = library ? library->addLibraryItem_error(item.get(), &error) : 0;
    {
        std::lock_guard guard(_lock);
        _insertedItemPersistentIdentifier = OBValue(pid);
    }
    setError(error);
    // 0 stands for a failed import and also for a device without a library.
    setSuccess(pid != 0);
}

void AddItemToAudetLibraryOperation::obRegister(OBRegistry& r) {
    r.def<AddItemToAudetLibraryOperation, VIOperation>("AddItemToAudetLibraryOperation")
        .classMethod("initWithAudetLibraryItem:", &AddItemToAudetLibraryOperation::initWithAudetLibraryItem)
        .exposed("AudetLibraryItem", &AddItemToAudetLibraryOperation::AudetLibraryItem)
        .exposed("insertedItemPersistentIdentifier", &AddItemToAudetLibraryOperation::insertedItemPersistentIdentifier);
}
