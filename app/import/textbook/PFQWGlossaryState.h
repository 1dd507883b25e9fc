#pragma once
// The state of one glossary entry's document read: one layout whose storage is the entry body's definition,
// the body itself (the readers point elements at its other storages), and the glossary's placement class.
// The caller keeps the body alive for the whole read.

#include "app/import/reader/PFXHtmlReaderState.h"

#include <array>
#include <cstdint>

class HXModelGlossaryEntryBody;
class OBRegistry;

// The entry body's storages that an element's text may go to.
enum class PFQWGlossaryStorage { Header, Definition, RelatedTerms, IndexLinks };

class PFQWGlossaryState : public PFXHtmlReaderState {
public:
    // The identifier under which the entry body's stylesheet holds its default paragraph style.
    static constexpr std::string_view kDefaultParagraphStyleIdentifier = "glossary-0-paragraphstyle";

    // "initWithEntryBody:documentRoot:archive:documentEntryUri:": none without a body.
    static Ref<PFQWGlossaryState> makeWithEntryBody_documentRoot_archive_documentEntryUri(
        HXModelGlossaryEntryBody* body, HXDocumentRoot* root, Ref<PFXEntryArchive> archive, std::string_view entryUri);

    OBClass* drawablePlacementClass() const override;
    // The one document media state, whatever the element.
    PFXHtmlDocMediaState* currentHtmlDocMediaState() const override { return mDocMediaState.get(); }
    HXModelGlossaryEntryBody* entryBody() const noexcept { return mEntryBody; }
    // The current element and what is read inside it write to that storage of the entry body.
    void pointCurrentElementAtStorage(PFQWGlossaryStorage storage) const;
    // As pointing, and the element takes the paragraph break that storage's last block still owes; leaving
    // keeps what it owes at its end. The definition is the document's own storage: its break passes through
    // the element as through any other. The other storages keep theirs apart, so a break owed in one never
    // starts or glues a paragraph in another.
    void enterStorageWithCurrentElement(PFQWGlossaryStorage storage);
    void leaveStorageWithCurrentElement(PFQWGlossaryStorage storage);

    static void obRegister(OBRegistry&);

private:
    PFQWGlossaryState() = default;

    Ref<PFXHtmlDocMediaState> mDocMediaState;
    HXModelGlossaryEntryBody* mEntryBody = nullptr;  // the caller's, alive for the read
    std::array<uint16_t, 4> mOwedBreaks{};           // by storage
};
