#include "FLLibraryMerge.h"

#include "platform/core/OBRuntime.h"

#include <algorithm>
#include <vector>

OB_REGISTERS(FLLibraryMerge);

namespace {

struct Group {
    uint64_t bit;
    std::vector<std::string> fields;
};

const std::vector<Group>& groups() {
    static const std::vector<Group> table = {
        {FLLibraryPropagateTitle, {"title", "sortTitle"}},
        {FLLibraryPropagateAuthor, {"author", "sortAuthor"}},
        {FLLibraryPropagateGenre, {"genre"}},
        {FLLibraryPropagateStore, {"storeID", "storeFrontID", "accountID"}},
        {FLLibraryPropagateDescription, {"releaseDate", "expectedDate", "bookDescription"}},
        {FLLibraryPropagateSeries, {"seriesID", "sequenceDisplayName", "seriesSortKey", "seriesIsHidden", "seriesIsCloudOnly"}},
        {FLLibraryPropagatePurchase, {"purchaseDate", "isExplicit", "rating"}},
        {FLLibraryPropagateReading, {"lastOpenDate", "updateDate", "assetIsHidden"}},
    };
    return table;
}

// Sources by rank, lowest first; equal ranks by identifier, so the order never depends on arrival.
std::vector<std::pair<std::string, const OBValue*>> byRank(const OBDictionary& records) {
    std::vector<std::pair<std::string, const OBValue*>> sorted;
    for (const auto& [source, record] : records)
        if (record.isDictionary()) sorted.emplace_back(source, &record);
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        int64_t ra = (*a.second)["rank"].longLongValue(), rb = (*b.second)["rank"].longLongValue();
        return ra != rb ? ra < rb : a.first < b.first;
    });
    return sorted;
}

std::string stringOf(const OBValue& fields, std::string_view key) {
    const OBValue& v = fields[key];
    return v.isString() ? v.string() : std::string();
}

}  // namespace

OBDictionary FLLibraryMerge::recordWithRank_fields(int64_t rank, const OBDictionary& fields) {
    return OBDictionary{{"rank", rank}, {"fields", fields}};
}

std::string FLLibraryMerge::winnerOfRecords(const OBDictionary& records) {
    auto sorted = byRank(records);
    return sorted.empty() ? std::string() : sorted.front().first;
}

std::vector<std::string> FLLibraryMerge::fieldsOfPropagatedProperties(uint64_t mask) {
    std::vector<std::string> fields;
    for (const Group& group : groups())
        if (mask & group.bit) fields.insert(fields.end(), group.fields.begin(), group.fields.end());
    return fields;
}

OBDictionary FLLibraryMerge::mergedFieldsOfRecords(const OBDictionary& records,
                                                   const std::map<std::string, FLLibrarySourceTraits>& traits) {
    auto sorted = byRank(records);
    if (sorted.empty()) return {};
    const auto& [winner, winning] = sorted.front();
    OBDictionary merged = (*winning)["fields"].isDictionary() ? (*winning)["fields"].dictionary() : OBDictionary();
    auto traitsOf = [&](const std::string& source) {
        auto it = traits.find(source);
        return it == traits.end() ? FLLibrarySourceTraits{} : it->second;
    };
    for (size_t i = 1; i < sorted.size(); ++i) {
        const OBValue& fields = (*sorted[i].second)["fields"];
        for (const std::string& key : fieldsOfPropagatedProperties(traitsOf(sorted[i].first).propagatedProperties))
            if (!merged.contains(key) && !fields[key].isNull()) merged.set(key, fields[key]);
    }
    // The identifiers: a temporary id until some record knows the asset id.
    const bool nilWins = traitsOf(winner).propagatesNilAssetID;
    for (const char* key : {"assetID", "temporaryAssetID"}) {
        if (!stringOf(merged, key).empty() || (nilWins && std::string_view(key) == "assetID")) continue;
        for (const auto& [source, record] : sorted)
            if (std::string id = stringOf((*record)["fields"], key); !id.empty()) {
                merged.set(key, id);
                break;
            }
    }
    merged.set("dataSourceIdentifier", winner);
    return merged;
}

void FLLibraryMerge::obRegister(OBRegistry& r) { r.def<FLLibraryMerge, OBObject>("FLLibraryMerge"); }
