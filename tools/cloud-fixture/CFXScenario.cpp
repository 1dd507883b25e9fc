/*
 * Builds the backups, snapshots and file records that the fixture serves, either from a JSON
 * document or by generating them. A document goes down through makeWithJSON, backupWithJSON,
 * snapshotWithJSON and fileWithJSON, each checking its own level. They report bad input by
 * throwing std::invalid_argument; makeWithJSON turns that into a null result with an OBError,
 * while a direct caller of snapshotWithJSON has to catch it.
 */
#include "tools/cloud-fixture/CFXScenario.h"

#include "arkivo/files/RKFileID.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"

#include <stdexcept>

OB_REGISTERS(CFXScenario);

namespace {

using ScenarioError = std::invalid_argument;

constexpr uint32_t kRegularFileMode = 0100644;

uint64_t unsignedNumber(const OBValue& value, const char* what, uint64_t otherwise = 0) {
    // Null takes the default instead of failing; a value that is given must be a number and not
    // negative.
    if (value.isNull()) return otherwise;
    if (!value.isNumber() || value.doubleValue() < 0) throw ScenarioError(std::string(what) + " must be a number of 0 or more");
    return value.unsignedLongLongValue();
}

OBData hexadecimal(const OBValue& value, const char* what) {
    std::optional<OBData> data = value.isString() ? OBData::fromHexadecimalString(value.string()) : std::nullopt;
    if (!data) throw ScenarioError(std::string(what) + " must be hexadecimal text");
    return *data;
}

// {"domain", "path", "size", "signature" (text), "added", "mode", "inode", "lastModified", "protectionClass",
//  "xattrs": {name: text}, "deleted", "duplicateOf": {"fileID" (hex), "snapshotID"}, "encryptionKey" (text),
//  "keyVersion", "keybagID"}; "fileID" (hex) and "extendedAttributesCount" override what the others give.
Ref<RKSServiceFile> fileWithJSON(const OBValue& json) {
    if (!json["domain"].isString() || !json["path"].isString()) throw ScenarioError("a file needs \"domain\" and \"path\"");
    Ref<RKSServiceFile> file = RKSServiceFile::make();
    std::string domain = json["domain"].string(), path = json["path"].string();
    file->setDomain(domain);
    file->setRelativePath(path);
    // Without "fileID" the identifier is worked out from domain and path. Null is tested first
    // because hexadecimal throws on it.
    file->setFileID(json["fileID"].isNull() ? RKFileID::fileIDWithDomainName_relativePath(domain, path)->data()
                                            : hexadecimal(json["fileID"], "\"fileID\""));
    file->setSize(int64_t(unsignedNumber(json["size"], "\"size\"")));
    file->setAdded(int64_t(unsignedNumber(json["added"], "\"added\"")));
    file->setSignature(OBData::fromString(json["signature"].isString() ? json["signature"].string() : "sig:" + path));
    if (json["duplicateOf"].isDictionary()) {
        Ref<RKSFileReference> reference = RKSFileReference::make();
        reference->setFileID(hexadecimal(json["duplicateOf"]["fileID"], "\"duplicateOf\" \"fileID\""));
        reference->setSnapshotID(uint32_t(unsignedNumber(json["duplicateOf"]["snapshotID"], "\"duplicateOf\" \"snapshotID\"")));
        file->setDuplicateFile(reference);
    }
    // A deleted file leaves here without attributes but with its identity, size, signature and any
    // duplicate reference. Keys read further down, such as "mode", are not checked for it.
    if (json["deleted"].boolValue()) return file;
    RKSServiceFileAttributes a;
    a.mode = uint32_t(unsignedNumber(json["mode"], "\"mode\"", kRegularFileMode));
    a.inodeNumber = unsignedNumber(json["inode"], "\"inode\"");
    a.lastModified = int64_t(unsignedNumber(json["lastModified"], "\"lastModified\""));
    a.protectionClass = int32_t(unsignedNumber(json["protectionClass"], "\"protectionClass\""));
    a.decryptedSize = uint64_t(file->size());
    if (json["encryptionKey"].isString()) a.encryptionKey = OBData::fromString(json["encryptionKey"].string());
    a.encryptionKeyVersion = unsignedNumber(json["keyVersion"], "\"keyVersion\"");
    a.keybagID = uint32_t(unsignedNumber(json["keybagID"], "\"keybagID\""));
    for (const auto& [name, value] : json["xattrs"].dictionary())
        a.extendedAttributes.push_back({name, OBData::fromString(value.stringValue())});
    // An explicit count may disagree with the list: two xattrs count as 2, but as 5 when the key
    // says 5.
    a.extendedAttributesCount =
        uint32_t(unsignedNumber(json["extendedAttributesCount"], "\"extendedAttributesCount\"", a.extendedAttributes.size()));
    file->setAttributes(std::move(a));
    return file;
}

CFXScenario::Backup backupWithJSON(const OBValue& json) {
    CFXScenario::Backup backup;
    std::optional<OBData> udid = OBData::fromHexadecimalString(json["udid"].string());
    // Hexadecimal text that decodes to no bytes is refused as well, since the UDID becomes the
    // backup's key.
    if (!json["udid"].isString() || !udid || udid->length() == 0) throw ScenarioError("a backup needs \"udid\" in hexadecimal");
    backup.udid = *udid;
    backup.lastModified = unsignedNumber(json["lastModified"], "\"lastModified\"");
    backup.quotaUsed = unsignedNumber(json["quotaUsed"], "\"quotaUsed\"");
    for (const OBValue& each : json["snapshots"].array()) {
        CFXScenario::Snapshot snapshot = CFXScenario::snapshotWithJSON(each);
        // A later snapshot with the same ID replaces the earlier one. The ID can be read beside
        // std::move because that only casts; the contents move in the assignment, after the key is
        // used.
        backup.snapshots[snapshot.snapshotID] = std::move(snapshot);
    }
    return backup;
}

}  // namespace

