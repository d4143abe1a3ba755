/*
 * Builds the messages and throws ReflectionError for the three ways a call by name can fail before
 * the method runs: wrong argument count, an argument that does not convert, and a missing object.
 */
#include "platform/reflect/Reflect.h"

#include <fmt/format.h>

namespace crisp::platform::detail {

void ThrowArgumentCount(std::size_t expected, std::size_t given) {
  throw ReflectionError(fmt::format("expected {} argument(s), got {}", expected, given));
}

void ThrowArgumentType(std::size_t index, const Value& given, const ValueShape& wanted) {
  throw ReflectionError(fmt::format("argument {} holds {}, which does not convert to {}", index,
                                    HeldTypeName(given), TypeName(wanted.type)));
}

void ThrowMissingObject() { throw ReflectionError("an instance method was called without an object"); }

}  // namespace crisp::platform::detail
