#include "tools/store-fixture/SFXMediaSocial.h"

#include "platform/core/OBDigest.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/net/testing/OBTestHTTPRecorder.h"
#include "tools/store-fixture/SFXStore.h"

OB_REGISTERS(SFXMediaSocial);

namespace {

constexpr std::string_view kUploadKeys[] = {"directUploaderRichPostAudio", "directUploaderRichPostImage", "directUploaderRichPostVideo"};

OBTestHTTPResponse json(const OBValue& value, int status = 200) {
    auto data = OBJSONSerialization::dataWithJSONObject_options_error(value, 0, nullptr);
    return OBTestHTTPResponse::json(data ? data->toString() : "{}", status);
}

// The next of a list of answers, the last one repeating; `fallback` without a list.
OBValue inTurn(const OBValue& answers, size_t& used, OBValue fallback) {
    if (!answers.isArray() || answers.array().empty()) return fallback;
    return answers[std::min(used++, answers.array().size() - 1)];
}

const OBValue& published() {
    static const OBValue value = OBValue::dictionary({{"status", "success"}, {"state", "published"}, {"url", "https://social.example/activity"}});
    return value;
}

}  // namespace

Ref<SFXMediaSocial> SFXMediaSocial::make(OBDictionary configuration) {
    Ref<SFXMediaSocial> made = adopt(new SFXMediaSocial());
    made->_unauthorizedLeft = configuration["unauthorizedCount"].longLongValue();
    made->_configuration = std::move(configuration);
    return made;
}

bool SFXMediaSocial::servesKey(std::string_view key) {
    for (std::string_view served : kUploadKeys)
        if (key == served) return true;
    return key == "createSocialPost" || key == "activityStatus";
}

OBTestHTTPResponse SFXMediaSocial::answer(std::string_view key, const OBTestHTTPRequest& request, const OBDictionary& parameters) {
    if (_unauthorizedLeft > 0) {
        --_unauthorizedLeft;
        return json(OBValue::dictionary({{"failureType", "2034"}, {"customerMessage", "Sign in to share."}}), 401);
    }
    if (key == "createSocialPost") return post(request);
    if (key == "activityStatus") return status(parameters);
    return upload(key, request);
}

OBTestHTTPResponse SFXMediaSocial::upload(std::string_view key, const OBTestHTTPRequest& request) {
    std::string md5 = OBDigest::digest(OBDigest::Algorithm::MD5, request.body.data(), request.body.size()).hexadecimalString();
    _uploads.push_back(OBValue::dictionary({{"key", std::string(key)},
                                            {"length", int64_t(request.body.size())},
                                            {"md5", md5},
                                            {"contentType", request.header("Content-Type").value_or("")},
                                            {"filename", request.header("X-Original-Filename").value_or("")}}));
    OBTestHTTPResponse answer;
    if (int64_t scripted = _configuration["uploadStatus"].longLongValue(); scripted >= 100 && scripted <= 599)
        answer = json(OBValue::dictionary({{"localizedMessage", "The upload was refused."}}), int(scripted));
    else
        answer = json(OBValue::dictionary(
            {{"responses", OBValue(OBArray{OBValue::dictionary({{"token", "token-" + std::to_string(_nextToken++)}, {"tokenType", "AssetToken"}})})}}));
    answer.bytesPerSecond = _configuration["uploadBytesPerSecond"].doubleValue();
    return answer;
}

OBTestHTTPResponse SFXMediaSocial::post(const OBTestHTTPRequest& request) {
    OBValue body = OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(request.body), 0, nullptr);
    _posts.push_back(body);
    return SFXStore::propertyListAnswer(inTurn(_configuration["postAnswers"], _postAnswersUsed, published()));
}

OBTestHTTPResponse SFXMediaSocial::status(const OBDictionary& parameters) {
    std::string activities = parameters["activities"].stringValue();
    _polls.push_back(OBValue(activities));
    OBDictionary answers;
    for (size_t from = 0; from <= activities.size();) {
        size_t comma = std::min(activities.find(',', from), activities.size());
        std::string activity = activities.substr(from, comma - from);
        from = comma + 1;
        if (activity.empty()) continue;
        const OBValue& scripted = _configuration["statusAnswers"][activity];
        answers.set(activity, inTurn(scripted.isNull() ? _configuration["statusAnswers"]["*"] : scripted, _statusAnswersUsed[activity], published()));
    }
    return SFXStore::propertyListAnswer(OBValue::dictionary({{"activities", OBValue(std::move(answers))}}));
}

void SFXMediaSocial::addBagValues(OBDictionary& bag, const std::function<std::string(std::string_view)>& storeURL) const {
    for (std::string_view key : kUploadKeys) bag.set(std::string(key), OBValue(storeURL(key)));
    bag.set(std::string(SFXMediaSocialBagKey), OBValue::dictionary({{"createSocialPost", storeURL("createSocialPost")},
                                                                     {"activityStatus", storeURL("activityStatus")}}));
}

OBDictionary SFXMediaSocial::state() const {
    return {{"uploads", OBValue(_uploads)}, {"posts", OBValue(_posts)}, {"polls", OBValue(_polls)}};
}

void SFXMediaSocial::obRegister(OBRegistry& r) { r.def<SFXMediaSocial, OBObject>("SFXMediaSocial"); }
