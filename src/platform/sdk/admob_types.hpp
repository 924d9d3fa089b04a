#pragma once
// The first ad network's (AdMob's) value types: requests, sizes, positions,
// errors, paid values, rewards, response information and the initialisation status.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdk/event.hpp"

namespace berm::sdk::admob {

// Builds an ad request. The stand-in ignores keywords and extras but keeps them
// so that tests can see what was asked.
class AdRequest {
public:
    class Builder {
    public:
        Builder& AddKeyword(std::string keyword) {
            keywords_.push_back(std::move(keyword));
            return *this;
        }
        Builder& AddExtra(std::string key, std::string value) {
            extras_[std::move(key)] = std::move(value);
            return *this;
        }
        AdRequest Build() const { return AdRequest(keywords_, extras_); }

    private:
        std::vector<std::string> keywords_;
        std::map<std::string, std::string> extras_;
    };

    AdRequest() = default;
    const std::vector<std::string>& Keywords() const { return keywords_; }
    const std::map<std::string, std::string>& Extras() const { return extras_; }

private:
    AdRequest(std::vector<std::string> k, std::map<std::string, std::string> e)
        : keywords_(std::move(k)), extras_(std::move(e)) {}
    std::vector<std::string> keywords_;
    std::map<std::string, std::string> extras_;
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
const char* adPositionName(AdPosition position);

class AdSize {
public:
    enum class Type { Standard, AnchoredAdaptive };
    // Width meaning "the full screen width".
    static constexpr int FullWidth = -1;

    AdSize(int width, int height, Type type = Type::Standard)
        : width_(width), height_(height), type_(type) {}

    static const AdSize Banner;          // 320 x 50
    static const AdSize MediumRectangle; // 300 x 250
    static const AdSize IABBanner;       // 468 x 60
    static const AdSize Leaderboard;     // 728 x 90
    // The anchored adaptive size for the current orientation; `width` in
    // screen pixels, or FullWidth. The height follows the screen.
    static AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width);

    // Width and height in screen pixels (FullWidth is resolved here).
    int Width() const;
    int Height() const;
    Type AdType() const { return type_; }
    bool operator==(const AdSize& o) const = default;

private:
    int width_;
    int height_;
    Type type_;
};

// What a shown ad earned; micro-units of `CurrencyCode`.
struct AdValue {
    enum class PrecisionType { Unknown, Estimated, PublisherProvided, Precise };
    long long Value = 0;
    std::string CurrencyCode = "USD";
    PrecisionType Precision = PrecisionType::Precise;
};

struct Reward {
    double Amount = 0;
    std::string Type;
};

// Which ad source answered a request.
class ResponseInfo {
public:
    ResponseInfo() = default;
    ResponseInfo(std::string responseId, std::string adapter, std::string houseAdId)
        : responseId_(std::move(responseId)), adapter_(std::move(adapter)),
          houseAdId_(std::move(houseAdId)) {}
    const std::string& GetResponseId() const { return responseId_; }
    const std::string& GetMediationAdapterClassName() const { return adapter_; }
    // The house card that was served (empty for a failed request).
    const std::string& GetHouseAdId() const { return houseAdId_; }
    // A readable description, as the game logs it.
    std::string ToString() const;

private:
    std::string responseId_;
    std::string adapter_;
    std::string houseAdId_;
};

class AdError {
public:
    AdError(int code, std::string message, std::string domain = kDomain)
        : code_(code), message_(std::move(message)), domain_(std::move(domain)) {}
    static constexpr const char* kDomain = "com.google.android.gms.ads";
    int GetCode() const { return code_; }
    const std::string& GetMessage() const { return message_; }
    const std::string& GetDomain() const { return domain_; }
    std::string ToString() const;

private:
    int code_;
    std::string message_;
    std::string domain_;
};

class LoadAdError : public AdError {
public:
    LoadAdError(int code, std::string message, ResponseInfo info = {})
        : AdError(code, std::move(message)), info_(std::move(info)) {}
    const ResponseInfo& GetResponseInfo() const { return info_; }

private:
    ResponseInfo info_;
};

inline constexpr int kErrorCodeInternal = 0;
inline constexpr int kErrorCodeInvalidRequest = 1;
inline constexpr int kErrorCodeNetwork = 2;
inline constexpr int kErrorCodeNoFill = 3;

struct AdapterStatus {
    enum class State { NotReady, Ready };
    State InitializationState = State::Ready;
    std::string Description;
    int Latency = 0; // milliseconds
};

class InitializationStatus {
public:
    InitializationStatus() = default;
    explicit InitializationStatus(std::map<std::string, AdapterStatus> adapters)
        : adapters_(std::move(adapters)) {}
    const std::map<std::string, AdapterStatus>& getAdapterStatusMap() const { return adapters_; }
    // "{GADMobileAds: Ready (Ready.)}" style text for the log.
    std::string ToString() const;

private:
    std::map<std::string, AdapterStatus> adapters_;
};

} // namespace berm::sdk::admob
