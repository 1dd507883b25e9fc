/*
 * Builds a small document root whose glossary tests can fill, and replaces the method that reads
 * an entry's body for the whole class. The replacement finds the entry's document by path, makes a
 * stylesheet and storages in the entry's context, and sets them on the body. Make the reader
 * before the first body is loaded, and let it outlive every load, since the replacement calls back
 * into it.
 */
#pragma once
// A book's glossary for tests, and a stand-in for the importer's read of an entry's body: while a
// HXGlossaryTestReader lives, every body is filled from its table by the entry's package path, each read counted;
// the read it stood in for (the importer's, when the program has it) comes back when it goes.

#include "app/textbook/glossary/HXModelGlossary.h"
#include "app/textbook/glossary/HXModelGlossaryEntry.h"
#include "app/textbook/glossary/HXModelGlossaryEntryBody.h"
#include "app/textbook/glossary/HXModelGlossaryEntryFlushable.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXWPStorage.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBError.h"
#include "platform/core/OBMethod.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyRegistry.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The context is declared before the root because the root is made with it.
struct HXGlossaryTestBook {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());

    // The root's own glossary, made by name.
    HXModelGlossary* glossary() const { return dynamic_cast<HXModelGlossary*>(root->glossary().get()); }
    // Null when the term normalizes to nothing, as the glossary then refuses the entry.
    Ref<HXModelGlossaryEntry> add(const std::string& path, const std::string& term) const {
        return glossary()->addEntryForPath_andTerm(path, term);
    }
};

// The texts of one entry's document; an empty one leaves its storage out.
struct HXGlossaryTestDocument {
    std::string header, definition, related, links;
    int floatingInfos = 0;
};

// Replaces the method for every flushable, not for one object. Readers that overlap must go in
// reverse order, as each puts back the implementation it found.
class HXGlossaryTestReader {
public:
    explicit HXGlossaryTestReader(std::map<std::string, HXGlossaryTestDocument> documents) : _documents(std::move(documents)) {
        // The closure holds this reader's address, and the implementation it displaces is kept for
        // the destructor.
        _previous = _class->replaceMethod(_read, obImpFromClosure(std::function<bool(OBObject*, OBObject*, Ref<OBError>*)>(
                                         [this](OBObject* self, OBObject*, Ref<OBError>*) {
                                             return fill(static_cast<HXModelGlossaryEntryFlushable*>(self));
                                         })));
    }
    ~HXGlossaryTestReader() { _class->replaceMethod(_read, _previous); }
    // A copy would restore the method a second time, while the closure would still point at the
    // first reader.
    HXGlossaryTestReader(const HXGlossaryTestReader&) = delete;
    HXGlossaryTestReader& operator=(const HXGlossaryTestReader&) = delete;

    int reads() const { return _reads; }

private:
    // Counts the read before anything can fail, so failed reads are included. An entry that is
    // gone or a path not in the table answers false, which lets a test play a failed load.
    bool fill(HXModelGlossaryEntryFlushable* flushable) {
        ++_reads;
        Ref<HXModelGlossaryEntry> entry = flushable->parent();
        auto document = entry ? _documents.find(entry->orivanePubRelativePath()) : _documents.end();
        if (document == _documents.end()) return false;
        Ref<HXModelGlossaryEntryBody> body = flushable->body();
        Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(entry->context(), false);
        body->setStylesheet(sheet.get());
        // Empty text gives null, so the matching part of the body is set to none.
        auto storage = [&](const std::string& text) {
            return text.empty() ? nullptr
                                : HXWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle(
                                      entry->context(), text, RVWPStorageKindTextBox, sheet.get(),
                                      sheet->defaultStyleOfKind(RVSStyleKindParagraph).get());
        };
        body->setHeaderInfo(storage(document->second.header).get());
        body->setBodyStorage(storage(document->second.definition).get());
        body->setRelatedTermsInfo(storage(document->second.related).get());
        body->setLinksInfo(storage(document->second.links).get());
        // Plain objects are enough where only the number of floating infos matters.
        for (int i = 0; i < document->second.floatingInfos; ++i) body->addFloatingInfo(adopt(new OBObject()).get());
        return true;
    }

    // These members are initialized before the constructor's body runs, which already uses the
    // class and the selector.
    OBClass* _class = obClassOf<HXModelGlossaryEntryFlushable>();
    const OBSel _read = obSel("readFromOrivanePubWithDelegate:error:");
    const OBImp* _previous = nullptr;
    std::map<std::string, HXGlossaryTestDocument> _documents;
    // Atomic, so a load on another thread can be counted while the test reads the number.
    std::atomic<int> _reads = 0;
};
