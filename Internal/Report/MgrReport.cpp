/*
 * Sends JSON reports to a configured address one at a time and in order. ReportJson queues a form,
 * PostHead sends the front one, and OnReport removes it only after success, then sends the next or
 * schedules a retry. The queue lives in memory and is dropped on destruction.
 */
#include "Internal/Report/MgrReport.h"

#include "Library/Core/ServiceDeclarations.h"
#include "Library/Core/Timer.h"
#include "Library/Net/SysHttp.h"
#include "platform/reflect/Reflect.h"

namespace crisp {

void MgrReport::ReportJson(const std::string& type, const std::string& json) {
  if (url.empty()) return;
  platform::WebForm form;
  form.AddField("type", type);
  form.AddField("data", json);
  queue.push_back(std::move(form));
  // Only the first form starts a request. With a second one queued, a request or retry is already
  // under way, and OnReport carries on from there; posting again would send the head twice.
  if (queue.size() == 1) PostHead();
}

void MgrReport::PostHead() {
  SysHttp::Instance()->PostForm(url, queue.front(), [this](platform::WebRequest& request) { OnReport(request); });
}

void MgrReport::OnReport(platform::WebRequest& request) {
  if (queue.empty()) return;
  if (request.error().empty()) {
    backoff.Reset();
    queue.pop_front();
    if (!queue.empty()) PostHead();
    return;
  }
  // The failed form stays at the head and goes again after a wait that grows with each failure.
  retryTimer = Timer::Delay(this, backoff.NextDelay(), [this](const platform::Value&) {
    retryTimer = Timer::INVALID;
    if (!queue.empty()) PostHead();
  });
}

void MgrReport::OnDestroy() {
  Timer::Remove(retryTimer);
  queue.clear();
}

void RegisterReportTypes() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  ReflectService<MgrReport>("MgrReport").Field<&MgrReport::url>("url");
  platform::Reflect<InitializeStep>("InitializeStep")
      .Field<&InitializeStep::step>("step")
      .Field<&InitializeStep::duration>("duration")
      .Field<&InitializeStep::loadingTimes>("loadingTimes");
}

}  // namespace crisp
