#pragma once
// A failure the user is told of with a system alert. One error stands for one
// or more downloads of a kind: later failures that belong with it fold in, and
// its alert names the first title and counts the others. The base folds
// nothing and has no alert; each kind of failure is a subclass.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "vendord/downloads/database/DownloadsChangeset.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class OBBundle;
class OBRegistry;
class VIUserNotification;

class DownloadError : public OBObject {
public:
    static Ref<DownloadError> make();

    void addDownloadIdentifier(int64_t downloadID);
    void addDownloadIdentifiers(const DownloadIDOrderedSet& ids);
    void removeDownloadIdentifier(int64_t downloadID);
    bool representsDownloadWithIdentifier(int64_t downloadID) const;
    DownloadIDOrderedSet downloadIdentifiers() const { return _downloadIdentifiers.value_or(DownloadIDOrderedSet()); }
    size_t downloadCount() const { return _downloadIdentifiers ? _downloadIdentifiers->size() : 0; }

    virtual bool canCoalesceWithError(const DownloadError* error) const;
    // The alert, or none when this error has none to show.
    virtual Ref<VIUserNotification> copyUserNotification() const;
    virtual bool isValidError() const { return true; }
    virtual void performActionForResponseFlags(int64_t flags);

    // Same class; the ids, kind and title copied; never the shown alert's handle.
    Ref<DownloadError> copy() const;

    const std::string& downloadKind() const noexcept { return _downloadKind; }
    void setDownloadKind(std::string kind) { _downloadKind = std::move(kind); }
    const std::optional<std::string>& downloadTitle() const noexcept { return _downloadTitle; }
    void setDownloadTitle(std::optional<std::string> title) { _downloadTitle = std::move(title); }
    // The shown alert's handle from the user notification centre; null until shown.
    const OBValue& _notification() const noexcept { return _notificationHandle; }
    void _setNotification(OBValue handle) { _notificationHandle = std::move(handle); }

    static void obRegister(OBRegistry&);

protected:
    DownloadError() = default;
    virtual Ref<DownloadError> _newInstance() const;
    // Subclasses copy their own fields here (after the base's).
    virtual void _copyOwnFieldsTo(DownloadError* copy) const;
    bool isSameClassAs(const DownloadError* other) const;

    // The texts of the store framework and of the store-services framework.
    static std::string storeFrameworkString(std::string_view key);
    static std::string storeServicesString(std::string_view key);
    // One of three keys by the number of downloads (1, 2, any other), formatted with the title and
    // the count less one.
    std::string countedString(bool storeFramework, std::string_view single, std::string_view oneOther,
                              std::string_view plural) const;
    // An alert of these entries; an empty text leaves its entry out. A default button other than
    // "OK" gets the preferred tag.
    static Ref<VIUserNotification> makeNotification(const std::string& header, const std::string& message,
                                                    const std::string& defaultButton, bool defaultIsOK,
                                                    const std::string& alternateButton = {});

private:
    std::optional<DownloadIDOrderedSet> _downloadIdentifiers;
    std::string _downloadKind;
    std::optional<std::string> _downloadTitle;
    OBValue _notificationHandle;
};
