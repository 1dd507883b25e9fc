/*
 * Reads the books of a collection from the library's UI context, orders them, cuts them into
 * sections, and turns later library changes into a batch of row changes. Both reloadData and
 * libraryDidChange go through fetch and then arrange; the first announces a full reload, the
 * second compares the new result with the one held. _objects, _sections and _signatures describe
 * the same read and are replaced together, since index paths and updates are worked out across
 * them. Changes are reported only after a first reloadData, and a new filter, search text or sort
 * type shows at the next read.
 */
#include "FLLibraryTableDataSource.h"

#include "FLCollection.h"
#include "FLCollectionProvider.h"
#include "FLLibrary.h"
#include "FLLibraryAsset.h"

#include "platform/core/OBIndexPath.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringCompare.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBManagedObjectID.h"
#include "platform/persist/OBPredicate.h"
#include "platform/persist/OBSortDescriptor.h"
#include "platform/persist/OBFetchRequest.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

OB_REGISTERS(FLLibraryTableDataSource);

namespace {

// Two reads are matched by stored object, not by asset ID, because fetch also admits books that
// have just a temporary asset ID.
std::string identityOf(FLLibraryAsset* asset) { return asset->objectID()->URIRepresentation(); }

// The fields a cell shows: a change in any of them is an update.
std::string signatureOf(FLLibraryAsset* asset) {
    // The values are kept as text because an asset object may already show its new values when a
    // change is compared. The separator marks field ends, so "ab", "c" and "a", "bc" give
    // different signatures.
    std::string s;
    for (const char* key : {"title", "author", "sortTitle", "state", "generation", "url", "contentType", "sample",
                            "assetIsHidden", "seriesID", "dataSourceIdentifier"})
        s += asset->valueForKey(key).description() + '\x1f';
    return s;
}

// Positions (in the old order) of the common books that keep their relative
// order: the longest increasing run. The others moved.
std::vector<bool> keptInOrder(const std::vector<size_t>& oldIndexes) {
    // tails[n] is the smallest old index that ends an increasing run of n + 1 books, tailAt[n] is
    // its position in the input, and parent links a position to the one before it in its run. For
    // 3, 0, 1, 2, 4 the tails become 3, then 0, then 0 1, 0 1 2 and 0 1 2 4, so only the first
    // book counts as moved.
    std::vector<size_t> tails, tailAt, parent(oldIndexes.size(), SIZE_MAX);
    for (size_t i = 0; i < oldIndexes.size(); ++i) {
        auto it = std::lower_bound(tails.begin(), tails.end(), oldIndexes[i]);
        size_t length = size_t(it - tails.begin());
        if (it == tails.end()) {
            tails.push_back(oldIndexes[i]);
            tailAt.push_back(i);
        } else {
            *it = oldIndexes[i];
            tailAt[length] = i;
        }
        // The link is taken now because tailAt[length - 1] may later be replaced by a position
        // further on, which could not precede this one.
        if (length > 0) parent[i] = tailAt[length - 1];
    }
    std::vector<bool> kept(oldIndexes.size(), false);
    // Walks back from the end of the longest run; SIZE_MAX marks its first book, and also an empty
    // input.
    for (size_t i = tailAt.empty() ? SIZE_MAX : tailAt.back(); i != SIZE_MAX; i = parent[i]) kept[i] = true;
    return kept;
}

constexpr const char* kNoBreakSpace = "\u00a0";

// The first letter of a sort text, upper-cased, or "#" for anything but a Latin letter.
std::string letterOf(const std::string& text) {
    // Leading spaces are skipped, and the first other byte decides: " emma" gives "E", while
    // "1984" or a title starting with an accented letter gives "#".
    for (char c : text) {
        if (c == ' ') continue;
        if (c >= 'a' && c <= 'z') return std::string(1, char(c - 'a' + 'A'));
        if (c >= 'A' && c <= 'Z') return std::string(1, c);
        break;
    }
    return "#";
}

std::string sortTextOf(FLLibraryAsset* asset, int32_t sortType) {
    // Type 2 uses the author and the other types the title, so books within a genre are ordered by
    // title. The plain field stands in when the sort field is empty.
    if (sortType == 2) return asset->sortAuthor().empty() ? asset->author() : asset->sortAuthor();
    return asset->sortTitle().empty() ? asset->title() : asset->sortTitle();
}

}  // namespace

