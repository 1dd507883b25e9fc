#include "vendord/installs/bulletins/BulletinBoard.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/system/PSBulletinSectionProxy.h"
#include "platform/system/PSBulletinService.h"
#include "platform/system/PSDevice.h"
#include "vendord/downloads/database/DownloadsDatabaseGarbageCollectionOperation.h"

OB_REGISTERS(BulletinBoard);

namespace {
constexpr std::string_view kSectionsKey = "BulletinBoardSections";
constexpr std::string_view kServiceName = "com.orivane.vendord.bulletinboard";

Ref<OBUserDefaults> storeDefaults() { return OBUserDefaults::makeWithSuiteName(std::string(kVSUserDefaultsIdentifier)); }
}  // namespace

BulletinBoard::BulletinBoard() : _dispatchQueue(obDispatchQueueCreate(std::string(kServiceName))) {
    _connection = PSBulletinService::connectionWithServiceName_queue(std::string(kServiceName), _dispatchQueue.get());
    std::lock_guard guard(_sectionsLock);
    OBValue stored = storeDefaults()->objectForKey(kSectionsKey);
    if (stored.isArray())
        for (const OBValue& identifier : stored.array())
            if (identifier.isString() && !identifier.string().empty() && _sectionsByIdentifier.size() < maximumSections &&
                !_sectionsByIdentifier.count(identifier.string()))
                _sectionsByIdentifier[identifier.string()] = makeSectionLocked(identifier.string());
    std::string gallimart(gallimartSectionIdentifier);
    auto found = _sectionsByIdentifier.find(gallimart);
    if (found == _sectionsByIdentifier.end()) found = _sectionsByIdentifier.emplace(gallimart, makeSectionLocked(gallimart)).first;
    _gallimartSection = found->second;
}

BulletinBoard::~BulletinBoard() = default;

Ref<BulletinBoard> BulletinBoard::init() { return adopt(new BulletinBoard()); }

BulletinBoard* BulletinBoard::bulletinBoard() {
    static BulletinBoard* board = deviceShowsBulletins() ? init().leak() : nullptr;
    return board;
}

bool BulletinBoard::deviceShowsBulletins() {
    OBValue deviceClass = PSDevice::currentDevice()->propertyForKey("DeviceClassNumber");
    return (deviceClass.isNumber() ? deviceClass.longLongValue() : -1) != 4;
}

Ref<BulletinBoardSection> BulletinBoard::makeSectionLocked(const std::string& identifier) {
    Ref<BulletinBoardSection> section = BulletinBoardSection::initWithSectionIdentifier_dispatchQueue(identifier, _dispatchQueue.get());
    if (_connection) section->setDataProviderProxy(_connection->addDataProvider(section.get()));
    return section;
}

BulletinBoardSection* BulletinBoard::sectionWithIdentifier(const std::string& identifier) {
    if (identifier.empty()) return nullptr;
    std::lock_guard guard(_sectionsLock);
    if (auto found = _sectionsByIdentifier.find(identifier); found != _sectionsByIdentifier.end()) return found->second.get();
    if (_sectionsByIdentifier.size() >= maximumSections) {
        VSDebugLog(1, "[BulletinBoard]: Not adding section %@: the board keeps %lu sections", identifier, maximumSections);
        return nullptr;
    }
    BulletinBoardSection* section = (_sectionsByIdentifier[identifier] = makeSectionLocked(identifier)).get();
    OBArray identifiers;
    for (const auto& [key, kept] : _sectionsByIdentifier) identifiers.push_back(OBValue(key));
    Ref<OBUserDefaults> defaults = storeDefaults();
    defaults->setObject(OBValue(std::move(identifiers)), kSectionsKey);
    defaults->synchronize();
    return section;
}

void BulletinBoard::obRegister(OBRegistry& r) {
    r.def<BulletinBoard, OBObject>("BulletinBoard")
        .classMethod("bulletinBoard", &BulletinBoard::bulletinBoard)
        .exposed("gallimartSection", &BulletinBoard::gallimartSection)
        .exposed("sectionWithIdentifier:", &BulletinBoard::sectionWithIdentifier);
}
