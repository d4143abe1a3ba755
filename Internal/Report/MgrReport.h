#pragma once
// The report service: records of the launch (and of the game) posted to the report endpoint `url`
// as URL-encoded forms with the fields "type" and "data" (the record's JSON), one at a time, in the
// order they were queued.
//
// A post that fails stays at the head of the queue and is posted again after a growing wait
// (RetryBackoff), holding back the ones behind it; reports never block the launch. An empty `url`
// disables reporting: nothing is queued or sent.
//
// Made from the service template "Core/MgrReport", which carries `url`. Main thread only.
#include <cstdint>
#include <deque>
#include <string>

#include "Library/Core/MonoSingleton.h"
#include "Library/Kit/RetryBackoff.h"
#include "platform/serialize/JsonRecord.h"
#include "platform/web/WebForm.h"
#include "platform/web/WebRequest.h"

namespace crisp {

class MgrReport : public MonoSingleton<MgrReport> {
 public:
  std::string url;

  // Queues one report; `arg` is a registered record whose public fields become the "data" JSON.
  template <class T>
  void Report(const std::string& type, const T& arg) {
    ReportJson(type, platform::ToJson(arg));
  }
  void ReportJson(const std::string& type, const std::string& json);

  std::size_t queued() const { return queue.size(); }

 protected:
  void OnDestroy() override;

 private:
  void PostHead();
  void OnReport(platform::WebRequest& request);

  std::deque<platform::WebForm> queue;
  RetryBackoff backoff;
  std::int64_t retryTimer = -1;
};

// The record the launcher reports when a start-up step finished.
struct InitializeStep {
  std::string step;
  std::int32_t duration = 0;
  std::int32_t loadingTimes = 0;
};

void RegisterReportTypes();

}  // namespace crisp