Ref<FLLibraryTableDataSource> FLLibraryTableDataSource::makeWithLibrary_collectionID_isList_isSeries(
    FLLibrary* library, std::string collectionID, bool isList, bool isSeries) {
    Ref<FLLibraryTableDataSource> table = adopt(new FLLibraryTableDataSource());
    // The library is held weakly, so a table does not keep it alive; fetch has to lock it at each
    // read.
    table->_library = Weak<FLLibrary>(library);
    // An empty ID means all books. This must be settled before the series test below, which looks
    // at the stored ID.
    table->_collectionID = collectionID.empty() ? std::string(kFLCollectionDefaultAll) : std::move(collectionID);
    table->_isList = isList;
    table->_isSeries = isSeries || FLCollection::isSeriesCollectionID(table->_collectionID);
    if (library) library->registerTable(table.get());
    return table;
}

std::vector<Ref<FLLibraryAsset>> FLLibraryTableDataSource::fetch() const {
    Ref<FLLibrary> library = _library.lock();
    // Once the library is gone the collection reads as empty.
    if (!library) return {};
    OBManagedObjectContext* context = library->uiChildContext();
    // The nil branches admit assets whose hidden attribute was never set. Each %@ takes the next
    // entry of arguments, so every clause added below must append its text and its argument in the
    // same order.
    std::string format = "(assetID != nil OR temporaryAssetID != nil) AND (assetIsHidden == nil OR assetIsHidden == %@)";
    OBArray arguments{OBValue(false)};
    std::vector<std::string> members;
    // Tested before the other kinds because the caller can ask for a series directly. The series
    // ID is what follows the prefix, so the collection ID has to carry that prefix here.
    if (_isSeries) {
        format += " AND seriesID == %@ AND contentType != %@";
        arguments.push_back(OBValue(_collectionID.substr(kFLCollectionSeriesIDPrefix.size())));
        arguments.push_back(OBValue(int(FLAssetContentTypeContainer)));
    } else if (_collectionID == kFLCollectionDefaultIDPDFs) {
        format += " AND contentType == %@";
        arguments.push_back(OBValue(int(FLAssetContentTypePDF)));
    } else if (_collectionID == kFLCollectionDefaultIDAudioBooks) {
        format += " AND contentType == %@";
        arguments.push_back(OBValue(int(FLAssetContentTypeAudiobook)));
    } else if (_collectionID == kFLCollectionDefaultIDSamples) {
        format += " AND sample == %@";
        arguments.push_back(OBValue(true));
    } else if (!FLCollection::isDefaultCollectionID(_collectionID)) {
        // The member IDs serve twice: as the filter here and as the order after the fetch. A
        // collection that is not found gives an empty list, which matches no book. A default
        // collection without a branch here, such as all books, adds no clause.
        Ref<FLCollection> c = FLCollectionProvider::collectionWithCollectionID_inManagedObjectContext(_collectionID, context);
        members = c ? c->assetIDs() : std::vector<std::string>();
        format += " AND assetID IN %@";
        arguments.push_back(OBValue(OBArray(members.begin(), members.end())));
    }
    // The two flags narrow the result independently of the collection and of each other. A book
    // without a state passes both.
    if (_hideUnownedItems) {
        format += " AND (state == nil OR state != %@)";
        arguments.push_back(OBValue(int(FLAssetStateSeries)));
    }
    if (!_showAllPurchases) {
        format += " AND (state == nil OR state != %@)";
        arguments.push_back(OBValue(int(FLAssetStateCloud)));
    }
    auto request = OBFetchRequest::fetchRequestWithEntityName(std::string(kFLLibraryAssetEntityName));
    request->setPredicate(OBPredicate::predicateWithFormat_argumentArray(format, arguments));
    // The asset ID comes last to settle ties, so that repeated reads return equal keys in the same
    // order and the comparison in libraryDidChange sees no false moves.
    request->setSortDescriptors({OBSortDescriptor::sortDescriptorWithKey_ascending("sortKey", true),
                                 OBSortDescriptor::sortDescriptorWithKey_ascending("sortTitle", true),
                                 OBSortDescriptor::sortDescriptorWithKey_ascending("assetID", true)});
    OBValue found = context->executeFetchRequest_error(request.get(), nullptr);
    std::vector<Ref<FLLibraryAsset>> assets;
    // A result that is not an array, as after a failed fetch, leaves the list empty.
    if (found.isArray())
        for (const OBValue& v : found.array())
            if (auto asset = v.objectAs<FLLibraryAsset>()) {
                // The search runs on the fetched objects, over title and author joined by a line
                // break. The break stops a match from running across both: "as" is not found in
                // title "Sea" with author "Side".
                if (!_searchText.empty() &&
                    obRangeOfString(asset->title() + "\n" + asset->author(), _searchText, 1 | 128).location == OBNotFound)
                    continue;
                assets.push_back(std::move(asset));
            }
    // A user collection keeps its own order.
    if (!members.empty()) {
        std::unordered_map<std::string, size_t> order;
        // emplace keeps the first position if an ID is listed twice. The predicate let through
        // only listed IDs, so the lookups in the sort find an entry.
        for (size_t i = 0; i < members.size(); ++i) order.emplace(members[i], i);
        std::stable_sort(assets.begin(), assets.end(),
                         [&](const Ref<FLLibraryAsset>& a, const Ref<FLLibraryAsset>& b) { return order[a->assetID()] < order[b->assetID()]; });
    }
    return assets;
}

