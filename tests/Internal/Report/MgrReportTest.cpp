#include "Internal/Report/MgrReport.h"

#include <gtest/gtest.h>

#include <atomic>

#include "Library/Net/NetTypes.h"
#include "Library/Net/SysHttp.h"
#include "common/EmbeddedHttpServer.h"
#include "common/EngineFixture.h"
#include "common/LogCapture.h"

namespace crisp {
namespace {

class MgrReportTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    RegisterNetTypes();
    RegisterReportTypes();
    report = platform::GameObject::Create("MgrReport")->AddComponent<MgrReport>();
  }
  MgrReport* report = nullptr;
};

TEST_F(MgrReportTest, WithoutAnEndpointNothingIsQueuedOrSent) {
  report->Report("Initialize", InitializeStep{"LoadManifest", 12, 0});
  EXPECT_EQ(report->queued(), 0u);
  EXPECT_EQ(SysHttp::Instance()->queued(), 0u);
}

TEST_F(MgrReportTest, ReportsGoOutInOrderAsFormsWithTheRecordsJson) {
  testing::EmbeddedHttpServer server([](const auto&, auto& connection) {
    connection.Write(testing::EmbeddedHttpServer::Response("200 OK", "", "ok"));
  });
  report->url = server.Url("/report");
  report->Report("Initialize", InitializeStep{"LoadManifest", 1234, 0});
  report->ReportJson("Custom", R"({"n":2})");
  report->ReportJson("Custom", R"({"n":3})");
  // One in flight at a time: the rest wait in the report queue, not in the HTTP queue.
  EXPECT_EQ(SysHttp::Instance()->queued(), 1u);
  ASSERT_TRUE(StepUntil([&] { return report->queued() == 0; }));
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].Header("content-type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(requests[0].body,
            "type=Initialize&data=%7B%22step%22%3A%22LoadManifest%22%2C%22duration%22%3A1234%2C%22loadingTimes%22%3A0%7D");
  EXPECT_EQ(requests[1].body, "type=Custom&data=%7B%22n%22%3A2%7D");
  EXPECT_EQ(requests[2].body, "type=Custom&data=%7B%22n%22%3A3%7D");
}

TEST_F(MgrReportTest, AFailedPostIsRetriedAfterAGrowingWaitAndHoldsBackTheRest) {
  testing::LogCapture log;
  std::atomic<int> served{0};
  testing::EmbeddedHttpServer server([&](const auto&, auto& connection) {
    // The first two posts fail; the endpoint recovers afterwards.
    const bool fail = served++ < 2;
    connection.Write(testing::EmbeddedHttpServer::Response(fail ? "503 Service Unavailable" : "200 OK", "", "x"));
  });
  report->url = server.Url("/report");
  report->ReportJson("A", "{}");
  report->ReportJson("B", "{}");
  ASSERT_TRUE(StepUntil([&] { return served == 1 && SysHttp::Instance()->queued() == 0; }));
  // No immediate repost: the retry waits at least half the first backoff (0.25 s).
  StepFrames(10, 0.01);
  EXPECT_EQ(served, 1);
  ASSERT_TRUE(StepUntil([&] { return report->queued() == 0; }, 0.1));
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 4u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(requests[static_cast<std::size_t>(i)].body, "type=A&data=%7B%7D") << i;
  EXPECT_EQ(requests[3].body, "type=B&data=%7B%7D");
}


}  // namespace
}  // namespace crisp
