#include "sdk/ads/ad_impression_tracker.h"

#include <gtest/gtest.h>
