// Media files and the media library from the command line:
//   vyn-media info FILE                         duration, tracks and chapters as JSON
//   vyn-media play FILE [--rate R]              plays to the end: status and time lines; 0 at the end, 1 on failure
//   vyn-media library add --album TITLE FILE... copies the parts into Media/Purchases and adds them as one album
//   vyn-media library list [--json]             the albums with their items and chapters; an item's
//                                               store identifier and liked state ("liked", "disliked")
//   vyn-media library remove (--album TITLE | PERSISTENT-ID...)
// While playing it listens on its control socket (vyn-mediactl talks to it).
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBProcessInfo.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBUUID.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/media/OBMediaControlServer.h"
#include "platform/media/OBMediaLibraryContentSource.h"
#include "platform/media/OBMediaLibraryStore.h"
#include "platform/media/OBMediaProbe.h"
#include "platform/media/OBPlayer.h"
#include "platform/media/OBPlayerItem.h"
#include "tools/support/ToolArguments.h"
#include "tools/support/ToolVerbs.h"

#include <cstdio>
#include <filesystem>
#include <map>

// Declared by hand, since main needs just this one function from the unit that defines it.
void obRegisterAllLibraries(OBRegistry& r);

namespace fs = std::filesystem;

namespace {

// The precision bounds the output to the data's length, so the bytes need no terminating zero.
// When serialization yields no data, nothing is printed and the verb still ends with its own
// status.
void printJSON(const OBValue& value) {
    auto data = OBJSONSerialization::dataWithJSONObject_options_error(value, 1 | 2 | 8, nullptr);
    if (data) std::printf("%.*s\n", int(data->length()), reinterpret_cast<const char*>(data->bytes()));
}

// Used by both info and library list, so a chapter has the same three keys in either output.
OBValue chaptersJSON(const std::vector<OBMediaChapterInfo>& chapters) {
    OBArray list;
    for (const auto& c : chapters)
        list.push_back(OBValue::dictionary({{"title", c.title}, {"start", c.start}, {"duration", c.duration}}));
    return list;
}

int info(ToolArguments& args) {
    const std::string file = args.takeWord("FILE");
    if (!args.atEnd()) args.failUnexpected();
    OBMediaProbeResult r;
    Ref<OBError> error;
    // A false result comes with an error set, which is read at once for the message. Nothing has
    // gone to stdout by then, so a failed info leaves no partial JSON.
    if (!OBMediaProbe::probe(file, &r, &error)) {
        std::fprintf(stderr, "vyn-media: %s\n", error->localizedDescription().c_str());
        return 1;
    }
    OBArray tracks;
    for (const auto& t : r.tracks) tracks.push_back(OBValue::dictionary({{"mediaType", t.mediaType}}));
    printJSON(OBValue::dictionary({{"duration", r.duration}, {"tracks", tracks}, {"chapters", chaptersJSON(r.chapters)}}));
    return 0;
}

// Plays FILE by wiring observers to one local, status, and turning the main run loop until one of
// them sets it: 0 from the end notification, 1 from a failed item. The blocks capture locals by
// reference, so they are meant to run only while this call is on the stack.
int play(ToolArguments& args) {
    const std::string file = args.takeWord("FILE");
    double rate = 1;
    // The limits are the control server's own constants, so the command line accepts the range
    // that the server declares.
    if (args.take("--rate")) rate = args.takeNumber("rate", OBMediaControlServer::MinimumRate, OBMediaControlServer::MaximumRate);
    if (!args.atEnd()) args.failUnexpected();
    Ref<OBPlayer> player = OBPlayer::playerWithPlayerItem(OBPlayerItem::playerItemWithURL(OBURL::fileURLWithPath(fs::absolute(file).string())));
    Ref<OBMediaControlServer> control = OBMediaControlServer::make(player);
    Ref<OBError> listenError;
    // Playback goes on without a control socket; the message is a warning and leaves the exit
    // status alone.
    if (!control->start(&listenError))
        std::fprintf(stderr, "vyn-media: no control socket: %s\n", listenError->localizedDescription().c_str());
    // -1 means still playing. The loop below runs while the value is negative, so any exit status
    // set here must be 0 or more.
    int status = -1;
    OBPlayerItem* item = player->currentItem().get();
    auto kvo = obObserve(item, "status", OBKeyValueObservingOptionNew, [&](OBObject*, const OBDictionary&) {
        std::printf("status %lld\n", (long long)item->status());
        // stdout is fully buffered when it is a pipe, so each line is flushed for a program that
        // follows the playback as it happens.
        std::fflush(stdout);
        if (item->status() == OBPlayerItemStatusFailed) status = 1;
    });
    auto rateKVO = obObserve(player.get(), "rate", OBKeyValueObservingOptionNew, [&](OBObject*, const OBDictionary&) {
        std::printf("rate %g\n", player->rate());
        std::fflush(stdout);
    });
    auto ticks = player->addPeriodicTimeObserverForInterval_queue_usingBlock(OBMediaTime::makeWithSeconds(1), nullptr, [](OBMediaTime t) {
        std::printf("time %.3f\n", t.seconds());
        std::fflush(stdout);
    });
    // No sender is named, so the end of a part that the car block below swapped in finishes the
    // tool just as the end of FILE does.
    auto ended = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        OBPlayerItemDidPlayToEndTimeNotification, nullptr, nullptr, [&](OBNotification*) {
            std::printf("ended %.3f\n", player->currentTime().seconds());
            std::fflush(stdout);
            status = 0;
        });
    // The car sees the library's audiobooks; playing a part plays its file here.
    Ref<OBMediaLibraryContentSource> car = OBMediaLibraryContentSource::make([&](const Ref<OBMediaItem>& part) {
        std::printf("playing %s\n", part->title().c_str());
        std::fflush(stdout);
        player->replaceCurrentItemWithPlayerItem(OBPlayerItem::playerItemWithURL(part->assetURL()));
        player->play();
    });
    // The manager is handed plain pointers; the local car holds the reference that keeps the
    // object alive during the loop.
    OBPlayableContentManager::sharedContentManager()->setDataSource(car.get());
    OBPlayableContentManager::sharedContentManager()->setDelegate(car.get());
    // Setting the rate is what starts playback, so it comes after the observers and the car are in
    // place and the first status and rate lines are not missed. The loop then runs in turns of up
    // to one second and tests status after each.
    player->setRate(float(rate));
    while (status < 0) OBRunLoop::mainRunLoop()->runInMode(OBDefaultRunLoopMode, 1, true);
    control->stop();
    // The block refers to player and status in this frame, so it has to be taken out of the shared
    // center before they go.
    OBNotificationCenter::defaultCenter()->removeObserver(ended.get());
    return status;
}

