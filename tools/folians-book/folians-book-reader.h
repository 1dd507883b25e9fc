#pragma once
// What folians-book's reader commands (open, read) share: the window's device
// and the stored choices, the options that set them, the reader opened
// through the plug-in registry and a page of a chapter painted to a PNG.
#include "app/reader/bookmodel/DXEpubInfoSource.h"
#include "app/reader/epub/FLFlowingBookViewController.h"
#include "app/reader/thumbnails/FLThumbnailBookViewController.h"

#include "platform/ui/UXWindow.h"

#include "tools/support/ToolArguments.h"

#include "platform/core/OBError.h"

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tools/folians-book/folians-book-scratch.h"

class FLEPubContentViewController;
class OBURL;
class FLLocation;

struct FoliansBookReaderOptions {
    double width = 768, height = 1024;
    uint64_t layout = FLFlowingBookViewController::LayoutPaged;
    std::optional<int64_t> sizeStep;
    int64_t theme = FLFlowingBookViewController::StyleWhite;
    // The annotation store (--annotations STORE), else the user's own under the data home; opened only
    // by the commands that read or write bookmarks and notes.
    std::string annotations;
    bool usesAnnotations = false;
    // Takes one of --width, --height, --layout, --size-step, --theme, --annotations when it is next; false otherwise.
    bool take(ToolArguments& args);
    // "$VYN_ROOT/folians-book/annotations.sqlite" in a device root, else
    // "$XDG_DATA_HOME/folians-book/annotations.sqlite" (the data home "~/.local/share" when unset).
    std::string annotationStorePath() const;
};

// How long one chapter may take to lay out before a run gives up on it.
inline constexpr double kFoliansBookLoadBound = 120;

// Runs the main run loop until done answers true or the bound (seconds) passes; answers whether it was done.
bool foliansBookRunUntil(const std::function<bool()>& done, double bound);
// The device the window stands for (a tablet from 768 points on the shorter side) and the stored choices.
void foliansBookTakeDevice(const FoliansBookReaderOptions& o);
void foliansBookTakeDefaults(const FoliansBookReaderOptions& o);
// The font layer's first match of the system font (its configuration and font list read, a font loaded and
// shaped with), on a thread of its own: the window's controls then find it ready instead of paying for it
// in front of the page.
std::jthread foliansBookWarmFonts();
// The crypto library opened and its first digest set up, on a thread of its own: the book's record (keyed by a
// digest of its path) then finds it ready. The PDF program loads the library on first use, not at its start.
std::jthread foliansBookWarmDigests();
// A book database in memory, with the annotation store under the device root when the run keeps annotations.
// Without indexes when asked: a run that writes one book's few rows and looks them up a few times scans faster
// than SQLite makes two dozen indexes.
enum class FoliansBookStoreIndexes { kept, none };
Ref<DXEpubInfoSource> foliansBookMakeDatabase(const FoliansBookReaderOptions& o, Ref<OBError>* error,
                                              FoliansBookStoreIndexes indexes = FoliansBookStoreIndexes::kept);
// The reader of the book as the plug-in makes it, or none and the error.
Ref<FLFlowingBookViewController> foliansBookOpenReader(const std::string& path, DXEpubInfoSource* database, Ref<OBError>* error);
// The view controller a plug-in's helper hands over for the book at the URL (waiting for it), or none and the error.
Ref<OBObject> foliansBookViewControllerFromPlugin(OBObject* plugin, OBURL* url, Ref<OBError>* error);
struct FoliansBookReaderRun {
    Ref<DXEpubInfoSource> database;
    Ref<UXWindow> window;
    Ref<FLFlowingBookViewController> reader;
};
// The book opened into the reader of a visible window of the options' size, after the device and the
// stored choices are taken; none when it does not open, with the error.
std::optional<FoliansBookReaderRun> foliansBookStartReader(const std::string& book, const FoliansBookReaderOptions& o,
                                                           Ref<OBError>* error);
// The command's words after its name, parsed and run; a usage error exits 2 with the usage.
template <class Options, class Run>
int foliansBookRunCommand(const std::vector<std::string>& args, const char* usage, Options (*parse)(ToolArguments&), Run run) {
    Options options;
    try {
        ToolArguments words(std::vector<std::string>(args.begin() + 1, args.end()));
        options = parse(words);
    } catch (const ToolUsageError& e) {
        return foliansBookUsageError(e.what(), usage);
    }
    return run(options);
}
// Jumps the reader to the location and waits for its chapter to lay out; none (with the error) when it does not.
FLEPubContentViewController* foliansBookGoTo(FLFlowingBookViewController* reader, FLLocation* location, Ref<OBError>* error);
// A frame as JSON: [x, y, width, height].
OBValue foliansBookFrameValue(GFRect frame);
// The frames in the window of the reader's bars that show over the pages (top first): none once they are hidden.
OBValue foliansBookShownBars(FLThumbnailBookViewController* reader);
// The window as it is drawn now, to a PNG file.
bool foliansBookPaintWindow(UXWindow* window, const std::string& path, Ref<OBError>* error);
// Shows the chapter's page and writes the window's image of it.
bool foliansBookPaintPage(FLEPubContentViewController* chapter, UXWindow* window, int64_t page, const std::string& path,
                          Ref<OBError>* error);
