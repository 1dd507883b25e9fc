#pragma once
// The device files one drive request lets the host reach. The host chooses the
// paths and open flags of its device I/O requests, so each is checked before a
// callback sees it: only the device paths the request itself named, read-only
// for an upload and created or written for a download; never a path with ".."
// or one whose folder leads outside the device root through a symbolic link;
// the final name is never followed. Descriptors the host left open are closed
// when the request ends.
//
// A transfer's opens (with the bytes read or written with them, and the batches
// of opens that ReadFiles and WriteFiles frames carry) may be served
// ahead of their turn, side by side on a few threads (as many as the cores, at
// most eight), when the callbacks allow it: the replies still go in the order
// the host sent the frames.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/tetherix/Tetherix.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <sys/types.h>

class OBRegistry;

class TXDeviceIOSession : public OBObject {
public:
    enum class Access { None, Read, Write };
    static constexpr size_t kMaximumOpensAhead = 8;

    // Null callbacks: the library opens the device files itself. With `concurrentOpens` the
    // callbacks may open and read different files on several threads at once, and with `besideCaller`
    // also while the caller's thread does other work.
    static Ref<TXDeviceIOSession> make(const TXDeviceIOCallbacks* callbacks, Access access,
                                       std::set<std::string> devicePaths, bool concurrentOpens = false,
                                       bool besideCaller = false);
    // Whether the opens may start as their frames arrive, before the caller waits for the request.
    bool startsOnArrival() const noexcept { return _onArrival; }

    // Answers one DeviceIO frame with its DeviceIOReply frame.
    OBDictionary serve(const OBDictionary& request);
    // Whether the frame's work may run ahead of its turn: an open, or a batch of them.
    static bool mayServeAhead(const OBDictionary& request);
    // An open whose work runs on another thread before its turn.
    struct Ahead;
    // Starts the open's work now when the session serves opens ahead and a thread is free; null otherwise.
    std::shared_ptr<Ahead> startAhead(const OBDictionary& request);
    // The reply frame of an open started ahead, encoded for the link, once its work is done
    // (empty, with the error, when it could not be encoded); work no thread took yet is done here.
    OBData finishAhead(Ahead& ahead, std::string* error);
    // Called when the request ends, while the callbacks' context still lives: waits for the
    // work started ahead (and starts no more), then closes what the host left open.
    void closeLeftovers();

    // 0 when the host may open the path so, with the flags the callback gets; else the errno refusing it.
    int checkOpen(const std::string& path, int flags, int* allowedFlags) const;
    static const TXDeviceIOCallbacks* defaultCallbacks();

    static void obRegister(OBRegistry&);

private:
    TXDeviceIOSession(const TXDeviceIOCallbacks* callbacks, Access access, std::set<std::string> paths,
                      std::string root, size_t aheadLimit, bool onArrival)
        : _callbacks(callbacks ? *callbacks : *defaultCallbacks()),
          _access(access),
          _paths(std::move(paths)),
          _root(std::move(root)),
          _aheadLimit(aheadLimit),
          _onArrival(onArrival) {}

    OBDictionary open(const OBDictionary& request);
    // Checks and opens one device file: its descriptor with *reply the open's answer, or -1 with the refusal.
    int openChecked(const std::string& path, int flags, mode_t mode, OBDictionary* reply);
    // A ReadFiles frame: many opens of an upload, each read ahead, in one reply.
    OBDictionary readFiles(const OBDictionary& request);
    // A WriteFiles frame: many opens of a download, each written ahead, in one reply.
    OBDictionary writeFiles(const OBDictionary& request);
    // Closes and forgets a descriptor under the open lock; -1 with *err on failure.
    int closeDescriptor(int fd, int* err);
    OBDictionary serveAheadWork(const OBDictionary& request);
    OBDictionary withDescriptor(const OBDictionary& request, std::string_view operation);
    // Reads until `length` bytes came, a read answered the end, or one failed (the bytes are then dropped).
    ssize_t readFully(int fd, size_t length, std::vector<uint8_t>* bytes, bool* end);
    // Offers the bytes until all are taken or a write takes none; how many were taken.
    size_t writeFully(int fd, const OBData& data, int* failure);
    void readAhead(int fd, const OBValue& length, OBDictionary* reply);
    // Writes the bytes; when they are the `whole` file and all were taken, closes it too.
    void writeAhead(int fd, const OBData& data, bool whole, OBDictionary* reply);
    // A file done with in its open: closed, and the reply says so (TXClosed, or TXCloseErrno).
    void closeAhead(int fd, OBDictionary* reply);

    void waitForAhead();

    TXDeviceIOCallbacks _callbacks;
    Access _access;
    std::set<std::string> _paths;
    std::string _root;  // the device root, links resolved (empty when it does not resolve)
    // Held while a descriptor is closed and forgotten, so an open on another thread that gets
    // the same number again is never forgotten with it.
    std::mutex _openLock;
    std::set<int> _open;
    size_t _aheadLimit;
    bool _onArrival;
    std::mutex _aheadLock;
    std::condition_variable _aheadDone;
    size_t _running = 0;
    bool _ended = false;  // the request is over: no more work starts
    // Folders found inside the root this request, by host path, with the directory each led to: a
    // transfer's thousands of files in a few folders resolve each folder once, then stat it to see that it
    // still leads to that directory (the host's frames cannot move folders).
    struct CheckedFolder {
        dev_t device;
        ino_t inode;
    };
    mutable std::mutex _checkedLock;
    mutable std::map<std::string, CheckedFolder, std::less<>> _checkedFolders;
    // 0 when the folder leads to a directory inside the root; else ENOENT or EACCES.
    int checkFolder(const std::string& folder) const;
};
