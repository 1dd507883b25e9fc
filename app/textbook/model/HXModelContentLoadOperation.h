#pragma once
// Loads one content node's bodies on the document root's content-load queue:
// it reads the node's entry of the package (a folder or a zip file) through the
// importer's reading step and hands the bodies to its delegate on its own thread.
// The importer sits above the model and installs the step; with none, every
// load fails.

#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXPresentationType.h"
#include "platform/core/OBData.h"
#include "platform/core/OBValue.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/dispatch/OBOperation.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class HXModelContentLoadOperation;
class HXModelContentNode;
class HXModelContentNodeBody;
class OBRegistry;

// The four anchor tables a load delivers beside the bodies.
inline constexpr std::string_view HXStorageAnchorsForAnchorIDKey = "storageAnchorsForAnchorID";
inline constexpr std::string_view HXStorageAnchorsForCfiFragKey = "storageAnchorsForCfiFrag";
inline constexpr std::string_view HXTextChildOffsetStorageAnchorsForCfiFragKey = "textChildOffsetStorageAnchorsForCfiFrag";
inline constexpr std::string_view HXAnchorForCfiFragKey = "anchorForCfiFrag";

// What a load delivers: each body under its presentation type, and the anchor
// tables under their keys.
struct HXContentLoadResult {
    std::vector<std::pair<Ref<HXPresentationType>, Ref<HXModelContentNodeBody>>> bodies;
    OBDictionary anchors;
};

class HXModelContentLoadOperationDelegate {
public:
    virtual ~HXModelContentLoadOperationDelegate() = default;
    // On the operation's thread.
    virtual void contentLoadOperation_loadedContentBodies(HXModelContentLoadOperation* operation,
                                                          HXContentLoadResult& result) = 0;
    virtual void contentLoadOperationFailed(HXModelContentLoadOperation* operation) = 0;
    // Asked when the operation starts, to choose the navigation-page reader.
    virtual bool navigationPageNode() = 0;
};

class HXModelContentLoadOperation : public OBOperation {
public:
    enum class DocumentForm { Ordinary, NavigationPage, EPUB };
    // The importer's reading step: fills the result and answers whether the document read.
    using ReadingStep = std::function<bool(HXModelContentLoadOperation* operation, DocumentForm form,
                                           HXContentLoadResult& result)>;
    // Answers the step it replaces, so that whoever installs one for a while can put the last one back.
    static ReadingStep setReadingStep(ReadingStep step);

    // "initWithDelegate:contentNode:documentRoot:orivanePubURL:documentEntryURI:": a missing root,
    // package or entry is reported; none when the package's entry cannot be opened for reading.
    static Ref<HXModelContentLoadOperation> makeWithDelegate_contentNode_documentRoot_orivanePubURL_documentEntryURI(
        OBObject* delegate, HXModelContentNode* node, HXDocumentRoot* root, const std::string& packagePath,
        const std::string& entryPath);
    // Whether the package (a folder or a zip file) holds the entry, readable and inside it.
    static bool packageHasEntry(const std::string& packagePath, const std::string& entryPath);

    HXModelContentNode* contentNode() const;
    HXDocumentRoot* documentRoot() const noexcept { return _documentRoot.get(); }
    Ref<OBObject> delegate() const;
    void setDelegate(OBObject* delegate);  // not retained
    const std::string& packagePath() const noexcept { return _packagePath; }
    const std::string& entryPath() const noexcept { return _entryPath; }
    bool isEPUB() const noexcept { return _isEPUB; }
    // The entry's bytes, read from the package.
    std::optional<OBData> readEntryData() const;

    // Main thread only. The blocks run on the main thread, in order, once the
    // operation finished, unless it was cancelled or the document is closing.
    void appendMainThreadCompletionBlock(std::function<void()> block);

    static void obRegister(OBRegistry&);

private:
    HXModelContentLoadOperation() = default;
    void impl_main();
    void runMainThreadCompletions();
    // Reports the exception being handled; called only inside a catch.
    void reportException(const char* what) const;

    OBWeakDelegate<HXModelContentLoadOperationDelegate> _delegate;
    Weak<HXModelContentNode> _contentNode;
    Ref<HXDocumentRoot> _documentRoot;
    std::string _packagePath;
    std::string _entryPath;
    bool _isEPUB = false;
    mutable std::mutex _lock;
    std::vector<std::function<void()>> _mainThreadCompletions;
};
