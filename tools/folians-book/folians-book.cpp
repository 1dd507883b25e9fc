// folians-book: shows what the app makes of a book.
//
//   folians-book info [--max-unpacked-size SIZE] PATH
//   folians-book info BOOK.pdf [--password PW]
//   folians-book info PACKAGE [--cover FILE]
//   folians-book thumbnails BOOK.pdf|BOOK --size W,H --dir DIR [--password PW]
//
// A PDF's info is {"title", "authors", "pageCount", "toc": [{"title", "href", "level", "page"}]};
// a textbook PACKAGE's (a ".folians" folder or zip, which the registry gives the textbook plug-in) is the book
// summary the library shows without opening it (its "book-info-…" keys and "assetID"), with --cover FILE the
// cover decoded and written as PNG and "cover": {"width", "height"} (exit 1 when it has none: a zip never has);
// paginate BOOK.pdf numbers it through the pagination controller; thumbnails draws every page through
// the page-image cache into DIR ("fromCache" when every page came from the cache file of a run before);
// a fixed-layout EPUB BOOK goes through the picture-book reader's page-image cache the same way.
//   folians-book resource BOOK HREF [--scheme folians|foliansimg] [--out FILE]
//
// PATH is an unpacked EPUB folder or a zipped EPUB, which is read in place:
// its entries are checked before any is read (names that climb out of the
// book, absolute names, links and entries that expand far beyond their size
// are refused, and so is a book whose entries would expand to more than SIZE
// bytes in all: a number with an optional K, M or G, 1G unless given), and
// each is inflated when the parse reads it. The book is parsed into a
// temporary book database, as a first open does, and printed as JSON:
// "title", "authors", "language", "documents" (the spine, in reading order:
// "href", "ordinal", "linear") and "toc" ("title", "href", "level"), with the
// record's other facts beside them. The book database is held in memory; what
// the parse caches on the device goes to a temporary folder, removed at the
// end (one left by an earlier run that was killed is removed by the next run:
// its name holds its process's id and start time). Nothing else is written. A
// book that cannot be parsed exits 1 with its error's domain, code and message
// on one line of standard error; a usage error exits 2 with one line saying
// what was wrong.
//
//   folians-book open BOOK [--width W --height H] [--layout paged|vertical|horizontal]
//                     [--size-step N] [--theme white|sepia|gray|night] --chapter N [--png FILE]
//
// Opens the book through the plug-in registry and the EPUB plug-in into the
// flowing-book reader at the root of a headless window of W×H (768×1024 unless
// given; a tablet from 768 points on the shorter side, else a phone), with the
// layout, size step and theme as stored choices, and lays spine document N
// (from 0) out in pages with the reader's user sheet and its configuration's
// page. It prints {"ordinal", "pageCount", "pageWidth", "pageHeight",
// "gutter", "mode", "paginate", "userStyleSheet"}: "mode" is the engine's
// pagination (0 when scrolling), "paginate" the page script's answer for the
// page width and gutter (null when the page has none). --png
// writes the window (chrome and first page) as PNG. Bad arguments, a chapter
// past the book's end included, exit 2; a book that does not open exits 1 as
// info does.
//
//   folians-book paginate BOOK [--width W --height H] [--size-step N] [--layout paged|vertical|horizontal]
//
// Opens the book as "open" does and numbers every page of it through the
// pagination controller, under the reader's style and geometry, into the
// device's book database (under $VYN_ROOT), so the next run answers from the
// stored records: {"lookupKey", "pageCount", "fromCache", "documents":
// [{"ordinal", "pageCount", "startPage"}], "toc": [{"title", "page"}]}.
//
//   folians-book search BOOK WORDS [--batch] [--more N] [--limit N] [the layout options of open]
//
// Numbers the book as paginate does (which puts every document it lays out
// into the book's text index, kept in the device's caches folder), then runs
// the reader's own search controller over it: the index rules out the
// documents that cannot hold the words (at least 3 characters, or 1 of
// Chinese, Japanese or Korean), the others load off screen and are searched,
// case-insensitively, a hundred results a batch. Without --batch every batch
// is loaded; --batch stops after the first, --more N after N more. A document
// the index lacks is added to it from the page loaded. It prints {"query",
// "pageCount", "fromCache", "documents", "searched", "skipped", "indexed",
// "matches", "partial", "completed", "results": [{"ordinal", "pageOffset",
// "page", "pageTitle", "text", "range"}]}: the documents searched and those the
// index ruled out, the documents added to the index, the results found,
// whether more may follow or the search reached its end, and the first N
// results (100 unless given) on their whole-book pages with the sentence
// around each and the match's range in it (UTF-16 units). A PDF's pages whose
// text could not be read are listed in "unreadable": [{"page", "reason"}], and
// make "partial" true; a PDF that needs a password is refused (exit 1) as the
// PDF commands refuse one, since search takes none.
//
// "resource" serves one file of the book as a book page's loads get it (HREF is
// a path from the book's root, as the manifest's paths are after resolving):
// it prints "url", "mimeType" and "length" as JSON and writes the bytes to FILE.
// A path the protocol refuses exits 1 with its error's domain, code and message.
//
//   folians-book read BOOK (--page P | --toc N | --cfi C) [the layout options of open] [--png FILE]
//
// Opens the book in the reader as open does and turns, through the chapter
// controller, to whole-book page P (from 1), to contents entry N (from 0, in
// the order info lists them) or to the CFI. It prints {"ordinal", "pageOffset",
// "page", "text"}: the document and page offset shown, the whole-book page
// number and the first 80 characters of the page's text (blanks folded).
// Whole-book numbers are the pagination controller's where it is linked;
// otherwise each document before is laid out in turn and its own count taken.
// --png writes the window with that page. An entry or page past the book's
// end, or a text that is no CFI, exits 2. In the paged layout, --turn next or
// previous then taps that side's zone of the page-turning view (the side that
// goes forward in the book's direction for next), across a document's end, and
// prints the page it lands on; --curl F (with --png) holds a finger's curl from
// the forward edge until F of the page has gone over (0.5: half) and paints it.
// --contents shows the directory over the page and prints its list's rows,
// {"title", "page"} ("text", "note" and "date" for bookmarks and notes), the
// list chosen with --list contents|bookmarks|notes.
// --accessibility [--json] [--swipe N] [--activate] [--scroll left|right] [--appearance] reads the page with the screen
// reader on (the reader's and the book pages' categories installed, as the app's start-up installs them):
// after the page's line it prints the elements of the reader's window, the swipes and the activation, and
// for --scroll the screen reader's scroll gesture on the page (left turns forward): every announcement and
// page-scrolled text ({"notification", "text"}) and then the page shown ({"page"}); --appearance then opens the
// appearance popover, modal, and reads its controls (folians-book-read-accessibility.h). A PDF takes the
// same options: its page is one element with its lines ({"lines"}), and --scroll next|previous turns it.
// A PDF page's line adds "pageFrame" (where the page is drawn in the window), and for a page whose text could
// not be read (past the PDF layer's bounds) "partial": true and the "reason".
//
//   folians-book drive BOOK [the layout options of open] STEP...
//
// Opens the book in the reader as read does, waits for the pagination
// controller's page count, runs each step as a user would and prints a JSON line
// after it: {"step", "section", "layout", "theme", "ordinal", "pageOffset",
// "pages": [first, count], "labels": [left, right], "chrome", "jumpBack",
// "jumpAhead", "scrubber": {"page", "hidden", "callout"}, "bookmarked", "text"}.
// Steps: tap X,Y | swipe left|right | swipe3 left|right (three fingers: a
// chapter) | curl X1,Y1 X2,Y2 (a finger's drag) | key right|left|space|
// cmd-right|cmd-left|cmd-b | scrub N (page N) | theme NAME | layout NAME |
// size-step N | resize W H | toc | entry N (contents entry N, from 0) | resume |
// back | ahead | png FILE. Animations run out before each line. A step that
// is wrong or cannot run there exits 2; a book that does not open, 1. Bookmarks
// go to the annotation store as annotate's do.
// Marks: hold X1,Y1 X2,Y2 (a finger pressed, dragged and lifted: a highlight
// word by word) | pen X1,Y1 X2,Y2 (a stylus: no dead zone) | menu copy|lookup|
// highlight|note|link|search|share|select|delete (the edit menu's entry, when
// it is offered) | note TEXT (the note of the editor showing, else of the
// highlight tapped or selected) | sticky N (note sticky N, from 0, pressed). Each
// line adds "selection" (the selected text or null), "menu" (the entries
// offered), "highlights": [{"uuid", "style", "text", "note", "rects"}] (rects in
// the window's points) and "stickies": [{"note", "rect"}].
//
//   folians-book drive PACKAGE [--width W --height H] STEP...
//
// A package the reader registry gives the textbook plug-in (a ".folians"
// folder or zip) opens in the textbook's book view inside the presenting
// container, as the library opens it; steps: open-at cfi C|page N|fragment F
// (the first step: where the book opens; later: a jump inside it; N the
// absolute page, from 0) | entry N (row N of the contents in front, from 0,
// tapped where it shows) | toc | resume | tap X,Y | pinch X,Y FROM TO (two
// fingers from one span to the other) | wait S | close | png FILE. Each line is
// {"step", "front" ("page", "toc", "closed"…), "unit", "absolutePage",
// "vantage": [the vantage changes announced in the step], "toolbar": {"hidden",
// "left", "right" (the buttons: close, toc, notes, resume, settings, search,
// bookmark…), "title"}}. A read that fails exits 1 with the book view's alert.
// With --accessibility the screen reader runs over the book's window (validation
// lines go to standard error, as the device's "com.orivane.Accessibility"
// preferences ask) and the steps ax, ax-swipe N, ax-previous N,
// ax-activate, ax-increment, ax-decrement, ax-escape, ax-scroll next|previous,
// ax-rotor TITLE and ax-rotor-activate TITLE N are taken; each prints its JSON
// lines before its step line (folians-book-drive-textbook-accessibility.h).
//
//   folians-book annotate BOOK [the layout options of open] [--annotations STORE]
//                        (--bookmark-page P | --highlight WORDS [--note TEXT])
//
// Stores a bookmark of whole-book page P as the reader's bookmark button does,
// or a highlight of the first place where WORDS stand within one run of text
// (with a note), in the annotation store, and prints {"type", "ordinal", "page",
// "text", "note", "store"}. The store is STORE, else the user's own
// ("$VYN_ROOT/folians-book/annotations.sqlite" in a device root, else
// "$XDG_DATA_HOME/folians-book/annotations.sqlite", the data home
// "~/.local/share" when unset); read's bookmark and note lists read the same.
//
//   folians-book listen URL [--play S] [--at T] [--rate R] [--png FILE]
//                           [--accessibility [--json] [--swipe N] [--activate] [--action NAME]]
//
// Opens a media-library audiobook onto the now-playing screen and listens to
// it (folians-book-listen.cpp says how).
//
// This program only routes: it links no library, runs no set-up, and starts the program for the command in its
// place (beside it, with the same words): info of an EPUB book, and a usage error, in folians-book-info, which
// links only the book model, so it loads none of the reader's, the web engine's, the media layer's or the drawing
// layer's libraries; the commands on a PDF that need the PDF reader alone in folians-book-pdf, which links only
// its libraries; listen in folians-book-listen; every other command in folians-book-reader.