// Reports the failure itself and returns null, so a caller only has to turn null into status 1.
Ref<OBMediaLibraryStore> openStore() {
    Ref<OBError> error;
    Ref<OBMediaLibraryStore> store = OBMediaLibraryStore::openDefault(&error);
    if (!store) std::fprintf(stderr, "vyn-media: %s\n", error->localizedDescription().c_str());
    return store;
}

std::string artworkExtension(const OBData& data) {
    // A PNG file begins with the bytes 0x89 and 'P'. The length test comes first so that short
    // data is not read past its end; anything not recognised, short data included, is named jpg.
    return data.length() > 3 && data.bytes()[0] == 0x89 && data.bytes()[1] == 'P' ? "png" : "jpg";
}

// Probes and copies the files one by one, then adds them to the store in a single call, so the
// album appears with all its parts or not at all. Both fail calls must not return: the code after
// them relies on a title and at least one file.
int libraryAdd(ToolArguments& args) {
    if (!args.take("--album")) ToolArguments::fail("library add needs --album TITLE");
    const std::string album = args.takeWord("TITLE");
    std::vector<std::string> files = args.takeRest();
    if (files.empty()) ToolArguments::fail("library add needs at least one FILE");
    Ref<OBMediaLibraryStore> store = openStore();
    if (!store) return 1;
    // base is the path as the device sees it and is what the store records; folder is the same
    // place on the host and is used only for copying. Recording the host path would tie the
    // library to this root.
    const std::string base = "/var/mobile/Media/Purchases";
    const fs::path folder = OBDeviceRoot::hostPath(base);
    // The result is not tested here: if the folder could not be made, the first copy_file fails
    // and reports it.
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::vector<OBMediaLibraryStore::Item> items;
    std::vector<fs::path> copied;
    // Deletes the copies finished so far and gives back 1, so a failing step can simply return
    // undo(). The error_code form of remove keeps a failed deletion from throwing.
    auto undo = [&] {
        for (const auto& p : copied) fs::remove(p, ec);
        return 1;
    };
    for (size_t i = 0; i < files.size(); ++i) {
        OBMediaProbeResult r;
        Ref<OBError> error;
        if (!OBMediaProbe::probe(files[i], &r, &error)) {
            std::fprintf(stderr, "vyn-media: %s\n", error->localizedDescription().c_str());
            return undo();
        }
        OBMediaLibraryStore::Item item;
        // An untitled file is named after itself: /books/part1.m4b becomes "part1", shortened by
        // cappedString if need be.
        item.title = r.title.empty() ? OBMediaProbe::cappedString(fs::path(files[i]).stem().string()) : r.title;
        item.artist = r.artist;
        // The order of the words on the command line is the order of the parts: for two files the
        // numbers are 1 and 2, each with a count of 2.
        item.trackNumber = int64_t(i + 1);
        item.trackCount = int64_t(files.size());
        item.duration = r.duration;
        item.baseLocation = base;
        // A fresh UUID keeps two parts with the same file name apart in the shared folder. The
        // extension is kept, so part1.m4b becomes a UUID followed by .m4b.
        item.location = OBUUID::make()->UUIDString() + fs::path(files[i]).extension().string();
        item.details.set("genre", OBValue(r.genre));
        item.details.set("comments", OBValue(r.comment));
        item.details.set("fileSize", OBValue(int64_t(fs::file_size(files[i], ec))));
        for (const auto& c : r.chapters) item.chapters.push_back({OBMediaChapterKindTitle, c.title, c.start, c.duration, "", ""});
        // The cover is stored once and its token used twice: for the item, and for an artwork
        // chapter from 0 to the full duration, so that asking for the artwork at a time within the
        // part finds it too.
        if (!r.artwork.empty()) {
            item.artworkToken = store->storeArtwork(std::string(reinterpret_cast<const char*>(r.artwork.bytes()), r.artwork.length()),
                                                    artworkExtension(r.artwork), nullptr);
            item.chapters.push_back({OBMediaChapterKindArtwork, "", 0, r.duration, item.artworkToken, ""});
        }
        const fs::path target = folder / item.location;
        if (!fs::copy_file(files[i], target, ec)) {
            std::fprintf(stderr, "vyn-media: cannot copy %s: %s\n", files[i].c_str(), ec.message().c_str());
            return undo();
        }
        // Noted only after the copy succeeded, which is why undo touches nothing but files made by
        // this run.
        copied.push_back(target);
        items.push_back(std::move(item));
    }
    Ref<OBError> error;
    auto pids = store->addItemsToAlbum(album, "", std::move(items), &error);
    if (!pids) {
        std::fprintf(stderr, "vyn-media: %s\n", error->localizedDescription().c_str());
        return undo();
    }
    // These ids, one to a line, are the ones library remove accepts.
    for (int64_t pid : *pids) std::printf("%lld\n", (long long)pid);
    return 0;
}

