// The consent companion: information update, the stored status that survives
// restarts, the consent panel and its answers, errors and the reset.
#include "tests/platform/sdk/sdk_fixture.hpp"

namespace berm::testing {
namespace {

using namespace sdk::ump;
using sdk::ConsentConfig;
using sdk::ErrorConfig;

class ConsentTest : public SdkTest {
protected:
    struct Result {
        bool called = false;
        std::optional<FormError> error;
    };
    // Returns at once with an empty result, which the callback fills in a later frame. The
    // callback owns a share of it, so tests that need no answer can ignore the return value.
    std::shared_ptr<Result> update() {
        auto r = std::make_shared<Result>();
        ConsentInformation::Update(ConsentRequestParameters{}, [r](std::optional<FormError> e) {
            r->called = true;
            r->error = std::move(e);
        });
        return r;
    }
    std::shared_ptr<Result> showIfRequired() {
        auto r = std::make_shared<Result>();
        ConsentForm::LoadAndShowConsentFormIfRequired([r](std::optional<FormError> e) {
            r->called = true;
            r->error = std::move(e);
        });
        return r;
    }
};

TEST_F(ConsentTest, TheRegionDecidesTheFirstStatus) {
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Unknown);
    // Until an update has succeeded the status is Unknown, and ads may not be requested.
    EXPECT_FALSE(ConsentInformation::CanRequestAds());
    auto r = update();
    EXPECT_FALSE(r->called);
    frames(1);
    ASSERT_TRUE(r->called);
    EXPECT_FALSE(r->error);
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Required);

    // The new region setting shows only after the next update. The reset in between clears the
    // status left by the first one.
    options().consent.consentRequired = false;
    ConsentInformation::Reset();
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Unknown);
    update();
    frames(1);
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::NotRequired);
    EXPECT_TRUE(ConsentInformation::CanRequestAds());
    // No form is needed: the callback comes without a panel.
    auto f = showIfRequired();
    EXPECT_FALSE(env->consent().formVisible());
    // The callback waits for the next frame even when there is nothing to show, so callers see the
    // same order of events on both paths.
    frames(1);
    EXPECT_TRUE(f->called);
    EXPECT_FALSE(f->error);
}

TEST_F(ConsentTest, ThePlayersAnswerToThePanel) {
    struct Case {
        const char* name;
        std::function<void(ConsentService&)> answer;
        ConsentStatus status;
        bool given;
    };
    // Accepting and declining both end in Obtained, which says that the player has answered but
    // not how. The answer itself is in consentGiven. Dismissing leaves the status at Required, so
    // the question stays open.
    const Case cases[] = {
        {"accept", [](auto& c) { c.accept(); }, ConsentStatus::Obtained, true},
        {"decline", [](auto& c) { c.decline(); }, ConsentStatus::Obtained, false},
        {"dismiss", [](auto& c) { c.dismiss(); }, ConsentStatus::Required, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one environment. Without the reset, the Obtained status left by "accept"
        // would keep the panel from appearing for "decline".
        ConsentInformation::Reset();
        update();
        frames(1);
        auto f = showIfRequired();
        // The panel is up as soon as the call returns, and an answer takes it down just as
        // directly. Only the callback waits for a frame.
        ASSERT_TRUE(env->consent().formVisible());
        EXPECT_FALSE(env->consent().form().title.empty());
        frames(5);
        EXPECT_FALSE(f->called) << "the panel waits for the player";
        c.answer(env->consent());
        EXPECT_FALSE(env->consent().formVisible());
        frames(1);
        ASSERT_TRUE(f->called);
        EXPECT_FALSE(f->error);
        EXPECT_EQ(ConsentInformation::GetConsentStatus(), c.status);
        EXPECT_EQ(env->consent().consentGiven(), c.given);
    }
}

TEST_F(ConsentTest, ErrorsReachTheCallbacks) {
    options().consent.updateError = ErrorConfig{2, "Network error."};
    auto u = update();
    frames(1);
    ASSERT_TRUE(u->error);
    EXPECT_EQ(u->error->Message, "Network error.");
    // A failed update leaves the status as it was, here Unknown.
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Unknown);

    // The update error has to go first, because the form is tried only from a status of Required,
    // which takes a successful update.
    options().consent.updateError.reset();
    options().consent.formError = ErrorConfig{1, "The form could not be loaded."};
    update();
    frames(1);
    auto f = showIfRequired();
    frames(1);
    ASSERT_TRUE(f->error);
    EXPECT_EQ(f->error->Message, "The form could not be loaded.");
    // A form that fails to load counts as no answer, so the status stays Required and the form can
    // be requested again.
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Required);
}

TEST_F(ConsentTest, TheSimulatedPlayerAnswersAfterTheConfiguredTime) {
    options().consent.formAction = ConsentConfig::FormAction::Accept;
    // One second is about 60 frames: the panel is still up after 59 and gone after 61. One more
    // frame brings the callback.
    options().consent.formLatency = {0, 1.0};
    update();
    frames(1);
    auto f = showIfRequired();
    frames(59);
    EXPECT_TRUE(env->consent().formVisible());
    frames(2);
    EXPECT_FALSE(env->consent().formVisible());
    frames(1);
    EXPECT_TRUE(f->called);
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained);
}

TEST_F(ConsentTest, ThePrivacyOptionsFormShowsEvenWhenAChoiceWasMade) {
    options().consent.formAction = ConsentConfig::FormAction::Decline;
    update();
    frames(1);
    showIfRequired();
    frames(2);
    ASSERT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained);
    bool done = false;
    // Back to Manual, so that the second panel stays open until the test answers it.
    options().consent.formAction = ConsentConfig::FormAction::Manual;
    ConsentForm::ShowPrivacyOptionsForm([&](auto) { done = true; });
    ASSERT_TRUE(env->consent().formVisible());
    EXPECT_TRUE(env->consent().form().privacyOptions);
    env->consent().accept();
    frames(1);
    EXPECT_TRUE(done);
    // The player declined first and accepted now, so the later answer has replaced the earlier
    // one.
    EXPECT_TRUE(env->consent().consentGiven());
}

TEST(ConsentStorageTest, TheStatusSurvivesARestartAndAStrayValueReadsUnknown) {
    SdkTempDir dir;
    std::string save = dir.file("save.db");
    {
        RuntimeOptions o;
        o.prefs = PreferenceStore::open(save);
        Runtime rt(std::move(o));
        sdk::SdkEnvironment env(rt);
        ConsentInformation::Update({}, nullptr);
        HeadlessRunner(rt).frames(1);
        ConsentForm::LoadAndShowConsentFormIfRequired(nullptr);
        // No frame runs after this, so the status must be stored by the answer itself and not by a
        // later update.
        env.consent().accept();
    }
    {
        RuntimeOptions o;
        o.prefs = PreferenceStore::open(save);
        Runtime rt(std::move(o));
        sdk::SdkEnvironment env(rt);
        EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained);
        // An update keeps the choice and needs no form.
        bool called = false;
        // The flag becomes true only if the callback comes without an error, so a single check
        // covers both.
        ConsentInformation::Update({}, [&](auto e) { called = !e; });
        HeadlessRunner(rt).frames(1);
        EXPECT_TRUE(called);
        EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained);
        // 42 matches no status. The getter is asked again with no update in between, so it has to
        // read the stored value afresh and turn what it does not know into Unknown.
        rt.prefs().SetInt(ConsentService::kStatusKey, 42);
        EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Unknown);
    }
}

} // namespace
} // namespace berm::testing
