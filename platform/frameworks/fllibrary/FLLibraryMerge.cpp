/*
 * Combines the records that several sources hold for one book into a single set of fields. Records
 * are first sorted by rank; the first becomes the base, later ones fill its gaps where their
 * source's mask allows, and the identifiers are then settled by a rule of their own. The core
 * merge works with pointers into the given records, and a second entry point copies its result
 * into a dictionary that stands alone.
 */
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

// The fields of each property group, by index.
const std::vector<std::pair<uint64_t, std::vector<size_t>>>& groupFields() {
    // Turns the key names into field indexes once, on first use, so that a merge needs no key
    // lookup for each group field.
    static const auto table = [] {
        std::vector<std::pair<uint64_t, std::vector<size_t>>> indexed;
        for (const Group& group : groups()) {
            std::vector<size_t> fields;
            for (const std::string& key : group.fields) fields.push_back(FLAssetRecord::fieldOfKey(key));
            indexed.emplace_back(group.bit, std::move(fields));
        }
        return indexed;
    }();
    return table;
}

// Sources by rank, lowest first; equal ranks by identifier, so the order never depends on arrival.
struct Ranked {
    // The name and the record pointer refer into the dictionary given to byRank, so a sorted list
    // is valid only while that dictionary lives unchanged.
    std::string_view source;
    const OBValue* record;
    int64_t rank;
};

std::vector<Ranked> byRank(const OBDictionary& records) {
    std::vector<Ranked> sorted;
    sorted.reserve(records.size());
    // Entries that are not dictionaries are left out, so they can neither win nor fill a field.
    for (const auto& [source, record] : records)
        if (record.isDictionary()) sorted.push_back({source, &record, record["rank"].longLongValue()});
    std::sort(sorted.begin(), sorted.end(),
              [](const Ranked& a, const Ranked& b) { return a.rank != b.rank ? a.rank < b.rank : a.source < b.source; });
    return sorted;
}

const OBDictionaryKey& rankKey() {
    static const OBDictionaryKey key("rank");
    return key;
}
const OBDictionaryKey& fieldsKey() {
    static const OBDictionaryKey key("fields");
    return key;
}

}  // namespace

OBDictionary FLLibraryMerge::recordWithRank_fields(int64_t rank, OBDictionary fields) {
    OBDictionary record;
    record.reserve(2);
    record.set(rankKey(), rank);
    record.set(fieldsKey(), OBValue(std::move(fields)));
    return record;
}

OBValue FLLibraryMerge::recordValueWithRank_fields(int64_t rank, OBValue fields) {
    OBValue record = OBValue::dictionaryWithCapacity(2);
    OBDictionary& entries = record.mutableDictionary();
    // The dictionary was just created and the two keys differ, so each is absent when its slot is
    // asked for. Reusing this on a filled record would break that condition.
    entries.slotForAbsentKey(rankKey()) = OBValue(rank);
    entries.slotForAbsentKey(fieldsKey()) = std::move(fields);
    return record;
}

// With "b" and "a" both at rank 1 the winner is "a"; add "c" at rank 0 and it is "c".
std::string FLLibraryMerge::winnerOfRecords(const OBDictionary& records) {
    auto sorted = byRank(records);
    return sorted.empty() ? std::string() : std::string(sorted.front().source);
}

// Fields come in table order and bits without a group are ignored: 0x0A gives title, sortTitle and
// genre.
std::vector<std::string> FLLibraryMerge::fieldsOfPropagatedProperties(uint64_t mask) {
    std::vector<std::string> fields;
    for (const Group& group : groups())
        if (mask & group.bit) fields.insert(fields.end(), group.fields.begin(), group.fields.end());
    return fields;
}

void FLLibraryMerge::mergeRecords(const OBDictionary& records, const std::map<std::string, FLLibrarySourceTraits>& traits,
                                  Merged& merged) {
    const auto sorted = byRank(records);
    if (sorted.empty()) return;
    // A source without traits gets the defaults, so it propagates nothing. The rank inside the
    // traits plays no part here; the order comes from the rank stored in each record.
    auto traitsOf = [&](std::string_view source) {
        auto it = traits.find(std::string(source));
        return it == traits.end() ? FLLibrarySourceTraits{} : it->second;
    };
    merged.found = true;
    merged.winner = std::string(sorted.front().source);
    merged.rank = sorted.front().rank;
    merged.fields.viewFields((*sorted.front().record)["fields"]);
    // Going up in rank and filling only absent fields lets the lowest rank that has a value supply
    // it. If the winner has just a title and the next source, with mask 0x06, has title, sortTitle
    // and author, the title stays and the other two are taken over.
    for (size_t i = 1; i < sorted.size(); ++i) {
        const uint64_t mask = traitsOf(sorted[i].source).propagatedProperties;
        if (!mask) continue;
        FLAssetRecord lower;
        lower.viewFields((*sorted[i].record)["fields"]);
        for (const auto& [bit, fields] : groupFields())
            if (mask & bit)
                for (size_t field : fields)
                    if (!merged.fields[field] && lower[field] && !lower[field]->isNull()) merged.fields.set(field, lower[field]);
    }
    // The identifiers: a temporary id until some record knows the asset id.
    const bool nilWins = traitsOf(merged.winner).propagatesNilAssetID;
    // Masks do not count here: a source that propagates nothing can still supply an ID. When the
    // winner propagates a nil asset ID, only the asset ID is left as it is; the temporary one is
    // still searched for.
    for (size_t field : {size_t(FLAssetField_assetID), size_t(FLAssetField_temporaryAssetID)}) {
        const OBValue& known = merged.fields.value(field);
        if ((known.isString() && !known.string().empty()) || (nilWins && field == FLAssetField_assetID)) continue;
        for (const Ranked& ranked : sorted)
            if (const OBValue& id = (*ranked.record)["fields"][FLAssetRecord::keyOfField(field)];
                id.isString() && !id.string().empty()) {
                // Stores an address, so the value has to be a reference into the record and not a
                // local copy.
                merged.fields.set(field, &id);
                break;
            }
    }
    // The name is kept in the result itself because the field only points at it; a local value
    // would be gone after the return.
    merged.identifier = OBValue(merged.winner);
    merged.fields.set(FLAssetField_dataSourceIdentifier, &merged.identifier);
}

OBDictionary FLLibraryMerge::mergedFieldsOfRecords(const OBDictionary& records,
                                                   const std::map<std::string, FLLibrarySourceTraits>& traits) {
    Merged merged;
    mergeRecords(records, traits, merged);
    if (!merged.found) return {};
    // The winner's own fields as they are (keys that name no field too), then what the merge added.
    const OBValue& winning = records[merged.winner]["fields"];
    OBDictionary result = winning.isDictionary() ? winning.dictionary() : OBDictionary();
    // Only known fields are laid over the winner's, so a key that names no field survives from the
    // winner but is dropped from any other source.
    for (size_t field = 0; field < FLAssetFieldCount; ++field)
        if (const OBValue* value = merged.fields[field]) result.set(std::string(FLAssetRecord::keyOfField(field)), *value);
    return result;
}

void FLLibraryMerge::obRegister(OBRegistry& r) { r.def<FLLibraryMerge, OBObject>("FLLibraryMerge"); }
