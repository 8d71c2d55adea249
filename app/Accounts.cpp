// Sign-in, sign-out, sign-up and the forgotten password, against the security service.

#include "Exchange.h"
#include "MainTimeline.h"

#include "display/Stage.h"
#include "net/URLLoader.h"
#include "utils/Trace.h"

namespace torvex {

using rt::listen;
using rt::MouseEvent;

namespace {
// DisplayResultLogin compares a successful reply's message text exactly against these two strings
// to set LoggedIn; any other message on "R00" leaves LoggedIn as it was.
const QString kWelcome = QStringLiteral("Welcome to Torvex.");
const QString kLoggedOut = QStringLiteral("You have been logged out from Torvex.");

// The namespaces only: these requests carry a password and never reach the log whole.
void logNamespaces(const exchange::Request& r) {
  rt::trace(r.soapenv.toString());
  rt::trace(r.service.toString());
}

QString replyText(rt::Event& e) {
  // The completion must come from a URLLoader; anything else throws TypeError, which
  // readAccountReply catches like a parse failure, so the reader is never called.
  auto* source = dynamic_cast<rt::URLLoader*>(e.target);
  if (!source) throw rt::TypeError("completion from something that is not a loader");
  return source->data;
}
}  // namespace

void MainTimeline::readAccountReply(rt::Event& e, void (MainTimeline::*reader)(const rt::XML&)) {
  try {
    // The parsed reply replaces externalXML, the same field loaderComplete fills. A TypeError from
    // parsing or from the reader (exchange::read throws one when the reply has no "S" namespace)
    // is only traced, and no notification is shown.
    externalXML = rt::XML::parse(replyText(e));
    rt::trace([&] { return exchange::forLog(externalXML); });
    (this->*reader)(externalXML);
  } catch (const rt::TypeError&) {
    rt::trace(QStringLiteral("Could not parse the XML file."));
  }
}

// ---- sign-in -----------------------------------------------------------------------------

void MainTimeline::LoginClick(MouseEvent&) {
  const QString email = EmailAddressTxtBx1->text();
  const QString password = PasswordTxtBx1->text();
  const rt::XML request = LoginRq(email, password);
  // Focus moves to the background so neither text input keeps it. This is skipped when the
  // timeline is not on a stage.
  if (auto* s = stage()) {
    s->setFocus(TheMainbg);
    s->stageFocusRect = false;
  }
  buttonclick();
  // Operation must be set before posting. Sign-in is the only account request answered through
  // loaderComplete, which reads Operation to route the reply to LoginResponse and also hides the
  // busy indicator.
  Operation = QStringLiteral("Login");
  post(SecurityManagerURL, request, true, listen(this, &MainTimeline::loaderComplete));
}

rt::XML MainTimeline::LoginRq(const QString& email, const QString& password) {
  auto r = exchange::build(QStringLiteral("LoginRq"), settings_.namespaceDomain);
  r.set(QStringLiteral("EmailAddress"), email);
  r.set(QStringLiteral("Password"), password);
  logNamespaces(r);
  return r.envelope;
}

void MainTimeline::LoginResponse(const rt::XML& reply) {
  rt::trace(QStringLiteral("LoginResponse Function"));
  const auto r = exchange::read(reply, soap::Service::Security, QStringLiteral("LoginRs"), settings_.namespaceDomain);
  const QString userId = r.value({QStringLiteral("UserId")});
  // Only a non-empty UserId replaces LoginUserID, so a failed sign-in keeps any earlier id. Frame
  // 5 is where a successful sign-in goes.
  if (userId.length() > 0) LoginUserID = userId;
  DisplayResultLogin(r.code, r.message, 5);
}

void MainTimeline::DisplayResultLogin(const QString& code, const QString& message, int frame) {
  rt::trace(message);
  // With code "R00" and frame 0, nothing is cleared and the timeline does not move. Only LoggedIn
  // is updated.
  if (code == QLatin1String("R00")) {
    if (frame != 0) {
      if (auto* s = stage()) {
        s->setFocus(TheMainbg);
        s->stageFocusRect = false;
      }
      PasswordTxtBx1->setText(QString());
      gotoAndStop(frame);
    }
    // For example, the message "You have been logged out from Torvex." sets LoggedIn to false. A
    // successful message with other wording changes nothing.
    if (message == kWelcome) LoggedIn = true;
    if (message == kLoggedOut) LoggedIn = false;
    rt::trace(LoggedIn ? QStringLiteral("true") : QStringLiteral("false"));
    return;
  }
  // Every code other than "R00", including the "R01" of sign-up's own checks, shows the panel with
  // the message at x 280. The frame argument is not used here.
  NotificationImg->visible = true;
  CloseNotificationBtn->visible = true;
  DynamicTxt->text = message;
  DynamicTxt->x = 280;
}

// ---- sign-out ----------------------------------------------------------------------------

void MainTimeline::LogOutClick(MouseEvent&) {
  buttonclick();
  // LoginUserID is sent as it stands, which is empty when no sign-in has succeeded.
  const rt::XML request = LogOutRq(LoginUserID);
  // post installs loaderCompleteLogOut as the only completion handler. Operation is left
  // unchanged, so it still names the previous request.
  post(SecurityManagerURL, request, true, listen(this, &MainTimeline::loaderCompleteLogOut));
}

rt::XML MainTimeline::LogOutRq(const QString& userId) {
  auto r = exchange::build(QStringLiteral("LogoutRq"), settings_.namespaceDomain);
  r.set(QStringLiteral("UserId"), userId);
  logNamespaces(r);
  rt::trace([&] { return exchange::forLog(r.envelope); });
  return r.envelope;
}

void MainTimeline::loaderCompleteLogOut(rt::Event& e) {
  // The busy indicator is hidden here because this handler takes the place of loaderComplete,
  // which would otherwise hide it.
  LoadSWF(false);
  readAccountReply(e, &MainTimeline::LogOutResponse);
}

void MainTimeline::LogOutResponse(const rt::XML& reply) {
  rt::trace(QStringLiteral("LogOutResponse Function"));
  const auto r = exchange::read(reply, soap::Service::Security, QStringLiteral("LogoutRs"), settings_.namespaceDomain);
  DisplayResult(r.code, r.message, 2);
}

// ---- sign-up -----------------------------------------------------------------------------

void MainTimeline::SignMeUpClick(MouseEvent&) {
  buttonclick();
  if (auto* s = stage()) {
    s->setFocus(TheMainbg);
    s->stageFocusRect = false;
  }
  const QString email = EmailAddressTxtBx3->text();
  const QString password = PasswordTxtBx2->text();
  const QString again = ReEnterPasswordTxtBx->text();
  // The checks run in order: email, re-entered password, then match. The first one that fails
  // reports through DisplayResultLogin with "R01" and frame 0, and nothing is posted. An empty
  // first password with a filled second one fails as "Passwords do not match".
  if (email.isEmpty()) {
    DisplayResultLogin(QStringLiteral("R01"), QStringLiteral("Please enter an email address"), 0);
    return;
  }
  if (again.isEmpty()) {
    DisplayResultLogin(QStringLiteral("R01"), QStringLiteral("Please enter a password"), 0);
    return;
  }
  if (password != again) {
    DisplayResultLogin(QStringLiteral("R01"), QStringLiteral("Passwords do not match"), 0);
    return;
  }
  const rt::XML request = RegisterRq(email, password);
  // Posted without the busy indicator, so loaderCompleteRegistration has nothing to hide.
  post(SecurityManagerURL, request, false, listen(this, &MainTimeline::loaderCompleteRegistration));
}

rt::XML MainTimeline::RegisterRq(const QString& email, const QString& password) {
  auto r = exchange::build(QStringLiteral("RegisterRq"), settings_.namespaceDomain);
  r.set(QStringLiteral("EmailAddress"), email);
  r.set(QStringLiteral("Password"), password);
  logNamespaces(r);
  return r.envelope;
}

void MainTimeline::loaderCompleteRegistration(rt::Event& e) { readAccountReply(e, &MainTimeline::RegisterResponse); }

void MainTimeline::RegisterResponse(const rt::XML& reply) {
  rt::trace(QStringLiteral("RegisterResponse Function"));
  const auto r = exchange::read(reply, soap::Service::Security, QStringLiteral("RegisterRs"), settings_.namespaceDomain);
  DisplayResult(r.code, r.message, 2);
}

// ---- forgotten password ------------------------------------------------------------------

void MainTimeline::ClickToSendPassword(MouseEvent&) {
  buttonclick();
  const QString email = EmailAddressTxtBx2->text();
  const rt::XML request = SendPasswordRq(email);
  // The email is not checked, so an empty one is sent as it is.
  post(SecurityManagerURL, request, false, listen(this, &MainTimeline::loaderCompleteSendPassword));
}

rt::XML MainTimeline::SendPasswordRq(const QString& email) {
  auto r = exchange::build(QStringLiteral("ForgotPasswordRq"), settings_.namespaceDomain);
  r.set(QStringLiteral("EmailAddress"), email);
  logNamespaces(r);
  rt::trace([&] { return exchange::forLog(r.envelope); });
  return r.envelope;
}

void MainTimeline::loaderCompleteSendPassword(rt::Event& e) {
  readAccountReply(e, &MainTimeline::SendPasswordResponse);
}

void MainTimeline::SendPasswordResponse(const rt::XML& reply) {
  rt::trace(QStringLiteral("SendPasswordResponse Function"));
  const auto r =
      exchange::read(reply, soap::Service::Security, QStringLiteral("ForgotPasswordRs"), settings_.namespaceDomain);
  DisplayResult(r.code, r.message, 2);
}

}  // namespace torvex