// Works on books in place: on return they are in shown order and the sections cover them end to
// end, without gaps.
std::vector<FLLibraryTableDataSource::Section> FLLibraryTableDataSource::arrange(std::vector<Ref<FLLibraryAsset>>& books) const {
    if (_sortType < 1 || _sortType > 3) {
        if (_isList && _sortType == 0 && _collectionID == kFLCollectionDefaultAll) orderByLastOpen(books);
        return {{std::string(), 0, books.size()}};
    }
    const bool byGenre = _sortType == 3 && _mainSectionName == "genre";
    struct Keyed {
        std::string section, text;
        Ref<FLLibraryAsset> asset;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(books.size());
    for (auto& asset : books) {
        std::string text = sortTextOf(asset.get(), _sortType);
        // Type 3 groups by genre in both cases; the main section name only decides whether a book
        // without a genre goes under a no-break space or under an empty name.
        std::string section = byGenre ? (asset->genre().empty() ? std::string(kNoBreakSpace) : asset->genre())
                              : _sortType == 3 ? asset->genre()
                                               : letterOf(text);
        // The asset is moved out, so books holds empty references until it is filled again after
        // the sort.
        keyed.push_back({std::move(section), std::move(text), std::move(asset)});
    }
    // "#" after the letters, as an index reads.
    auto sectionRank = [](const std::string& s) { return s == "#" ? 1 : 0; };
    // Compares section first and text second, so books of one section end up adjacent, as the
    // cutting below needs. Being stable, the sort leaves books with equal keys in the order of the
    // fetch.
    std::stable_sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
        if (sectionRank(a.section) != sectionRank(b.section)) return sectionRank(a.section) < sectionRank(b.section);
        if (int c = int(obCaseInsensitiveCompare(a.section, b.section)); c != 0) return c < 0;
        return int(obLocalizedCaseInsensitiveCompare(a.text, b.text)) < 0;
    });
    std::vector<Section> sections;
    books.clear();
    for (auto& k : keyed) {
        // A new section starts at the number of books placed so far. Names A, A, B give A with
        // start 0 and count 2, then B with start 2 and count 1.
        if (sections.empty() || sections.back().name != k.section) sections.push_back({k.section, books.size(), 0});
        ++sections.back().count;
        books.push_back(std::move(k.asset));
    }
    return sections;
}

void FLLibraryTableDataSource::orderByLastOpen(std::vector<Ref<FLLibraryAsset>>& books) {
    // The books never opened keep the shelf's order after the others.
    std::vector<std::pair<double, Ref<FLLibraryAsset>>> dated;
    dated.reserve(books.size());
    for (Ref<FLLibraryAsset>& book : books) {
        const std::optional<OBDate> opened = book->lastOpenDate();
        // Minus infinity puts books never opened below any real date, and the stable sort keeps
        // them in their former order. With b at 200, c at 100 and a and d undated, a b c d becomes
        // b c a d.
        dated.emplace_back(opened ? opened->timeIntervalSinceReferenceDate() : -HUGE_VAL, std::move(book));
    }
    std::stable_sort(dated.begin(), dated.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t i = 0; i < books.size(); ++i) books[i] = std::move(dated[i].second);
}

Ref<OBIndexPath> FLLibraryTableDataSource::pathAt(const std::vector<Section>& sections, size_t position) {
    // Sections lie end to end, so the first one that ends beyond the position holds it. With A
    // covering 0 to 1 and B starting at 2, position 2 is row 0 of section 1. Without sections the
    // position itself is the row.
    for (size_t s = 0; s < sections.size(); ++s)
        if (position < sections[s].start + sections[s].count)
            return OBIndexPath::indexPathForRow_inSection(int64_t(position - sections[s].start), int64_t(s));
    return OBIndexPath::indexPathForRow_inSection(int64_t(position), 0);
}