// The writer's liked states (2 liked, 3 disliked), shown after an item that has one.
const char* likedStateText(int64_t state) {
    // The tab belongs to the text, so an item without a state ends its line right after the
    // duration.
    if (state == 2) return "\tliked";
    if (state == 3) return "\tdisliked";
    return "";
}

int libraryList(ToolArguments& args) {
    const bool json = args.take("--json");
    if (!args.atEnd()) args.failUnexpected();
    Ref<OBMediaLibraryStore> store = openStore();
    if (!store) return 1;
    OBArray albums;
    // Maps an album's id to its place in albums. Items with the ids 7, 9, 7 give places 0, 1, 0:
    // size() is read before the push, so it is the place the new entry will take. Keying by id
    // keeps two albums with equal titles apart, and albums stay in order of first appearance.
    std::map<int64_t, size_t> index;
    for (const auto& item : store->items({}, 0)) {
        auto [it, added] = index.try_emplace(item.albumPersistentID, albums.size());
        if (added) albums.push_back(OBValue::dictionary({{"albumTitle", item.albumTitle}, {"items", OBArray{}}}));
        std::vector<OBMediaChapterInfo> chapters;
        // Only title chapters are asked for, so the artwork chapter that library add makes is not
        // listed.
        for (const auto& c : store->chapters(item.persistentID, OBMediaChapterKindTitle)) chapters.push_back({c.title, c.start, c.duration});
        // The pointer from findMutable is used without a test, which holds because every album
        // entry is created above with an items array.
        albums[it->second].mutableDictionary().findMutable("items")->mutableArray().push_back(OBValue::dictionary(
            {{"persistentID", item.persistentID}, {"title", item.title}, {"duration", item.duration}, {"chapters", chaptersJSON(chapters)},
             {"storeItemID", item.storeItemID}, {"likedState", item.likedState}}));
    }
    if (json) {
        printJSON(albums);
        return 0;
    }
    // The plain form is printed from the same array as the JSON, leaving out the chapters and the
    // store identifier.
    for (const auto& a : albums) {
        std::printf("%s\n", a.dictionary()["albumTitle"].string().c_str());
        for (const auto& i : a.dictionary()["items"].array())
            std::printf("  %lld\t%s\t%.3f%s\n", (long long)i.dictionary()["persistentID"].longLongValue(),
                        i.dictionary()["title"].string().c_str(), i.dictionary()["duration"].doubleValue(),
                        likedStateText(i.dictionary()["likedState"].longLongValue()));
    }
    return 0;
}

