/*
 * Keeps a glossary term with its document path and turns them, on demand, into an info object, a
 * summary or strings to search by. A queued load makes the info on the glossary's loading queue
 * and then hands it over on the main queue; the synchronous load and the summary make it on the
 * calling thread. All of them go through the entry's flushable, which holds the definition. Queued
 * blocks refer to the entry weakly, so a waiting load does not keep it alive.
 */
#include "app/textbook/glossary/HXModelGlossaryEntry.h"

#include "app/textbook/glossary/HXGlossaryEntryInfo.h"
#include "app/textbook/glossary/HXModelGlossary.h"
#include "app/textbook/glossary/HXModelGlossaryEntryFlushable.h"
#include "app/textbook/glossary/OBString+HXGlossaryAdditions.h"
#include "app/textbook/model/HXWPStorage.h"
#include "platform/core/OBBlock.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBOperationQueue.h"

OB_REGISTERS(HXModelGlossaryEntry);

// The path comes before the term, here and in the maker; both are strings, so a swapped pair would
// still compile.
HXModelGlossaryEntry::HXModelGlossaryEntry(RVPObjectContext* context, HXModelGlossary* glossary, std::string path,
                                           std::string term)
    : RVPObject(context), mGlossary(glossary), mTerm(std::move(term)), mOrivanePubRelativePath(std::move(path)) {}

Ref<HXModelGlossaryEntry> HXModelGlossaryEntry::makeWithContext_parent_orivanePubRelativePath_andTerm(
    RVPObjectContext* context, HXModelGlossary* glossary, std::string path, std::string term) {
    Ref<HXModelGlossaryEntry> entry = adopt(new HXModelGlossaryEntry(context, glossary, std::move(path), std::move(term)));
    // The flushable points back at its entry, so it is made once the entry exists; the constructor
    // alone leaves it null.
    entry->mFlushable = HXModelGlossaryEntryFlushable::makeWithParent(entry.get());
    return entry;
}

HXModelGlossaryEntry::~HXModelGlossaryEntry() {
    // Somebody else may still hold the flushable, so it is told to forget this entry.
    if (mFlushable) mFlushable->setParent(nullptr);
}

Ref<HXModelGlossary> HXModelGlossaryEntry::glossary() const { return mGlossary.lock(); }

void HXModelGlossaryEntry::setGlossary(HXModelGlossary* glossary) {
    willModify();
    mGlossary = Weak<HXModelGlossary>(glossary);
}

void HXModelGlossaryEntry::setTerm(std::string term) {
    // Normalized strings already made are not made again: when "Osmosis" has been normalized and
    // becomes "Diffusion", the normalized term is still "osmosis".
    willModify();
    mTerm = std::move(term);
}

void HXModelGlossaryEntry::setOrivanePubRelativePath(std::string path) {
    willModify();
    mOrivanePubRelativePath = std::move(path);
}

void HXModelGlossaryEntry::setLoadedFromOrivanePub(bool loaded) {
    willModify();
    mLoadedFromOrivanePub = loaded;
}

// --- Infos ------------------------------------------------------------------------------------------------------------

void HXModelGlossaryEntry::loadInfoOnComplete(InfoCompletion completion) {
    Ref<HXModelGlossary> owner = glossary();
    // With the glossary gone there is no queue to load on, and the completion is not called.
    if (!owner) return;
    Weak<HXModelGlossaryEntry> weak(this);
    owner->loadingQueue()->addOperationWithBlock([weak, completion = std::move(completion)] {
        // The lock gives a strong reference for the length of the load. If the entry went away
        // while the block waited, nothing is read and the completion is dropped.
        if (Ref<HXModelGlossaryEntry> entry = weak.lock()) entry->p_loadInfoOnComplete(completion);
    });
}

void HXModelGlossaryEntry::p_loadInfoOnComplete(const InfoCompletion& completion) {
    Ref<HXGlossaryEntryInfo> info = HXGlossaryEntryInfo::makeWithEntry_body(this, mFlushable.get());
    Weak<HXModelGlossaryEntry> weak(this);
    // The block takes its own reference to the info and its own copy of the completion, since the
    // local info and the loading block may both be gone before the main queue gets here.
    OBOperationQueue::mainQueue()->addOperationWithBlock([weak, info, completion] {
        if (Ref<HXModelGlossaryEntry> entry = weak.lock()) entry->p_didLoadInfo_onComplete(info, completion);
    });
}

void HXModelGlossaryEntry::synchronouslyLoadInfoOnComplete(const InfoCompletion& completion) {
    // Needs no glossary, unlike the queued load, and the completion has run by the time this
    // returns.
    p_didLoadInfo_onComplete(HXGlossaryEntryInfo::makeWithEntry_body(this, mFlushable.get()), completion);
}

void HXModelGlossaryEntry::p_didLoadInfo_onComplete(const Ref<HXGlossaryEntryInfo>& info, const InfoCompletion& completion) {
    // Calling an empty std::function throws, so a load without a completion just lets its info go.
    if (completion) completion(this, info.get());
}

std::string HXModelGlossaryEntry::summaryText() {
    // Each call makes an info and drops it at the end; what lasts between calls is the body in the
    // flushable.
    Ref<HXGlossaryEntryInfo> info = HXGlossaryEntryInfo::makeWithEntry_body(this, mFlushable.get());
    Ref<HXWPStorage> definition = info->bodyStorage();
    if (!definition || definition->paragraphCount() == 0) return {};
    // The range takes in the break that ends the paragraph: "A rigid layer.\nIt surrounds the
    // cell." gives "A rigid layer.\n".
    return definition->substringWithRange(definition->textRangeForParagraphAtIndex(0));
}

