// The other program of the backup agent's device-service tests, under the root in $VYN_ROOT:
//   pairing-save DOMAIN KEY TEXT   saves the text through a pairing-service connection
//   pairing-read DOMAIN KEY        prints the value's text, or "null"
//   count KEY N                    adds 1 to the usage counter N times
//   restore-responder              answers every restore start as the home screen would, prints
//                                  "ready" once it listens, runs until it is ended
//   state NAME                     prints the line NAME of the management, find-my-device,
//                                  data-migration and service-plan state ("NAME value")
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/system/PSHomeScreenRestoreResponder.h"
#include "platform/system/PSAggregateStatistics.h"
#include "platform/system/PSDataMigration.h"
#include "platform/system/PSLocatrixManager.h"
#include "platform/system/PSManagedSettings.h"
#include "platform/system/PSPairingValueStore.h"
#include "platform/system/PSServiva.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>

void obRegisterAllLibraries(OBRegistry& r);

namespace {

int pairingSave(const char* domain, const char* key, const char* text) {
    pairgate_connection_t connection = pairgate_connect();
    int status = pairgate_save_value(connection, domain, key, OBValue(std::string(text)));
    pairgate_disconnect(connection);
    return status;
}

int pairingRead(const char* domain, const char* key) {
    pairgate_connection_t connection = pairgate_connect();
    OBValue value = pairgate_copy_value(connection, domain, std::string_view(key));
    pairgate_disconnect(connection);
    std::printf("%s\n", value.isNull() ? "null" : value.stringValue().c_str());
    return 0;
}

int count(const char* key, long times) {
    for (long i = 0; i < times; ++i)
        if (!PSAggregateStatistics::addValue_forScalarKey(1, key)) return 1;
    return 0;
}

int printState(std::string_view name) {
    PSLocatrixManager* locatrix = PSLocatrixManager::sharedInstance();
    bool disables = locatrix->shouldDisableDeviceRestore();
    auto line = [name](std::string_view label, const std::string& value) {
        if (label == name) std::printf("%s %s", std::string(label).c_str(), value.c_str());
    };
    line("enterprise-books", std::to_string(PSManagedSettings::isEnterpriseBookBackupAllowed()));
    line("ephemeral", std::to_string(PSManagedSettings::isEphemeralMultiUser()));
    std::string restricted;
    for (const std::string& id : PSManagedSettings::appsRestrictedFromBackup()) restricted += id + ",";
    line("restricted", restricted);
    line("locatrix", std::to_string(disables) + " " + std::to_string(locatrix->lastOperationResult()));
    line("migration", PSDataMigration::context()["SourceDeviceClass"].stringValue());
    OBArray events = PSServiva::loggedEvents();
    line("serviva", std::to_string(events.size()) + " " +
                        (events.empty() ? "-" : events.back()["Event"].array().at(1).stringValue()));
    return 0;
}

int respondToRestores() {
    auto queue = obDispatchQueueCreate("com.orivane.vyn.restore-responder", OBDispatchQueueSerial);
    Ref<PSHomeScreenRestoreResponder> responder = PSHomeScreenRestoreResponder::startOnQueue(queue.get());
    if (!responder) return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) ::pause();
}

}  // namespace

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    std::string_view command = argc > 1 ? argv[1] : "";
    if (command == "pairing-save" && argc == 5) return pairingSave(argv[2], argv[3], argv[4]);
    if (command == "pairing-read" && argc == 4) return pairingRead(argv[2], argv[3]);
    if (command == "count" && argc == 4) return count(argv[2], std::strtol(argv[3], nullptr, 10));
    if (command == "state" && argc == 3) return printState(argv[2]);
    if (command == "restore-responder") return respondToRestores();
    return 2;
}
