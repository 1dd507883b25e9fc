#pragma once
// The glossary of an open textbook: every term the book defines, in the order the importer read them, found by
// the package path of its definition document or by its normalized term, and for each content node the package
// paths of the entries its text links to. The document root makes it by name and keeps it for the life of the
// book; the importer fills it. Used on the main thread; entries make their infos on its loading queue.

#include "platform/frameworks/rvreading/persistence/RVPObject.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class HXDocumentRoot;
class HXModelContentNode;
class HXModelGlossaryEntry;
class OBOperationQueue;
class OBRegistry;
class OBValue;

class HXModelGlossary : public RVPObject {
public:
    // "initWithContext:documentRoot:": the root is not retained; empty, and no queue yet.
    static Ref<HXModelGlossary> makeWithContext_documentRoot(RVPObjectContext* context, HXDocumentRoot* root);
    // Cancels the queued loads and waits for the running one.
    ~HXModelGlossary() override;

    Ref<HXDocumentRoot> documentRoot() const;
    // The package (a zip file or a folder) the entries' bodies are read from.
    const std::string& orivanePubURL() const noexcept { return mOrivanePubURL; }
    void setOrivanePubURL(std::string url);
    // Made on first use; one operation at a time.
    OBOperationQueue* loadingQueue();

    uint64_t entryCount() const noexcept { return mEntries.size(); }
    // None for a negative index or one not below the count.
    Ref<HXModelGlossaryEntry> entryAtIndex(int64_t index) const;
    Ref<HXModelGlossaryEntry> entryForPath(const std::string& path) const;
    // The entry of the string's normalized form; the one added last when several normalize alike.
    Ref<HXModelGlossaryEntry> entryForTerm(std::string_view term) const;
    // "addEntryForPath:andTerm:": none, and nothing kept, for a term of white space only.
    Ref<HXModelGlossaryEntry> addEntryForPath_andTerm(const std::string& path, const std::string& term);

    // "setGlossaryTermPaths:forContentNode:": replaces what the node had; strings only are kept.
    void setGlossaryTermPaths_forContentNode(const OBValue& paths, HXModelContentNode* node);
    // "pathsForEntriesInContentNode:": none when the node has none.
    const std::vector<std::string>* pathsForEntriesInContentNode(HXModelContentNode* node) const;

    static void obRegister(OBRegistry&);

private:
    HXModelGlossary(RVPObjectContext* context, HXDocumentRoot* root);
    void initWithContext_documentRoot(RVPObjectContext* context, OBObject* root);

    Weak<HXDocumentRoot> mDocumentRoot;
    std::vector<Ref<HXModelGlossaryEntry>> mEntries;
    std::unordered_map<std::string, Ref<HXModelGlossaryEntry>> mEntriesByOrivanePubPath;
    std::unordered_map<std::string, Ref<HXModelGlossaryEntry>> mEntriesByNormalizedTerm;
    std::unordered_map<std::string, std::vector<std::string>> mLinksByContentNodeId;
    std::string mOrivanePubURL;
    std::once_flag mLoadingQueueOnce;
    Ref<OBOperationQueue> mLoadingQueue;
};
