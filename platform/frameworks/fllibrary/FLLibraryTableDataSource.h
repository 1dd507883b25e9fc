#pragma once
// The books of one collection for a screen, in shown order, on the main
// thread. When the library changes it reads the collection again and tells
// its delegate the difference as one batch, in the form a table applies:
// deletions and moves' sources at their old index paths, insertions and
// moves' destinations at their new ones, updates at their old ones.

#include "platform/core/OBObject.h"
#include "platform/core/OBWeakDelegate.h"

#include <cstdint>
#include <string>
#include <vector>

class FLLibrary;
class FLLibraryAsset;
class FLLibraryTableDataSource;
class OBIndexPath;
class OBRegistry;

enum FLLibraryTableChangeType : int32_t {
    FLLibraryTableChangeInsert = 0,
    FLLibraryTableChangeDelete = 1,
    FLLibraryTableChangeMove = 2,
    FLLibraryTableChangeUpdate = 3,
};

// Every message optional: the data source asks the runtime which ones its delegate answers.
class FLLibraryTableDataSourceDelegate {
public:
    virtual ~FLLibraryTableDataSourceDelegate() = default;
    virtual void dataSourceWillChangeContent(FLLibraryTableDataSource*) {}
    virtual void dataSource_didChangeSectionAtIndex_forChangeType(FLLibraryTableDataSource*, uint64_t, int32_t) {}
    virtual void dataSource_didChangeObject_atIndexPath_forChangeType_newIndexPath(FLLibraryTableDataSource*, FLLibraryAsset*,
                                                                                  OBIndexPath*, int32_t, OBIndexPath*) {}
    virtual void dataSourceDidChangeContent(FLLibraryTableDataSource*) {}
    virtual void dataSourceDidReload(FLLibraryTableDataSource*) {}
};

class FLLibraryTableDataSource : public OBObject {
public:
    static Ref<FLLibraryTableDataSource> makeWithLibrary_collectionID_isList_isSeries(FLLibrary* library,
                                                                                     std::string collectionID,
                                                                                     bool isList, bool isSeries);

    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    // Books the user does not own (series items only offered) are left out.
    void setHideUnownedItems(bool hide) { _hideUnownedItems = hide; }
    // Without it, purchases that are only in the cloud are left out.
    void setShowAllPurchases(bool show) { _showAllPurchases = show; }
    void setSearchText(std::string text) { _searchText = std::move(text); }
    const std::string& collectionID() const noexcept { return _collectionID; }

    // Reads the collection again; the delegate hears `dataSourceDidReload:`.
    void reloadData();
    std::vector<Ref<FLLibraryAsset>> allObjects() const { return _objects; }
    uint64_t numberOfSections() const { return 1; }
    std::vector<Ref<FLLibraryAsset>> objectsInSection(uint64_t section) const;
    Ref<FLLibraryAsset> objectAtIndexPath(OBIndexPath* indexPath) const;
    uint64_t numberOfObjectsInSection(uint64_t section) const { return section == 0 ? _objects.size() : 0; }
    // The row of the book (the same object, else the same asset ID) in section 0, or none.
    Ref<OBIndexPath> indexPathForObject(FLLibraryAsset* asset) const;

    // From the library (main thread), after its assets changed.
    void libraryDidChange();

    static void obRegister(OBRegistry&);

private:
    FLLibraryTableDataSource() = default;
    std::vector<Ref<FLLibraryAsset>> fetch() const;

    Weak<FLLibrary> _library;
    std::string _collectionID;
    bool _isList = false;
    bool _isSeries = false;
    bool _hideUnownedItems = false;
    bool _showAllPurchases = true;
    std::string _searchText;
    OBWeakDelegate<FLLibraryTableDataSourceDelegate> _delegate;
    std::vector<Ref<FLLibraryAsset>> _objects;
    std::vector<std::string> _signatures;  // what an update compares, per shown book
    bool _loaded = false;
};