std::string FLLibraryTableDataSource::nameForSection(uint64_t section) const {
    return section < _sections.size() ? _sections[section].name : std::string();
}

int64_t FLLibraryTableDataSource::sectionForSectionIndexTitle_atIndex(const std::string& title, int64_t index) const {
    // rfind from position 0 is a prefix test. An empty title is a prefix of any name and would
    // pick section 0, so it falls through to the index.
    for (size_t s = 0; s < _sections.size(); ++s)
        if (!title.empty() && _sections[s].name.rfind(title, 0) == 0) return int64_t(s);
    // numberOfSections is at least 1, so last is never negative and the range given to clamp stays
    // valid.
    const int64_t last = int64_t(numberOfSections()) - 1;
    return std::clamp<int64_t>(index, 0, last);
}

uint64_t FLLibraryTableDataSource::numberOfObjectsInSection(uint64_t section) const {
    // No sections, as before the first load, reads as one section, in line with numberOfSections.
    if (_sections.empty()) return section == 0 ? _objects.size() : 0;
    return section < _sections.size() ? _sections[section].count : 0;
}

void FLLibraryTableDataSource::reloadData() {
    _objects = fetch();
    _sections = arrange(_objects);
    _signatures.clear();
    for (auto& asset : _objects) _signatures.push_back(signatureOf(asset.get()));
    _loaded = true;
    // The delegate is told last, so it can read the new rows from inside the callback. It must
    // answer the selector in the runtime; overriding the C++ method alone is not enough.
    auto d = _delegate.lock();
    if (d && obRespondsToSelector(d.object.get(), OB_SEL("dataSourceDidReload:"))) d->dataSourceDidReload(this);
}

std::vector<Ref<FLLibraryAsset>> FLLibraryTableDataSource::objectsInSection(uint64_t section) const {
    if (_sections.empty()) return section == 0 ? _objects : std::vector<Ref<FLLibraryAsset>>();
    if (section >= _sections.size()) return {};
    const Section& s = _sections[section];
    return {_objects.begin() + std::ptrdiff_t(s.start), _objects.begin() + std::ptrdiff_t(s.start + s.count)};
}

Ref<FLLibraryAsset> FLLibraryTableDataSource::objectAtIndexPath(OBIndexPath* indexPath) const {
    if (!indexPath || indexPath->length() < 2) return nullptr;
    const uint64_t section = indexPath->indexAtPosition(0), row = indexPath->indexAtPosition(1);
    // This check also covers the section: an unknown one has zero rows, so the section lookup
    // below stays in range.
    if (row >= numberOfObjectsInSection(section)) return nullptr;
    const size_t start = _sections.empty() ? 0 : _sections[section].start;
    return _objects[start + row];
}

Ref<FLLibraryAsset> FLLibraryTableDataSource::checkedObjectAtIndexPath(OBIndexPath* indexPath) const {
    Ref<FLLibraryAsset> asset = objectAtIndexPath(indexPath);
    return asset && asset->isValid() ? asset : nullptr;
}

Ref<OBIndexPath> FLLibraryTableDataSource::indexPathForObject(FLLibraryAsset* asset) const {
    if (!asset) return nullptr;
    // The same object is sought first, so it wins over an earlier row with the same asset ID. The
    // second pass finds a book given as a different object. An empty ID is refused, as it would
    // match the first book that has none.
    for (size_t i = 0; i < _objects.size(); ++i)
        if (_objects[i].get() == asset) return pathAt(_sections, i);
    const std::string id = asset->assetID();
    if (id.empty()) return nullptr;
    for (size_t i = 0; i < _objects.size(); ++i)
        if (_objects[i]->assetID() == id) return pathAt(_sections, i);
    return nullptr;
}

