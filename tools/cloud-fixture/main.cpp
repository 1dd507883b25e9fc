// cloud-fixture [--scenario FILE | --generate N] [--set-configuration-url]
//
// The cloud backup service on the loopback interface for the cloud library's tests: prints
// "cloud-fixture: http://127.0.0.1:PORT" first, then serves until SIGTERM or SIGINT.
#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBUserDefaults.h"
#include "tools/cloud-fixture/CFXScenario.h"
#include "tools/cloud-fixture/CFXServer.h"
#include "tools/support/ToolArguments.h"
#include "tools/support/ToolStopSignals.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

void obRegisterAllLibraries(OBRegistry& r);

namespace {

struct Options {
    std::string scenario;
    std::optional<uint64_t> generate;
    bool setConfigurationURL = false;
};

constexpr const char* kUsage =
    "usage: cloud-fixture [--scenario FILE | --generate N] [--set-configuration-url]\n"
    "  serves the cloud backup service on 127.0.0.1 until SIGTERM or SIGINT;\n"
    "  prints \"cloud-fixture: http://127.0.0.1:PORT\" first\n"
    "  --scenario FILE           the configuration, backups and snapshots (JSON); else none\n"
    "  --generate N              one backup (0123456789abcdef0123456789abcdef01234567) of one\n"
    "                            snapshot of N files, at most 10,000,000\n"
    "  --set-configuration-url   write this service's \"/configuration\" as \"ConfigurationURL\" of\n"
    "                            \"com.orivane.Rekeep\" in the device root's preferences\n";

constexpr uint64_t kMaximumGenerated = 10000000;

uint64_t generatedCount(const std::string& word) {
    char* end = nullptr;
    unsigned long long count = std::strtoull(word.c_str(), &end, 10);
    if (word.empty() || *end || word[0] == '-' || count > kMaximumGenerated)
        throw ToolUsageError("--generate: a number of files from 0 to 10000000");
    return count;
}

Options parse(ToolArguments& args) {
    Options o;
    while (!args.atEnd()) {
        if (args.take("--help")) {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else if (args.take("--scenario")) o.scenario = args.takeWord("--scenario");
        else if (args.take("--generate")) o.generate = generatedCount(args.takeWord("--generate"));
        else if (args.take("--set-configuration-url")) o.setConfigurationURL = true;
        else args.failUnexpected();
    }
    return o;
}

Ref<CFXScenario> loadScenario(const std::string& path) {
    if (path.empty()) return CFXScenario::make();
    std::optional<OBData> data = OBData::dataWithContentsOfFile(path);
    if (!data) throw ToolUsageError("--scenario: cannot read " + path);
    Ref<OBError> error;
    OBValue document = OBJSONSerialization::JSONObjectWithData_options_error(*data, 0, &error);
    if (error) throw ToolUsageError("--scenario: " + path + " is not JSON");
    Ref<CFXScenario> scenario = CFXScenario::makeWithJSON(document, &error);
    if (!scenario) throw ToolUsageError("--scenario: " + error->localizedDescription());
    return scenario;
}

int serve(const Options& o) {
    // Taken by the wait below, never by the server's threads.
    ToolStopSignals stopSignals;
    if (o.generate && !o.scenario.empty()) throw ToolUsageError("--generate and --scenario exclude each other");
    Ref<CFXServer> server = CFXServer::make(o.generate ? CFXScenario::makeGenerated(*o.generate) : loadScenario(o.scenario));
    if (server->port() <= 0) {
        std::fprintf(stderr, "cloud-fixture: cannot listen on 127.0.0.1\n");
        return 1;
    }
    if (o.setConfigurationURL) {
        Ref<OBUserDefaults> defaults = OBUserDefaults::makeWithSuiteName("com.orivane.Rekeep");
        defaults->setObject(OBValue(server->baseURL() + "/configuration"), "ConfigurationURL");
        defaults->synchronize();
    }
    std::printf("cloud-fixture: %s\n", server->baseURL().c_str());
    std::fflush(stdout);
    stopSignals.wait();
    server->stop();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    return ToolArguments::run("cloud-fixture", argc, argv, [](ToolArguments& args) { return serve(parse(args)); });
}