#include "tools/folians-book/folians-book-words.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <span>
#include <string_view>
#include <unistd.h>

namespace {

// The programs that run the commands, beside this one.
constexpr const char* kInfoProgram = "folians-book-info";
constexpr const char* kReaderProgram = "folians-book-reader";
constexpr const char* kPdfProgram = "folians-book-pdf";
constexpr const char* kListenProgram = "folians-book-listen";

using Words = std::span<char* const>;

// Whether the words hold the word itself.
bool hasWord(Words words, std::string_view word) {
    for (const char* w : words)
        if (word == w) return true;
    return false;
}

// Whether the command names a textbook package (a ".folians" folder or zip) or asks for a cover, which only
// textbooks write here: the reader program, which links the plug-ins, asks its registry which plug-in it is.
bool namesTextbookPackage(Words words) {
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string_view word(words[i]);
        if (word == "--cover" || foliansBookEndsWith(word, ".folians") || foliansBookEndsWith(word, ".folians/")) return true;
    }
    return false;
}

// Whether folians-book-pdf holds the whole command: read, drive, info, paginate and thumbnails of a PDF.
// A PDF's read with --accessibility stays with folians-book-reader, which holds the screen reader and the
// categories its start-up installs, and so does a command given --textbook (the textbook plug-in's, which
// answers info's); search (the text index's search over the paginated book), open, annotate and resource,
// of any book, stay there too.
bool runsInPdfProgram(std::string_view command, Words words) {
    if (!foliansBookWordsNamePdf(words, words.size()) || hasWord(words, "--textbook")) return false;
    if (command == "read") return !hasWord(words, "--accessibility");
    return command == "drive" || command == "info" || command == "paginate" || command == "thumbnails";
}

