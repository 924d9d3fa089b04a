// The simulator's ad profile: SDK options read from JSON.
#include <nlohmann/json.hpp>

#include "tests/platform/sdk/sdk_fixture.hpp"

namespace berm::testing {
namespace {

// A JSON profile is turned into SDK options and checked field by field, first with valid values
// for each service and then with two wrong ones. Parsing does not stop the caller: it returns
// options in either case and reports a problem through the error string, which is empty when all
// went well.
TEST(SdkOptionsTest, ReadsEveryServiceAndNamesTheFirstWrongValue) {
    auto j = nlohmann::json::parse(R"({
        "admob": {"initLatency": {"frames": 4},
                  "interstitial": {"fill": false, "latency": {"seconds": 1.5}},
                  "rewarded": {"user": {"action": "skip", "after": {"frames": 30}}},
                  "appOpen": {"showFailure": {"code": 0, "message": "busy"}}},
        "consent": {"consentRequired": false, "formAction": "decline"},
        "lumen": {"placements": {"video": {"loadError": {"code": 4, "message": "none"}}}},
        "analytics": {"dependencyStatus": "UnavailableOther", "eventFile": ""}
    })");
    std::string error;
    sdk::SdkOptions o = sdk::optionsFromJson(j, &error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(o.admob.initLatency.frames, 4);
    EXPECT_FALSE(o.admob.interstitial.fill);
    EXPECT_DOUBLE_EQ(o.admob.interstitial.latency.seconds, 1.5);
    EXPECT_EQ(o.admob.rewarded.user.kind, sdk::UserAction::Kind::Skip);
    EXPECT_EQ(o.admob.rewarded.user.after.frames, 30);
    // Asserted before the message is read, since the failure is optional and reading an empty one
    // is undefined.
    ASSERT_TRUE(o.admob.appOpen.showFailure);
    EXPECT_EQ(o.admob.appOpen.showFailure->message, "busy");
    EXPECT_FALSE(o.consent.consentRequired);
    EXPECT_EQ(o.consent.formAction, sdk::ConsentConfig::FormAction::Decline);
    ASSERT_TRUE(o.lumen.placements.at("video").loadError);
    EXPECT_EQ(o.lumen.placements.at("video").loadError->code, 4);
    EXPECT_EQ(o.analytics.dependencyStatus, "UnavailableOther");
    EXPECT_EQ(o.analytics.eventFile, std::optional<std::string>(""));

    // Both values are wrong, a string for a bool and an unknown action, yet only the banner's is
    // named. The action silently keeps its default, Manual.
    auto bad = nlohmann::json::parse(R"({"admob": {"banner": {"fill": "yes"}},
                                         "consent": {"formAction": "maybe"}})");
    o = sdk::optionsFromJson(bad, &error);
    EXPECT_EQ(error, "wrong type for admob.banner.fill");
    EXPECT_TRUE(o.admob.banner.fill) << "a wrong value keeps the default";
    EXPECT_EQ(o.consent.formAction, sdk::ConsentConfig::FormAction::Manual);
}

} // namespace
} // namespace berm::testing
