// A certificate and key for 127.0.0.1 made with the openssl tool (valid for a day) in a temporary
// directory, for TLS test servers; the certificate also serves as the client's trusted authority.
#pragma once

#include <string>

#include "common/TempDir.h"

namespace crisp::testing {

class SelfSignedCertificate {
 public:
  SelfSignedCertificate();

 private:
  TempDir dir_;

 public:
  const std::string certificate;  // PEM
  const std::string key;          // PEM, unencrypted
};

}  // namespace crisp::testing
