#pragma once
// Everything of the first network's SDK.
#include "platform/sdk/admob_banner.hpp"
#include "platform/sdk/admob_fullscreen.hpp"
#include "platform/sdk/admob_mobile_ads.hpp"
#include "platform/sdk/admob_native.hpp"
#include "platform/sdk/admob_types.hpp"
#include "platform/sdk/environment.hpp"
