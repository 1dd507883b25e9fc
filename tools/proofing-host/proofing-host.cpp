// proofing-host [--root DIR] [--fail N] [--cancel] [--restore] [--title TITLE] [--type TYPE] [--cover PATH] [--page N] BOOK
//
// The desktop authoring tool's side of an author preview, for tests: pushes BOOK (a book folder, or a
// zipped EPUB, unpacked first) into the device root's proofing folder. It pings the device, starts a
// sync, writes "HostManifest.plist" (version 1, an initial sync of every file with its contents hash),
// waits for the device's "ClientManifest.plist", copies each asked file (keeping its modification time,
// so the hashes agree), posts one "com.orivane.Proofing.assetTransferred" per file ("YES"; "NO" for
// the Nth file with --fail N, which is then not copied), reports each file as a "Proofing" transfer
// to a device listening on the desktop-sync socket, and ends with "com.orivane.Proofing.syncDidStop"
// ("SUCCESS"; with --cancel "CANCELLED" right after the manifest exchange, nothing copied). The book's asset
// type is an EPUB's unless --type names another (a textbook's); --cover and --page name its cover file (a path
// inside the pushed folder, as "/Book/cover.png") and the page the author was on. The book is named by an asset ID
// made from its folder's name.
//
// One line a step on standard output; exit 1 when the device refuses or does not answer, 2 on a usage error.

#include "app/library/datasources/preview/PRClientSession.h"
#include "app/library/datasources/preview/PRManifestContainer.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvutility/zip/SFUZipArchive.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSUnixSocket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

void obRegisterAllLibraries(OBRegistry& r);

namespace {

namespace fs = std::filesystem;
constexpr double kAnswerSeconds = 30;

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

int refuse(const std::string& why) {
    say("refused: " + why);
    return 1;
}

// The desktop-sync socket, when no other desktop holds it: the device's session listens there for
// the "Proofing" transfers.
struct ProgressDesktop {
    int listener = -1;
    std::vector<int> clients;
    ProgressDesktop() {
        const std::string path = OBDeviceRoot::runFolder() + "/syncferry.sock";
        if (PSUnixSocket::connectTo(path) < 0) {
            std::error_code ec;
            fs::remove(path, ec);
            listener = PSUnixSocket::listenAt(path);
        }
    }
    ~ProgressDesktop() {
        for (int fd : clients) ::close(fd);
        if (listener >= 0) ::close(listener);
    }
    void accept() {
        if (listener < 0) return;
        pollfd p{listener, POLLIN, 0};
        while (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN))
            if (int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC); fd >= 0) clients.push_back(fd);
            else break;
    }
    void transferred(const std::string& path, uint64_t bytes) {
        accept();
        OBValue update(OBArray{OBValue(OBDictionary{{"identifier", path}, {"prettyName", path}, {"dataclass", "Proofing"},
                                                    {"assetType", "Proofing"}, {"downloadProgress", 1.0},
                                                    {"totalBytes", OBValue(bytes)}})});
        auto data = OBJSONSerialization::dataWithJSONObject_options_error(update, 0, nullptr);
        if (!data) return;
        for (int fd : clients) PSUnixSocket::writeAll(fd, "ASSETS " + std::string(data->view()) + "\n");
    }
};

struct Options {
    std::string book;
    std::string title;
    int fail = 0;
    bool cancel = false;
    bool restore = false;  // a restore of the book (sync type 1) in place of an initial sync
    std::string type = "application/ePub";
    std::string cover;
    int64_t page = -1;
};

std::optional<Options> parse(std::vector<std::string> args) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--root" && i + 1 < args.size()) OBDeviceRoot::setPath(args[++i]);
        else if (a == "--fail" && i + 1 < args.size()) o.fail = std::atoi(args[++i].c_str());
        else if (a == "--title" && i + 1 < args.size()) o.title = args[++i];
        else if (a == "--type" && i + 1 < args.size()) o.type = args[++i];
        else if (a == "--cover" && i + 1 < args.size()) o.cover = args[++i];
        else if (a == "--page" && i + 1 < args.size()) o.page = std::atoll(args[++i].c_str());
        else if (a == "--cancel") o.cancel = true;
        else if (a == "--restore") o.restore = true;
        else if (o.book.empty() && !a.empty() && a[0] != '-') o.book = a;
        else return std::nullopt;
    }
    if (o.book.empty()) return std::nullopt;
    return o;
}

// The book as a folder: a zipped EPUB is unpacked beside the program's temporary files first.
std::string bookFolder(const std::string& book, const fs::path& scratch) {
    std::error_code ec;
    if (fs::is_directory(book, ec)) return book;
    Ref<SFUZipArchive> archive = SFUZipArchive::makeWithPath_collapseCommonRootDirectory(book, false, nullptr);
    const fs::path out = scratch / fs::path(book).filename();
    if (!archive || !archive->extractToPath_error(out.string(), nullptr)) return {};
    return out.string();
}

// Waits for one of the accepted replies; none when the device did not answer.
std::optional<std::string> ask(PRDNCSession* session, std::string_view message, std::vector<std::string> replies) {
    std::optional<std::string> answer;
    bool ended = false;
    session->sendMessage_acceptedReplies_withReply(PRDNCMessage::initWithName(std::string(message)).get(), replies,
                                                   [&](PRDNCMessage* m) {
                                                       if (m) answer = m->param();
                                                       ended = true;
                                                   });
    OBTestPump::runUntil([&] { return ended; }, kAnswerSeconds);
    return answer;
}

