#pragma once
// The installer's transaction log: one line per step of an install (its
// scenario, step, success, bundle identifier and description), so the steps of
// one install can be followed across the programs that take part. Lines go to
// "/var/mobile/Library/Logs/InstallTransactions.log" under the device root;
// the latest entries are also kept in memory, and a program that initialises
// the log with its own log handle sees each entry there too.

#include "platform/core/OBLog.h"
#include "platform/core/OBObject.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class OBRegistry;

struct PSInstallTransactionLogEntry {
    std::string scenario;
    uint64_t step = 0;
    bool success = false;
    std::optional<std::string> bundleID;
    std::string description;
};

class PSInstallTransactionLog : public OBObject {
public:
    static PSInstallTransactionLog* shared();

    // Each later entry also goes to the log (at Info), under the program's category.
    void initializeWithLog(Ref<OBLog> log);
    Ref<OBLog> log() const;

    void logEntry(PSInstallTransactionLogEntry entry);
    // The latest entries (at most 256), oldest first.
    std::vector<PSInstallTransactionLogEntry> recentEntries() const;
    static std::string logFilePath();

    static void obRegister(OBRegistry&);

private:
    PSInstallTransactionLog() = default;
    mutable std::mutex _lock;
    std::deque<PSInstallTransactionLogEntry> _recent;
    Ref<OBLog> _log;
};
