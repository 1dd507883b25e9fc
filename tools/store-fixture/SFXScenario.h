#pragma once
// What the loopback store knows when it starts: its accounts, the items it
// sells and the files behind them, what is already queued or preordered, the
// answers a test scripted, and which routes want a signed-in account.
// Read from a JSON document (`--scenario FILE`); README.md describes its keys.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class OBError;
class OBRegistry;

struct SFXAccount {
    uint64_t dsid = 0;
    std::string orivaneId;
    std::string password;
    std::string token;  // handed out at sign-in; marked routes want it back
};

struct SFXItem {
    uint64_t itemId = 0;
    std::string title;
    std::string artist;
    std::string kind;
    std::string file;       // the name it is served under, "/files/<file>"
    std::string artwork;    // the name of its cover under "/files/", with "{w}x{h}" for the size asked
    std::string extension;  // the asset's file extension
    int64_t chunkSize = 0;  // bytes per MD5 chunk digest
    OBDictionary metadata;  // more keys of its item dictionary, as given
    OBArray buyAnswers;     // scripted answers to its next buys, in order
    OBDictionary series;    // its place in a series and its offer there ("series"; SFXSeries.cpp)
};

struct SFXPreorder {
    uint64_t dsid = 0;
    uint64_t itemId = 0;
    uint64_t preorderId = 0;
    std::string title;
    std::string cancelFailureType;  // a scripted refusal of its cancel
};

struct SFXQueued {
    uint64_t dsid = 0;
    uint64_t itemId = 0;
};

class SFXScenario : public OBObject {
public:
    // One account and one book, the file at `bookPath` served as "book.epub".
    static Ref<SFXScenario> makeDefault(const std::string& bookPath);
    // Zips the reflowable book of the shared test fixtures into `path` (mimetype first, stored).
    static bool writeFixtureBook(const std::string& path, Ref<OBError>* outError);
    // Zips the book unpacked in `folder` into `path` the same way.
    static bool writeBookOfFolder_toPath_error(const std::string& folder, const std::string& path, Ref<OBError>* outError);
    // Null with the error when the document is no scenario.
    static Ref<SFXScenario> makeWithJSON(const OBValue& document, Ref<OBError>* outError);
    static Ref<SFXScenario> makeWithContentsOfFile(const std::string& path, Ref<OBError>* outError);

    std::string storefront = "143441-1,29";
    int64_t pageSize = 0;  // queue items per page; 0: one page
    std::vector<SFXAccount> accounts;
    std::vector<SFXItem> items;
    std::vector<SFXQueued> queued;
    std::vector<SFXPreorder> preorders;
    std::vector<uint64_t> automatic;          // item ids the automatic-downloads queue offers
    std::map<std::string, OBValue> scripted;  // bag key -> answer dictionary
    std::set<std::string> signInRequired;     // bag keys whose route wants a token
    // What the side services answer ("family", "owned", "claimRedirects", "pass", "nearby"); README.md.
    OBDictionary services;
    // The purchase-history service's revision, database, parameters and purchases ("purchaseHistory").
    OBDictionary purchaseHistory;
    // File name -> path, the scenario's own ("files"); the command line's `--file` adds to them.
    std::map<std::string, std::string> files;

    const SFXItem* itemWithId(uint64_t itemId) const;
    const SFXAccount* accountWithDSID(uint64_t dsid) const;

    static void obRegister(OBRegistry&);

private:
    SFXScenario() = default;
};
