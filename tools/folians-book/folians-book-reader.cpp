/*
 * Turns the shared reader options into a visible window with an opened book, then moves to a place
 * in it and writes pictures of it. foliansBookStartReader sets the device and the stored choices
 * first, then makes the database, the window and the reader, and foliansBookGoTo works on that
 * reader. Whatever finishes later is waited for through foliansBookRunUntil, which keeps the main
 * run loop turning up to a time limit. The error pointer passed along must not be null, since
 * failures are read and written through it.
 */
#include "tools/folians-book/folians-book-reader.h"

#include "tools/support/ToolArguments.h"

#include "app/reader/bookmodel/DXEpubInfoSource.h"
#include "app/reader/bookweb/FLStyleManager.h"
#include "app/reader/epub/DXEpubPlugin.h"
#include "app/reader/epub/FLEPubContentViewController.h"
#include "app/reader/registry/DXHelper.h"
#include "app/reader/registry/DXPlugin.h"
#include "app/reader/registry/DXPluginRegistry.h"

#include "platform/core/OBDigest.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/draw/GFFont.h"
#include "platform/draw/GFImage.h"
#include "platform/draw/GFPangoFontEngine.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXWindow.h"

#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"

#include <cstdlib>
#include <iostream>
#include <map>

// Handles at most one option with its value per call. False means the next word is none of these
// and is left to the command's own options; a bad value leaves through ToolArguments::fail
// instead.
bool FoliansBookReaderOptions::take(ToolArguments& args) {
    static const std::map<std::string, uint64_t> layouts = {{"paged", 1}, {"vertical", 2}, {"horizontal", 3}};
    static const std::map<std::string, int64_t> themes = {{"white", 0}, {"sepia", 1}, {"gray", 2}, {"night", 3}};
    if (args.take("--width")) width = args.takeNumber("--width", 100, 8192);
    else if (args.take("--height")) height = args.takeNumber("--height", 100, 8192);
    else if (args.take("--size-step")) sizeStep = args.takeInteger("--size-step", 0, 100);
    else if (args.take("--layout")) {
        auto it = layouts.find(args.takeWord("--layout (paged, vertical or horizontal)"));
        // fail must not return: for a word such as "diagonal" the iterator stands at the map's
        // end, and the next line reads through it.
        if (it == layouts.end()) ToolArguments::fail("--layout takes paged, vertical or horizontal");
        layout = it->second;
    } else if (args.take("--theme")) {
        auto it = themes.find(args.takeWord("--theme (white, sepia, gray or night)"));
        if (it == themes.end()) ToolArguments::fail("--theme takes white, sepia, gray or night");
        theme = it->second;
    } else if (args.take("--annotations")) {
        annotations = args.takeName("--annotations STORE");
    } else {
        return false;
    }
    return true;
}

// The first source that is set wins: the option, the device root, the data home, then the home
// folder. An empty VYN_ROOT or XDG_DATA_HOME counts as unset.
std::string FoliansBookReaderOptions::annotationStorePath() const {
    if (!annotations.empty()) return annotations;
    // The device's own store when the tool runs in a device root.
    if (const char* device = std::getenv("VYN_ROOT"); device && *device) return std::string(device) + "/folians-book/annotations.sqlite";
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // The "/.local/share" belongs to the home branch alone, as + binds tighter than the
    // conditional. Without HOME the store is "./.local/share/folians-book/annotations.sqlite",
    // under the working folder.
    const std::string root = data && *data ? data : std::string(home ? home : ".") + "/.local/share";
    return root + "/folians-book/annotations.sqlite";
}

OBValue foliansBookFrameValue(GFRect r) {
    return OBValue::array({OBValue(double(r.origin.x)), OBValue(double(r.origin.y)), OBValue(double(r.size.width)),
                           OBValue(double(r.size.height))});
}

OBValue foliansBookShownBars(FLThumbnailBookViewController* reader) {
    OBArray bars;
    // A bar counts only when it exists, is not hidden, is not fully transparent and sits in a
    // window. The casts give both bars the one type a braced list needs.
    for (UXView* bar : {static_cast<UXView*>(reader->topToolbar()), static_cast<UXView*>(reader->bottomToolbar())})
        if (bar && !bar->isHidden() && bar->alpha() > 0 && bar->window())
            bars.push_back(foliansBookFrameValue(bar->convertRect_toView(bar->bounds(), nullptr)));
    return OBValue(bars);
}

