#pragma once
// The stand-in SDKs: both ad networks, consent and analytics.
#include "platform/sdk/admob.hpp"
#include "platform/sdk/consent.hpp"
#include "platform/sdk/environment.hpp"
#include "platform/sdk/firebase.hpp"
#include "platform/sdk/lumen.hpp"
