#include "Library/Core/NotifyMessage.h"

namespace crisp {

NotifyMessage* NotifyMessage::Create(std::string_view name) {
  NotifyMessage* record = RecordPool<NotifyMessage>::Take();
  record->SetName(name);
  return record;
}

void NotifyMessage::Dispose() { RecordPool<NotifyMessage>::Return(this); }

NotifyMessageGenericT1* NotifyMessageGenericT1::Create(std::string_view name, NotifyArg args1) {
  auto* record = RecordPool<NotifyMessageGenericT1>::Take();
  record->SetName(name);
  record->arg1_ = std::move(args1);
  return record;
}

void NotifyMessageGenericT1::Dispose() { RecordPool<NotifyMessageGenericT1>::Return(this); }

NotifyMessageGenericT1T2* NotifyMessageGenericT1T2::Create(std::string_view name, NotifyArg args1, NotifyArg args2) {
  auto* record = RecordPool<NotifyMessageGenericT1T2>::Take();
  record->SetName(name);
  record->arg1_ = std::move(args1);
  record->arg2_ = std::move(args2);
  return record;
}

void NotifyMessageGenericT1T2::Dispose() { RecordPool<NotifyMessageGenericT1T2>::Return(this); }

NotifyMessageGenericT1T2T3* NotifyMessageGenericT1T2T3::Create(std::string_view name, NotifyArg args1,
                                                               NotifyArg args2, NotifyArg args3) {
  auto* record = RecordPool<NotifyMessageGenericT1T2T3>::Take();
  record->SetName(name);
  record->arg1_ = std::move(args1);
  record->arg2_ = std::move(args2);
  record->arg3_ = std::move(args3);
  return record;
}

void NotifyMessageGenericT1T2T3::Dispose() { RecordPool<NotifyMessageGenericT1T2T3>::Return(this); }

NotifyMessageGenericT1T2T3T4* NotifyMessageGenericT1T2T3T4::Create(std::string_view name, NotifyArg args1,
                                                                   NotifyArg args2, NotifyArg args3,
                                                                   NotifyArg args4) {
  auto* record = RecordPool<NotifyMessageGenericT1T2T3T4>::Take();
  record->SetName(name);
  record->arg1_ = std::move(args1);
  record->arg2_ = std::move(args2);
  record->arg3_ = std::move(args3);
  record->arg4_ = std::move(args4);
  return record;
}

void NotifyMessageGenericT1T2T3T4::Dispose() { RecordPool<NotifyMessageGenericT1T2T3T4>::Return(this); }

NotifyMessageGenericT1T2T3T4T5* NotifyMessageGenericT1T2T3T4T5::Create(std::string_view name, NotifyArg args1,
                                                                       NotifyArg args2, NotifyArg args3,
                                                                       NotifyArg args4, NotifyArg args5) {
  auto* record = RecordPool<NotifyMessageGenericT1T2T3T4T5>::Take();
  record->SetName(name);
  record->arg1_ = std::move(args1);
  record->arg2_ = std::move(args2);
  record->arg3_ = std::move(args3);
  record->arg4_ = std::move(args4);
  record->arg5_ = std::move(args5);
  return record;
}

void NotifyMessageGenericT1T2T3T4T5::Dispose() { RecordPool<NotifyMessageGenericT1T2T3T4T5>::Return(this); }

}  // namespace crisp
