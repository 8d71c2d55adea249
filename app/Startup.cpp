// The document class itself: construction, start-up on frame 1, the intro, and the sounds.

#include "MainTimeline.h"

#include "media/Sound.h"
#include "media/SoundChannel.h"
#include "utils/Timer.h"

namespace torvex {

using rt::listen;

MainTimeline::MainTimeline(Settings settings) : settings_(std::move(settings)) {
  Txty = std::numeric_limits<double>::quiet_NaN();
  BonusQuestionPoints = QVariant();
  __setTabDict = {};
  __setPropDict = {};
  // Frame 9 (the credits) has no script.
  addFrameScript({{0, [this] { frame1(); }},
                  {1, [this] { frame2(); }},
                  {2, [this] { frame3(); }},
                  {3, [this] { frame4(); }},
                  {4, [this] { frame5(); }},
                  {5, [this] { frame6(); }},
                  {6, [this] { frame7(); }},
                  {7, [this] { frame8(); }},
                  {9, [this] { frame10(); }},
                  {11, [this] { frame12(); }}});
}

MainTimeline::~MainTimeline() = default;

void MainTimeline::start(std::shared_ptr<const rt::StageDocument> document) {
  setDocument(std::move(document));
  bindInstances();
  fillBindings();
  enterFrame(1);
}

void MainTimeline::frame1() {
  sound = std::make_shared<rt::Sound>();
  sound->addEventListener(rt::Event::COMPLETE, listen(this, &MainTimeline::onSoundLoadComplete));
  sound->load(QStringLiteral("YourCall.mp3"));
  _sound = std::make_shared<rt::Sound>();
  _sound->load(QStringLiteral("Correct.mp3"));
  _soundwrong = std::make_shared<rt::Sound>();
  _soundwrong->load(QStringLiteral("Incorrect.mp3"));
  _soundright = std::make_shared<rt::Sound>();
  _soundright->load(QStringLiteral("Button_Click.mp3"));
  stop();
  MyInto = IntroAnimationImg;
  MyInto->play();
  timer = std::make_shared<rt::Timer>(6400, 0);
  timer->addEventListener(rt::TimerEvent::TIMER, listen(this, &MainTimeline::timing));
  timer->start();
  NotificationImg->visible = false;
  CloseNotificationBtn->visible = false;
  DynamicTxt->alpha = 1;
  DynamicTxt->text = QString();
}

void MainTimeline::timing(rt::TimerEvent&) {
  MyInto->stop();
  timer->removeEventListener(rt::TimerEvent::TIMER, listen(this, &MainTimeline::timing));
  // Nothing listens any more; stopping it spares the idle app a wake-up every 6.4 s.
  timer->stop();
  timer = nullptr;
  gotoAndStop(12);
}

void MainTimeline::frame12() {
  SkipIntroBtn->addEventListener(rt::MouseEvent::CLICK, listen(this, &MainTimeline::Skippy));
}

void MainTimeline::Skippy(rt::MouseEvent&) {
  buttonclick();
  gotoAndStop(2);
}

void MainTimeline::onSoundLoadComplete(rt::Event&) {
  sound->removeEventListener(rt::Event::COMPLETE, listen(this, &MainTimeline::onSoundLoadComplete));
  soundChannel = sound->play(0, 0);
  if (soundChannel)
    soundChannel->addEventListener(rt::Event::SOUND_COMPLETE, listen(this, &MainTimeline::onSoundChannelSoundComplete));
}

void MainTimeline::onSoundChannelSoundComplete(rt::Event& e) {
  e.currentTarget->removeEventListener(rt::Event::SOUND_COMPLETE,
                                       listen(this, &MainTimeline::onSoundChannelSoundComplete));
  // No listener on the long playback: when its loops are done the music ends for good.
  soundChannel = sound->play(0, 9999);
}

void MainTimeline::buttonclick() {
  if (_sound) _sound->play(0, 0);
}

void MainTimeline::right() {
  if (_soundright) _soundright->play(0, 0);
}

void MainTimeline::wrong() {
  if (_soundwrong) _soundwrong->play(0, 0);
}

void MainTimeline::bindInstances() {
  TORVEX_BIND(IntroAnimationImg);
  TORVEX_BIND(TheMainbg);
  TORVEX_BIND(loadImg);
  TORVEX_BIND(AnimationImg);
  TORVEX_BIND(SkipIntroBtn);
  TORVEX_BIND(BackBtn);
  TORVEX_BIND(NotificationImg);
  TORVEX_BIND(CloseNotificationBtn);
  TORVEX_BIND(DynamicTxt);

  TORVEX_BIND(EmailAddressTxtBx1);
  TORVEX_BIND(PasswordTxtBx1);
  TORVEX_BIND(EmailAddressTxtBx2);
  TORVEX_BIND(EmailAddressTxtBx3);
  TORVEX_BIND(PasswordTxtBx2);
  TORVEX_BIND(ReEnterPasswordTxtBx);
  TORVEX_BIND(LoginBtn);
  TORVEX_BIND(SignUpNowBtn);
  TORVEX_BIND(IForgotMyPasswordLbl);
  TORVEX_BIND(BtnWeblink2);
  TORVEX_BIND(SendPasswordBtn);
  TORVEX_BIND(SignMeUpDalvaneBtn);

  TORVEX_BIND(NewGameBtn);
  TORVEX_BIND(HighScoresBtn);
  TORVEX_BIND(CreditsBtn);
  TORVEX_BIND(LogOutBtn);
  TORVEX_BIND(ChangePassword5Btn);
  TORVEX_BIND(BtnWeblink);
  TORVEX_BIND(GameConfigurationImg);
  TORVEX_BIND(Player1Img);
  TORVEX_BIND(Player2Img);
  TORVEX_BIND(Player3Img);
  TORVEX_BIND(Player4Img);
  TORVEX_BIND(QuizBtn);
  TORVEX_BIND(ActionBtn);
  TORVEX_BIND(TenQuestionsBtn);
  TORVEX_BIND(OneHourBtn);
  TORVEX_BIND(GameConfigurationCloseBtn);
  TORVEX_BIND(p1hImg);
  TORVEX_BIND(p2hImg);
  TORVEX_BIND(p3hImg);
  TORVEX_BIND(p4hImg);
  TORVEX_BIND(QuizH);
  TORVEX_BIND(ActionH);
  TORVEX_BIND(BigWorldImg);
  TORVEX_BIND(SurfingAlienImg);
  TORVEX_BIND(OneHourH);
  TORVEX_BIND(TenQuestionsH);

  TORVEX_BIND(InsertPlayerNameLbl);
  TORVEX_BIND(InsertPlayerNameBtn);
  TORVEX_BIND(Yellowh);
  TORVEX_BIND(Redh);
  TORVEX_BIND(Blueh);
  TORVEX_BIND(Greenh);
  TORVEX_BIND(PlayerNameImg);
  TORVEX_BIND(BigYellowImg);
  TORVEX_BIND(BigRedImg);
  TORVEX_BIND(BigBlueImg);
  TORVEX_BIND(BigGreenImg);
  TORVEX_BIND(UsedYellowImg);
  TORVEX_BIND(UsedRedImg);
  TORVEX_BIND(UsedBlueImg);
  TORVEX_BIND(UsedGreenImg);

  TORVEX_BIND(InsertPackBtn);
  TORVEX_BIND(GoBtn);
  TORVEX_BIND(MenuBtn);
  TORVEX_BIND(PauseGameBtn);
  TORVEX_BIND(StopGameBtn);
  TORVEX_BIND(CancelBtn);
  TORVEX_BIND(n1);
  TORVEX_BIND(n2);
  TORVEX_BIND(n3);
  TORVEX_BIND(n4);
  TORVEX_BIND(n5);
  TORVEX_BIND(n6);
  TORVEX_BIND(n7);
  TORVEX_BIND(n8);
  TORVEX_BIND(n9);
  TORVEX_BIND(n10);
  TORVEX_BIND(BlueB);
  TORVEX_BIND(YellowB);
  TORVEX_BIND(GreenB);
  TORVEX_BIND(RedB);
  TORVEX_BIND(BlueM);
  TORVEX_BIND(YellowM);
  TORVEX_BIND(GreenM);
  TORVEX_BIND(RedM);
  TORVEX_BIND(AnswerH);
  TORVEX_BIND(Cloud);
  TORVEX_BIND(Cloud2);
  TORVEX_BIND(QuestionBackgroundImg);
  TORVEX_BIND(loadQuestionImg);
  TORVEX_BIND(Alien1);
  TORVEX_BIND(BlockerImg);
  TORVEX_BIND(Blocker2Img);
  TORVEX_BIND(AlienHappy);
  TORVEX_BIND(AlienSparkles);
  TORVEX_BIND(AlienSuperHappy);
  TORVEX_BIND(AlienJumping);
  TORVEX_BIND(AlienWand);
  TORVEX_BIND(AlienJumping2);
  TORVEX_BIND(General);
  TORVEX_BIND(Incorrect1);
  TORVEX_BIND(AlienTsk);
  TORVEX_BIND(InGameOptionsImg);
  TORVEX_BIND(GameOverImg);
  TORVEX_BIND(WinnerH);
  TORVEX_BIND(CloudTxt);
  TORVEX_BIND(questionTxt);
  TORVEX_BIND(option1Txt);
  TORVEX_BIND(option2Txt);
  TORVEX_BIND(option3Txt);
  TORVEX_BIND(BlueS);
  TORVEX_BIND(YellowS);
  TORVEX_BIND(GreenS);
  TORVEX_BIND(RedS);
  TORVEX_BIND(PlayerTurnTxt);

  TORVEX_BIND(nameLbl1);
  TORVEX_BIND(nameLbl2);
  TORVEX_BIND(nameLbl3);
  TORVEX_BIND(nameLbl4);
  TORVEX_BIND(nameLbl5);
  TORVEX_BIND(scoreLbl1);
  TORVEX_BIND(scoreLbl2);
  TORVEX_BIND(scoreLbl3);
  TORVEX_BIND(scoreLbl4);
  TORVEX_BIND(scoreLbl5);
}

}  // namespace torvex