// Both forms first gather ids and then make one removeItems call, so a word that is not a valid id
// stops the command before anything is removed.
int libraryRemove(ToolArguments& args) {
    Ref<OBMediaLibraryStore> store = openStore();
    if (!store) return 1;
    std::vector<int64_t> pids;
    if (args.take("--album")) {
        const std::string album = args.takeWord("TITLE");
        // Selects by title, not by album id, so albums that share the title all lose their items.
        for (const auto& item : store->items({{"albumTitle", {OBValue(album)}}}, 0)) pids.push_back(item.persistentID);
    } else {
        while (!args.atEnd()) pids.push_back(args.takeInteger("PERSISTENT-ID", 1));
    }
    // Matters after --album TITLE, where further words may remain; the loop over ids ends only
    // when none are left.
    if (!args.atEnd()) args.failUnexpected();
    // Reached with no ids given, and also when no item has the album title.
    if (pids.empty()) ToolArguments::fail("nothing to remove");
    Ref<OBError> error;
    if (!store->removeItems(pids, &error)) {
        std::fprintf(stderr, "vyn-media: %s\n", error->localizedDescription().c_str());
        return 1;
    }
    return 0;
}

int library(ToolArguments& args) {
    const std::string verb = args.takeWord("add, list or remove");
    if (verb == "add") return libraryAdd(args);
    if (verb == "list") return libraryList(args);
    if (verb == "remove") return libraryRemove(args);
    // fail does not return, which is why no value follows it here.
    ToolArguments::fail("unknown library command " + verb);
}

// The table is built on the first call and then kept, so dispatch works on the same one for the
// whole run.
const ToolVerbs& verbs() {
    static const ToolVerbs table("vyn-media", {
        {"info", "FILE", info},
        {"play", "FILE [--rate R]", play},
        {"library", "add --album TITLE FILE... | list [--json] | remove (--album TITLE | PERSISTENT-ID...)", library},
    });
    return table;
}

}  // namespace

int main(int argc, char** argv) {
    // Registration comes first, and the arguments and program identity are set before dispatch, so
    // every verb starts with all three in place.
    obRegisterAllLibraries(OBRegistry::shared());
    OBProcessInfo::processInfo()->setArguments(argc, argv);
    OBProcessInfo::processInfo()->setProgram("com.orivane.vyn-media", OBProgramKind::Daemon);
    return ToolArguments::run("vyn-media", argc, argv, [](ToolArguments& args) { return verbs().dispatch(args); });
}
