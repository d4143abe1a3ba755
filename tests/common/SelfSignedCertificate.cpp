/*
 * Has openssl write a key and certificate in the constructor; the files last as long as the
 * object.
 */
#include "common/SelfSignedCertificate.h"

#include <cstdlib>
#include <stdexcept>

namespace crisp::testing {

// `dir_` is declared before both paths, so it already exists when they are built from it.
SelfSignedCertificate::SelfSignedCertificate() : certificate(dir_ / "cert.pem"), key(dir_ / "key.pem") {
  std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                        "-addext subjectAltName=IP:127.0.0.1 -keyout '" + key + "' -out '" + certificate +
                        "' > /dev/null 2>&1";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("openssl could not make a test certificate");
}

}  // namespace crisp::testing
