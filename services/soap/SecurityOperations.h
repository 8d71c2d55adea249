#pragma once
// The security service: LoginRq, LogoutRq, RegisterRq, ForgotPasswordRq.

#include "Context.h"
#include "Router.h"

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
  Context& c_;
};

}  // namespace services
