#pragma once
// The security service: LoginRq, LogoutRq, RegisterRq, ForgotPasswordRq.

#include "Context.h"
#include "Router.h"

#include <cstdint>
#include <optional>

namespace services {

class SecurityOperations {
 public:
  explicit SecurityOperations(Context& context) : c_(context) {}
  void registerOn(Router& router);

  Reply login(const Request& r);
  Reply logout(const Request& r);
  Reply registerUser(const Request& r);
  Reply forgotPassword(const Request& r);

 private:
  // The refusals a request gets before its slow work, if any. Count::No: on the I/O thread,
  // counting nothing; Count::Yes: in the handler, which counts an attempt it lets through.
  enum class Count { No, Yes };
  std::optional<Reply> loginRefusal(const Request& r, std::int64_t now, Count count);
  std::optional<Reply> registerRefusal(const Request& r, std::int64_t now, Count count);
  std::optional<Reply> forgotPasswordRefusal(const Request& r, std::int64_t now, Count count);

  Context& c_;
};

}  // namespace services
