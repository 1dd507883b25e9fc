/*
 * Holds the state of one download as plain fields with inline accessors and setters. State arrives
 * in three ways: through the single setters, through a changeset that touches just the fields it
 * carries, or through a decoded dictionary. Nothing here locks or notifies, so callers order the
 * updates themselves.
 */
#pragma once
// One piece of hosted content of a transaction, with its progress. The
// transaction that lists it is a back reference: joining one names the
// download after the payment's product.

#include "VKWyre.h"
#include "platform/core/OBObject.h"

#include <optional>
#include <string>

#include "platform/core/OBError.h"
class OBRegistry;
#include "platform/core/OBURL.h"
class VKDownloadChangeset;
class VKPaymentTransaction;

// These numbers travel in the encoding and in changesets, so existing ones must keep their values.
// The state is stored as int64_t and not checked against this list, so a reader can meet another
// number.
enum VKDownloadState : int64_t {
    VKDownloadStateWaiting = 0,
    VKDownloadStateActive = 1,
    VKDownloadStatePaused = 2,
    VKDownloadStateFinished = 3,
    VKDownloadStateFailed = 4,
    VKDownloadStateCancelled = 5,
};

class VKDownload : public OBObject, public VKWyreEncodable {
public:
    static Ref<VKDownload> make() { return adopt(new VKDownload()); }
    static Ref<VKDownload> initWithWyreEncoding(const OBValue& encoding);

    const std::optional<std::string>& contentIdentifier() const noexcept { return _contentIdentifier; }
    int64_t contentLength() const noexcept { return _contentLength; }
    const Ref<OBURL>& contentURL() const noexcept { return _contentURL; }
    const std::optional<std::string>& contentVersion() const noexcept { return _version; }
    int64_t downloadState() const noexcept { return _downloadState; }
    const Ref<OBError>& error() const noexcept { return _error; }
    float progress() const noexcept { return _progress; }
    double timeRemaining() const noexcept { return _timeRemaining; }
    // Null when no transaction was set or when it has since been destroyed; the returned reference
    // keeps it alive while held.
    Ref<VKPaymentTransaction> transaction() const;
    const std::optional<OBValue>& _downloadID() const noexcept { return _downloadIdentifier; }

    void _setContentIdentifier(std::optional<std::string> identifier) { _contentIdentifier = std::move(identifier); }
    void _setContentLength(int64_t length) noexcept { _contentLength = length; }
    void _setContentURL(Ref<OBURL> url);
    void _setDownloadState(int64_t state) noexcept { _downloadState = state; }
    void _setError(Ref<OBError> error) { _error = std::move(error); }
    void _setProgress(float progress) noexcept { _progress = progress; }
    void _setTimeRemaining(double seconds) noexcept { _timeRemaining = seconds; }
    void _setVersion(std::optional<std::string> version) { _version = std::move(version); }
    void _setDownloadID(std::optional<OBValue> identifier) { _downloadIdentifier = std::move(identifier); }
    void _setTransaction(VKPaymentTransaction* transaction);
    void _applyChangeset(const VKDownloadChangeset* changeset);

    OBValue copyWyreEncoding() const override;

    static void obRegister(OBRegistry&);

private:
    VKDownload() = default;

    // Kept as the number value itself, not converted to an integer, so it is encoded again as it
    // was received.
    std::optional<OBValue> _downloadIdentifier;
    // Local to this process: the encoding leaves it out.
    std::optional<std::string> _contentIdentifier;
    int64_t _contentLength = 0;
    Ref<OBURL> _contentURL;
    std::optional<std::string> _version;
    int64_t _downloadState = VKDownloadStateWaiting;
    float _progress = 0;
    // Starts as the unknown marker rather than 0, which would read as no time left.
    double _timeRemaining = VKDownloadTimeRemainingUnknown;
    Ref<OBError> _error;
    // Weak because the transaction lists its downloads; a strong reference back would form a cycle
    // and keep both alive.
    Weak<VKPaymentTransaction> _transaction;
};
