#pragma once
// The package's two search documents made from a book's paragraphs, as the book's packager makes them: every word
// of every paragraph lowercased as its form, stemmed by the reader's own stemmer, with its rank, its instance among
// the form's instances in the paragraph (counted as the context check walks them) and its page; the CFI of every
// paragraph that holds a word; and the paragraphs' texts listed by id, ids in ascending order ignoring case.
// For tests and benchmarks that need a search index of real text.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class RVLStemmer;

class HXSearchDocumentsWriter {
public:
    struct Paragraph {
        std::string id;    // the reference id: ASCII, as the reference-text reader takes it
        std::string cfi;
        std::string text;  // UTF-8
        uint32_t pageIndex = 0;
        std::string pageLabel;
        uint16_t rank = 10;  // plain text; 6 and 7 media, 1 a glossary term
    };

    HXSearchDocumentsWriter();
    ~HXSearchDocumentsWriter();

    // Indexes the paragraph's words. Characters that XML cannot carry become spaces first, so that the stored text
    // and the instances counted in it agree.
    void addParagraph(Paragraph paragraph);

    // The search index document ("index": terms, then the references that hold a word).
    std::string indexDocument() const;
    // The reference-text document ("reftext").
    std::string refTextDocument() const;

    size_t paragraphCount() const noexcept { return _paragraphs.size(); }
    size_t occurrenceCount() const noexcept { return _occurrences; }

private:
    struct Occurrence {
        uint32_t paragraph;  // into _paragraphs
        uint16_t instance;
    };
    using Forms = std::map<std::string, std::vector<Occurrence>>;

    Ref<RVLStemmer> _stemmer;
    std::vector<Paragraph> _paragraphs;
    std::map<std::string, Forms> _terms;  // stem -> form -> occurrences
    std::map<std::string, std::string> _stemOfForm;
    size_t _occurrences = 0;
};
