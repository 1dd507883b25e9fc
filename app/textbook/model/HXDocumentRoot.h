#pragma once
// The root of one opened textbook: the node tree and the book-wide models, the
// stylesheet with the engine's default styles, the book description and its
// per-book settings, the navigation model, the annotation controller over the
// app's annotation store, the services above the model (found by class name),
// the queue content nodes load on, and the importer's background-reader count.

#include "app/textbook/model/HXBookUserDefaults.h"
#include "app/textbook/model/HXPageSpotHistory.h"
#include "app/textbook/model/HXThemeProvider.h"
#include "platform/core/OBSel.h"
#include "platform/core/OBValue.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/frameworks/rvreading/persistence/RVADocumentRoot.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>

class HXDocumentLinkResolver;
class HXDocumentNavigationModel;
class HXDocumentProperties;
class HXModelContentNode;
class HXModelLink;
class HXModelNode;
class HXTOCModel;
class RVSStylesheet;
class OBRegistry;

class RVSTheme;

class HXDocumentRoot : public RVADocumentRoot {
public:
    // "initWithContext:": the context then points back at the root.
    static Ref<HXDocumentRoot> makeWithContext(RVPObjectContext* context);
    ~HXDocumentRoot() override;

    // "orivanePubDocId": the package links' book identity; the app's own packages use "0/0/0".
    std::string orivanePubDocId() const { return "0/0/0"; }
    // Book-wide properties and the stylesheet, made with the root.
    Ref<HXDocumentProperties> properties() const;
    void setProperties(Ref<HXDocumentProperties> properties);  // sends willModify
    const Ref<RVSStylesheet>& stylesheet() const noexcept { return _stylesheet; }
    // "bookDescription": set by the document object before reading (its "databaseKey" names the book).
    Ref<OBObject> bookDescription() const;
    void setBookDescription(Ref<OBObject> description);
    // "zipPackage": the package the book is read from.
    std::string zipPackage() const;
    void setZipPackage(std::string path);
    std::string libraryDatabaseKey() const;
    void setLibraryDatabaseKey(std::string key);
    // "suppliedAnnotationProvider": the app's shared annotation store, supplied before load.
    Ref<OBObject> suppliedAnnotationProvider() const;
    void setSuppliedAnnotationProvider(Ref<OBObject> provider);
    Ref<HXDocumentNavigationModel> navigationModel() const;
    // Services made by name at load; none while their classes are absent.
    Ref<OBObject> glossaryController() const;
    Ref<OBObject> searchController() const;
    // "documentLinkResolver": the book's link resolver, made at load; it does not hold the root.
    Ref<HXDocumentLinkResolver> documentLinkResolver() const;
    Ref<OBObject> userDataManager() const;
    // "moc": the user-data manager's object context, made at load.
    Ref<OBObject> moc() const;
    // Book-wide models made with the root by class name; none while their classes are absent.
    Ref<OBObject> searchModel() const;
    Ref<OBObject> glossary() const;
    Ref<OBObject> searchIndex() const;
    Ref<OBObject> annotationSearchIndex() const;

    // "isEPUB", "shouldHyphenate": the description's "isEpub" and "autoHyphenate" (NO without one).
    bool isEPUB() const;
    bool shouldHyphenate() const;
    int64_t writingDirection() const noexcept { return 1; }
    // "theme": the book's style sheet with the style presets a picker offers, made with the root.
    Ref<RVSTheme> theme() const;
    // "swxDocumentBaseResourcePath": the path of the description's asset URL, the package folder
    // slide shows read their resources from; "" without one.
    std::string swxDocumentBaseResourcePath() const;

    // "pagespotHistory", also "bookspotHistorySlave": the book's page history, made with the root.
    Ref<HXPageSpotHistory> pagespotHistory() const;
    Ref<HXPageSpotHistory> bookspotHistorySlave() const { return pagespotHistory(); }
    // "resetWithDictionaryRepresentation:": hands a stored history to the page history.
    void resetWithDictionaryRepresentation(const OBValue& dictionary);

    // "equationEnvironment": made once, under its own lock, from the package's environment entry or
    // the typesetter's default ("FormulonEnvironment", by name; none while it is absent).
    Ref<OBObject> equationEnvironment();

