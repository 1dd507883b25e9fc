#pragma once
// One term of the book's glossary: the term as the book spells it, the package path of its definition document
// (its identity), and the holder of the definition, which is read only when somebody shows, previews or
// summarizes the entry. Its normalized strings are made once from the term, on first use.

#include "platform/frameworks/rvreading/persistence/RVPObject.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class HXGlossaryEntryInfo;
class HXModelGlossary;
class HXModelGlossaryEntryFlushable;
class OBRegistry;

class HXModelGlossaryEntry : public RVPObject {
public:
    // The entry and its info; the info is not the completion's unless it keeps it.
    using InfoCompletion = std::function<void(HXModelGlossaryEntry*, HXGlossaryEntryInfo*)>;

    // "initWithContext:parent:orivanePubRelativePath:andTerm:": the glossary is not retained.
    static Ref<HXModelGlossaryEntry> makeWithContext_parent_orivanePubRelativePath_andTerm(RVPObjectContext* context,
                                                                                           HXModelGlossary* glossary,
                                                                                           std::string path,
                                                                                           std::string term);
    ~HXModelGlossaryEntry() override;

    Ref<HXModelGlossary> glossary() const;
    void setGlossary(HXModelGlossary* glossary);
    const std::string& term() const noexcept { return mTerm; }
    void setTerm(std::string term);
    const std::string& orivanePubRelativePath() const noexcept { return mOrivanePubRelativePath; }
    void setOrivanePubRelativePath(std::string path);
    bool loadedFromOrivanePub() const noexcept { return mLoadedFromOrivanePub; }
    void setLoadedFromOrivanePub(bool loaded);
    HXModelGlossaryEntryFlushable* flushable() const noexcept { return mFlushable.get(); }

    // "loadInfoOnComplete:": the info is made on the glossary's loading queue and handed to the completion on
    // the main queue; returns at once.
    void loadInfoOnComplete(InfoCompletion completion);
    // "synchronouslyLoadInfoOnComplete:": made and handed over on the calling thread.
    void synchronouslyLoadInfoOnComplete(const InfoCompletion& completion);
    void p_loadInfoOnComplete(const InfoCompletion& completion);
    void p_didLoadInfo_onComplete(const Ref<HXGlossaryEntryInfo>& info, const InfoCompletion& completion);

    // The whole normalized term first, then each tail of it from a later word.
    std::vector<std::string> normalizedPrefixSearchStrings() const;
    const std::string& normalizedTerm() const;
    // "containsPrefix:": some prefix-search string starts with the (already normalized) string.
    bool containsPrefix(std::string_view prefix) const;
    // "summaryText": the first paragraph of the definition; empty when there is none.
    std::string summaryText();
    // "storageAnchorAfterAnchor:forNthInstance:ofSearchString:": the anchor itself.
    Ref<OBObject> storageAnchorAfterAnchor_forNthInstance_ofSearchString(const Ref<OBObject>& anchor, uint64_t n,
                                                                        const std::string& searchString);

    std::string description() const override;
    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;

    static void obRegister(OBRegistry&);

private:
    HXModelGlossaryEntry(RVPObjectContext* context, HXModelGlossary* glossary, std::string path, std::string term);
    // The prefix-search strings are the tails of the normalized term: kept as where each starts, so a term of
    // many words costs its length, not its length squared.
    void normalizeOnce() const;

    Weak<HXModelGlossary> mGlossary;
    std::string mTerm;
    std::string mOrivanePubRelativePath;
    Ref<HXModelGlossaryEntryFlushable> mFlushable;
    bool mLoadedFromOrivanePub = false;
    mutable std::once_flag mNormalizedOnce;
    mutable std::string mNormalizedTerm;
    mutable std::vector<size_t> mNormalizedPrefixSearchStarts;
};
