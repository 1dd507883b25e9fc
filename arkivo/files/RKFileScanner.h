#pragma once
// The first step of a backup: walks the domains, keeps out what their rules and
// marks keep out, leaves the journals of live databases to their copies, notes
// domains whose files changed while they were walked, and hands every other
// file, directory and link to its delegate as a record. It sends nothing itself.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class OBError;
class OBRegistry;
class RKDebugContext;
class RKDomain;
class RKEngine;
class RKFile;
class RKFileScanner;

class RKFileScannerDelegate {
public:
    virtual ~RKFileScannerDelegate() = default;
    virtual bool fileScanner_isFileAddedOrModified(RKFileScanner* scanner, RKFile* file) = 0;
    // An error stops the scan; code 4 (the file vanished) only marks its domain modified.
    virtual Ref<OBError> fileScanner_didFindFile(RKFileScanner* scanner, RKFile* file) = 0;
    // True keeps the file out.
    virtual bool fileScanner_shouldExcludeFile(RKFileScanner*, RKFile*) { return false; }
};

class RKFileScanner : public OBObject {
public:
    static Ref<RKFileScanner> fileScannerWithDelegate_engine_debugContext(RKFileScannerDelegate* delegate,
                                                                          RKEngine* engine,
                                                                          RKDebugContext* debugContext);
    // Domain roots and record paths are taken under the snapshot path when one is given.
    static Ref<RKFileScanner> make(RKFileScannerDelegate* delegate, RKEngine* engine,
                                   std::optional<std::string> snapshotPath, RKDebugContext* debugContext);

    // In the order they were first marked.
    std::vector<Ref<RKDomain>> modifiedDomains() const;
    int64_t startTime();
    // A file changed later than this moment (to the nanosecond) was changed while scanning; without
    // it, one changed in the start's second or later (the debug context's clock).
    void setChangedAfter_nanoseconds(int64_t seconds, int64_t nanoseconds) noexcept {
        _changedAfter = {seconds, nanoseconds};
    }
    const std::optional<std::string>& snapshotPath() const noexcept { return _snapshotPath; }

    // The first error ends the scan and is answered; none when all went well.
    Ref<OBError> scanDomains(const std::vector<Ref<RKDomain>>& domains);
    // Takes effect at the next node or file visited.
    void cancel() noexcept { _cancelled = true; }
    void reset();

    static void obRegister(OBRegistry&);

private:
    struct Node;
    RKFileScanner(RKFileScannerDelegate* delegate, RKEngine* engine, std::optional<std::string> snapshotPath,
                  RKDebugContext* debugContext);

    void _recordStartTime();
    Ref<OBError> _scanDomain(RKDomain* domain);
    Node _treeForDomain(RKDomain* domain) const;
    struct OpenedFile;
    // `opened` is a regular file's (none for other types).
    bool _shouldNotBackupFile(RKFile* file, int parentFD, const std::string& name, const OpenedFile* opened);
    // Files of classes 1 to 3 that the file system compresses, and sparse ones of classes 1 and 2.
    bool _isUnreadableProtectedFile(RKFile* file, const OpenedFile& opened);
    Ref<OBError> _scanTree(const Node& node, RKDomain* domain, const std::string& relativePath);
    Ref<OBError> _scanFilesForDomain(RKDomain* domain, const std::string& relativePath, int depth);
    Ref<OBError> _scanEntry(RKDomain* domain, const std::string& relativePath, int depth, int parentFD,
                            const std::string& name);
    Ref<OBError> _scanDirectory(RKDomain* domain, RKFile* file, int depth, int parentFD, const std::string& name,
                                const struct stat& status);
    Ref<OBError> _foundFile(RKFile* file);
    Ref<OBError> _foundJournal(RKFile* file, const std::string& suffix, bool* report);
    Ref<OBError> _reportFile(RKFile* file);
    void _detectModifiedDomain(RKDomain* domain, const std::string& relativePath, int64_t lastModified,
                               int64_t nanoseconds);
    void _markModified(RKDomain* domain, const char* flag);
    Ref<OBError> _cancelledError() const;

    RKFileScannerDelegate* _delegate;
    RKEngine* _engine;
    Ref<RKDebugContext> _debugContext;
    std::map<std::string, Ref<RKDomain>> _modifiedDomains;
    std::vector<std::string> _modifiedOrder;
    std::map<std::string, std::pair<int64_t, int64_t>> _lastModifiedDateBySQLiteFileID;  // seconds, nanoseconds
    int64_t _startTime = 0;
    std::optional<std::pair<int64_t, int64_t>> _changedAfter;  // seconds, nanoseconds
    bool _cancelled = false;
    bool _isVistabox = false;  // the device class, asked once per scan
    std::optional<std::string> _snapshotPath;
};
