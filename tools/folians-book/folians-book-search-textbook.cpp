#include "tools/folians-book/folians-book-search-textbook.h"

#include "tools/folians-book/folians-book-drive-textbook.h"
#include "tools/folians-book/folians-book-reader.h"
#include "tools/folians-book/folians-book-scratch.h"
#include "tools/support/ToolArguments.h"

#include "app/textbook/model/HXBookDescription.h"
#include "app/textbook/model/HXDocumentProperties.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXOrivanePubController.h"
#include "app/textbook/model/plugin/HXAsset.h"
#include "app/textbook/search/HXModelSearchResult.h"
#include "app/textbook/search/HXSearchController.h"

#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBCharacterSet.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"

#include <atomic>
#include <filesystem>
#include <mutex>

// Linked apart from the program's own list: the search classes the root makes by name, and the importer's
// structure read the opener calls by name.
void obRegisterLibrary_app_textbook_search(OBRegistry&);
void obRegisterLibrary_app_import_textbook(OBRegistry&);

namespace {

constexpr const char* kSearchTextbookUsage =
    "usage: folians-book search PACKAGE WORDS [--suggest] [--notes [--annotations STORE]] [--textbook]";
// A query is at most a line.
constexpr size_t kLongestQuery = 256;
// How long the index load, and then each query, may take.
constexpr double kIndexLoadBound = 60;
constexpr double kQueryBound = 60;

struct SearchTextbookOptions {
    std::string book, query;
    bool suggest = false;  // the suggestions the reader sees while typing, too
    bool notes = false;    // the reader's notes searched too
    FoliansBookReaderOptions reader;  // the notes' store
};

SearchTextbookOptions parseSearchTextbook(ToolArguments& args) {
    SearchTextbookOptions o;
    while (!args.atEnd()) {
        if (args.take("--suggest")) o.suggest = true;
        else if (args.take("--notes")) o.notes = true;
        else if (args.take("--annotations")) o.reader.annotations = args.takeName("--annotations STORE");
        else if (args.take("--textbook")) continue;  // chose this path; nothing more to do here
        else if (args.nextIsOption()) args.failUnexpected();
        else if (o.book.empty()) o.book = args.takeName("PACKAGE");
        else if (o.query.empty())
            o.query = obStringByTrimmingCharactersInSet(args.takeName("WORDS"), *OBCharacterSet::whitespaceAndNewlineCharacterSet());
        else args.failUnexpected();
    }
    if (o.book.empty() || o.query.empty()) ToolArguments::fail("search needs a PACKAGE and WORDS");
    if (!o.reader.annotations.empty() && !o.notes) ToolArguments::fail("--annotations goes with --notes");
    if (o.query.size() > kLongestQuery) ToolArguments::fail("search takes at most 256 bytes of words");
    return o;
}

void registerSearchClasses() {
    OBRegistry& r = OBRegistry::shared();
    obRegisterLibrary_app_import_textbook(r);
    obRegisterLibrary_app_textbook_search(r);
}

OBValue textOrNull(const std::string& text) { return text.empty() ? OBValue() : OBValue(text); }

// The package's document root as the book view has it once the book has loaded: described as the library
// describes the book it lists (under the identifier drive stores its notes under), with the notes' store.
struct OpenedTextbook {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());

    ~OpenedTextbook() {
        if (root->isLoaded()) root->willClose();
    }
    bool open(const std::string& package, OBObject* annotations, Ref<OBError>* error) {
        const std::string path = std::filesystem::absolute(package).lexically_normal().string();
        root->setBookDescription(HXBookDescription::makeWithAsset_summary(
            HXAsset::assetWithURL_assetID(OBURL::fileURLWithPath(path), foliansBookTextbookAssetID(package)), {}));
        root->setSuppliedAnnotationProvider(Ref<OBObject>(annotations));
        if (!HXOrivanePubController::readAppPubFileToDocumentRoot_url_error(root.get(), path, error)) {
            if (!*error) *error = OBError::make("folians-book", 1, "The package could not be read: " + package);
            return false;
        }
        root->documentDidLoad();
        return true;
    }
    HXSearchController* search() const { return dynamic_cast<HXSearchController*>(root->searchController().get()); }
};

// The store the reader's notes are kept in (the tool's own, as drive keeps it, or --annotations), or, when the
// notes are not searched, an empty one in the run's folder.
Ref<DXAnnotationProvider> annotationProvider(const SearchTextbookOptions& o, const FoliansBookScratch& scratch, Ref<OBError>* error) {
    const std::string store = o.notes ? o.reader.annotationStorePath() : scratch.path() + "/annotations.sqlite";
    OBFileManager::defaultManager()->createDirectoryAtPath(store.substr(0, store.rfind('/')), true);
    return DXAnnotationProvider::makeWithStorePath(store, error);
}

// Loads the index and waits for the controller's word: the load announced, or a failure it recorded (a failed
// load is not announced, and it is marked loaded only after the failure is recorded).
bool awaitIndex(HXSearchController* search, Ref<OBError>* error) {
    std::atomic<bool> announced{false};
    Ref<OBObject> observer = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        HXSearchControllerDidLoadIndex, search, nullptr, [&](OBNotification*) { announced = true; });
    const auto failed = [search] {
        std::lock_guard hold(search->searchRefTextLock());  // the controller's own lock, which the load's end holds
        return search->indexLoaded() && search->indexLoadFailed();
    };
    search->loadIndex();
    const bool ended = foliansBookRunUntil([&] { return announced || failed(); }, kIndexLoadBound);
    OBNotificationCenter::defaultCenter()->removeObserver(observer.get());
    if (!ended) {
        search->cancelLoadIndex();
        *error = OBError::make("folians-book", 1, "The search index did not load in time");
    } else if (!announced) {
        *error = OBError::make("folians-book", 1, "The package's search index could not be read");
    }
    return ended && announced;
}

