/*
 * Puts a plain record back into the pool of its type.
 */
#include "Library/Core/NotifyMessage.h"

namespace crisp {

void NotifyMessage::Dispose() { RecordPool<NotifyMessage>::Return(this); }

}  // namespace crisp
