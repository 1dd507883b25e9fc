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

    // The order of a list: 0 the collection's own (one section), 1 by sort title, 2 by sort author
    // (sections by first letter, "#" for the rest), 3 by genre (sections by genre when the main
    // section name is "genre", a book without one under a single no-break space). Takes effect
    // at the next reload.
    int32_t sortType() const noexcept { return _sortType; }
    void setSortType(int32_t type) { _sortType = type; }
    const std::string& mainSectionName() const noexcept { return _mainSectionName; }
    void setMainSectionName(std::string name) { _mainSectionName = std::move(name); }

    // Reads the collection again; the delegate hears `dataSourceDidReload:`.
    void reloadData();
    // Every book, section after section.
    std::vector<Ref<FLLibraryAsset>> allObjects() const { return _objects; }
    uint64_t numberOfSections() const { return _sections.empty() ? 1 : _sections.size(); }
    uint64_t sectionsCount() const { return numberOfSections(); }
    std::string nameForSection(uint64_t section) const;
    // The section a section-index title stands for: the first whose name starts with it, else the index
    // (at most the last section).
    int64_t sectionForSectionIndexTitle_atIndex(const std::string& title, int64_t index) const;
    std::vector<Ref<FLLibraryAsset>> objectsInSection(uint64_t section) const;
    uint64_t numberOfObjectsInSection(uint64_t section) const;
    // None for a path outside the sections and rows.
    Ref<FLLibraryAsset> objectAtIndexPath(OBIndexPath* indexPath) const;
    // The same, and none for a book that is no longer valid.
    Ref<FLLibraryAsset> checkedObjectAtIndexPath(OBIndexPath* indexPath) const;
    // The path of the book (the same object, else the same asset ID), or none.
    Ref<OBIndexPath> indexPathForObject(FLLibraryAsset* asset) const;

    // From the library (main thread), after its assets changed.
    void libraryDidChange();

    static void obRegister(OBRegistry&);

private:
    FLLibraryTableDataSource() = default;
    struct Section {
        std::string name;
        size_t start = 0, count = 0;
    };
    std::vector<Ref<FLLibraryAsset>> fetch() const;
    // Orders the books for the sort type and cuts them into sections.
    std::vector<Section> arrange(std::vector<Ref<FLLibraryAsset>>& books) const;
    // The list's "recent" order of all books: the last opened first.
    static void orderByLastOpen(std::vector<Ref<FLLibraryAsset>>& books);
    // The path of the book at a position of allObjects under the given sections.
    static Ref<OBIndexPath> pathAt(const std::vector<Section>& sections, size_t position);

    Weak<FLLibrary> _library;
    std::string _collectionID;
    bool _isList = false;
    bool _isSeries = false;
    bool _hideUnownedItems = false;
    bool _showAllPurchases = true;
    std::string _searchText;
    OBWeakDelegate<FLLibraryTableDataSourceDelegate> _delegate;
    std::vector<Ref<FLLibraryAsset>> _objects;
    std::vector<Section> _sections;
    int32_t _sortType = 0;
    std::string _mainSectionName;
    std::vector<std::string> _signatures;  // what an update compares, per shown book
    bool _loaded = false;
};