void post(PRDNCSession* session, std::string_view base, std::string_view param) {
    Ref<PRDNCMessage> m = PRDNCMessage::initWithName(std::string(base));
    m->setParam(std::string(param));
    session->sendMessage(m.get());
}

// Copies one asked file from the book into the proofing folder, keeping its modification time.
bool copyInto(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::create_directories(to.parent_path(), ec);
    if (!fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec)) return false;
    fs::last_write_time(to, fs::last_write_time(from, ec), ec);
    return !ec;
}

int push(const Options& o) {
    const fs::path scratch = fs::temp_directory_path() / ("proofing-host-" + std::to_string(getpid()));
    struct Cleanup {
        fs::path p;
        ~Cleanup() {
            std::error_code ec;
            fs::remove_all(p, ec);
        }
    } cleanup{scratch};
    const std::string folder = bookFolder(o.book, scratch);
    if (folder.empty()) return refuse("not a book: " + o.book);
    const std::string bundle = fs::path(folder).filename().string();
    const fs::path proofing = PRClientSession::proofingFolder();
    std::error_code ec;
    fs::create_directories(proofing, ec);

    // The host waits for its answers for up to the answer time, kept alive by the device.
    PRDNCSession::setReplyTimeout(kAnswerSeconds);
    Ref<PRDNCSession> session = PRDNCSession::make();
    ProgressDesktop desktop;
    if (ask(session.get(), kPRMessagePing, {"PONG"}) != "PONG") return refuse("no device answered the ping");
    say("pong");
    if (ask(session.get(), kPRMessageSyncWillStart, {"YES", "NO"}) != "YES") return refuse("the device declined the sync");
    say("sync started");
    desktop.accept();

    std::vector<Ref<PRAsset>> assets;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        const std::string path = "/" + bundle + "/" + it->path().lexically_relative(folder).generic_string();
        assets.push_back(PRAsset::assetForPath_modifyType_contentsHash(
            path, 2, PRAsset::simpleContentsHashForFileAtPath(it->path().string())));
    }
    const std::string title = o.title.empty() ? fs::path(bundle).stem().string() : o.title;
    Ref<PRManifestContainer> host = PRManifestContainer::make();
    host->setSyncType(o.restore ? 1 : 2);
    OBDictionary metadata{{"AssetType", o.type},
                          {"BundleName", bundle},
                          {"Package Hash", "proof-" + PRAsset::simpleHash(bundle)},
                          // The authoring tool names its book, so the device's library can open it by that name.
                          {"AssetID", "proof-asset-" + PRAsset::simpleHash(bundle)},
                          {"Name", title}};
    if (!o.cover.empty()) metadata.set("CoverImage", OBValue(o.cover));
    if (o.page >= 0) metadata.set("Page Index", OBValue(o.page));
    host->setMetadata(std::move(metadata));
    host->setManifest(assets);
    if (!OBPropertyListSerialization::writePropertyList_toFile_format_error(
            OBValue(host->dictionaryRep()), (proofing / kPRHostManifestFileName).string(), OBPropertyListXMLFormat_v1_0, nullptr))
        return refuse("cannot write the host manifest");
    if (ask(session.get(), kPRMessageHostManifestReady, {"YES", "NO"}) != "YES") return refuse("the device refused the manifest");

    OBValue clientPlist = OBPropertyListSerialization::propertyListWithContentsOfFile(
        (proofing / kPRClientManifestFileName).string(), 0, nullptr, nullptr);
    if (!clientPlist.isDictionary()) return refuse("no client manifest");
    Ref<PRManifestContainer> client = PRManifestContainer::initWithDictionary(clientPlist.dictionary());
    // The device's list is outside input to the host as well.
    if (!client->assetsStayInsideFolder(folder.substr(0, folder.size() - bundle.size()))) return refuse("odd client manifest");
    say("manifest accepted " + std::to_string(client->manifest()->size()));

    if (o.cancel) {
        post(session.get(), kPRMessageSyncDidStop, "CANCELLED");
        say("stopped CANCELLED");
        OBTestPump::drain();
        return 0;
    }
    int n = 0;
    for (const Ref<PRAsset>& asset : *client->manifest()) {
        const std::string relative = asset->path().substr(asset->path().find('/', 1) + 1);
        const bool ok = ++n != o.fail && copyInto(fs::path(folder) / relative, proofing / bundle / relative);
        if (ok) desktop.transferred(asset->path(), fs::file_size(fs::path(folder) / relative, ec));
        post(session.get(), kPRMessageAssetTransferred, ok ? "YES" : "NO");
        say("transferred " + asset->path() + (ok ? " YES" : " NO"));
    }
    post(session.get(), kPRMessageSyncDidStop, "SUCCESS");
    say("stopped SUCCESS");
    OBTestPump::drain();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    std::optional<Options> options = parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!options) {
        std::fprintf(stderr, "usage: proofing-host [--root DIR] [--fail N] [--cancel] [--restore] [--title TITLE] [--type TYPE] [--cover PATH] [--page N] BOOK\n");
        return 2;
    }
    return push(*options);
}
