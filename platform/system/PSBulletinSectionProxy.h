#pragma once
// What a data provider changes its section through: bulletins added for
// destinations, modified, or withdrawn by record identifier.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>

class OBRegistry;

class PSBulletinSectionProxy : public OBObject {
public:
    static constexpr size_t MaximumBulletinsPerSection = 256;
    static Ref<PSBulletinSectionProxy> make(std::string serviceName, std::string sectionIdentifier);

    const std::string& sectionIdentifier() const noexcept { return _section; }
    // A bulletin needs a record identifier; past the maximum the oldest goes.
    bool addBulletin_forDestinations(const OBDictionary& bulletin, uint64_t destinations);
    bool modifyBulletin(const OBDictionary& bulletin);
    bool withdrawBulletinsWithRecordID(const std::string& recordID);

    static void obRegister(OBRegistry&);

private:
    PSBulletinSectionProxy(std::string serviceName, std::string section)
        : _serviceName(std::move(serviceName)), _section(std::move(section)) {}
    std::string _serviceName;
    std::string _section;
};
