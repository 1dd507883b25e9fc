#include "tools/store-fixture/SFXPreferenceService.h"

#include "platform/core/OBData.h"
#include "platform/core/OBRuntime.h"
#include "platform/protobuf/OBProtoReadFields.h"
#include "platform/protobuf/OBProtoReader.h"
#include "platform/protobuf/OBProtoWriter.h"

#include <algorithm>

OB_REGISTERS(SFXPreferenceService);

namespace {

SFXPreferenceService::Item itemWithDictionary(const OBValue& entry) {
    SFXPreferenceService::Item item;
    item.preference = int32_t(entry["preference"].longLongValue());
    item.veskId = entry["veskId"].longLongValue();
    if (entry["externalId"].isString()) item.externalId = entry["externalId"].string();
    item.type = int32_t(entry["type"].longLongValue());
    return item;
}

OBValue itemDictionary(const SFXPreferenceService::Item& item) {
    OBDictionary entry{{"preference", int64_t(item.preference)}, {"type", int64_t(item.type)}};
    if (item.veskId != 0) entry.set("veskId", item.veskId);
    if (!item.externalId.empty()) entry.set("externalId", item.externalId);
    return OBValue(entry);
}

bool sameThing(const SFXPreferenceService::Item& a, const SFXPreferenceService::Item& b) {
    return a.externalId.empty() && b.externalId.empty() ? a.veskId == b.veskId : a.externalId == b.externalId;
}

std::string header(const OBTestHTTPRequest& request, const char* name) { return request.header(name).value_or(""); }

}  // namespace

Ref<SFXPreferenceService> SFXPreferenceService::make(OBDictionary configuration) {
    Ref<SFXPreferenceService> made = adopt(new SFXPreferenceService());
    made->_configuration = std::move(configuration);
    return made;
}

std::string SFXPreferenceService::encodedItems(const std::vector<Item>& items) {
    Ref<OBProtoWriter> list = OBProtoWriter::make();
    for (const Item& item : items) {
        Ref<OBProtoWriter> element = OBProtoWriter::make();
        element->writeInt32(item.preference, 1);
        if (item.veskId != 0) element->writeInt64(item.veskId, 2);
        if (!item.externalId.empty()) element->writeString(item.externalId, 3);
        if (item.type != 0) element->writeInt32(item.type, 5);
        list->writeData(element->data(), 1);
    }
    return list->data().toString();
}

std::optional<std::vector<SFXPreferenceService::Item>> SFXPreferenceService::decodedItems(const std::string& bytes) {
    OBData data = OBData::fromString(bytes);
    Ref<OBProtoReader> reader = OBProtoReader::makeWithData(data);
    std::vector<Item> items;
    bool read = OBProtoReadFields(reader.get(), [&](uint64_t field) {
        if (field != 1) return false;
        OBData element = reader->readData();
        Ref<OBProtoReader> inner = OBProtoReader::makeWithData(element);
        Item item;
        bool readElement = OBProtoReadFields(inner.get(), [&](uint64_t number) {
            switch (number) {
            case 1: item.preference = int32_t(inner->readVarint32()); return true;
            case 2: item.veskId = int64_t(inner->readVarint64()); return true;
            case 3: item.externalId = inner->readString(); return true;
            case 5: item.type = int32_t(inner->readVarint32()); return true;
            default: return false;
            }
        });
        if (!readElement) reader->setError();
        items.push_back(std::move(item));
        return true;
    });
    if (!read) return std::nullopt;
    return items;
}

SFXPreferenceService::List& SFXPreferenceService::listOf(uint64_t dsid) {
    auto [it, added] = _lists.try_emplace(dsid);
    if (added) {
        if (_configuration["etag"].isNumber()) it->second.etag = _configuration["etag"].longLongValue();
        for (const OBValue& entry : _configuration["items"].array()) it->second.items.push_back(itemWithDictionary(entry));
    }
    return it->second;
}

void SFXPreferenceService::apply(List& list, const Item& change) {
    auto same = std::find_if(list.items.begin(), list.items.end(), [&](const Item& item) { return sameThing(item, change); });
    if (change.preference == 0) {
        if (same != list.items.end()) list.items.erase(same);
    } else if (same != list.items.end()) {
        *same = change;
    } else {
        list.items.push_back(change);
    }
}

OBTestHTTPResponse SFXPreferenceService::answer(const OBTestHTTPRequest& request, uint64_t dsid) {
    List& list = listOf(dsid);
    const std::string etag = std::to_string(list.etag);
    OBTestHTTPResponse response;
    if (request.method == "POST") {
        std::optional<std::vector<Item>> changes = decodedItems(request.body);
        if (!changes || header(request, "Content-Type") != "application/x-protobuf") {
            response = OBTestHTTPResponse::text("not a preference list", 400);
        } else {
            for (const Item& change : *changes) apply(list, change);
            list.etag += 1;
            const bool withList = !_configuration["answerPostsWithList"].isBool() || _configuration["answerPostsWithList"].boolValue();
            response = OBTestHTTPResponse::text(withList ? encodedItems(list.items) : std::string(), 200);
        }
    } else if (header(request, "If-None-Match") == etag) {
        response = OBTestHTTPResponse::text("", 304);
    } else {
        response = OBTestHTTPResponse::text(encodedItems(list.items), 200);
    }
    if (response.status == 200) response.contentType = "application/x-protobuf";
    if (response.status != 400) response.header("ETag", std::to_string(list.etag));
    _requests.push_back(OBValue(OBDictionary{{"method", request.method},
                                             {"dsid", std::to_string(dsid)},
                                             {"ifMatch", header(request, "If-Match")},
                                             {"ifNoneMatch", header(request, "If-None-Match")},
                                             {"status", int64_t(response.status)},
                                             {"body", OBData::fromString(request.body).hexadecimalString()}}));
    return response;
}

void SFXPreferenceService::addBagValues(OBDictionary& bag, const std::function<std::string(std::string_view)>& storeURL) const {
    bag.set(std::string(SFXPreferenceServiceKey), OBValue(storeURL(SFXPreferenceServiceKey)));
    if (_configuration["syncPeriodMinutes"].isNumber())
        bag.set("preference-service-scheduled-sync-period-in-minutes", _configuration["syncPeriodMinutes"]);
}

OBDictionary SFXPreferenceService::state() const {
    OBDictionary lists;
    for (const auto& [dsid, list] : _lists) {
        OBArray items;
        for (const Item& item : list.items) items.push_back(itemDictionary(item));
        lists.set(std::to_string(dsid), OBValue(OBDictionary{{"etag", std::to_string(list.etag)}, {"items", OBValue(items)}}));
    }
    return OBDictionary{{"requests", OBValue(_requests)}, {"lists", OBValue(lists)}};
}

void SFXPreferenceService::obRegister(OBRegistry& r) { r.def<SFXPreferenceService, OBObject>("SFXPreferenceService").factory(nullptr); }
