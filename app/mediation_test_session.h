// QuietAdReports and MediationSession, for the tests of app/ whose ads reach the simulated mediation network: while
// a QuietAdReports lives, the revenue upload and the connectivity probe that every impression and analytics call
// would reach point at a refusing loopback port (back at their defaults afterwards). MediationSession is a course of
// the shipped game (CourseSession) with its reports kept quiet that way.
//
//   class DoubledRewardTest : public Rovanta::Testing::MediationSession {};
//   TEST_F(DoubledRewardTest, Pays) { ASSERT_TRUE(StartCourse(0)); }
#pragma once

#include "app/course_test_session.h"
#include "sdk/ads/ad_impression_tracker.h"
#include "sdk/tracking/analytics_tracker.h"

namespace Rovanta::Testing {

struct QuietAdReports {
    QuietAdReports()
    {
        Quorvex::Tidewell::AdImpressionTracker::SetServerAddress("http://127.0.0.1:9");
        Quorvex::Tidewell::AnalyticsTracker::SetProbeAddress("http://127.0.0.1:9/");
    }
    ~QuietAdReports()
    {
        Quorvex::Tidewell::AdImpressionTracker::SetServerAddress(Quorvex::Tidewell::AdImpressionTracker::DefaultServerAddress);
        Quorvex::Tidewell::AnalyticsTracker::SetProbeAddress(Quorvex::Tidewell::AnalyticsTracker::DefaultProbeAddress);
    }
    QuietAdReports(const QuietAdReports&) = delete;
    QuietAdReports& operator=(const QuietAdReports&) = delete;
};

class MediationSession : public CourseSession {
    QuietAdReports reports;
};

} // namespace Rovanta::Testing
