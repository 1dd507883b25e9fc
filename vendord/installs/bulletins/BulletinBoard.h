#pragma once
// The daemon's bulletins in the device's notification centre: one section per
// identifier, each registered with the bulletin service as a data provider.
// The identifiers of every section asked for are kept in the store's
// preferences, so a restart brings back each section with its bulletins.

#include "platform/core/OBObject.h"
#include "vendord/installs/bulletins/BulletinBoardSection.h"

#include <map>
#include <mutex>
#include <string>

class OBDispatchQueue;
class OBRegistry;
class PSBulletinService;

class BulletinBoard : public OBObject {
public:
    static constexpr size_t maximumSections = 64;
    static constexpr std::string_view gallimartSectionIdentifier = "com.orivane.Gallimart";

    // The shared board, made once; none on a device of class 4.
    static BulletinBoard* bulletinBoard();
    // Whether this device shows the daemon's bulletins (not one of class 4).
    static bool deviceShowsBulletins();
    // A board of its own (the shared one is made with it).
    static Ref<BulletinBoard> init();
    ~BulletinBoard() override;

    BulletinBoardSection* gallimartSection() const noexcept { return _gallimartSection.get(); }
    // The section of the identifier, made and registered when missing; none for an empty identifier
    // or past the most sections a board keeps.
    BulletinBoardSection* sectionWithIdentifier(const std::string& identifier);

    OBDispatchQueue* dispatchQueue() const noexcept { return _dispatchQueue.get(); }
    static void obRegister(OBRegistry&);

private:
    BulletinBoard();
    Ref<BulletinBoardSection> makeSectionLocked(const std::string& identifier);

    Ref<OBDispatchQueue> _dispatchQueue;
    std::mutex _sectionsLock;
    Ref<PSBulletinService> _connection;
    std::map<std::string, Ref<BulletinBoardSection>> _sectionsByIdentifier;
    Ref<BulletinBoardSection> _gallimartSection;
};
