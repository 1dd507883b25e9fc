// store-fixture [--port N] [--scenario FILE] [--file NAME=PATH]... [--set-bag-url] [--tls [--tls-port N] [--trust-in-root]]
//
// A store on the loopback interface for end-to-end tests: prints
// "store-fixture: http://127.0.0.1:PORT" first (and, with --tls, "store-fixture: https://127.0.0.1:PORT"
// second), then serves until SIGTERM or SIGINT.
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSURLBagType.h"
#include "platform/net/OBTLSTrustStore.h"
#include "tools/store-fixture/SFXScenario.h"
#include "tools/store-fixture/SFXServer.h"
#include "tools/store-fixture/SFXStore.h"
#include "tools/support/ToolArguments.h"
#include "tools/support/ToolStopSignals.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

void obRegisterAllLibraries(OBRegistry& r);

namespace {

struct Options {
    int port = 0;
    std::string scenario;
    std::map<std::string, std::string> files;
    bool setBagURL = false;
    bool tls = false;
    int tlsPort = 0;
    bool trustInRoot = false;
};

// "NAME=PATH": a plain name (it is a URL's last part) and a regular file.
void addFile(Options& o, const std::string& word) {
    size_t eq = word.find('=');
    std::string name = word.substr(0, eq == std::string::npos ? 0 : eq);
    if (eq == std::string::npos || name.empty() || name.find_first_of("/?#%") != std::string::npos || name == "." || name == "..")
        ToolArguments::fail("--file takes NAME=PATH, NAME a plain file name: " + word);
    std::string path = word.substr(eq + 1);
    if (!std::filesystem::is_regular_file(path)) ToolArguments::fail("--file " + name + ": no regular file at " + path);
    o.files[name] = path;
}

constexpr const char* kUsage =
    "usage: store-fixture [--port N] [--scenario FILE] [--file NAME=PATH]... [--set-bag-url] [--tls [--tls-port N] [--trust-in-root]]\n"
    "  serves a store on 127.0.0.1 until SIGTERM or SIGINT; prints \"store-fixture: http://127.0.0.1:PORT\" first\n"
    "  --port N         listen at N (0, the default: a port the system picks)\n"
    "  --scenario FILE  accounts, items, queues, preorders and scripted answers (JSON); else one account and one book\n"
    "  --file NAME=PATH serve the file at PATH as /files/NAME (the only files served are the scenario's and these)\n"
    "  --set-bag-url    write the bag's address for every bag type (\"URLBagURL\", \"URLBagURL-1\") into the store's\n"
    "                   preferences of the device root\n"
    "  --tls            also serve over HTTPS, with a certificate for 127.0.0.1 and localhost made at start;\n"
    "                   prints \"store-fixture: https://127.0.0.1:PORT\" second\n"
    "  --tls-port N     the HTTPS listener's port (0, the default: a port the system picks)\n"
    "  --trust-in-root  with --tls: put the certificate into the device root's trusted certificates\n";

Options parse(ToolArguments& args) {
    Options o;
    while (!args.atEnd()) {
        if (args.take("--help")) {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else if (args.take("--port")) o.port = int(args.takeInteger("--port", 0, 65535));
        else if (args.take("--scenario")) o.scenario = args.takeWord("--scenario");
        else if (args.take("--file")) addFile(o, args.takeWord("--file"));
        else if (args.take("--set-bag-url")) o.setBagURL = true;
        else if (args.take("--tls")) o.tls = true;
        else if (args.take("--tls-port")) o.tlsPort = int(args.takeInteger("--tls-port", 0, 65535));
        else if (args.take("--trust-in-root")) o.trustInRoot = true;
        else args.failUnexpected();
    }
    if ((o.trustInRoot || o.tlsPort) && !o.tls) ToolArguments::fail("--trust-in-root and --tls-port go with --tls");
    return o;
}

// The default scenario's book, zipped from the shared fixtures, and the books a scenario names by their
// unpacked folders, zipped, into a folder removed at exit.
struct FixtureBook {
    std::string folder;
    ~FixtureBook() {
        std::error_code ec;
        if (!folder.empty()) std::filesystem::remove_all(folder, ec);
    }
    bool makeFolder() {
        if (!folder.empty()) return true;
        std::string pattern = (std::filesystem::temp_directory_path() / "store-fixture.XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return false;
        folder = pattern;
        return true;
    }
    std::string make(Ref<OBError>* error) {
        if (!makeFolder()) return {};
        std::string path = folder + "/book.epub";
        return SFXScenario::writeFixtureBook(path, error) ? path : std::string();
    }
    // The zip of the book unpacked in `source`, served as `name` (a plain file name).
    std::string zip(const std::string& name, const std::string& source, Ref<OBError>* error) {
        if (!makeFolder()) return {};
        std::string path = folder + "/" + name;
        return SFXScenario::writeBookOfFolder_toPath_error(source, path, error) ? path : std::string();
    }
};

// Puts the certificate among the device root's trusted certificates ("/etc/vyn/trust", as
// "store-fixture.pem") through the net layer's trust store. Folders made here are closed to
// others; one found open to others is refused rather than closed, since someone else opened it.
bool installTrustedCertificate(const std::string& pem, std::string* why) {
    std::error_code ec;
    std::filesystem::create_directories(OBDeviceRoot::hostPath("/etc"), ec);
    for (const std::string& each : {OBDeviceRoot::hostPath("/etc/vyn"), OBDeviceRoot::hostPath("/etc/vyn/trust")}) {
        // Closed to others whatever the umask.
        if (::mkdir(each.c_str(), 0755) == 0) ::chmod(each.c_str(), 0755);
        if (!OBDeviceRoot::isOwnedPath(each, true)) return *why = each + " is not a folder of root or of this user closed to others", false;
    }
    // The trust store installs from a file: the PEM goes through a private temporary one.
    std::string temporary = (std::filesystem::temp_directory_path(ec) / "store-fixture-XXXXXX").string();
    int fd = ::mkstemp(temporary.data());
    if (fd < 0) return *why = "cannot write a temporary certificate file", false;
    bool written = ::write(fd, pem.data(), pem.size()) == ssize_t(pem.size());
    ::close(fd);
    Ref<OBError> error;
    bool installed = written && OBTLSTrustStore::installCertificateFile(temporary, "store-fixture", &error);
    ::unlink(temporary.c_str());
    if (!installed) *why = error ? error->localizedDescription() : "cannot write a temporary certificate file";
    return installed;
}

int serve(const Options& o) {
    // Taken by the wait below, never by the server's threads.
    ToolStopSignals stopSignals;

    Ref<OBError> error;
    FixtureBook book;
    Ref<SFXScenario> scenario;
    if (!o.scenario.empty()) {
        scenario = SFXScenario::makeWithContentsOfFile(o.scenario, &error);
    } else {
        std::string path = o.files.count("book.epub") ? o.files.at("book.epub") : book.make(&error);
        scenario = path.empty() ? nullptr : SFXScenario::makeDefault(path);
    }
    if (!scenario) {
        std::fprintf(stderr, "store-fixture: %s\n", error ? error->localizedDescription().c_str() : "no scenario");
        return 1;
    }
    for (const auto& [name, path] : o.files) scenario->files[name] = path;
    // A scenario's file that names a folder is the book unpacked there, served zipped.
    for (auto& [name, path] : scenario->files) {
        if (!std::filesystem::is_directory(path)) continue;
        bool plain = !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
        path = plain ? book.zip(name, path, &error) : std::string();
        if (path.empty()) {
            std::fprintf(stderr, "store-fixture: %s\n", error ? error->localizedDescription().c_str() : "a book could not be zipped");
            return 1;
        }
    }
    // A scenario's item of "book.epub" without a file of that name gets the fixture book.
    bool wantsBook = std::any_of(scenario->items.begin(), scenario->items.end(), [](const SFXItem& i) { return i.file == "book.epub"; });
    if (wantsBook && !scenario->files.count("book.epub")) {
        scenario->files["book.epub"] = book.make(&error);
        if (scenario->files["book.epub"].empty()) {
            std::fprintf(stderr, "store-fixture: %s\n", error ? error->localizedDescription().c_str() : "no fixture book");
            return 1;
        }
    }
    Ref<SFXStore> store = SFXStore::make(scenario, &error);
    if (!store) {
        std::fprintf(stderr, "store-fixture: %s\n", error->localizedDescription().c_str());
        return 1;
    }
    std::string why;
    Ref<SFXServer> server = SFXServer::make(store, o.port, &why);
    if (!server) {
        std::fprintf(stderr, "store-fixture: %s\n", why.c_str());
        return 1;
    }
    if (o.tls && !server->listenSecurely(o.tlsPort, &why)) {
        std::fprintf(stderr, "store-fixture: %s\n", why.c_str());
        return 1;
    }
    if (o.trustInRoot && !installTrustedCertificate(server->certificatePEM(), &why)) {
        std::fprintf(stderr, "store-fixture: %s\n", why.c_str());
        return 1;
    }
    if (o.setBagURL) {
        Ref<OBUserDefaults> defaults = OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain));
        // Every type a purchase may go through: production, and the sandbox of a developer's client.
        for (int64_t type : VSURLBagTypes) defaults->setObject(OBValue(server->baseURL() + "/bag"), VSURLBagURLPreferenceKeyForBagType(type));
        defaults->synchronize();
    }
    std::printf("store-fixture: %s\n", server->baseURL().c_str());
    if (o.tls) std::printf("store-fixture: %s\n", server->secureBaseURL().c_str());
    std::fflush(stdout);
    stopSignals.wait();
    server->stop();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    return ToolArguments::run("store-fixture", argc, argv, [](ToolArguments& args) { return serve(parse(args)); });
}