// The index loaded. What the load reports is kept until its end: a failure's last report goes into the error's
// one line, a good load's reports go on as usual.
bool loadIndex(HXSearchController* search, Ref<OBError>* error) {
    std::vector<OBAssertionReport> reports;
    const bool loaded = [&] {
        OBAssertionCapture capture;
        const bool done = awaitIndex(search, error);
        reports = capture.reports();
        return done;
    }();
    if (!loaded && !reports.empty() && *error)
        *error = OBError::make((*error)->domain(), (*error)->code(), (*error)->localizedDescription() + " (" + reports.back().message + ")");
    else
        for (OBAssertionReport& report : reports) OBAssertionHandler::report(std::move(report));
    return loaded;
}

// One query in suggestions or results mode, waited for until its lists are ready; one that takes too long is
// dropped, so its completion never comes.
bool runQuery(HXSearchController* search, const std::string& query, bool suggestions) {
    bool done = false;
    if (suggestions) search->suggestionsForSearchString(query, [&] { done = true; });
    else search->searchForString(query, [&] { done = true; });
    if (foliansBookRunUntil([&] { return done; }, kQueryBound)) return true;
    search->clearSearchResults();
    return false;
}

OBValue suggestionsOf(const HXSearchController* search) {
    OBArray out;
    const std::vector<std::string>& terms = search->suggestionResults();
    const std::vector<uint64_t>& counts = search->suggestionOccurenceCounts();
    for (size_t i = 0; i < terms.size(); ++i)
        out.push_back(OBValue(OBDictionary{{"term", OBValue(terms[i])},
                                           {"count", OBValue(int64_t(i < counts.size() ? counts[i] : 0))}}));
    return OBValue(out);
}

// Each result as the search list shows it, its title resolved as the list resolves one before it shows it.
OBValue resultsOf(HXSearchController* search, const HXSearchController::Results& results) {
    OBArray out;
    for (const Ref<HXModelSearchResult>& r : results) {
        search->resolveTitleForSearchResult(r.get());
        out.push_back(OBValue(OBDictionary{{"term", OBValue(r->term())},
                                           {"rank", OBValue(int64_t(r->rank()))},
                                           {"cfi", textOrNull(r->cfi())},
                                           {"page", r->pageNumber() == OBNotFound ? OBValue() : OBValue(int64_t(r->pageNumber()))},
                                           {"displayPage", OBValue(r->displayPageNumber())},
                                           {"title", textOrNull(r->title())},
                                           {"context", textOrNull(r->context())}}));
    }
    return OBValue(out);
}

int searchTextbook(const SearchTextbookOptions& o) {
    FoliansBookScratch scratch;
    if (!scratch.becomeDeviceRoot()) return foliansBookFailed(OBError::posix(errno, "temporary folder"));
    if (!std::filesystem::is_directory(o.book)) return foliansBookFailed(OBError::make("folians-book", 1, "There is no package folder " + o.book));
    registerSearchClasses();
    Ref<OBError> error;
    Ref<DXAnnotationProvider> annotations = annotationProvider(o, scratch, &error);
    if (!annotations) return foliansBookFailed(error);
    OpenedTextbook book;
    if (!book.open(o.book, annotations.get(), &error)) return foliansBookFailed(error);
    HXSearchController* search = book.search();
    if (!search) return foliansBookFailed(OBError::make("folians-book", 2, "The textbook has no search controller"));
    const Ref<HXDocumentProperties> properties = book.root->properties();
    if (!properties || properties->searchIndexEntry().empty())
        return foliansBookFailed(OBError::make("folians-book", 1, "The package has no search index"));
    search->setSearchNotes(o.notes);
    // The page labels of the book's layout, as the book view asks for them once a textbook has loaded.
    if (!book.root->isEPUB()) search->updatePaginationResults();
    if (!loadIndex(search, &error)) return foliansBookFailed(error);
    OBValue suggestions = OBValue(OBArray());
    if (o.suggest) {
        if (!runQuery(search, o.query, true)) return foliansBookFailed(OBError::make("folians-book", 1, "The suggestions did not come in time"));
        suggestions = suggestionsOf(search);
    }
    if (!runQuery(search, o.query, false)) return foliansBookFailed(OBError::make("folians-book", 1, "The search did not finish in time"));
    OBDictionary top{{"text", resultsOf(search, search->topTextSearchResults())},
                     {"media", resultsOf(search, search->topMediaSearchResults())},
                     {"notes", resultsOf(search, search->topNotesSearchResults())}};
    return foliansBookPrintJSON(OBValue(OBDictionary{{"query", OBValue(search->currentQuery())},
                                                     {"indexLoaded", OBValue(search->indexLoaded())},
                                                     {"suggestions", suggestions},
                                                     {"text", resultsOf(search, search->textSearchResults())},
                                                     {"media", resultsOf(search, search->mediaSearchResults())},
                                                     {"notes", resultsOf(search, search->notesSearchResults())},
                                                     {"top", OBValue(std::move(top))}}));
}

}  // namespace

int foliansBookSearchTextbook(const std::vector<std::string>& args) {
    return foliansBookRunCommand(args, kSearchTextbookUsage, &parseSearchTextbook, &searchTextbook);
}
