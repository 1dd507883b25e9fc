// 2,000 notes of a textbook re-anchored through the annotation text locator (each note's text with its
// contexts looked up in the book's search index, then alone when that does not decide, and the CFI found
// turned into its lesson and storage), beside SQLite FTS5 phrase queries for the same texts with their
// contexts, then alone, over a table of the same paragraphs. The book is made of the paragraphs of the
// packaging guide's EPUB under /usr/share/doc (skipped when it is absent). The ratio is ours over FTS5's.
#include "VynRatioReport.h"

#include "app/textbook/notes/locator/HXAnnotationTextLocator.h"
#include "app/textbook/notes/locator/HXAnnotationTextLocatorTesting.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"
#include "platform/frameworks/rvutility/zip/SFUZipArchive.h"
#include "platform/frameworks/rvutility/zip/SFUZipEntry.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>

namespace {

constexpr const char* kGuide = "/usr/share/doc/ubuntu-packaging-guide-epub/ubuntu-packaging-guide.epub";
constexpr size_t kNotes = 2000, kParagraphsPerLesson = 50, kContextWords = 6, kNoteWords = 6;

std::string decodeEntities(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '&') {
            out += s[i];
            continue;
        }
        const size_t end = s.find(';', i);
        if (end == std::string::npos || end - i > 8) {
            out += s[i];
            continue;
        }
        const std::string name = s.substr(i + 1, end - i - 1);
        if (name == "amp") out += '&';
        else if (name == "lt") out += '<';
        else if (name == "gt") out += '>';
        else if (name == "quot") out += '"';
        else if (name == "apos" || name == "#39") out += '\'';
        else out += ' ';
        i = end;
    }
    return out;
}

// A paragraph's words as plain text: tags dropped, entities decoded, white space collapsed.
std::string plainText(const std::string& html) {
    std::string text;
    bool inTag = false;
    for (char c : html) {
        if (c == '<') inTag = true;
        else if (c == '>') inTag = false;
        else if (!inTag) text += c;
    }
    std::istringstream words(decodeEntities(text));
    std::string word, out;
    while (words >> word) out += (out.empty() ? "" : " ") + word;
    return out;
}