// The condition is tested before the clock, so one that already holds answers true even with a
// bound of 0, and one met during the last slice still counts.
bool foliansBookRunUntil(const std::function<bool()>& done, double bound) {
    const double end = OBClock::shared().now() + bound;
    while (!done()) {
        if (OBClock::shared().now() >= end) return false;
        // Slices of at most 0.05 seconds: a condition that changes without stopping the loop is
        // noticed by the next slice, and the bound is overrun by little more than one.
        OBRunLoop::mainRunLoop()->runMode_beforeDate(OBDefaultRunLoopMode, OBClock::shared().date().dateByAddingTimeInterval(0.05));
    }
    return true;
}

// The caller has to keep the returned thread: a jthread joins when destroyed, so dropping the
// result would wait for the warming on the spot.
std::jthread foliansBookWarmFonts() {
    return std::jthread([] {
        // The size of the controls' titles; any size reads the configuration and the font list.
        if (Ref<GFFont> font = GFFont::systemFont(17)) GFPangoFontEngine::shared().shape(*font, u"A", 0, 1, false);
    });
}

std::jthread foliansBookWarmDigests() {
    // The digest itself is thrown away; only the set-up that computing it causes is wanted.
    return std::jthread([] { OBDigest::digest(OBDigest::Algorithm::MD5, "", 0); });
}

Ref<DXEpubInfoSource> foliansBookMakeDatabase(const FoliansBookReaderOptions& o, Ref<OBError>* error,
                                              FoliansBookStoreIndexes indexes) {
    Ref<DXEpubInfoSource> database = indexes == FoliansBookStoreIndexes::none
                                         ? DXEpubInfoSource::makeInMemoryForOneRead(error)
                                         : DXEpubInfoSource::makeInMemory(error);
    // One return for two cases: a failed database goes back as null with its error, and a run
    // without annotations gets its database with no store path worked out and no folder made.
    if (!database || !o.usesAnnotations) return database;
    const std::string store = o.annotationStorePath();
    OBFileManager::defaultManager()->createDirectoryAtPath(store.substr(0, store.rfind('/')), true);
    Ref<DXAnnotationProvider> provider = DXAnnotationProvider::makeWithStorePath(store, error);
    // A store that does not open fails the whole call, so a command never goes on with a database
    // that lacks the annotations it asked for.
    if (!provider) return nullptr;
    database->setAnnotationProvider(provider);
    return database;
}

void foliansBookTakeDevice(const FoliansBookReaderOptions& o) {
    PSDeviceModel model = PSDevice::currentDevice()->model();
    // The shorter side decides, so turning the window does not change the device: 768 by 1024 and
    // 1024 by 768 are both a tablet with a 768 by 1024 screen, while 390 by 844 is a phone.
    model.idiom = std::min(o.width, o.height) >= 768 ? PSDeviceIdiomPad : PSDeviceIdiomPhone;
    model.screenWidth = std::min(o.width, o.height);
    model.screenHeight = std::max(o.width, o.height);
    // The window is drawn at one pixel a point, as the PNG is written.
    model.scale = 1;
    PSDevice::currentDevice()->setModel(model);
    // The screen's sides are stored upright, so the orientation alone carries a landscape window.
    // A square one counts as portrait.
    UXScreen::mainScreen()->setInterfaceOrientation(o.width > o.height ? UXInterfaceOrientationLandscapeLeft
                                                                       : UXInterfaceOrientationPortrait);
}

void foliansBookTakeDefaults(const FoliansBookReaderOptions& o) {
    OBUserDefaults* defaults = OBUserDefaults::standardUserDefaults();
    defaults->setInteger(int64_t(o.layout), FLEpubLayoutKey);
    defaults->setInteger(o.theme, FLDefaultAppearanceStyleKey);
    // Layout and theme are written on each run, from the options' defaults if need be; the size
    // step already stored stays unless one was given.
    if (o.sizeStep) defaults->setInteger(*o.sizeStep, FLStyleManagerLastStyleIndexKey);
}

Ref<FLFlowingBookViewController> foliansBookOpenReader(const std::string& path, DXEpubInfoSource* database, Ref<OBError>* error) {
    Ref<DXPluginRegistry> registry = DXPluginRegistry::make();
    Ref<DXEpubPlugin> plugin = DXEpubPlugin::make();
    // The plug-in gets its database before it is registered and asked for a controller.
    plugin->setBookDatabase(Ref(database));
    registry->registerAssetEnginePlugin(plugin.get());
    Ref<OBURL> url = OBURL::fileURLWithPath(path);
    // Looked up by a fixed extension and not the path's own, so an unpacked book's folder finds
    // the plug-in too.
    Ref<OBObject> found = registry->pluginForExtension("epub");
    return obCast<FLFlowingBookViewController>(foliansBookViewControllerFromPlugin(found.get(), url.get(), error));
}