    // The importer's background readers: a reader may start ("incrementBackgroundReaderCount") until
    // the read is cancelled; "cancelOrivanePubRead" returns once every running reader has ended.
    bool incrementBackgroundReaderCount();
    void decrementBackgroundReaderCount();
    void cancelOrivanePubRead();
    bool isCancelled() const;

    // Main thread, after a successful read: builds the navigation model and the book's services.
    void impl_documentDidLoad();
    // Main thread: no load outlives the close, and no load's main-thread completion runs after it.
    void impl_willClose();
    // The chapter's first child when it is a content node; reported and none otherwise.
    Ref<HXModelContentNode> firstLessonOfChapter(HXModelNode* chapter) const;
    Ref<HXModelLink> linkForNavigationUnitIndex(uint64_t index) const;

    // "rootNode": the top of the node tree, set by the importer (sends willModify).
    Ref<HXModelNode> rootNode() const;
    void setRootNode(Ref<HXModelNode> node);
    // "tocModel": made with the root, filled by the importer.
    Ref<HXTOCModel> tocModel() const;
    void setTocModel(Ref<HXTOCModel> model);  // sends willModify
    bool isCorrupt() const noexcept { return _corrupt.load(); }
    void setIsCorrupt(bool corrupt) { _corrupt = corrupt; }

    // "contentLoadOperationQueue": content nodes load on its worker, one at a time.
    OBOperationQueue* contentLoadOperationQueue() const noexcept { return _contentLoadOperationQueue.get(); }
    Ref<HXThemeProvider> themeProvider() const;
    void setThemeProvider(Ref<HXThemeProvider> provider);
    // "annotationController": the book's annotation controller, set by the book's setup (retained).
    Ref<OBObject> annotationController() const;
    void setAnnotationController(Ref<OBObject> controller);
    // "reflowablePaginationController": set by the document view, not retained.
    Ref<OBObject> reflowablePaginationController() const;
    void setReflowablePaginationController(OBObject* controller);
    // "bookUserDefaults": the open book's settings; the book description sets it (tests do).
    Ref<HXBookUserDefaults> bookUserDefaults() const;
    void setBookUserDefaults(Ref<HXBookUserDefaults> defaults);

    static void obRegister(OBRegistry&);

    // A root made by class name (the engine document's) makes its models once it is in its context.
    void makeModelsInContext();

private:
    HXDocumentRoot();
    // Replaces a service, reporting one that was already made.
    template <class T>
    void replaceService(Ref<T>& field, Ref<T> value, const char* name);
    void makeStyles(RVPObjectContext* context);
    // The annotation controller over the supplied provider, or over the book's own offline store when
    // the shared one holds annotations it must not touch; none while the controller class is absent.
    Ref<OBObject> makeAnnotationController();
    // The description's answer to a member, by name (the opener may hand any description).
    OBValue askDescription(OBSel selector, const OBArray& args = {}) const;
    void teardown();

    std::atomic<bool> _corrupt{false};
    Ref<OBOperationQueue> _contentLoadOperationQueue;
    mutable std::mutex _lock;
    Ref<HXThemeProvider> _themeProvider;
    Weak<OBObject> _reflowablePaginationController;
    Ref<HXBookUserDefaults> _bookUserDefaults;
    Ref<OBObject> _annotationController;
    Ref<HXModelNode> _rootNode;
    Ref<HXTOCModel> _tocModel;
    Ref<HXDocumentProperties> _properties;
    Ref<RVSStylesheet> _stylesheet;
    Ref<RVSTheme> _theme;
    Ref<OBObject> _bookDescription;
    std::string _zipPackage;
    std::string _libraryDatabaseKey;
    Ref<OBObject> _suppliedAnnotationProvider;
    Ref<HXDocumentNavigationModel> _navigationModel;
    Ref<OBObject> _glossaryController, _searchController, _userDataManager, _moc;
    Ref<OBObject> _searchModel, _glossary, _searchIndex, _annotationSearchIndex;
    Ref<HXPageSpotHistory> _pagespotHistory;
    Ref<HXDocumentLinkResolver> _documentLinkResolver;
    std::mutex _equationLock;  // held while the environment is made; never with _lock
    Ref<OBObject> _equationEnvironment;
    mutable std::mutex _readerLock;
    std::condition_variable _readerCondition;
    int64_t _backgroundReaderCount = 0;
    bool _cancelled = false;
};
