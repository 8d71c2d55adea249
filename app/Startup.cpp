// The document class itself: construction, start-up on frame 1, the intro, and the sounds.

#include "MainTimeline.h"

#include "media/Sound.h"
#include "media/SoundChannel.h"
#include "utils/Timer.h"

namespace torvex {

using rt::listen;

// Txty stays NaN until frame2 records the real resting y. The frame-script keys are zero-based, so
// key 9 runs frame10 and key 11 runs frame12; frame 11 has no script either.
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

// The document must be set before instances are bound and bindings filled. enterFrame(1) then runs
// frame1, which already uses the bound intro and notification instances.
void MainTimeline::start(std::shared_ptr<const rt::StageDocument> document) {
  setDocument(std::move(document));
  bindInstances();
  fillBindings();
  enterFrame(1);
}

// Only the music gets a load listener, which starts playback once the file is ready. The other
// three sounds are just loaded.
void MainTimeline::frame1() {
  sound = std::make_shared<rt::Sound>();
  sound->addEventListener(rt::Event::COMPLETE, listen(this, &MainTimeline::onSoundLoadComplete));
  sound->load(QStringLiteral("YourCall.mp3"));
  _sound = std::make_shared<rt::Sound>();
  // buttonclick() plays this Correct.mp3, while right() plays the Button_Click.mp3 loaded into
  // _soundright.
  _sound->load(QStringLiteral("Correct.mp3"));
  _soundwrong = std::make_shared<rt::Sound>();
  _soundwrong->load(QStringLiteral("Incorrect.mp3"));
  _soundright = std::make_shared<rt::Sound>();
  _soundright->load(QStringLiteral("Button_Click.mp3"));
  // Holds the timeline on frame 1 while the intro animation plays.
  stop();
  MyInto = IntroAnimationImg;
  MyInto->play();
  // After 6.4 s, timing stops the intro and jumps to frame 12.
  timer = std::make_shared<rt::Timer>(6400, 0);
  timer->addEventListener(rt::TimerEvent::TIMER, listen(this, &MainTimeline::timing));
  timer->start();
  // The notification starts hidden with empty text, so no panel shows during the intro.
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
  // Frame 12 holds the skip button; its script adds the listener that leads to sign-in.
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
  // Removing the listener keeps a later completion event from starting the music a second time.
  sound->removeEventListener(rt::Event::COMPLETE, listen(this, &MainTimeline::onSoundLoadComplete));
  // The first play runs once. When it ends, its channel's listener starts the long looped
  // playback.
  soundChannel = sound->play(0, 0);
  // A null channel gets no listener, so the looped playback is never started.
  if (soundChannel)
    soundChannel->addEventListener(rt::Event::SOUND_COMPLETE, listen(this, &MainTimeline::onSoundChannelSoundComplete));
}

void MainTimeline::onSoundChannelSoundComplete(rt::Event& e) {
  // currentTarget is the channel whose single playback just finished.
  e.currentTarget->removeEventListener(rt::Event::SOUND_COMPLETE,
                                       listen(this, &MainTimeline::onSoundChannelSoundComplete));
  // No listener on the long playback: when its loops are done the music ends for good.
  soundChannel = sound->play(0, 9999);
}

void MainTimeline::buttonclick() {
  // The sounds are created in frame1; before that, each pointer is null and these calls do
  // nothing.
  if (_sound) _sound->play(0, 0);
}

void MainTimeline::right() {
  if (_soundright) _soundright->play(0, 0);
}

void MainTimeline::wrong() {
  if (_soundwrong) _soundwrong->play(0, 0);
}

// Called by start after setDocument and before fillBindings. Every instance used by the frame
// scripts and handlers must be bound here.
void MainTimeline::bindInstances() {
  RT_BIND(IntroAnimationImg);
  RT_BIND(TheMainbg);
  RT_BIND(loadImg);
  RT_BIND(AnimationImg);
  RT_BIND(SkipIntroBtn);
  RT_BIND(BackBtn);
  RT_BIND(NotificationImg);
  RT_BIND(CloseNotificationBtn);
  RT_BIND(DynamicTxt);

  RT_BIND(EmailAddressTxtBx1);
  RT_BIND(PasswordTxtBx1);
  RT_BIND(EmailAddressTxtBx2);
  RT_BIND(EmailAddressTxtBx3);
  RT_BIND(PasswordTxtBx2);
  RT_BIND(ReEnterPasswordTxtBx);
  RT_BIND(LoginBtn);
  RT_BIND(SignUpNowBtn);
  RT_BIND(IForgotMyPasswordLbl);
  RT_BIND(BtnWeblink2);
  RT_BIND(SendPasswordBtn);
  RT_BIND(SignMeUpDalvaneBtn);

  RT_BIND(NewGameBtn);
  RT_BIND(HighScoresBtn);
  RT_BIND(CreditsBtn);
  RT_BIND(LogOutBtn);
  RT_BIND(ChangePassword5Btn);
  RT_BIND(BtnWeblink);
  RT_BIND(GameConfigurationImg);
  RT_BIND(Player1Img);
  RT_BIND(Player2Img);
  RT_BIND(Player3Img);
  RT_BIND(Player4Img);
  RT_BIND(QuizBtn);
  RT_BIND(ActionBtn);
  RT_BIND(TenQuestionsBtn);
  RT_BIND(OneHourBtn);
  RT_BIND(GameConfigurationCloseBtn);
  RT_BIND(p1hImg);
  RT_BIND(p2hImg);
  RT_BIND(p3hImg);
  RT_BIND(p4hImg);
  RT_BIND(QuizH);
  RT_BIND(ActionH);
  RT_BIND(BigWorldImg);
  RT_BIND(SurfingAlienImg);
  RT_BIND(OneHourH);
  RT_BIND(TenQuestionsH);

  RT_BIND(InsertPlayerNameLbl);
  RT_BIND(InsertPlayerNameBtn);
  RT_BIND(Yellowh);
  RT_BIND(Redh);
  RT_BIND(Blueh);
  RT_BIND(Greenh);
  RT_BIND(PlayerNameImg);
  RT_BIND(BigYellowImg);
  RT_BIND(BigRedImg);
  RT_BIND(BigBlueImg);
  RT_BIND(BigGreenImg);
  RT_BIND(UsedYellowImg);
  RT_BIND(UsedRedImg);
  RT_BIND(UsedBlueImg);
  RT_BIND(UsedGreenImg);

  RT_BIND(InsertPackBtn);
  RT_BIND(GoBtn);
  RT_BIND(MenuBtn);
  RT_BIND(PauseGameBtn);
  RT_BIND(StopGameBtn);
  RT_BIND(CancelBtn);
  RT_BIND(n1);
  RT_BIND(n2);
  RT_BIND(n3);
  RT_BIND(n4);
  RT_BIND(n5);
  RT_BIND(n6);
  RT_BIND(n7);
  RT_BIND(n8);
  RT_BIND(n9);
  RT_BIND(n10);
  RT_BIND(BlueB);
  RT_BIND(YellowB);
  RT_BIND(GreenB);
  RT_BIND(RedB);
  RT_BIND(BlueM);
  RT_BIND(YellowM);
  RT_BIND(GreenM);
  RT_BIND(RedM);
  RT_BIND(AnswerH);
  RT_BIND(Cloud);
  RT_BIND(Cloud2);
  RT_BIND(QuestionBackgroundImg);
  RT_BIND(loadQuestionImg);
  RT_BIND(Alien1);
  RT_BIND(BlockerImg);
  RT_BIND(Blocker2Img);
  RT_BIND(AlienHappy);
  RT_BIND(AlienSparkles);
  RT_BIND(AlienSuperHappy);
  RT_BIND(AlienJumping);
  RT_BIND(AlienWand);
  RT_BIND(AlienJumping2);
  RT_BIND(General);
  RT_BIND(Incorrect1);
  RT_BIND(AlienTsk);
  RT_BIND(InGameOptionsImg);
  RT_BIND(GameOverImg);
  RT_BIND(WinnerH);
  RT_BIND(CloudTxt);
  RT_BIND(questionTxt);
  RT_BIND(option1Txt);
  RT_BIND(option2Txt);
  RT_BIND(option3Txt);
  RT_BIND(BlueS);
  RT_BIND(YellowS);
  RT_BIND(GreenS);
  RT_BIND(RedS);
  RT_BIND(PlayerTurnTxt);

  RT_BIND(nameLbl1);
  RT_BIND(nameLbl2);
  RT_BIND(nameLbl3);
  RT_BIND(nameLbl4);
  RT_BIND(nameLbl5);
  RT_BIND(scoreLbl1);
  RT_BIND(scoreLbl2);
  RT_BIND(scoreLbl3);
  RT_BIND(scoreLbl4);
  RT_BIND(scoreLbl5);
}

}  // namespace torvex
