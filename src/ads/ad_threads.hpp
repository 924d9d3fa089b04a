#pragma once
// Where SDK callbacks run. An SDK may call back on a worker thread; the
// components then touch nothing but the SDK's main-thread dispatcher.
#include <functional>

#include "platform/sdk/admob_mobile_ads.hpp"
#include "platform/sdk/environment.hpp"

namespace Morvane {

// Hands `job` to the dispatcher: it runs during the next frame update.
inline void onMainThread(std::function<void()> job) {
    berm::sdk::admob::MobileAdsEventExecutor::ExecuteInUpdate(std::move(job));
}

// Runs `job` now when called on the main thread, else hands it to the dispatcher.
inline void nowOrOnMainThread(std::function<void()> job) {
    berm::sdk::SdkEnvironment* env = berm::sdk::SdkEnvironment::current();
    if (env && env->dispatcher().onMainThread())
        job();
    else
        onMainThread(std::move(job));
}

} // namespace Morvane
