#pragma once
// What folians-book's commands share: the temporary folder of one run (every
// device path of the run lands in it; it is removed at the end, and one left by
// a run that was killed is removed by the next), and how a failure is printed.

#include "platform/core/OBError.h"
#include "platform/core/OBValue.h"

#include <string>

class FoliansBookScratch {
public:
    FoliansBookScratch();
    ~FoliansBookScratch();
    FoliansBookScratch(const FoliansBookScratch&) = delete;
    FoliansBookScratch& operator=(const FoliansBookScratch&) = delete;
    // Empty when the folder could not be made.
    const std::string& path() const { return _path; }
    // Makes the folder's "device" the device root, so every device path (caches, cached book data) lands in
    // it; false when the folder could not be made.
    bool becomeDeviceRoot() const;

private:
    std::string _path;
};

// Every command's words, for a usage error.
inline constexpr const char* kFoliansBookUsage =
    "usage: folians-book info [--max-unpacked-size SIZE] PATH | folians-book open BOOK [options] --chapter N | "
    "folians-book read BOOK (--page P | --toc N | --cfi C) [options] | "
    "folians-book drive BOOK [options] STEP... | "
    "folians-book annotate BOOK [options] (--bookmark-page P | --highlight WORDS [--note TEXT]) | "
    "folians-book paginate BOOK [options] | "
    "folians-book thumbnails BOOK.pdf|BOOK.epub --size W,H --dir DIR [--password PW] | "
    "folians-book search BOOK WORDS [options] | "
    "folians-book resource BOOK HREF [--scheme folians|foliansimg] [--out FILE] | "
    "folians-book listen URL [--play S] [--at T] [--rate R] [--png FILE]";

// The text on one line, for an error line.
std::string foliansBookOneLine(std::string text);
// What each of folians-book's programs does first: keeps the tool's name for the process (its stored
// choices and caches are kept under it), registers the libraries' classes, and leaves errors to the
// error line (the log's copy would only repeat it).
void foliansBookBeginProgram();
// Ends the program with the status once its answer is written and its scratch folder gone: what is left is the
// libraries' teardown (registries, caches, open documents, worker threads), which the process's end does at no cost.
[[noreturn]] void foliansBookEndProgram(int status);
// The value on one line of standard output; 0, or 1 with the error when it cannot be written.
int foliansBookPrintJSON(const OBValue& value);
// The value as indented JSON on standard output; 0, or 1 with the error when it cannot be written.
int foliansBookPrintIndentedJSON(const OBValue& value);
// "folians-book: <problem>; <usage>" on standard error; answers 2.
int foliansBookUsageError(const std::string& problem, const char* usage);
// "folians-book: <domain> <code>: <message>" on standard error; answers 1.
int foliansBookFailed(const Ref<OBError>& error);
