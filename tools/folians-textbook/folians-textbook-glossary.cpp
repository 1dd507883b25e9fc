/*
 * Opens a package and prints either the list of its glossary entries or the header and definition
 * of one. Reading the structure fills the document root, the glossary is taken from that root, and
 * a named entry goes through an info object that yields its two texts. Problems with the book or
 * the term go through refuse, which gives the exit code.
 */
#include "folians-textbook-glossary.h"

#include "folians-textbook-output.h"

#include "app/import/textbook/HXDocumentRoot+CFIImport.h"
#include "app/textbook/glossary/HXGlossaryEntryInfo.h"
#include "app/textbook/glossary/HXModelGlossary.h"
#include "app/textbook/glossary/HXModelGlossaryEntry.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXWPStorage.h"
#include "platform/core/OBError.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "tools/support/ToolArguments.h"

#include <cstdio>

namespace {

int refuse(const std::string& why) {
    std::fprintf(stderr, "glossary: %s\n", why.c_str());
    return 1;
}

// A missing storage becomes an empty string, so the printed entry keeps both its keys.
std::string textOf(const Ref<HXWPStorage>& storage) { return storage ? storage->string() : std::string(); }

}  // namespace

int foliansTextbookGlossary(ToolArguments& args) {
    if (args.atEnd()) return refuse("a package is needed");
    const std::string package = args.takeWord("package");
    // Leaving the term out and giving an empty one both ask for the list.
    const std::string term = args.atEnd() ? std::string() : args.takeWord("term");
    if (!args.atEnd()) ToolArguments::fail("unexpected '" + args.peek() + "'");
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    root->setZipPackage(package);
    Ref<OBError> error;
    // The last argument lets a zipped package be read too. The error may still be null after a
    // failure, hence the fallback text.
    if (!hx_readStructureFromURL(root.get(), package, &error, true))
        return refuse(error ? error->localizedDescription() : "the book could not be read");
    // Null when the book has no glossary: the list then prints empty, while a lookup is refused.
    auto* glossary = dynamic_cast<HXModelGlossary*>(root->glossary().get());
    if (term.empty()) {
        OBArray entries;
        for (uint64_t i = 0; glossary && i < glossary->entryCount(); ++i) {
            Ref<HXModelGlossaryEntry> entry = glossary->entryAtIndex(int64_t(i));
            entries.push_back(OBValue(OBDictionary{{"term", OBValue(entry->term())},
                                                   {"path", OBValue(entry->orivanePubRelativePath())}}));
        }
        return foliansTextbookPrintLine(OBValue(OBDictionary{{"entries", OBValue(entries)}})) ? 0 : 1;
    }
    Ref<HXModelGlossaryEntry> entry = glossary ? glossary->entryForTerm(term) : nullptr;
    if (!entry) return refuse("the glossary has no entry '" + term + "'");
    Ref<HXGlossaryEntryInfo> info = HXGlossaryEntryInfo::makeWithEntry_body(entry.get(), entry->flushable());
    return foliansTextbookPrintLine(OBValue(OBDictionary{
               {"entry", OBValue(OBDictionary{{"header", OBValue(textOf(info->headerInfo()))},
                                              {"definition", OBValue(textOf(info->bodyStorage()))}})}}))
               ? 0
               : 1;
}
