// A self-signed certificate for 127.0.0.1 and its key, made by the openssl
// command in a folder of the build tree of its own, removed with it.
#pragma once

#include <string>

class Certificate {
 public:
  Certificate();
  ~Certificate();
  Certificate(const Certificate&) = delete;
  Certificate& operator=(const Certificate&) = delete;

  const std::string& Cert() const { return cert_; }
  const std::string& Key() const { return key_; }

 private:
  std::string folder_, cert_, key_;
};