CFXScenario::Snapshot CFXScenario::snapshotWithJSON(const OBValue& json) {
    Snapshot snapshot;
    uint64_t number = unsignedNumber(json["snapshotID"], "\"snapshotID\"");
    // Checked at 64 bits before narrowing, as 4294967297 would otherwise become 1. An ID given as
    // null reads as 0 and is refused here too.
    if (number == 0 || number > UINT32_MAX) throw ScenarioError("\"snapshotID\" must be from 1 to 4294967295");
    snapshot.snapshotID = uint32_t(number);
    snapshot.lastModified = unsignedNumber(json["lastModified"], "\"lastModified\"");
    snapshot.committed = unsignedNumber(json["committed"], "\"committed\"");
    snapshot.deviceName = json["deviceName"].stringValue();
    for (const OBValue& file : json["files"].array()) snapshot.files.push_back(fileWithJSON(file));
    return snapshot;
}

Ref<CFXScenario> CFXScenario::make() { return adopt(new CFXScenario()); }

Ref<CFXScenario> CFXScenario::makeWithJSON(const OBValue& document, Ref<OBError>* error) {
    Ref<CFXScenario> scenario = make();
    try {
        if (!document.isDictionary()) throw ScenarioError("a scenario is a JSON object");
        if (!document["configuration"].isNull() && !document["configuration"].isDictionary())
            throw ScenarioError("\"configuration\" must be an object");
        scenario->configuration = document["configuration"].dictionary();
        for (const OBValue& each : document["backups"].array()) {
            Backup backup = backupWithJSON(each);
            // The key is made from the decoded bytes, not from the JSON text, so how the
            // hexadecimal was spelled there does not matter. A repeated UDID replaces the earlier
            // backup.
            scenario->backups[backup.udid.hexadecimalString()] = std::move(backup);
        }
    } catch (const ScenarioError& e) {
        // The error pointer may be null; the partly filled scenario is released on return.
        if (error) *error = OBError::make("CFXScenario", 1, e.what());
        return nullptr;
    }
    return scenario;
}

Ref<CFXScenario> CFXScenario::makeGenerated(uint64_t count) {
    Ref<CFXScenario> scenario = make();
    Backup backup;
    backup.udid = *OBData::fromHexadecimalString(CFXGeneratedBackupUDID);
    backup.lastModified = 1700000000;
    Snapshot snapshot;
    snapshot.snapshotID = 1;
    snapshot.lastModified = 1700000000;
    snapshot.committed = 1700000100;
    snapshot.files.reserve(size_t(count));
    // The records depend on i alone, so runs with the same count build the same values. For i =
    // 70000 the folder is 70, the name file-70000.dat, the size 70000 - 65536 = 4464 and the inode
    // number 71000.
    for (uint64_t i = 0; i < count; ++i) {
        std::string path = "Library/Generated/" + std::to_string(i / 1000) + "/file-" + std::to_string(i) + ".dat";
        Ref<RKSServiceFile> file = RKSServiceFile::make();
        file->setFileID(RKFileID::fileIDWithDomainName_relativePath("HomeDomain", path)->data());
        file->setDomain("HomeDomain");
        file->setRelativePath(path);
        // Reads back the identifier set above, so setFileID must come first.
        file->setSignature(file->fileID());
        file->setSize(int64_t(i % 65536));
        file->setAdded(1700000000);
        RKSServiceFileAttributes a;
        a.mode = kRegularFileMode;
        a.inodeNumber = 1000 + i;
        a.userID = a.groupID = 501;
        a.lastModified = a.lastStatusChange = a.birth = 1690000000;
        a.protectionClass = 3;
        file->setAttributes(std::move(a));
        snapshot.files.push_back(file);
    }
    backup.snapshots[1] = std::move(snapshot);
    // The constant serves as the key directly, so it must equal the lower-case hexadecimal text of
    // the backup's udid.
    scenario->backups[CFXGeneratedBackupUDID] = std::move(backup);
    return scenario;
}

void CFXScenario::obRegister(OBRegistry& r) { r.def<CFXScenario, OBObject>("CFXScenario"); }