Ref<OBObject> foliansBookViewControllerFromPlugin(OBObject* plugin, OBURL* url, Ref<OBError>* error) {
    Ref<OBObject> helper = DXPlugin::of(plugin)->helperForURL_withOptions(url, {});
    bool done = false;
    Ref<OBObject> controller;
    DXHelper::of(helper.get())->helperViewControllerWithOptions_completion({}, [&](Ref<OBObject> vc, Ref<OBError> e) {
        controller = vc;
        *error = e;
        done = true;
        // A main-queue block does not end a run of the loop: without the stop, the wait went on to its limit.
        OBRunLoop* loop = OBRunLoop::mainRunLoop();
        // When the completion runs straight away inside the call, no loop is running and there is
        // nothing to stop; the wait below then ends at its first test.
        if (!loop->currentMode().empty()) loop->stop();
    });
    foliansBookRunUntil([&] { return done; }, kFoliansBookLoadBound);
    return controller;
}

std::optional<FoliansBookReaderRun> foliansBookStartReader(const std::string& book, const FoliansBookReaderOptions& o,
                                                           Ref<OBError>* error) {
    bool isFolder = false;
    // Checked before anything is set, so a wrong path leaves the device and the stored choices as
    // they were. A folder passes as well as a file.
    if (!OBFileManager::defaultManager()->fileExistsAtPath(book, &isFolder)) {
        *error = OBError::make("folians-book", 1, "There is no file or folder " + book);
        return std::nullopt;
    }
    foliansBookTakeDevice(o);
    foliansBookTakeDefaults(o);
    // The run owns all three parts and must outlive their use. Its members are destroyed in
    // reverse order: the reader, then the window, then the database.
    FoliansBookReaderRun run;
    run.database = foliansBookMakeDatabase(o, error);
    if (!run.database) return std::nullopt;
    run.window = UXWindow::make(GFRectMake(0, 0, o.width, o.height));
    run.window->makeKeyAndVisible();
    run.reader = foliansBookOpenReader(book, run.database.get(), error);
    if (!run.reader) {
        // A helper that does not answer within the bound leaves neither a controller nor an error,
        // so a general one is made here; an error already given is kept.
        if (!*error) *error = OBError::make("folians-book", 2, "The book did not open");
        return std::nullopt;
    }
    return run;
}

// The returned chapter is a plain pointer that gives the caller no ownership, so the reader has to
// stay alive while it is used.
FLEPubContentViewController* foliansBookGoTo(FLFlowingBookViewController* reader, FLLocation* location, Ref<OBError>* error) {
    reader->jumpToLocation_animated(location, false);
    FLEPubContentViewController* c = nullptr;
    foliansBookRunUntil(
        [&] {
            // Asked for afresh on each pass, since the reader may have no chapter in front yet. A
            // load error ends the wait at once instead of using up the bound.
            c = dynamic_cast<FLEPubContentViewController*>(reader->firstContent());
            return c && (c->isContentLoaded() || c->loadError());
        },
        kFoliansBookLoadBound);
    if (c && c->isContentLoaded()) return c;
    *error = c && c->loadError() ? Ref(c->loadError()) : OBError::make("folians-book", 3, "The chapter did not lay out");
    return nullptr;
}

// The page is an offset inside the chapter, counted from 0, not a page number of the book. It is
// not checked here.
bool foliansBookPaintPage(FLEPubContentViewController* chapter, UXWindow* window, int64_t page, const std::string& path,
                          Ref<OBError>* error) {
    chapter->setPageOffset(page);
    return foliansBookPaintWindow(window, path, error);
}

bool foliansBookPaintWindow(UXWindow* window, const std::string& path, Ref<OBError>* error) {
    // Pending layout is carried out first, so that a page set just before is in the picture. The
    // image is then taken of the screen, not of this window, which therefore has to be showing.
    window->layoutIfNeeded();
    Ref<UXImage> image = UXWindow::screenImage(1);
    if (image && image->gfImage()->writeToFile(path, GFImageFileType::PNG, 0.9, error)) return true;
    // Covers a missing image, which brings no error of its own; a reason given by the failed write
    // is kept.
    if (!*error) *error = OBError::make("folians-book", 4, "Cannot write " + path);
    return false;
}
