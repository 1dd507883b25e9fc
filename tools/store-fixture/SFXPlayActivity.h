#pragma once
// The store's play-activity feed, as the scenario's services "playActivity"
// scripts it: each post (a binary property list, gzip'd as sent) is recorded
// as one batch of its account ("dsid" from the DSID field, its "events" and
// "overrideHeaders"); an account in "failingAccounts" is answered 500, and a
// body that is no such list 400. "postFrequency" sets the bag's flush interval.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/net/testing/OBTestHTTPResponder.h"

#include <functional>
#include <string>
#include <string_view>

class OBRegistry;

inline constexpr std::string_view SFXPlayActivityFeedKey = "play-activity-feed-request-post-url";

class SFXPlayActivity : public OBObject {
public:
    static Ref<SFXPlayActivity> make(OBDictionary configuration);
    static bool servesKey(std::string_view key) { return key == SFXPlayActivityFeedKey; }

    // The feed's answer (the caller holds the store's lock).
    OBTestHTTPResponse answer(const OBTestHTTPRequest& request);
    void addBagValues(OBDictionary& bag, const std::function<std::string(std::string_view)>& storeURL) const;
    // {"batches": [{"dsid", "events", "overrideHeaders"}], "refused": [dsid]}.
    OBDictionary state() const;

    static void obRegister(OBRegistry&);

private:
    SFXPlayActivity() = default;
    OBDictionary _configuration;
    OBArray _batches, _refused;
};
