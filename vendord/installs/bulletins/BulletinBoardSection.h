#pragma once
// One section of the daemon's bulletins in the notification centre: its
// bulletins in posting order, kept in the store's preferences so they outlive
// the daemon, and published, changed and withdrawn through the section's
// proxy. The notification centre asks it for bulletins and tells it what the
// user cleared, on the section's queue, which also runs every change.

#include "platform/core/OBObject.h"
#include "platform/system/PSBulletinDataProvider.h"
#include "vendord/installs/bulletins/Bulletin.h"

#include <optional>
#include <vector>

class OBDispatchQueue;
class OBRegistry;
class PSBulletinSectionProxy;

class BulletinBoardSection : public OBObject, public PSBulletinDataProvider {
public:
    static constexpr size_t maximumBulletins = 256;
    static constexpr std::string_view mediaSocialSectionIdentifier = "com.orivane.Music";

    static Ref<BulletinBoardSection> initWithSectionIdentifier_dispatchQueue(std::string identifier, OBDispatchQueue* queue);

    // A copy, taken on the section's queue (never call it from there).
    std::vector<Ref<Bulletin>> existingBulletins();
    // Each returns at once; the work runs on the section's queue, in call order.
    void postBulletin(Ref<Bulletin> bulletin);
    void updateBulletin(Ref<Bulletin> bulletin);
    void removeBulletinWithRecordID(std::string recordID);
    void removeAllBulletins();
    void setDataProviderProxy(Ref<PSBulletinSectionProxy> proxy);

    // The notification centre's questions (on the section's queue).
    std::string sectionIdentifier() const override { return _sectionID; }
    OBArray bulletinsWithRequestParameters(const OBDictionary& parameters) override;
    void bulletinsClearedWithRecordIDs(const OBArray& recordIDs) override;
    OBDictionary defaultSectionInfo() const;
    OBDictionary sectionParameters() const;
    OBArray sortDescriptors() const;

    OBDispatchQueue* dispatchQueue() const noexcept { return _dispatchQueue.get(); }
    std::string _userDefaultsKey() const { return "Bulletins." + _sectionID; }
    static void obRegister(OBRegistry&);

private:
    BulletinBoardSection(std::string identifier, OBDispatchQueue* queue);
    std::vector<Ref<Bulletin>>& _bulletins();
    void _saveUserDefaults();
    Ref<Bulletin> rebuild(const OBValue& stored) const;
    std::vector<Ref<Bulletin>>::iterator find(const std::string& recordID);

    const std::string _sectionID;
    Ref<OBDispatchQueue> _dispatchQueue;
    Ref<PSBulletinSectionProxy> _proxy;
    std::optional<std::vector<Ref<Bulletin>>> _loaded;
};
