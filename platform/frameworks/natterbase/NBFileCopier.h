#pragma once
// Natterbase's file copier: one copy from an input to an output, done on a
// queue of its own, with the completion handed the copier on the caller's
// queue. Operation 0 (`NBFileCopierOperationZip`) writes a zip archive of the
// input folder. Links inside the folder are stored as links (their target
// text, never what they point at), so nothing outside the folder is ever
// archived; items that are neither files, folders nor links are left out.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBDispatchQueue.h"

#include <functional>
#include <string>

class OBRegistry;

enum NBFileCopierOperation : int64_t {
    NBFileCopierOperationZip = 0,
};

inline constexpr std::string_view NBFileCopierErrorDomain = "NBFileCopierErrorDomain";
enum NBFileCopierError : int64_t {
    NBFileCopierErrorUnknownOperation = 1,
    NBFileCopierErrorInputUnreadable = 2,
    NBFileCopierErrorOutputUnwritable = 3,
};

class NBFileCopier : public OBObject {
public:
    using CompletionBlock = std::function<void(NBFileCopier* copier)>;

    // The completion runs once on `queue` (the main queue when none is given).
    static Ref<NBFileCopier> makeWithInputURL_outputURL_identifier_operation_completionBlock_queue(
        const OBURL& input, const OBURL& output, std::string identifier, int64_t operation, CompletionBlock completion,
        OBDispatchQueue* queue);

    void start();

    const std::string& identifier() const noexcept { return _identifier; }
    bool didErrorOccur() const noexcept { return _error != nullptr; }
    Ref<OBError> error() const { return _error; }

    static void obRegister(OBRegistry&);

private:
    NBFileCopier() = default;
    void copy();
    Ref<OBError> zipFolder() const;

    std::string _input;
    std::string _output;
    std::string _identifier;
    int64_t _operation = 0;
    CompletionBlock _completion;
    Ref<OBDispatchQueue> _queue;
    Ref<OBError> _error;
    bool _started = false;
};