Ref<OBObject> HXModelGlossaryEntry::storageAnchorAfterAnchor_forNthInstance_ofSearchString(const Ref<OBObject>& anchor,
                                                                                          uint64_t, const std::string&) {
    return anchor;
}

// --- Normalized strings -----------------------------------------------------------------------------------------------

void HXModelGlossaryEntry::normalizeOnce() const {
    // Threads that ask at the same moment wait for one of them to fill the fields; after that
    // nothing writes them, so they are read without a lock.
    std::call_once(mNormalizedOnce, [this] {
        mNormalizedTerm = normalizedStringForSearch(mTerm);
        // A term that normalizes to nothing gets no starts, so it has no search strings and
        // contains no prefix, not even the empty one.
        if (mNormalizedTerm.empty()) return;
        mNormalizedPrefixSearchStarts.push_back(0);
        // A tail begins after each space: in "cell wall" the space is at 4, so the starts are 0
        // and 5 and the tails "cell wall" and "wall".
        for (size_t space = mNormalizedTerm.find(' '); space != std::string::npos; space = mNormalizedTerm.find(' ', space + 1))
            mNormalizedPrefixSearchStarts.push_back(space + 1);
    });
}

std::vector<std::string> HXModelGlossaryEntry::normalizedPrefixSearchStrings() const {
    normalizeOnce();
    std::vector<std::string> strings;
    strings.reserve(mNormalizedPrefixSearchStarts.size());
    // Every tail becomes a string of its own here, which for a term of many words adds up to far
    // more than the term; containsPrefix works on views instead.
    for (size_t start : mNormalizedPrefixSearchStarts) strings.push_back(mNormalizedTerm.substr(start));
    return strings;
}

const std::string& HXModelGlossaryEntry::normalizedTerm() const {
    normalizeOnce();
    return mNormalizedTerm;
}

bool HXModelGlossaryEntry::containsPrefix(std::string_view prefix) const {
    normalizeOnce();
    const std::string_view term(mNormalizedTerm);
    // Matches begin at word starts only: in "cell wall", "wa" fits the tail at 5, while "ell" fits
    // neither tail.
    for (size_t start : mNormalizedPrefixSearchStarts)
        if (term.substr(start).starts_with(prefix)) return true;
    return false;
}

// --- Identity ---------------------------------------------------------------------------------------------------------

std::string HXModelGlossaryEntry::description() const { return RVPObject::description() + " " + mTerm; }

bool HXModelGlossaryEntry::isEqual(const OBObject* other) const {
    auto* entry = dynamic_cast<const HXModelGlossaryEntry*>(other);
    if (!entry) return false;
    // Once this entry has a path, the path alone decides, so "/a.xhtml" with "Wall" equals
    // "/a.xhtml" with "Cell". The cast above has already turned away null and other classes.
    if (!mOrivanePubRelativePath.empty()) return mOrivanePubRelativePath == entry->mOrivanePubRelativePath;
    return mTerm == entry->mTerm;
}

size_t HXModelGlossaryEntry::hash() const {
    // A new path, or a new term on an entry without a path, changes the hash, so neither should be
    // set while a hashed container holds the entry.
    return std::hash<std::string>()(mOrivanePubRelativePath.empty() ? mTerm : mOrivanePubRelativePath);
}

void HXModelGlossaryEntry::obRegister(OBRegistry& r) {
    using C = HXModelGlossaryEntry;
    r.def<C, RVPObject>("HXModelGlossaryEntry")
        .factory(nullptr)
        .exposed("glossary", &C::glossary)
        .exposed("setGlossary:", &C::setGlossary)
        .exposed("term", &C::term)
        .exposed("setTerm:", &C::setTerm)
        .exposed("orivanePubRelativePath", &C::orivanePubRelativePath)
        .exposed("setOrivanePubRelativePath:", &C::setOrivanePubRelativePath)
        .exposed("loadedFromOrivanePub", &C::loadedFromOrivanePub)
        .exposed("setLoadedFromOrivanePub:", &C::setLoadedFromOrivanePub)
        .exposed("normalizedPrefixSearchStrings", &C::normalizedPrefixSearchStrings)
        .exposed("normalizedTerm", &C::normalizedTerm)
        .exposed("summaryText", &C::summaryText)
        .exposed("storageAnchorAfterAnchor:forNthInstance:ofSearchString:",
                 &C::storageAnchorAfterAnchor_forNthInstance_ofSearchString)
        .function("containsPrefix:", +[](OBObject* self, OBSel, const std::string& prefix) {
            // Wrapped because the message carries a std::string and the method takes a view.
            return static_cast<C*>(self)->containsPrefix(prefix);
        })
        // A study card's back asks by name, with a block of the entry and its info.
        .function("synchronouslyLoadInfoOnComplete:", +[](OBObject* self, OBSel, OBBlock* block) {
            const auto* done = block ? block->function<void(OBObject*, OBObject*)>() : nullptr;
            // A missing block, or one without a function of this signature, ends the call before
            // anything is loaded.
            if (!done) return;
            // The pointer into the block may be captured as it is, since the completion runs
            // before this call returns.
            static_cast<C*>(self)->synchronouslyLoadInfoOnComplete(
                [done](HXModelGlossaryEntry* entry, HXGlossaryEntryInfo* info) { (*done)(entry, info); });
        });
}
