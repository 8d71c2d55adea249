// The screens of the shell and the moves between them: sign-in (the session's reset point),
// forgotten password, sign-up, the main menu, change password, credits; the back button.

#include "MainTimeline.h"

#include "display/Stage.h"
#include "net/NavigateToURL.h"
#include "net/URLLoader.h"
#include "utils/Trace.h"

namespace torvex {

using rt::listen;
using rt::MouseEvent;

// Returns true and records the frame the first time an object is seen for that frame. A second
// call with the same frame returns false. Every caller here passes 2, so each setting is applied
// once per object for as long as the dictionary holds it, even though frame 2 is entered again.
bool MainTimeline::firstTimeOn(WeakDictionary& dict, const std::shared_ptr<rt::DisplayObject>& object, int frame) {
  auto it = dict.find(object);
  if (it != dict.end() && it->second == frame) return false;
  dict[object] = frame;
  return true;
}

// The inspector flag is raised before the changes and lowered after them, so any new setting must
// go between those two assignments.
void MainTimeline::applyInputSettings(rt::TextInput& input, bool password, int maxChars) {
  input.componentInspectorSetting = true;
  input.setDisplayAsPassword(password);
  input.setEditable(true);
  input.setEnabled(true);
  input.setMaxChars(maxChars);
  input.setRestrict(QString());
  input.setText(QString());
  input.visible = true;
  input.componentInspectorSetting = false;
}

// The sign-in frame's script runs on every entry to frame 2, for example from Skippy or from
// BackClick while logged out. It therefore resets all session and game state each time.
void MainTimeline::frame2() {
  __setProp_PasswordTxtBx1_Scene1_Layer7_1();
  __setTab_EmailAddressTxtBx1_Scene1_Layer6_1();
  __setTab_PasswordTxtBx1_Scene1_Layer7_1();
  __setTab_LoginBtn_Scene1_Layer10_1();

  // The session starts over with a new loader; a request still under way on the old one
  // completes to the handler it was sent with.
  loader = std::make_shared<rt::URLLoader>();
  SecurityManagerURL = settings_.securityManagerUrl();
  GameEngineURL = settings_.gameEngineUrl();
  LoggedIn = false;
  Operation = QString();
  PlayerCount = 0;
  GameID = QString();
  Actions = false;

  myFormat = rt::TextFormat();
  // Records the text's resting y on each entry to sign-in; the close handler restores this value.
  Txty = DynamicTxt->y;
  myFormat.size = 20;
  myFormat.align = rt::TextFormat::CENTER;
  myFormat.font = QStringLiteral("Papyrus");
  EmailAddressTxtBx1->setStyle(QStringLiteral("textFormat"), myFormat);
  PasswordTxtBx1->setStyle(QStringLiteral("textFormat"), myFormat);

  CategoryCount = 0;
  PointCount = 0;
  PlayNames = {};
  Points = {};
  Categories = {};
  Questions = {};
  SelectedCategories = {};
  shuffledPoints = {};
  QuestionId = {};
  NumberOfPlayers = 1;
  // Replaces the cleared list with four empty rows, so indexes 0 to 3 exist before any name is
  // entered.
  PlayNames = Rows{Row{}, Row{}, Row{}, Row{}};
  CorrectReply = {};
  IncorrectReply = {};

  EmailAddressTxtBx1->setWidth(260);
  EmailAddressTxtBx1->setHeight(27);
  PasswordTxtBx1->setWidth(260);
  PasswordTxtBx1->setHeight(27);

  LoginBtn->addEventListener(MouseEvent::MOUSE_UP, listen(this, &MainTimeline::LoginClick));
  SignUpNowBtn->addEventListener(MouseEvent::CLICK, listen(this, &MainTimeline::fl_ClickToGoToAndStopAtSignUp));
  IForgotMyPasswordLbl->addEventListener(MouseEvent::CLICK,
                                         listen(this, &MainTimeline::fl_ClickToGoToAndStopAtForgotPassword));
  CloseNotificationBtn->addEventListener(MouseEvent::MOUSE_UP,
                                         listen(this, &MainTimeline::fl_ClickToCloseNotification4));
  BackBtn->addEventListener(MouseEvent::CLICK, listen(this, &MainTimeline::BackClick));
  BtnWeblink2->addEventListener(MouseEvent::CLICK, listen(this, &MainTimeline::TakeMeToTheInterweb));
}

void MainTimeline::__setProp_PasswordTxtBx1_Scene1_Layer7_1() {
  // Runs on every entry to frame 2, but the guard applies the password settings only on the first
  // one.
  if (firstTimeOn(__setPropDict, PasswordTxtBx1, 2)) applyInputSettings(*PasswordTxtBx1, true, 0);
}

void MainTimeline::__setTab_EmailAddressTxtBx1_Scene1_Layer6_1() {
  if (firstTimeOn(__setTabDict, EmailAddressTxtBx1, 2)) EmailAddressTxtBx1->setTabIndex(1);
}

void MainTimeline::__setTab_PasswordTxtBx1_Scene1_Layer7_1() {
  if (firstTimeOn(__setTabDict, PasswordTxtBx1, 2)) PasswordTxtBx1->setTabIndex(2);
}

void MainTimeline::__setTab_LoginBtn_Scene1_Layer10_1() {
  // The button takes tabIndex as a field, unlike the text inputs, which use a setter.
  if (firstTimeOn(__setTabDict, LoginBtn, 2)) LoginBtn->tabIndex = 3;
}

void MainTimeline::frame3() {
  EmailAddressTxtBx2->setStyle(QStringLiteral("textFormat"), myFormat);
  SendPasswordBtn->addEventListener(MouseEvent::CLICK, listen(this, &MainTimeline::ClickToSendPassword));
}

void MainTimeline::frame4() {
  EmailAddressTxtBx3->setStyle(QStringLiteral("textFormat"), myFormat);
  PasswordTxtBx2->setStyle(QStringLiteral("textFormat"), myFormat);
  ReEnterPasswordTxtBx->setStyle(QStringLiteral("textFormat"), myFormat);
  SignMeUpDalvaneBtn->addEventListener(MouseEvent::MOUSE_UP, listen(this, &MainTimeline::SignMeUpClick));
}

// The main menu's script clears tenques each time the menu frame is entered.
void MainTimeline::frame5() {
  tenques = false;
  Player1Img->addEventListener(MouseEvent::CLICK, listen(this, &MainTimeline::Player1Click));
  Player2Img->addEventListener(MouseEvent::CLICK, listen(this, &MainTimeline::Player2Click));
  Player3Img->addEventListener(MouseEvent::CLICK, listen(this, &MainTimeline::Player3Click));
  Player4Img->addEventListener(MouseEvent::CLICK, listen(this, &MainTimeline::Player4Click));
  QuizBtn->addEventListener(MouseEvent::CLICK, listen(this, &MainTimeline::QuizBtnClick));
  ActionBtn->addEventListener(MouseEvent::CLICK, listen(this, &MainTimeline::ActionBtnClick));
  TenQuestionsBtn->addEventListener(MouseEvent::CLICK, listen(this, &MainTimeline::TenQuestionsBtnClick));
  OneHourBtn->addEventListener(MouseEvent::CLICK, listen(this, &MainTimeline::OneHourBtnClick));
  GameConfigurationCloseBtn->addEventListener(MouseEvent::CLICK, listen(this, &MainTimeline::ConfigClick));
  ChangePassword5Btn->addEventListener(MouseEvent::CLICK, listen(this, &MainTimeline::ChangePasswordClick));
  LogOutBtn->addEventListener(MouseEvent::MOUSE_UP, listen(this, &MainTimeline::LogOutClick));
  NewGameBtn->addEventListener(MouseEvent::MOUSE_UP, listen(this, &MainTimeline::GameInProgress));
  CreditsBtn->addEventListener(MouseEvent::MOUSE_UP, listen(this, &MainTimeline::Credits));
  HighScoresBtn->addEventListener(MouseEvent::MOUSE_UP, listen(this, &MainTimeline::HighScores));
  BtnWeblink->addEventListener(MouseEvent::CLICK, listen(this, &MainTimeline::fl_ClickToGoToWebPage_10));
}

// Frame 7, change password, has no setup of its own.
void MainTimeline::frame7() {}

void MainTimeline::fl_ClickToGoToAndStopAtForgotPassword(MouseEvent&) {
  buttonclick();
  gotoAndStop(3);
  BackBtn->visible = true;
}

void MainTimeline::fl_ClickToGoToAndStopAtSignUp(MouseEvent&) {
  buttonclick();
  gotoAndStop(4);
  BackBtn->visible = true;
}

// The sign-in link and the menu link (fl_ClickToGoToWebPage_10) both open the same product URL in
// a new window.
void MainTimeline::TakeMeToTheInterweb(MouseEvent&) {
  buttonclick();
  rt::navigateToURL(rt::URLRequest(settings_.productUrl), QStringLiteral("_blank"));
}

void MainTimeline::fl_ClickToGoToWebPage_10(MouseEvent&) {
  buttonclick();
  rt::navigateToURL(rt::URLRequest(settings_.productUrl), QStringLiteral("_blank"));
}

void MainTimeline::HighScores(MouseEvent&) {
  buttonclick();
  // The ranking screen is shown first, and the request for its data is sent after.
  gotoAndStop(10);
  GetHighScores();
  BackBtn->visible = true;
}

void MainTimeline::Credits(MouseEvent&) {
  buttonclick();
  gotoAndStop(9);
  BackBtn->visible = true;
}

// Unlike the other menu buttons, this one plays no click sound.
void MainTimeline::ChangePasswordClick(MouseEvent&) {
  gotoAndStop(7);
  BackBtn->visible = true;
}

// Has three outcomes. Logged out goes to sign-in on frame 2. Logged in with an empty GameID goes
// to the menu on frame 5. With a game under way, the game is ended and the menu is restored in
// place.
void MainTimeline::BackClick(MouseEvent&) {
  cancelPendingEndQuestion();  // every branch leaves the screen; a question's end must not follow
  buttonclick();
  rt::trace(QStringLiteral("Back has been Clicked"));
  if (!LoggedIn) {
    rt::trace(QStringLiteral("BackClicked"));
    gotoAndStop(2);
    BackBtn->visible = false;
    hideNotificationForBack();
    return;
  }
  if (GameID.isEmpty()) {
    gotoAndStop(5);
    BackBtn->visible = false;
    hideNotificationForBack();
    return;
  }
  // Parks the notification text off the stage before the game is ended.
  DynamicTxt->x = -600;
  rt::trace(QStringLiteral("BackClicked"));
  EndGame();
  // Off the main menu (the ranking, change password...) the game is ended and the menu shown.
  if (currentFrame() != 5) gotoAndStop(5);
  // Restores the main menu's own buttons and hides the whole game-configuration panel with its
  // player and mode highlights.
  HighScoresBtn->visible = true;
  CreditsBtn->visible = true;
  BtnWeblink->visible = true;
  BigWorldImg->visible = true;
  NewGameBtn->visible = true;
  SurfingAlienImg->visible = true;
  Player1Img->visible = false;
  p1hImg->visible = false;
  p2hImg->visible = false;
  p3hImg->visible = false;
  p4hImg->visible = false;
  Player2Img->visible = false;
  Player3Img->visible = false;
  Player4Img->visible = false;
  QuizBtn->visible = false;
  QuizH->visible = false;
  ActionBtn->visible = false;
  OneHourBtn->visible = false;
  OneHourH->visible = false;
  TenQuestionsBtn->visible = false;
  GameConfigurationImg->visible = false;
  BackBtn->visible = false;
  GameConfigurationCloseBtn->visible = false;
  // Hidden like the other highlights, so a later panel opens clean.
  ActionH->visible = false;
  TenQuestionsH->visible = false;
  LogOutBtn->visible = true;
  BackBtn->visible = false;
  hideNotificationForBack();
}

}  // namespace torvex
