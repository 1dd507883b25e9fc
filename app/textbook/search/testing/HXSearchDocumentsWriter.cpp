/*
 * Builds a search index document and a reference-text document from paragraphs added one at a
 * time. Adding a paragraph cleans its text, splits it into words and files each word under its
 * stem and lowercase form, with the paragraph's position and the word's instance number. The two
 * document methods only read what has been gathered, so they can be called repeatedly, and they
 * cover the paragraphs added so far. Both build their XML as strings through the same escaping
 * helpers.
 */
#include "app/textbook/search/testing/HXSearchDocumentsWriter.h"

#include "app/textbook/search/OBString+UnicharAdditions.h"
#include "app/textbook/search/RVLStemmer.h"
#include "platform/core/OBString.h"
#include "platform/core/OBStringCompare.h"
#include "platform/core/OBStringEnumeration.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace {

constexpr const char* kVersion = "currentVersion=\"1.0\" requiredVersion=\"1.0\"";

// Control characters other than tab, line feed and carriage return are not XML.
std::string withoutNonXMLCharacters(std::string text) {
    // One byte replaces one byte, so offsets do not shift. Without the unsigned cast, the bytes of
    // multi-byte characters could be negative and turn into spaces too.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') c = ' ';
    return text;
}

// Serves both attribute values and element text; the quote is escaped because attribute values are
// written between double quotes.
void appendEscaped(std::string& out, const std::string& s) {
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\r': out += "&#13;"; break;  // kept, not folded into a line feed
        default: out += c;
        }
    }
}

void appendAttribute(std::string& out, const char* name, const std::string& value) {
    out += ' ';
    out += name;
    out += "=\"";
    appendEscaped(out, value);
    out += '"';
}

}  // namespace

HXSearchDocumentsWriter::HXSearchDocumentsWriter() : _stemmer(RVLStemmer::makeWithLocale("en")) {}
HXSearchDocumentsWriter::~HXSearchDocumentsWriter() = default;

void HXSearchDocumentsWriter::addParagraph(Paragraph paragraph) {
    paragraph.text = withoutNonXMLCharacters(std::move(paragraph.text));
    // The position this paragraph will take when it is pushed at the end; the occurrences refer to
    // it by that number.
    const uint32_t index = uint32_t(_paragraphs.size());
    const std::string& text = paragraph.text;
    const OBRange whole{0, obUTF16Length(text)};
    // Each form's instances in the text, left to right without overlaps, by where they start.
    std::unordered_map<std::string, std::unordered_map<uint64_t, uint64_t>> instancesOfForm;
    for (const OBRange word : obTokenRanges(text, OBTokenUnit::Word)) {
        const std::string form = obLowercaseString(obSubstringWithRange(text, word));
        auto stem = _stemOfForm.find(form);
        // The stem is remembered across paragraphs, an empty one included, so each form is stemmed
        // once. Without a stemmer every stem is empty and no word is indexed.
        if (stem == _stemOfForm.end()) stem = _stemOfForm.emplace(form, _stemmer ? _stemmer->stemWord(form) : std::string()).first;
        if (stem->second.empty()) continue;
        auto [instances, fresh] = instancesOfForm.try_emplace(form);
        // The text is searched once per form, at the form's first word. In "Lightly bends light"
        // the form "light" is found at 0, inside "Lightly", and at 14, so the word at 14 is
        // instance 2.
        if (fresh) {
            uint64_t ordinal = 0;
            for (const OBRange r : obRangesOfString(text, form, OBCaseInsensitiveSearch, whole)) instances->second[r.location] = ++ordinal;
        }
        // A word its lowercase form does not find again (its length changed) cannot be checked; an instance past
        // what the record holds cannot be stored.
        const auto instance = instances->second.find(word.location);
        // The limit is tested before the cast below, which would wrap instance 65536 to 0.
        if (instance == instances->second.end() || instance->second > std::numeric_limits<uint16_t>::max()) continue;
        _terms[stem->second][form].push_back({index, uint16_t(instance->second)});
        ++_occurrences;
    }
    // Moved only now, since the loop above reads the text through a reference into this paragraph.
    _paragraphs.push_back(std::move(paragraph));
}

std::string HXSearchDocumentsWriter::indexDocument() const {
    std::string out = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<index ") + kVersion + "><ts>";
    // Marked while the terms are written and read when the references are, so the terms have to
    // come first.
    std::vector<bool> used(_paragraphs.size());
    // Both maps are ordered, so stems and forms come out sorted whatever order the words arrived
    // in.
    for (const auto& [stem, forms] : _terms) {
        out += "<t";
        appendAttribute(out, "s", stem);
        out += '>';
        for (const auto& [form, occurrences] : forms) {
            out += "<i";
            appendAttribute(out, "sr", form);
            out += '>';
            for (const Occurrence& o : occurrences) {
                const Paragraph& p = _paragraphs[o.paragraph];
                used[o.paragraph] = true;
                out += "<o";
                appendAttribute(out, "rk", std::to_string(p.rank));
                appendAttribute(out, "ri", p.id);
                appendAttribute(out, "oi", std::to_string(o.instance));
                appendAttribute(out, "pn", std::to_string(p.pageIndex));
                if (!p.pageLabel.empty()) appendAttribute(out, "dpn", p.pageLabel);
                out += "/>";
            }
            out += "</i>";
        }
        out += "</t>";
    }
    out += "</ts><rs>";
    for (size_t i = 0; i < _paragraphs.size(); ++i) {
        // A paragraph with no stored occurrence gets no reference here, though its text still goes
        // into the other document.
        if (!used[i]) continue;
        out += "<r";
        appendAttribute(out, "ri", _paragraphs[i].id);
        appendAttribute(out, "fi", _paragraphs[i].cfi);
        out += "/>";
    }
    return out + "</rs></index>";
}

std::string HXSearchDocumentsWriter::refTextDocument() const {
    // Pointers are sorted instead of the paragraphs, whose order has to stay because occurrences
    // index into it. Ids added as p1, B7, a3 are written as a3, B7, p1.
    std::vector<const Paragraph*> sorted;
    for (const Paragraph& p : _paragraphs) sorted.push_back(&p);
    // The reader matches its requests, sorted the same way, in one pass.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Paragraph* a, const Paragraph* b) { return obCaseInsensitiveLess(a->id, b->id); });
    std::string out = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<reftext ") + kVersion + "><rs>";
    for (const Paragraph* p : sorted) {
        out += "<r";
        appendAttribute(out, "ri", p->id);
        // A paragraph without text keeps its entry, as an empty element carrying just the id.
        if (p->text.empty()) {
            out += "/>";
            continue;
        }
        out += '>';
        appendEscaped(out, p->text);
        out += "</r>";
    }
    return out + "</rs></reftext>";
}
