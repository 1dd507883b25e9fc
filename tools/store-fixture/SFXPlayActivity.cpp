#include "tools/store-fixture/SFXPlayActivity.h"

#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "platform/net/testing/OBTestHTTPRecorder.h"

OB_REGISTERS(SFXPlayActivity);

Ref<SFXPlayActivity> SFXPlayActivity::make(OBDictionary configuration) {
    Ref<SFXPlayActivity> made = adopt(new SFXPlayActivity());
    made->_configuration = std::move(configuration);
    return made;
}

OBTestHTTPResponse SFXPlayActivity::answer(const OBTestHTTPRequest& request) {
    OBValue dsid(request.header(VSHTTPHeaderXOrivaneDSID).value_or(""));
    for (const OBValue& failing : _configuration["failingAccounts"].array())
        if (failing.stringValue() == dsid.string()) {
            _refused.push_back(dsid);
            return OBTestHTTPResponse::text("the feed refuses this account", 500);
        }
    OBValue body = OBPropertyListSerialization::propertyListWithData_options_format_error(OBData::fromString(request.body), 0, nullptr, nullptr);
    if (!body["events"].isArray()) return OBTestHTTPResponse::text("no events", 400);
    OBDictionary batch{{"dsid", dsid}, {"events", body["events"]}};
    if (body["override-headers"].isDictionary()) batch.set("overrideHeaders", body["override-headers"]);
    _batches.emplace_back(std::move(batch));
    // The feed answers nothing to read.
    return OBTestHTTPResponse::text("", 200);
}

void SFXPlayActivity::addBagValues(OBDictionary& bag, const std::function<std::string(std::string_view)>& storeURL) const {
    bag.set(std::string(SFXPlayActivityFeedKey), OBValue(storeURL(SFXPlayActivityFeedKey)));
    if (_configuration["postFrequency"].isNumber()) bag.set("play-activity-feed-post-frequency", _configuration["postFrequency"]);
}

OBDictionary SFXPlayActivity::state() const { return OBDictionary{{"batches", OBValue(_batches)}, {"refused", OBValue(_refused)}}; }

void SFXPlayActivity::obRegister(OBRegistry& r) { r.def<SFXPlayActivity, OBObject>("SFXPlayActivity").factory(nullptr); }
