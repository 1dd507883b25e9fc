#include "platform/system/PSInstallTransactionLog.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBRuntime.h"

#include <filesystem>
#include <fstream>

OB_REGISTERS(PSInstallTransactionLog);

PSInstallTransactionLog* PSInstallTransactionLog::shared() {
    static PSInstallTransactionLog* log = adopt(new PSInstallTransactionLog()).leak();
    return log;
}

std::string PSInstallTransactionLog::logFilePath() {
    return OBDeviceRoot::hostPath("/var/mobile/Library/Logs/InstallTransactions.log");
}

void PSInstallTransactionLog::initializeWithLog(Ref<OBLog> log) {
    std::lock_guard lock(_lock);
    _log = std::move(log);
}

Ref<OBLog> PSInstallTransactionLog::log() const {
    std::lock_guard lock(_lock);
    return _log;
}

void PSInstallTransactionLog::logEntry(PSInstallTransactionLogEntry entry) {
    std::lock_guard lock(_lock);
    if (_log)
        _log->info("%@ step %llu %@ %@: %@", entry.scenario, (unsigned long long)entry.step, entry.success ? "success" : "failure",
                   entry.bundleID.value_or("-"), entry.description);
    std::string path = logFilePath();
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    std::ofstream file(path, std::ios::app);
    file << OBDate::now().timeIntervalSinceReferenceDate() << '\t' << entry.scenario << '\t' << entry.step << '\t'
         << (entry.success ? "success" : "failure") << '\t' << entry.bundleID.value_or("-") << '\t' << entry.description
         << '\n';
    _recent.push_back(std::move(entry));
    if (_recent.size() > 256) _recent.pop_front();
}

std::vector<PSInstallTransactionLogEntry> PSInstallTransactionLog::recentEntries() const {
    std::lock_guard lock(_lock);
    return {_recent.begin(), _recent.end()};
}

void PSInstallTransactionLog::obRegister(OBRegistry& r) { r.def<PSInstallTransactionLog, OBObject>("PSInstallTransactionLog"); }
