#pragma once
// The desktop host's drive: a local folder that serves the agent's drive
// requests. Drive paths are taken relative to the folder and may not leave it:
// each is walked from the folder one name at a time without following a
// symbolic link, and the folder's root is no item to remove, move or copy. File contents cross the link through the device I/O of the request:
// device files are read in whole 16-byte blocks (which encrypted files need),
// and what the device does not take of a write is offered again. Every request
// is printed as it is answered; a fault plan can make chosen requests or items fail.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include "platform/frameworks/tetherix/TXHostDriveHandler.h"

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <sys/types.h>
#include <tuple>
#include <utility>
#include <vector>

class AHFaultPlan;
class AHFileWriters;
class AHFolderWalk;
enum class AHLinkAction;
class OBRegistry;

class AHFolderDrive : public OBObject, public TXHostDriveHandler {
public:
    // Lines go to `out` (null: nowhere).
    static Ref<AHFolderDrive> make(std::string folder, Ref<AHFaultPlan> faults, std::FILE* out);

    OBDictionary handleDriveRequest(const OBDictionary& request, TXHostDeviceIO& io) override;
    void progressUpdated(double percentage, uint64_t size) override;
    // The link's socket, for the requests the fault plan holds or cuts.
    void setLinkDescriptor(int fd) noexcept { _linkFD = fd; }
    // The names the drive's walks have taken so far, one folder each: what the requests' paths cost.
    size_t namesWalked() const noexcept { return _namesWalked; }

    // How much a read of a device file asks for: whole blocks of 16 bytes.
    static constexpr size_t ReadLength = 64 * 1024;
    // How many transfers of a batch are started ahead of the one being moved, and how many closes
    // may wait for their answers (each holds a descriptor on both sides).
    static constexpr size_t TransfersAhead = 16;
    // An upload's files go to the device in batches of this many (while it knows batches), with
    // this many batches on their way.
    static constexpr size_t BatchFiles = 16;
    static constexpr size_t BatchesAhead = 8;
    // A download's files read whole go to the device this many to a batch: fewer than an upload's, so a
    // request's batches are written on the device side by side.
    static constexpr size_t DownloadBatchFiles = 8;
    // Uploads' files are made, written and renamed on up to this many threads, with at most this many
    // bytes waiting to be written.
    static constexpr size_t MaximumWriterLanes = 4;
    static constexpr size_t MaximumQueuedWriteBytes = size_t(16) << 20;
    // The folders a run of move requests keeps open between requests at most (a backup's are 514).
    static constexpr size_t MaximumKeptFolders = 1024;

    static void obRegister(OBRegistry&);

private:
    struct Outcome {
        int status = 0;
        std::string text;
    };

    struct Item;

