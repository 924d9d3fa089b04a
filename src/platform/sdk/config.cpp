/*
 * Turns a JSON profile into SdkOptions by starting from the defaults and overwriting the values
 * that are present. optionsFromJson walks the sections and hands each value to a Reader, together
 * with its key and the path walked so far. The Reader leaves a target alone when its key is absent
 * or its value does not convert, and puts the path of the first failure in the caller's error
 * string. Wrong types do not throw, so the caller gets a full set of options even when an error is
 * reported. workerThreads is not read here.
 */
#include "platform/sdk/config.hpp"

#include <nlohmann/json.hpp>

namespace berm::sdk {

namespace {

using nlohmann::json;

// Works on targets that already hold a value, so the same methods serve for plain defaults and for
// settings inherited from another entry. The at argument is the path prefix, ending in a dot, and
// is used only to name failures.
class Reader {
public:
    explicit Reader(std::string* error) : error_(error) {}

    template <class T> void read(const json& j, const char* key, T& out, const std::string& at) {
        if (!j.is_object() || !j.contains(key))
            return;
        try {
            // The conversion throws before the assignment, so a failed read leaves out as it was.
            // A JSON null counts as a wrong type here, unlike an absent key.
            out = j.at(key).get<T>();
        } catch (const json::exception&) {
            fail(at + key);
        }
    }
    void latency(const json& j, const char* key, Latency& out, const std::string& at) {
        if (!j.is_object() || !j.contains(key))
            return;
        const json& l = j.at(key);
        if (!l.is_object())
            return fail(at + key);
        // The two parts are read separately, so {"frames": 3} changes the frames and keeps the
        // seconds that out already had.
        read(l, "frames", out.frames, at + key + ".");
        read(l, "seconds", out.seconds, at + key + ".");
    }
    void error(const json& j, const char* key, std::optional<ErrorConfig>& out,
               const std::string& at) {
        if (!j.is_object() || !j.contains(key))
            return;
        const json& e = j.at(key);
        // An explicit null removes the error, while an absent key keeps it. This lets a single
        // placement drop a loadError that it inherited from the general one.
        if (e.is_null()) {
            out.reset();
            return;
        }
        if (!e.is_object())
            return fail(at + key);
        // Starts from a fresh ErrorConfig instead of the old one, so {"code": 2} gives code 2 with
        // no message, even if out had a message before.
        ErrorConfig given;
        read(e, "code", given.code, at + key + ".");
        read(e, "message", given.message, at + key + ".");
        out = given;
    }
    void user(const json& j, UserAction& out, const std::string& at) {
        if (!j.is_object() || !j.contains("user"))
            return;
        const json& u = j.at("user");
        // The kind stays empty both when the action is missing and when it has the wrong type,
        // which read has already reported. Only an unknown word is reported further down, and it
        // leaves the old kind in place.
        std::string kind;
        read(u, "action", kind, at + "user.");
        if (kind == "manual")
            out.kind = UserAction::Kind::Manual;
        else if (kind == "complete")
            out.kind = UserAction::Kind::Complete;
        else if (kind == "skip")
            out.kind = UserAction::Kind::Skip;
        else if (!kind.empty())
            fail(at + "user.action");
        latency(u, "after", out.after, at + "user.");
    }
    // Keys that are absent keep what out holds on entry. The prefix grows with each level, so a
    // bad frame count ends up named as "admob.native.latency.frames".
    void format(const json& j, const char* key, FormatConfig& out, const std::string& at) {
        if (!j.is_object() || !j.contains(key))
            return;
        const json& f = j.at(key);
        std::string here = at + key + ".";
        read(f, "fill", out.fill, here);
        latency(f, "latency", out.latency, here);
        error(f, "loadError", out.loadError, here);
        read(f, "emptyOutcome", out.emptyOutcome, here);
        error(f, "showFailure", out.showFailure, here);
        user(f, out.user, here);
        read(f, "rewardAfterSeconds", out.rewardAfterSeconds, here);
    }
    // Keeps the first failure only. A string that is not empty on entry also blocks new messages,
    // and a null pointer turns reporting off.
    void fail(const std::string& where) {
        if (error_ && error_->empty())
            *error_ = "wrong type for " + where;
    }

private:
    std::string* error_;
};

} // namespace

SdkOptions optionsFromJson(const json& j, std::string* error) {
    SdkOptions o;
    Reader r(error);
    if (!j.is_object()) {
        r.fail("the options (not an object)");
        return o;
    }
    if (j.contains("fullScreenCap")) {
        const json& c = j.at("fullScreenCap");
        // Reading goes on after this failure without harm, because read returns at once when its
        // parent is not an object.
        if (!c.is_object())
            r.fail("fullScreenCap");
        r.read(c, "minSecondsBetween", o.fullScreenCap.minSecondsBetween, "fullScreenCap.");
        r.read(c, "quietSecondsAtStart", o.fullScreenCap.quietSecondsAtStart, "fullScreenCap.");
    }
    if (j.contains("admob")) {
        const json& a = j.at("admob");
        r.latency(a, "initLatency", o.admob.initLatency, "admob.");
        r.format(a, "banner", o.admob.banner, "admob.");
        r.format(a, "interstitial", o.admob.interstitial, "admob.");
        r.format(a, "rewarded", o.admob.rewarded, "admob.");
        r.format(a, "rewardedInterstitial", o.admob.rewardedInterstitial, "admob.");
        r.format(a, "appOpen", o.admob.appOpen, "admob.");
        r.format(a, "native", o.admob.native, "admob.");
        r.read(a, "nativeRegistrationFailures", o.admob.nativeRegistrationFailures, "admob.");
    }
    if (j.contains("consent")) {
        const json& c = j.at("consent");
        r.read(c, "consentRequired", o.consent.consentRequired, "consent.");
        r.latency(c, "updateLatency", o.consent.updateLatency, "consent.");
        r.error(c, "updateError", o.consent.updateError, "consent.");
        r.error(c, "formError", o.consent.formError, "consent.");
        std::string action;
        r.read(c, "formAction", action, "consent.");
        if (action == "manual")
            o.consent.formAction = ConsentConfig::FormAction::Manual;
        else if (action == "accept")
            o.consent.formAction = ConsentConfig::FormAction::Accept;
        else if (action == "decline")
            o.consent.formAction = ConsentConfig::FormAction::Decline;
        else if (action == "dismiss")
            o.consent.formAction = ConsentConfig::FormAction::Dismiss;
        else if (!action.empty())
            r.fail("consent.formAction");
        r.latency(c, "formLatency", o.consent.formLatency, "consent.");
    }
    if (j.contains("lumen")) {
        const json& l = j.at("lumen");
        r.latency(l, "initLatency", o.lumen.initLatency, "lumen.");
        r.error(l, "initError", o.lumen.initError, "lumen.");
        r.read(l, "supported", o.lumen.supported, "lumen.");
        // Has to be read before the placements below, which start as copies of it.
        r.format(l, "placement", o.lumen.placement, "lumen.");
        r.format(l, "banner", o.lumen.banner, "lumen.");
        if (l.is_object() && l.contains("placements") && l.at("placements").is_object()) {
            for (const auto& [id, value] : l.at("placements").items()) {
                // Each entry is laid over the general placement. If that has fill false and the
                // entry gives only a latency, the entry keeps fill false and gets its own latency.
                FormatConfig f = o.lumen.placement;
                r.format(l.at("placements"), id.c_str(), f, "lumen.placements.");
                o.lumen.placements[id] = f;
            }
        }
    }
    if (j.contains("analytics")) {
        const json& a = j.at("analytics");
        r.latency(a, "dependencyLatency", o.analytics.dependencyLatency, "analytics.");
        r.read(a, "dependencyStatus", o.analytics.dependencyStatus, "analytics.");
        r.read(a, "collectionEnabledAtStart", o.analytics.collectionEnabledAtStart, "analytics.");
        // The optional is set only when the key is present, which keeps "not given" distinct from
        // a given file name.
        if (a.is_object() && a.contains("eventFile")) {
            std::string file;
            r.read(a, "eventFile", file, "analytics.");
            o.analytics.eventFile = file;
        }
    }
    return o;
}

} // namespace berm::sdk
