#pragma once
// folians-book read on a fixed-layout EPUB: the book opened through the plug-in registry's "epub"
// aggregation into the picture-book reader, the page asked for turned to, and the pages shown
// (left to right) and where each is drawn in the window printed.
#include "app/reader/bookmodel/DXEpubInfoSource.h"
#include "app/reader/picturebook/FLPictureBookViewController.h"
#include "platform/ui/UXWindow.h"
#include "tools/folians-book/folians-book-reader.h"

#include <optional>
#include <string>
#include <vector>

// Whether the book the command names (its first word that is no option) has a fixed layout.
bool foliansBookNamesFixedLayout(const std::vector<std::string>& args);

struct FoliansBookPictureBookRun {
    Ref<DXEpubInfoSource> database;
    Ref<UXWindow> window;
    Ref<FLPictureBookViewController> reader;
};
// The book opened as "read" opens it in a visible window of the options' size; none with the error.
std::optional<FoliansBookPictureBookRun> foliansBookStartPictureBookReader(const std::string& path, const FoliansBookReaderOptions& o,
                                                                           Ref<OBError>* error);
// Waits until every page shown has loaded (or failed); false with the error when one does not.
bool foliansBookPictureBookPagesShown(FoliansBookPictureBookRun& run, Ref<OBError>* error);
// "spread" (the page numbers shown, left to right) and "pageFrames" (each page's frame in the window,
// [x, y, width, height], in the same order), with "pages" (first shown, count) and "pageCount".
OBDictionary foliansBookPictureBookPages(FoliansBookPictureBookRun& run);

// The words of the command line from "read" on; answers the exit status.
int foliansBookReadPictureBook(const std::vector<std::string>& args);