    AHFolderDrive(std::string folder, Ref<AHFaultPlan> faults, std::FILE* out);
    // Why a drive path is refused before anything is looked at (a NUL, a ".."), or success.
    static Outcome refusal(const std::string& drivePath);
    // The item a drive path names; "not permitted" for a path that would leave the drive.
    // With a walk, the folders on the way are those it reached already (the items of one request).
    // With `borrow`, the item's folder is the walk's own descriptor, open while the walk holds it.
    Outcome locate(const std::string& drivePath, bool rootAllowed, Item* item, AHFolderWalk* walk = nullptr,
                   bool borrow = false) const;
    // Two items, neither the root, the destination not inside the source.
    Outcome locatePair(const std::string& source, const std::string& destination, Item* from, Item* to,
                       AHFolderWalk* walk = nullptr, bool borrow = false) const;
    // A walk from the drive's folder for the items of one request; none when the folder cannot be opened.
    Ref<AHFolderWalk> newWalk() const;
    // The walk kept for a run of move requests (see `_movesWalk`).
    Ref<AHFolderWalk> movesWalk();
    static Outcome failure(const std::string& doing, const std::string& drivePath, int err);
    // A device file's failure, with the device's errno.
    static Outcome deviceFailure(const char* doing, const std::string& devicePath, int err);
    Outcome serve(const std::string& call, const OBDictionary& request, TXHostDeviceIO& io, OBDictionary* reply);
    Outcome serveItems(const std::string& call, const OBDictionary& request, TXHostDeviceIO& io, OBDictionary* reply);
    Outcome serveOne(const std::string& call, const std::string& path, const std::string& destination,
                     TXHostDeviceIO& io, AHFolderWalk* walk = nullptr);
    Outcome createDirectory(const std::string& path);
    // One folder of a path being made, in the folder before it; an existing folder will do.
    static Outcome makeFolder(int parent, const std::string& name, const std::string& path, bool last);
    Outcome contents(const std::string& path, OBDictionary* reply);
    Outcome copy(const std::string& source, const std::string& destination);
    // A transfer is planned (an upload's partial file made on its lane), started (its device open sent,
    // with the first block), its contents moved (its close sent) and completed (the close's answer
    // taken, an upload renamed into place on its lane), so within a batch the device works on the
    // next files while this one is written.
    struct Transfer;
    bool serveTransfers(const std::string& call, const std::vector<std::pair<std::string, std::string>>& items,
                        TXHostDeviceIO& io, const std::function<void(const std::string&, const Outcome&)>& note);
    Outcome transfer(const std::string& call, const std::string& from, const std::string& to, TXHostDeviceIO& io);
    std::unique_ptr<Transfer> newTransfer(const std::string& call, const std::string& from, const std::string& to,
                                          size_t lane);
    std::unique_ptr<Transfer> planTransfer(const std::string& call, const std::string& from, const std::string& to,
                                           size_t lane);
    void startTransfer(Transfer& transfer, TXHostDeviceIO& io);
    void moveContents(Transfer& transfer, TXHostDeviceIO& io);
    void completeTransfer(Transfer& transfer, TXHostDeviceIO& io);
    void makePartial(Transfer& transfer);
    bool claimPartial(Transfer& transfer);
    void openPartial(Transfer& transfer, AHFolderWalk* walk = nullptr);
    void finishPartial(Transfer& transfer);
    void readRest(Transfer& transfer, int fd, bool end, TXHostDeviceIO& io);
    // An upload or a download in batches of files (see Batch); false when the link broke.
    struct Batch;
    enum class BatchEnd { Served, Refused, Broken };
    bool serveBatches(const std::string& call, const std::vector<std::pair<std::string, std::string>>& items,
                      TXHostDeviceIO& io, const std::function<void(const std::string&, const Outcome&)>& note);
    std::unique_ptr<Batch> planBatch(const std::string& call,
                                     const std::vector<std::pair<std::string, std::string>>& items, size_t* next,
                                     size_t lane);
    void startBatch(Batch& batch, TXHostDeviceIO& io);
    BatchEnd completeBatch(Batch& batch, TXHostDeviceIO& io);
    BatchEnd completeDownloadBatch(Batch& batch, TXHostDeviceIO& io);
    void offerBlock(Transfer& transfer, int fd, size_t from, TXHostDeviceIO& io);
    void dropAnswer(Batch& batch, TXHostDeviceIO& io);
    void startUpload(Transfer& transfer, TXHostDeviceIO& io);
    int readUpload(Transfer& transfer, TXHostDeviceIO& io);
    void writeUpload(Transfer& transfer, OBData bytes);
    // A download's drive file opened and its first block read on its lane ahead of its turn, as an
    // upload's partial file is made, so the link's thread only moves bytes.
    void readFirstBlock(Transfer& transfer);
    void openDownloadSource(Transfer& transfer, AHFolderWalk* walk = nullptr);
    void startDownload(Transfer& transfer, TXHostDeviceIO& io);
    int writeDownload(Transfer& transfer, TXHostDeviceIO& io);
    Outcome move(const std::string& source, const std::string& destination, AHFolderWalk* walk = nullptr);
    Outcome remove(const std::string& path, AHFolderWalk* walk = nullptr);
    void removeSubfoldersSideBySide(const Item& item);
    Outcome freeSpace(OBDictionary* reply);
    void probe(TXHostDeviceIO& io);
    void print(const std::string& line);
    static std::string outcomeLine(const Outcome& outcome, const OBDictionary& reply);
    [[noreturn]] void holdOrCut(AHLinkAction action, const std::string& call);

    std::string _folder;
    Ref<AHFaultPlan> _faults;
    std::FILE* _out;
    int _linkFD = -1;
    Ref<AHFileWriters> _writers;
    // The device answered a batch with a refusal (one without batches): uploads go file by file.
    bool _batchReadsRefused = false;
    // The same for a download's batches: downloads go file by file.
    bool _batchWritesRefused = false;
    mutable std::atomic<size_t> _namesWalked{0};  // the lanes walk to their partial files too
    // The partial files of the uploads under way, by folder (device, inode) and name.
    using PartialKey = std::tuple<dev_t, ino_t, std::string>;
    struct PartialClaim;
    std::mutex _partialsLock;
    std::set<PartialKey> _partials;
    // The walk of the last move request, while only move requests have come since.
    Ref<AHFolderWalk> _movesWalk;
};
