#pragma once
// folians-book read on a PDF: the page opened through the PDF plug-in in its book view
// controller, its text and where the page is drawn in the window printed.
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/DXEpubInfoSource.h"
#include "app/reader/pdf/DXPdfCacheObject.h"
#include "app/reader/pdf/FLPDFBookViewController.h"
#include "platform/ui/UXWindow.h"
#include "tools/folians-book/folians-book-accessibility-options.h"
#include "tools/folians-book/folians-book-reader.h"

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// A PDF opened through the plug-in into its reader in a visible window.
struct FoliansBookPdfRun {
    // Matches the controls' font while the book opens (see foliansBookWarmFonts); joined when the run ends.
    std::jthread fontWarmUp;
    // Opens the crypto library for the record's digest meanwhile (see foliansBookWarmDigests); joined likewise.
    std::jthread digestWarmUp;
    Ref<DXEpubInfoSource> database;
    Ref<OBManagedObjectContext> context;
    Ref<DXBookInfo> book;
    Ref<DXPdfCacheObject> entry;
    int64_t pageCount = 0;
    Ref<UXWindow> window;
    Ref<FLPDFBookViewController> reader;
};
// The book opened as "read" opens it, after the device and the annotation store of the options are
// taken; a password given is taken by the record first. None with the error when it does not open.
std::optional<FoliansBookPdfRun> foliansBookStartPdfReader(const std::string& path, const FoliansBookReaderOptions& o,
                                                           const std::optional<std::string>& password, Ref<OBError>* error);
// Waits until the reader shows the page loaded; none with the error when it does not.
FLPdfContentViewController* foliansBookPdfPageShown(FoliansBookPdfRun& run, int64_t page, Ref<OBError>* error);

// The screen reader over a read with --accessibility (folians-book-read-accessibility.h): on from when it is
// made, before the reader opens, while the answer lives; the answer prints what it reads in the window once the
// page's line is out (pageAfter: the page a scroll turned to, none when unknown).
using FoliansBookPdfScreenReader = std::function<void(UXWindow* window, const std::function<std::optional<int64_t>()>& pageAfter)>;
using FoliansBookPdfScreenReaderMaker = FoliansBookPdfScreenReader (*)(const FoliansBookAccessibilityOptions& options);

// The words of the command line from "read" on; answers the exit status. Without a screen reader's maker (the PDF
// program holds none) --accessibility is a usage error.
int foliansBookReadPdf(const std::vector<std::string>& args, FoliansBookPdfScreenReaderMaker screenReader);
