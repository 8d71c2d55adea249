// The notification panel (one place for messages) and the busy indicator.

#include "MainTimeline.h"

#include "display/Stage.h"
#include "utils/Trace.h"

namespace torvex {

namespace {
// The exact texts DisplayResult compares against; a message that differs by one character does not
// change LoggedIn.
const QString kWelcome = QStringLiteral("Welcome to Torvex.");
const QString kLoggedOut = QStringLiteral("You have been logged out from Torvex.");
}  // namespace

// Traces the message and moves focus to the background. Code "R00" is the success path: frame 0
// means stay on the current screen. LoggedIn flips only when the message equals one of the two
// fixed texts exactly, so any other R00 message leaves it unchanged. Any other code shows the
// message lower, at y 280.
void MainTimeline::DisplayResult(const QString& code, const QString& message, int frame) {
  rt::trace(message);
  if (auto* s = stage()) s->setFocus(TheMainbg);
  if (code == QLatin1String("R00")) {
    if (frame != 0) gotoAndStop(frame);
    showNotification(message);
    if (message == kWelcome) LoggedIn = true;
    if (message == kLoggedOut) LoggedIn = false;
    rt::trace(LoggedIn ? QStringLiteral("true") : QStringLiteral("false"));
  } else {
    showNotification(message);
    DynamicTxt->y = 280;
  }
}

void MainTimeline::showNotification(const QString& message) {
  NotificationImg->visible = true;
  CloseNotificationBtn->visible = true;
  DynamicTxt->x = 280;
  DynamicTxt->visible = true;
  DynamicTxt->text = message;
  DynamicTxt->x = 280;
}

void MainTimeline::fl_ClickToCloseNotification4(rt::MouseEvent&) {
  buttonclick();
  NotificationImg->visible = false;
  CloseNotificationBtn->visible = false;
  // Parks the text off the stage at x -600 instead of hiding it, and puts y back to the value
  // frame2 saved, so a lowered error position does not carry over.
  DynamicTxt->x = -600;
  DynamicTxt->text = QString();
  DynamicTxt->y = Txty;
}

void MainTimeline::LoadSWF(bool show) {
  if (show) {
    loadImg->visible = true;
    AnimationImg->visible = true;
  } else {
    loadImg->visible = false;
    AnimationImg->visible = false;
    rt::trace(QStringLiteral("5"));
  }
}

// Like the close handler, but with no click sound and no reset of y.
void MainTimeline::hideNotificationForBack() {
  NotificationImg->visible = false;
  CloseNotificationBtn->visible = false;
  DynamicTxt->x = -600;
  DynamicTxt->text = QString();
}

}  // namespace torvex
