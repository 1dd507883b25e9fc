/*
 * Builds the fixture that the glossary screen's tests share. One list of terms feeds both the
 * book's entries and the documents the reader returns, joined by path, so an entry finds its
 * definition only while both use the same path function.
 */
#pragma once
// Test support for the glossary screen: a book of sixteen terms whose definitions come from the test's table
// (long enough that a page scrolls), the glossary controller over it, and the entries in list order.

#include "app/textbook/glossary/HXGlossaryController.h"
#include "app/textbook/glossary/HXGlossaryIndex.h"
#include "app/textbook/glossary/HXGlossaryTesting.h"
#include "app/textbook/glossary/entry/HXGlossaryEntryViewController.h"
#include "app/textbook/glossary/layout/HXGlossaryLayoutTesting.h"

#include "platform/dispatch/OBTestPump.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXWindow.h"

#include <map>
#include <string>
#include <vector>

// Kept in alphabetical order, so a term's place here is its position in the index: Egg is 4, Fig
// 5. Tests rely on those numbers and on the total of sixteen.
inline const std::vector<std::string>& hxGlossaryScreenTerms() {
    static const std::vector<std::string> terms{"Apple", "Banana", "Cell Wall", "Dune",  "Egg",   "Fig",  "Grape",   "Hazel",
                                                "Iris",  "Juniper", "Kale",   "Lime",  "Mango", "Nut", "Osmosis", "Water"};
    return terms;
}

inline std::string hxGlossaryScreenPath(const std::string& term) { return "/OPS/glossary/" + term + ".xhtml"; }

inline std::map<std::string, HXGlossaryTestDocument> hxGlossaryScreenDocuments() {
    std::map<std::string, HXGlossaryTestDocument> documents;
    for (const std::string& term : hxGlossaryScreenTerms()) {
        std::string definition;
        // Six repeats make the text taller than the 119-point page used by the pager's tests.
        for (int i = 0; i < 6; ++i) definition += "The " + term + " is described here at some length, line after line. ";
        documents[hxGlossaryScreenPath(term)] = {term, definition, "Related", "Page 3"};
    }
    return documents;
}

class HXGlossaryScreenTest : public UXToolkitTest {
protected:
    // The entries are added before the controller is made over the book's glossary.
    HXGlossaryScreenTest() {
        for (const std::string& term : hxGlossaryScreenTerms()) entries.push_back(book.add(hxGlossaryScreenPath(term), term));
        controller = HXGlossaryController::makeWithModel_documentRoot(book.glossary(), book.root.get());
    }
    // Returns null for a term that is not in the list; the pointer stays owned by entries.
    HXModelGlossaryEntry* entry(const std::string& term) const {
        for (const Ref<HXModelGlossaryEntry>& e : entries)
            if (e->term() == term) return e.get();
        return nullptr;
    }
    HXGlossaryIndex* all() const { return controller->alphabeticalTermIndex(); }

    HXGlossaryTestBook book;
    HXGlossaryTestReader reader{hxGlossaryScreenDocuments()};
    std::vector<Ref<HXModelGlossaryEntry>> entries;
    Ref<HXGlossaryController> controller;
    Ref<UXWindow> window;
};
