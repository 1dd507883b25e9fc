#pragma once
// Asks the store for the buy parameters of one book's update: the book's store
// identifier and installed version (with the device's store identifier) posted
// as a gzip XML property list to the bag's "view-book-update-params". Succeeds
// when the store answered; `parameters` is the book's "buyParams" when the
// answer has a text for it.

#include "platform/core/OBData.h"
#include "platform/frameworks/storefw/VIOperation.h"

#include <optional>
#include <string>

class OBRegistry;
class VSURLRequestProperties;

inline constexpr std::string_view FLBookUpdateParametersBagKey = "view-book-update-params";

class FLLoadSoftwareUpdatesOperation : public VIOperation {
public:
    static Ref<FLLoadSoftwareUpdatesOperation> initWithDavuId_version(std::string davuId, std::string version);

    const std::string& davuId() const noexcept { return _davuId; }
    const std::string& version() const noexcept { return _version; }
    std::string parameters() const;

    static OBDictionary bodyPlistWithDavuId_version_guid(const std::string& davuId, const std::string& version, const std::string& guid);
    static std::optional<OBData> _newBodyDataWithBodyPlist_error(const OBDictionary& body, Ref<OBError>* outError);
    static Ref<VSURLRequestProperties> _newRequestPropertiesWithBodyData(const OBData& body);

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    FLLoadSoftwareUpdatesOperation(std::string davuId, std::string version)
        : _davuId(std::move(davuId)), _version(std::move(version)) {}

    std::string _davuId;
    std::string _version;
    mutable std::mutex _parametersLock;
    std::string _parameters;
};
