#include "Library/Core/NotifyMessage.h"

namespace crisp {

void NotifyMessage::Dispose() { RecordPool<NotifyMessage>::Return(this); }

void NotifyMessageGenericT1::Dispose() { RecordPool<NotifyMessageGenericT1>::Return(this); }

void NotifyMessageGenericT1T2::Dispose() { RecordPool<NotifyMessageGenericT1T2>::Return(this); }

void NotifyMessageGenericT1T2T3::Dispose() { RecordPool<NotifyMessageGenericT1T2T3>::Return(this); }

void NotifyMessageGenericT1T2T3T4::Dispose() { RecordPool<NotifyMessageGenericT1T2T3T4>::Return(this); }

void NotifyMessageGenericT1T2T3T4T5::Dispose() { RecordPool<NotifyMessageGenericT1T2T3T4T5>::Return(this); }

}  // namespace crisp