void FLLibraryTableDataSource::libraryDidChange() {
    if (!_loaded) return;  // nobody looked yet: the first reloadData reads it all
    // The new read is built beside the old one, because the comparison needs both.
    std::vector<Ref<FLLibraryAsset>> fresh = fetch();
    std::vector<Section> freshSections = arrange(fresh);
    std::vector<std::string> freshSignatures;
    for (auto& asset : fresh) freshSignatures.push_back(signatureOf(asset.get()));

    std::unordered_map<std::string, size_t> oldIndex, newIndex;
    for (size_t i = 0; i < _objects.size(); ++i) oldIndex.emplace(identityOf(_objects[i].get()), i);
    for (size_t i = 0; i < fresh.size(); ++i) newIndex.emplace(identityOf(fresh[i].get()), i);

    // Positions count through the whole list; -1 means the change has no place on that side. The
    // asset pointer owns nothing: for a deletion it relies on the old list, otherwise on the new
    // one.
    struct Change {
        FLLibraryAsset* asset;
        int64_t from, to;
        FLLibraryTableChangeType type;
    };
    std::vector<Change> changes;
    for (size_t i = 0; i < _objects.size(); ++i)
        if (!newIndex.count(identityOf(_objects[i].get())))
            changes.push_back({_objects[i].get(), int64_t(i), -1, FLLibraryTableChangeDelete});
    std::vector<size_t> commonNew, commonOld;
    for (size_t j = 0; j < fresh.size(); ++j) {
        auto it = oldIndex.find(identityOf(fresh[j].get()));
        if (it == oldIndex.end()) {
            changes.push_back({fresh[j].get(), -1, int64_t(j), FLLibraryTableChangeInsert});
        } else {
            commonNew.push_back(j);
            commonOld.push_back(it->second);
        }
    }
    // commonOld lists old positions in new order, so a book that shifted only because others came
    // or went is not a move. Deleting b from a b c d leaves 0, 2, 3, which still increases.
    const std::vector<bool> kept = keptInOrder(commonOld);
    for (size_t k = 0; k < commonNew.size(); ++k) {
        const size_t i = commonOld[k], j = commonNew[k];
        // A book gets at most one change and a move comes before an update, so a changed book that
        // also moved is reported as a move.
        if (!kept[k]) changes.push_back({fresh[j].get(), int64_t(i), int64_t(j), FLLibraryTableChangeMove});
        else if (_signatures[i] != freshSignatures[j])
            changes.push_back({fresh[j].get(), int64_t(i), -1, FLLibraryTableChangeUpdate});
    }
    std::vector<Ref<FLLibraryAsset>> before = std::move(_objects);  // kept alive through the callbacks
    // The old sections are kept because old index paths can only be worked out from them. The new
    // state is in place before any callback, and also when there is nothing to report or no
    // delegate.
    const std::vector<Section> beforeSections = std::move(_sections);
    _objects = std::move(fresh);
    _sections = std::move(freshSections);
    _signatures = std::move(freshSignatures);
    if (changes.empty()) return;

    auto d = _delegate.lock();
    if (!d) return;
    OBObject* receiver = d.object.get();
    if (obRespondsToSelector(receiver, OB_SEL("dataSourceWillChangeContent:"))) d->dataSourceWillChangeContent(this);
    if (obRespondsToSelector(receiver, OB_SEL("dataSource:didChangeObject:atIndexPath:forChangeType:newIndexPath:")))
        for (const Change& c : changes) {
            // Old positions are resolved in the old sections and new ones in the new sections; the
            // same number can be a different path in each.
            Ref<OBIndexPath> from = c.from < 0 ? nullptr : pathAt(beforeSections, size_t(c.from));
            Ref<OBIndexPath> to = c.to < 0 ? nullptr : pathAt(_sections, size_t(c.to));
            d->dataSource_didChangeObject_atIndexPath_forChangeType_newIndexPath(this, c.asset, from.get(), c.type, to.get());
        }
    if (obRespondsToSelector(receiver, OB_SEL("dataSourceDidChangeContent:"))) d->dataSourceDidChangeContent(this);
}

// Lists the selectors that runtime callers can use; setSearchText and libraryDidChange are not
// among them. The protocol name is the one a delegate class adopts.
void FLLibraryTableDataSource::obRegister(OBRegistry& r) {
    r.def<FLLibraryTableDataSource, OBObject>("FLLibraryTableDataSource")
        .exposed("reloadData", &FLLibraryTableDataSource::reloadData)
        .exposed("setSortType:", &FLLibraryTableDataSource::setSortType)
        .exposed("sortType", &FLLibraryTableDataSource::sortType)
        // The book at a row, as the screen reader's rows ask for it.
        .exposed("objectAtIndexPath:", &FLLibraryTableDataSource::objectAtIndexPath)
        .exposed("setHideUnownedItems:", &FLLibraryTableDataSource::setHideUnownedItems)
        .exposed("setShowAllPurchases:", &FLLibraryTableDataSource::setShowAllPurchases);
    r.protocol("FLLibraryTableDataSourceDelegate");
}
