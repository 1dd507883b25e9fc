#pragma once
// Reads one textbook's package structure into its document root, in the
// background, one book at a time for the whole app: every opener runs on the
// shared serial loading queue. It never throws: every exception of the read is
// kept in `exception`.

#include "app/textbook/model/HXDocumentRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBException.h"
#include "platform/dispatch/OBOperation.h"

#include <mutex>
#include <optional>

class OBOperationQueue;
class OBRegistry;

inline constexpr std::string_view HXBookOpenerErrorDomain = "com.orivane.Deskora.Glimfin";
inline constexpr int64_t HXBookOpenerErrorObjectContextPathNotAFolder = 101;

class HXBookOpener : public OBOperation {
public:
    // "loadingQueue": made once, one operation at a time.
    static OBOperationQueue* loadingQueue();
    // "initWithDocumentRoot:"
    static Ref<HXBookOpener> makeWithDocumentRoot(Ref<HXDocumentRoot> root);

    const Ref<HXDocumentRoot>& documentRoot() const noexcept { return _documentRoot; }
    Ref<OBError> error() const;
    void setError(Ref<OBError> error);
    std::optional<OBException> exception() const;
    void setException(std::optional<OBException> exception);
    bool wasError() const;
    bool isSuccessful() const { return !wasError() && !isCancelled(); }

    static void obRegister(OBRegistry&);

private:
    explicit HXBookOpener(Ref<HXDocumentRoot> root) : _documentRoot(std::move(root)) {}
    void impl_main();
    void read();

    Ref<HXDocumentRoot> _documentRoot;
    mutable std::mutex _lock;
    Ref<OBError> _error;
    std::optional<OBException> _exception;
};
