/*
 * Builds a minimal application package for a scenario item and fills in the item fields that the
 * scenario left open. prepareItem reads the entry, has writePackage create the zip on disk, and
 * then records the file under the name it is served by. The item and the file map are changed only
 * after the package has been written, so a false result leaves both as they were.
 */
#include "tools/store-fixture/SFXApplicationPackage.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/frameworks/rvutility/zip/SFUZipOutputStream.h"
#include "platform/frameworks/tradewell/VSDownloadMetadata.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "tools/store-fixture/SFXScenario.h"

#include <filesystem>

bool SFXApplicationPackage::writePackage(const std::string& path, const std::string& name, const std::string& bundleId,
                                         const std::string& version) {
    OBDictionary info{{"OBBundleIdentifier", bundleId},
                      {"OBBundleVersion", version},
                      {"OBBundleShortVersionString", version},
                      {"OBBundleExecutable", name}};
    auto plist = OBPropertyListSerialization::dataWithPropertyList_format_options_error(OBValue(info), OBPropertyListBinaryFormat_v1_0, 0, nullptr);
    if (!plist) return false;
    Ref<SFUZipOutputStream> zip = SFUZipOutputStream::makeWithPath(path);
    if (!zip) return false;
    const std::string executable = "#!/bin/sh\nexit 0\n";
    const std::string folder = "Payload/" + name + ".app/";
    // Each entry is opened with its full size and then filled, in that order. The chain stops at
    // the first step that fails.
    bool written = zip->beginEntryWithName_isCompressed_uncompressedSize(folder + "Info.plist", true, plist->length()) &&
                   zip->writeBuffer_size(plist->bytes(), plist->length()) &&
                   zip->beginEntryWithName_isCompressed_uncompressedSize(folder + name, true, executable.size()) &&
                   zip->writeBuffer_size(executable.data(), executable.size());
    // close() stands first so that the zip is closed even after a failed write; the other order
    // would skip it.
    return zip->close() && written;
}

bool SFXApplicationPackage::prepareItem(const OBValue& entry, SFXItem& item, std::map<std::string, std::string>& files) {
    const OBValue& application = entry["application"];
    if (!application.isDictionary()) return false;
    std::string name = application["name"].stringValue(), bundleId = application["bundleId"].stringValue();
    // Only a string counts as a version: a number such as 2 is ignored and the package gets "1".
    std::string version = application["version"].isString() ? application["version"].string() : "1";
    if (name.empty() || bundleId.empty()) return false;
    std::string folder = OBDeviceRoot::hostPath("/tmp/store-fixture");
    std::filesystem::create_directories(folder);
    // The item id names the file on disk, so item 42 is written to "42.ipa" whatever name it is
    // served under.
    std::string path = folder + "/" + std::to_string(item.itemId) + ".ipa";
    if (!writePackage(path, name, bundleId, version)) return false;
    // Tests the entry and not item.kind, so a kind the item already holds is replaced unless the
    // scenario itself spelled one out.
    if (!entry["kind"].isString()) item.kind = std::string(VSDownloadKindSoftwareApplication);
    if (item.file.empty()) item.file = std::to_string(item.itemId) + ".ipa";
    if (item.extension.empty()) item.extension = "ipa";
    // The key is the served name, which may be the scenario's own; the value is the path on disk.
    files[item.file] = path;
    if (item.metadata[VSDownloadMetadataKeyBundleIdentifier].isNull()) item.metadata.set(std::string(VSDownloadMetadataKeyBundleIdentifier), bundleId);
    if (item.metadata[VSDownloadMetadataKeyBundleVersion].isNull()) item.metadata.set(std::string(VSDownloadMetadataKeyBundleVersion), version);
    return true;
}