// The program that runs the command.
const char* programFor(Words words) {
    const std::string_view command = words.empty() ? std::string_view() : std::string_view(words[0]);
    if (runsInPdfProgram(command, words)) return kPdfProgram;
    if (command == "read" || command == "drive" || command == "annotate" || command == "open" || command == "paginate" ||
        command == "search" || command == "resource")
        return kReaderProgram;
    if (command == "listen") return kListenProgram;
    // A fixed-layout book's thumbnails, a textbook package's info and the rest of a PDF's are the reader's.
    if (command == "thumbnails" || (command == "info" && (foliansBookWordsNamePdf(words, words.size()) || namesTextbookPackage(words))))
        return kReaderProgram;
    // An EPUB book's info, and every usage error.
    return kInfoProgram;
}

}  // namespace

// Runs the program in this process's place with the same words; answers only when it cannot.
int main(int argc, char** argv) {
    char program[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program - 1);
    if (length <= 0) {
        std::fprintf(stderr, "folians-book: %s.\n", std::strerror(errno));
        return 1;
    }
    const char* name = programFor(argc > 1 ? Words(argv + 1, size_t(argc - 1)) : Words());
    size_t folder = size_t(length);
    while (folder > 0 && program[folder - 1] != '/') --folder;
    if (folder + std::strlen(name) + 1 > sizeof program) {
        std::fprintf(stderr, "folians-book: cannot start %.*s%s: %s\n", int(folder), program, name, std::strerror(ENAMETOOLONG));
        return 1;
    }
    std::memcpy(program + folder, name, std::strlen(name) + 1);
    ::execv(program, argv);
    const int failed = errno;
    std::fprintf(stderr, "folians-book: cannot start %s: %s\n", program, std::strerror(failed));
    return 1;
}
