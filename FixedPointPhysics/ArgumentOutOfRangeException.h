// The failure a fixed-point function raises for an argument outside its domain (only Sqrt of a
// negative value does). what() is the message, ParamName() the name of the offending argument.
#pragma once

#include <stdexcept>
#include <string>

namespace crisp {

class ArgumentOutOfRangeException : public std::out_of_range {
 public:
  ArgumentOutOfRangeException(std::string paramName, const std::string& message)
      : std::out_of_range(message), paramName_(std::move(paramName)) {}
  const std::string& ParamName() const { return paramName_; }

 private:
  std::string paramName_;
};

}  // namespace crisp
