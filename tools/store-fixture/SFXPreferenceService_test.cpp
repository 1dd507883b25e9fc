// The fixture's preference service as the taste update speaks to it: protocol-buffer lists per account,
// the ETag moved on by each accepted change, 304 for the current tag, posts answered with or without
// the list, and bodies that do not read refused.
#include "tools/store-fixture/SFXPreferenceService.h"

#include <gtest/gtest.h>

namespace {

using Item = SFXPreferenceService::Item;

OBTestHTTPRequest request(const std::string& method, std::vector<std::pair<std::string, std::string>> headers = {}, std::string body = "") {
    OBTestHTTPRequest r;
    r.method = method;
    r.path = "/store/preference-service-sync-url";
    r.headers = std::move(headers);
    r.body = std::move(body);
    return r;
}

std::vector<std::pair<int64_t, int32_t>> songs(const std::string& bytes) {
    std::vector<std::pair<int64_t, int32_t>> listed;
    for (const Item& item : SFXPreferenceService::decodedItems(bytes).value_or(std::vector<Item>{})) listed.emplace_back(item.veskId, item.preference);
    return listed;
}

std::string etagOf(const OBTestHTTPResponse& response) {
    for (const auto& [name, value] : response.headers)
        if (name == "ETag") return value;
    return "";
}

}  // namespace

TEST(SFXPreferenceService, ListsPerAccountTheirETagsAndChanges) {
    Ref<SFXPreferenceService> service = SFXPreferenceService::make(OBDictionary{
        {"etag", int64_t(7)}, {"items", OBArray{OBValue::dictionary({{"veskId", int64_t(1002)}, {"preference", int64_t(2)}, {"type", int64_t(1)}})}}});
    OBTestHTTPResponse first = service->answer(request("GET", {{"If-None-Match", "0"}}), 1);
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(first.contentType, "application/x-protobuf");
    EXPECT_EQ(etagOf(first), "7");
    EXPECT_EQ(songs(first.body), (std::vector<std::pair<int64_t, int32_t>>{{1002, 2}}));
    EXPECT_EQ(service->answer(request("GET", {{"If-None-Match", "7"}}), 1).status, 304);

    // A like added, the dislike taken back: the new list and tag; another account's list is its own.
    const std::string changes = SFXPreferenceService::encodedItems({{1, 1001, "", 1}, {0, 1002, "", 1}});
    OBTestHTTPResponse posted = service->answer(request("POST", {{"Content-Type", "application/x-protobuf"}, {"If-Match", "7"}}, changes), 1);
    EXPECT_EQ(posted.status, 200);
    EXPECT_EQ(etagOf(posted), "8");
    EXPECT_EQ(songs(posted.body), (std::vector<std::pair<int64_t, int32_t>>{{1001, 1}}));
    EXPECT_EQ(songs(service->answer(request("GET"), 2).body), (std::vector<std::pair<int64_t, int32_t>>{{1002, 2}}));

    // Bodies that are not lists, or not sent as protocol buffers, change nothing.
    for (const auto& [type, body] : std::vector<std::pair<std::string, std::string>>{
             {"application/x-protobuf", std::string("\x0a\x05\x08", 3)}, {"application/x-protobuf", "\x0f"}, {"text/plain", changes}})
        EXPECT_EQ(service->answer(request("POST", {{"Content-Type", type}}, body), 1).status, 400) << type;
    EXPECT_EQ(etagOf(service->answer(request("GET"), 1)), "8");
    OBDictionary state = service->state();
    EXPECT_EQ(state["requests"].count(), 8u);
    EXPECT_EQ(state["requests"][2]["ifMatch"], OBValue("7"));
    EXPECT_EQ(state["requests"][2]["body"], OBValue(OBData::fromString(changes).hexadecimalString()));
}

TEST(SFXPreferenceService, APostCanBeAnsweredWithoutTheList) {
    Ref<SFXPreferenceService> service = SFXPreferenceService::make(OBDictionary{{"answerPostsWithList", false}});
    OBTestHTTPResponse posted =
        service->answer(request("POST", {{"Content-Type", "application/x-protobuf"}}, SFXPreferenceService::encodedItems({{1, 5, "", 1}})), 1);
    EXPECT_EQ(posted.status, 200);
    EXPECT_TRUE(posted.body.empty());
    EXPECT_EQ(etagOf(posted), "2");
    EXPECT_EQ(songs(service->answer(request("GET"), 1).body), (std::vector<std::pair<int64_t, int32_t>>{{5, 1}}));
}