std::vector<std::string> wordsOf(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

std::string join(const std::vector<std::string>& words, size_t from, size_t to) {
    std::string out;
    for (size_t i = from; i < to; ++i) out += (out.empty() ? "" : " ") + words[i];
    return out;
}

// Distinct paragraphs of at least 12 words, in the guide's order.
std::vector<std::string> guideParagraphs() {
    std::vector<std::string> paragraphs;
    Ref<OBError> error;
    Ref<SFUZipArchive> archive = SFUZipArchive::makeWithPath_collapseCommonRootDirectory(kGuide, false, &error);
    if (!archive) return paragraphs;
    std::set<std::string> seen;
    for (const SFUZipEntryInfo& info : archive->entryInfos()) {
        if (!info.name.ends_with(".xhtml") && !info.name.ends_with(".html")) continue;
        Ref<SFUZipEntry> entry = archive->entryWithName(info.name);
        std::optional<OBData> data = entry ? entry->data() : std::nullopt;
        if (!data) continue;
        const std::string html = data->toString();
        for (size_t at = 0; (at = html.find("<p", at)) != std::string::npos;) {
            const size_t open = html.find('>', at), close = html.find("</p>", at);
            if (open == std::string::npos || close == std::string::npos || close < open) break;
            const std::string text = plainText(html.substr(open + 1, close - open - 1));
            at = close + 4;
            if (wordsOf(text).size() >= 12 && seen.insert(text).second) paragraphs.push_back(text);
        }
    }
    return paragraphs;
}

struct Note {
    std::string text, left, right;
};

struct Setup {
    Ref<RVUTemporaryDirectory> folder = RVUTemporaryDirectory::make();
    std::vector<std::pair<std::string, std::string>> paragraphsAtCFIs;
    std::vector<Note> notes;
    std::unique_ptr<hxlocatortest::Book> book;
    Ref<HXAnnotationTextLocator> locator;
    bool ready = false;

    Setup() {
        std::vector<std::string> paragraphs = guideParagraphs();
        if (paragraphs.empty()) return;
        if (paragraphs.size() > kNotes) paragraphs.resize(kNotes);
        hxlocatortest::Chapters chapters;
        for (size_t i = 0; i < paragraphs.size(); ++i) {
            if (i % kParagraphsPerLesson == 0) chapters.emplace_back();
            chapters.back().push_back(paragraphs[i]);
        }
        const std::string package = hxlocatortest::writeIndexedPackage(folder->path() + "/guide.folians", "1.0", chapters);
        book = std::make_unique<hxlocatortest::Book>(package, folder->path() + "/stores");
        for (const std::string& p : paragraphs) paragraphsAtCFIs.emplace_back(p, book->cfiOf(p));
        // One note a paragraph, from its fifth word, with the words around it as its contexts.
        for (const std::string& p : paragraphs) {
            const std::vector<std::string> w = wordsOf(p);
            const size_t from = 4, to = std::min(w.size(), from + kNoteWords);
            notes.push_back({join(w, from, to), join(w, from - std::min(from, kContextWords), from) + " ",
                             " " + join(w, to, std::min(w.size(), to + kContextWords))});
        }
        locator = HXAnnotationTextLocator::makeWithDocumentRoot(book->root.get());
        ready = locator != nullptr;
    }
};

// Kept for the process: the book is not closed while the program ends.
Setup& setup() {
    static Setup* s = new Setup();
    return *s;
}

void NotesReanchoredThroughTheLocator(benchmark::State& state) {
    Setup& s = setup();
    if (!s.ready) return state.SkipWithError("the packaging guide's EPUB is not installed");
    size_t placed = 0;
    vynTimed(state, "locator", [&] {
        placed = 0;
        for (const Note& n : s.notes) {
            std::string nodeID, storageID;
            placed += s.locator->locateAnnotationText_leftContext_rightContext_contentNodeID_storageID(n.text, n.left, n.right, &nodeID,
                                                                                                       &storageID);
        }
    });
    state.counters["notes"] = double(s.notes.size());
    state.counters["placed"] = double(placed);
}
BENCHMARK(NotesReanchoredThroughTheLocator)->Unit(benchmark::kMillisecond)->Iterations(5);

// The FTS5 string of a phrase: double quotes doubled inside one quoted phrase.
std::string phrase(const std::string& text) {
    std::string out = "\"";
    for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

void NotesReanchoredByFTS5PhraseQueries(benchmark::State& state) {
    Setup& s = setup();
    if (!s.ready) return state.SkipWithError("the packaging guide's EPUB is not installed");
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db, "CREATE VIRTUAL TABLE p USING fts5(body, cfi UNINDEXED)", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO p(body, cfi) VALUES (?, ?)", -1, &insert, nullptr);
    for (const auto& [text, cfi] : s.paragraphsAtCFIs) {
        sqlite3_bind_text(insert, 1, text.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, cfi.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db, "SELECT cfi FROM p WHERE p MATCH ? LIMIT 2", -1, &query, nullptr);
    // The one paragraph of the phrase, or none when it is in none or several.
    const auto only = [&](const std::string& text) {
        sqlite3_reset(query);
        sqlite3_bind_text(query, 1, phrase(text).c_str(), -1, SQLITE_TRANSIENT);
        std::string cfi;
        int rows = 0;
        while (sqlite3_step(query) == SQLITE_ROW) {
            if (rows++ == 0) cfi = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
        }
        return rows == 1 ? cfi : std::string();
    };
    size_t placed = 0;
    vynTimed(state, "FTS5 phrases", [&] {
        placed = 0;
        for (const Note& n : s.notes) {
            std::string cfi = only(n.left + n.text + n.right);
            if (cfi.empty()) cfi = only(n.text);
            placed += !cfi.empty();
        }
    });
    sqlite3_finalize(query);
    sqlite3_close(db);
    state.counters["notes"] = double(s.notes.size());
    state.counters["placed"] = double(placed);
    VynRatioReport::shared().compare("locator", "FTS5 phrases");
}
BENCHMARK(NotesReanchoredByFTS5PhraseQueries)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
