// Start-up, the intro, the sounds, the sign-in screen's reset and the screens' own moves, with
// no service behind them.

#include "AppTestUtil.h"
#include "StageDriver.h"

#include "display/Stage.h"
#include "media/SilentSoundBackend.h"
#include "media/Sound.h"
#include "media/SoundChannel.h"
#include "net/NavigateToURL.h"
#include "net/URLLoader.h"
#include "utils/Timer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace torvex::testing {
namespace {

using rt::SilentSoundBackend;

// Length the silent backend gives the music file; the music test's times come from it: the second
// play starts at 2000 ms, and one pass plus 9999 loops last 10000 × 2000 = 20,000,000 ms.
constexpr double kMusicMs = 2000;
// Length of the click effect; in the overlap test a second tap at 150 ms plays beside the first,
// which ends at 300 ms, and the second ends at 450 ms.
constexpr double kClickMs = 300;

// Each test gets a fresh driver and stage; recording is declared before d, so it is built before d
// and destroyed after it.
class ShellTest : public ::testing::Test {
 protected:
  // The lengths are set before any test calls d.start(), so the music and the clicks finish at the
  // times the tests advance to.
  void SetUp() override {
    SilentSoundBackend::setLength(QStringLiteral("YourCall.mp3"), kMusicMs);
    SilentSoundBackend::setLength(QStringLiteral("Correct.mp3"), kClickMs);
    // Every navigation is captured as "url window" instead of opening a browser, so the
    // product-page test can compare against "productUrl _blank".
    rt::setNavigateHook([this](const rt::URLRequest& r, const QString& window) { opened << r.url + ' ' + window; });
  }
  // Removes the hook so the lambda that captures this cannot be called after the fixture is gone.
  void TearDown() override { rt::setNavigateHook(nullptr); }

  MainTimeline& m() { return d.main(); }

  Recording recording;
  StageDriver d;
  // One entry per navigation, in the order they happened.
  QStringList opened;
};

// ---- construction and frame 1 -------------------------------------------------------------

TEST_F(ShellTest, ConstructorLeavesTheFieldsAtTheirStartingValues) {
  // Txty stays NaN until the sign-in screen's reset copies DynamicTxt's y into it.
  EXPECT_TRUE(std::isnan(m().Txty));
  EXPECT_FALSE(m().BonusQuestionPoints.isValid());  // undefined, not "0"
  EXPECT_TRUE(m().LoginUserID.isNull());
  EXPECT_FALSE(m().LoggedIn);
  EXPECT_EQ(m().NumberOfPlayers, 0);
  EXPECT_FALSE(m().loader);
  // Both dictionaries fill only when the sign-in screen's script applies its generated settings.
  EXPECT_TRUE(m().__setPropDict.empty());
  EXPECT_TRUE(m().__setTabDict.empty());
}

TEST_F(ShellTest, FrameOnePlaysTheIntroAndHidesTheNotificationPanel) {
  // start() enters frame 1 and runs its script, which starts the intro art and a timer.
  d.start();
  EXPECT_EQ(m().currentFrame(), 1);
  ASSERT_TRUE(d.instance(QStringLiteral("IntroAnimationImg")));
  EXPECT_EQ(m().MyInto, m().IntroAnimationImg);
  EXPECT_TRUE(m().MyInto->artPlaying());
  ASSERT_TRUE(m().timer);
  // One tick after 6400 ms moves on; the next test checks that the handler then detaches itself.
  EXPECT_EQ(m().timer->delay(), 6400);
  EXPECT_EQ(m().timer->repeatCount(), 0);
  EXPECT_FALSE(m().NotificationImg->visible);
  EXPECT_FALSE(m().CloseNotificationBtn->visible);
  EXPECT_EQ(m().DynamicTxt->alpha.get(), 1.0);
  EXPECT_TRUE(m().DynamicTxt->text.get().isEmpty());
}

// Boundary check: at 6399 ms the intro is still on frame 1, and the 6400th ms moves it to frame
// 12, the skip screen.
TEST_F(ShellTest, IntroMovesOnOnceAt6400MsAndLaterTicksDoNothing) {
  d.start();
  const auto intro = m().timer;
  ASSERT_TRUE(intro);
  d.advance(6399);
  EXPECT_EQ(m().currentFrame(), 1);
  d.advance(1);
  EXPECT_EQ(m().currentFrame(), 12);
  // The timer is cleared and its TIMER listener removed; without that, a further tick would move
  // the frame again.
  EXPECT_FALSE(m().timer);
  EXPECT_FALSE(m().MyInto->artPlaying());
  EXPECT_FALSE(intro->hasEventListener(rt::TimerEvent::TIMER));

  // Even if the old timer ticked again, nothing would move.
  const auto skip = d.instance(QStringLiteral("SkipIntroBtn"));
  // Restarting the old timer object and running three more periods must change nothing; the
  // SkipIntroBtn pointer staying the same shows frame 12 was not rebuilt.
  intro->start();
  d.advance(3 * 6400);
  EXPECT_EQ(m().currentFrame(), 12);
  EXPECT_EQ(d.instance(QStringLiteral("SkipIntroBtn")), skip);
}

TEST_F(ShellTest, SkipScreenWaitsForItsButtonWhichClicks) {
  d.start();
  d.advance(6400);
  // Ten minutes on the skip screen: it has no timeout of its own and moves only on its button.
  d.advance(10 * 60 * 1000);
  EXPECT_EQ(m().currentFrame(), 12);
  // Clears the music plays from the log, so playedFiles() holds only what the tap plays.
  SilentSoundBackend::clearPlays();
  ASSERT_TRUE(d.tap(QStringLiteral("SkipIntroBtn")));
  EXPECT_EQ(m().currentFrame(), 2);
  EXPECT_EQ(playedFiles(), QStringList{QStringLiteral("Correct.mp3")});
}

// ---- sounds ---------------------------------------------------------------------------------

TEST_F(ShellTest, MusicPlaysOnceThenOncePlayingWith9999LoopsThenStopsForGood) {
  d.start();
  // Advancing by zero lets the music load complete, and the frame-1 COMPLETE handler plays it once
  // with no loops.
  d.advance(0);  // the music file has loaded
  auto plays = SilentSoundBackend::plays();
  ASSERT_EQ(playsOf(QStringLiteral("YourCall.mp3")), 1);
  EXPECT_EQ(plays.back().loops, 0);
  EXPECT_EQ(plays.back().startMs, 0);
  const auto first = m().soundChannel;
  ASSERT_TRUE(first);

  // Boundary check: at 1999 ms the first pass is still playing; at 2000 ms it completes and the
  // second play starts.
  d.advance(qint64(kMusicMs) - 1);
  EXPECT_EQ(playsOf(QStringLiteral("YourCall.mp3")), 1);
  d.advance(1);
  plays = SilentSoundBackend::plays();
  ASSERT_EQ(playsOf(QStringLiteral("YourCall.mp3")), 2);
  EXPECT_EQ(plays.back().file, QStringLiteral("YourCall.mp3"));
  EXPECT_EQ(plays.back().loops, 9999);
  EXPECT_EQ(plays.back().startMs, 0);
  // The looping play gets a new channel, and the first channel's SOUND_COMPLETE listener is
  // removed so it cannot start the music again.
  EXPECT_NE(m().soundChannel, first);
  EXPECT_FALSE(first->hasEventListener(rt::Event::SOUND_COMPLETE));

  const auto second = m().soundChannel;
  ASSERT_TRUE(second);
  // 10000 passes of 2000 ms: the channel still plays one millisecond before the end and stops
  // exactly at it.
  d.advance(qint64(kMusicMs) * 10000 - 1);
  EXPECT_TRUE(second->playing());
  d.advance(1);
  EXPECT_FALSE(second->playing());
  // Three more music lengths bring no third play, so the end of the looping play does not restart
  // the music.
  d.advance(qint64(kMusicMs) * 3);
  EXPECT_EQ(playsOf(QStringLiteral("YourCall.mp3")), 2);
}

TEST_F(ShellTest, EffectSoundsUseTheirCrossNamedFilesEachFromTheStartOnce) {
  d.start();
  SilentSoundBackend::clearPlays();
  // The names are crossed: buttonclick plays Correct.mp3 and right plays Button_Click.mp3, as the
  // expected list shows.
  m().buttonclick();
  m().right();
  m().wrong();
  EXPECT_EQ(playedFiles(), (QStringList{QStringLiteral("Correct.mp3"), QStringLiteral("Button_Click.mp3"),
                                        QStringLiteral("Incorrect.mp3")}));
  for (const auto& p : SilentSoundBackend::plays()) {
    EXPECT_EQ(p.startMs, 0) << p.file.toStdString();
    EXPECT_EQ(p.loops, 0) << p.file.toStdString();
  }
}

TEST_F(ShellTest, QuickPressesPlayOverlappingClicks) {
  d.start();
  // toSignIn taps the skip button, whose click then ends after kClickMs; before counts what still
  // plays, such as the music.
  d.toSignIn();
  d.advance(qint64(kClickMs));  // the skip button's click is over
  SilentSoundBackend::clearPlays();
  const int before = SilentSoundBackend::playingCount();
  ASSERT_TRUE(d.tap(QStringLiteral("BtnWeblink2")));
  // The second tap comes at 150 ms, while the first click is still playing, so two click channels
  // run at once.
  d.advance(qint64(kClickMs) / 2);
  ASSERT_TRUE(d.tap(QStringLiteral("BtnWeblink2")));
  EXPECT_EQ(playsOf(QStringLiteral("Correct.mp3")), 2);
  EXPECT_EQ(SilentSoundBackend::playingCount(), before + 2);  // the first still plays
  // At 300 ms the first click ends; after 300 ms more the second one, started at 150 ms, has ended
  // too.
  d.advance(qint64(kClickMs) / 2);
  EXPECT_EQ(SilentSoundBackend::playingCount(), before + 1);
  d.advance(qint64(kClickMs));
  EXPECT_EQ(SilentSoundBackend::playingCount(), before);
}

// ---- the sign-in screen: reset and generated settings -------------------------------------

void dirtySession(MainTimeline& m) {
  m.LoginUserID = QStringLiteral("kept-id");
  m.Operation = QStringLiteral("Login");
  m.PlayerCount = 3;
  m.GameID = QStringLiteral("game-7");
  m.Actions = true;
  m.CategoryCount = 2;
  m.PointCount = 5;
  m.PlayNames = {Row{QStringLiteral("Zed"), QStringLiteral("Blue"), 4}};
  m.Points = {Row{1, 2, QStringLiteral("spot")}};
  m.Categories = {Row{QStringLiteral("1"), QStringLiteral("Space")}};
  m.Questions = {QStringList{QStringLiteral("true")}};
  m.SelectedCategories = {QStringLiteral("1")};
  m.shuffledPoints = {Row{1, 2}};
  m.QuestionId = {QStringLiteral("q1")};
  m.NumberOfPlayers = 4;
  m.CorrectReply = {QStringLiteral("Yes!")};
  m.IncorrectReply = {QStringLiteral("No!")};
  m.tenques = true;
  m.SecurityManagerURL = QStringLiteral("http://elsewhere/");
  m.GameEngineURL = QStringLiteral("http://elsewhere/");
}

// One way of coming back to the sign-in screen, run as a parameter of SessionReset.
struct ReentryCase {
  const char* name;
  // Lets gtest print a case by its name instead of its bytes.
  friend void PrintTo(const ReentryCase& c, std::ostream* os) { *os << c.name; }
  bool signedIn;  // LoggedIn before the move
  // Called from the test body; an ASSERT inside it returns only from this function, so the test
  // continues and the frame check after it fails instead.
  void (*enter)(StageDriver&);
};

class SessionReset : public ShellTest, public ::testing::WithParamInterface<ReentryCase> {};

TEST_P(SessionReset, StartsTheSessionOverButKeepsTheUserIdAndTenques) {
  d.start();
  d.toSignIn();
  // The old loader gets a loaderComplete listener, so the test can show that the screen creates a
  // new loader without one.
  const auto oldLoader = m().loader;
  ASSERT_TRUE(oldLoader);
  oldLoader->addEventListener(rt::Event::COMPLETE, rt::listen(&m(), &MainTimeline::loaderComplete));
  dirtySession(m());
  // LoggedIn is set per case, false or true, so the test shows the reset clears it either way.
  m().LoggedIn = GetParam().signedIn;

  GetParam().enter(d);

  ASSERT_EQ(m().currentFrame(), 2);
  ASSERT_TRUE(m().loader);
  EXPECT_NE(m().loader, oldLoader);
  EXPECT_FALSE(m().loader->hasEventListener(rt::Event::COMPLETE));
  // Both URLs go back to the values from settings, replacing the "elsewhere" addresses.
  EXPECT_EQ(m().SecurityManagerURL, m().settings().securityManagerUrl());
  EXPECT_EQ(m().GameEngineURL, m().settings().gameEngineUrl());
  EXPECT_FALSE(m().LoggedIn);
  EXPECT_TRUE(m().Operation.isEmpty());
  EXPECT_EQ(m().PlayerCount, 0);
  EXPECT_TRUE(m().GameID.isEmpty());
  EXPECT_FALSE(m().Actions);
  EXPECT_EQ(m().CategoryCount, 0);
  EXPECT_EQ(m().PointCount, 0);
  // PlayNames becomes four empty rows, not an empty list.
  EXPECT_EQ(m().PlayNames, (Rows{Row{}, Row{}, Row{}, Row{}}));
  EXPECT_TRUE(m().Points.isEmpty());
  EXPECT_TRUE(m().Categories.isEmpty());
  EXPECT_TRUE(m().Questions.isEmpty());
  EXPECT_TRUE(m().SelectedCategories.isEmpty());
  EXPECT_TRUE(m().shuffledPoints.isEmpty());
  EXPECT_TRUE(m().QuestionId.isEmpty());
  // The reset sets NumberOfPlayers to 1, unlike the constructor's 0.
  EXPECT_EQ(m().NumberOfPlayers, 1);
  EXPECT_TRUE(m().CorrectReply.isEmpty());
  EXPECT_TRUE(m().IncorrectReply.isEmpty());
  EXPECT_EQ(m().LoginUserID, QStringLiteral("kept-id"));
  EXPECT_TRUE(m().tenques);
  // Txty is taken from DynamicTxt's y at the reset.
  EXPECT_EQ(m().Txty, m().DynamicTxt->y.get());
  EXPECT_EQ(m().myFormat.size, 20);
  EXPECT_EQ(m().myFormat.align, rt::TextFormat::CENTER);
  EXPECT_EQ(m().myFormat.font, QStringLiteral("Papyrus"));
}

// The empty prefix and the name generator make each test read SessionReset.BackFromSignUp and so
// on.
INSTANTIATE_TEST_SUITE_P(
    , SessionReset,
    ::testing::Values(ReentryCase{"BackFromSignUp", false,
                                  [](StageDriver& d) {
                                    ASSERT_TRUE(d.tap(QStringLiteral("SignUpNowBtn")));
                                    ASSERT_TRUE(d.tap(QStringLiteral("BackBtn")));
                                  }},
                      ReentryCase{"SuccessOnForgottenPassword", true,
                                  [](StageDriver& d) {
                                    ASSERT_TRUE(d.tap(QStringLiteral("IForgotMyPasswordLbl")));
                                    // The forgotten-password result with code R00 and frame 2
                                    // sends the screen back to sign-in.
                                    d.main().DisplayResult(QStringLiteral("R00"), QStringLiteral("Sent."), 2);
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellTest, GeneratedSettingsApplyOncePerInstanceButFormatAndSizeEveryTime) {
  d.start();
  d.toSignIn();
  auto email = m().EmailAddressTxtBx1;
  auto password = m().PasswordTxtBx1;
  EXPECT_TRUE(password->displayAsPassword());
  EXPECT_EQ(email->tabIndex(), 1);
  EXPECT_EQ(password->tabIndex(), 2);
  EXPECT_EQ(m().LoginBtn->tabIndex, 3);
  // The dictionaries record which instances already had their settings applied, and the script
  // consults them when it runs again.
  EXPECT_EQ(m().__setPropDict.at(password), 2);
  EXPECT_EQ(m().__setTabDict.at(email), 2);

  // Someone changes everything; the screen's script runs again over the same instances.
  password->setDisplayAsPassword(false);
  password->setText(QStringLiteral("kept"));
  password->setTabIndex(9);
  email->setTabIndex(8);
  m().LoginBtn->tabIndex = 7;
  for (const auto& input : {email, password}) {
    input->setSize(100, 10);
    input->setStyle(QStringLiteral("textFormat"), rt::TextFormat(QStringLiteral("Serif"), 9, 0));
  }
  // Going to frame 2 while already on it reruns the script over the same instances, as the next
  // assertion checks.
  m().gotoAndStop(2);
  ASSERT_EQ(m().PasswordTxtBx1, password);
  // The once-per-instance settings keep the values changed above: password display, text and tab
  // order.
  EXPECT_FALSE(password->displayAsPassword());
  EXPECT_EQ(password->text(), QStringLiteral("kept"));
  EXPECT_EQ(password->tabIndex(), 9);
  EXPECT_EQ(email->tabIndex(), 8);
  EXPECT_EQ(m().LoginBtn->tabIndex, 7);
  // Size and format are applied on every run: 260 by 27, Papyrus, 20, centred.
  for (const auto& input : {email, password}) {
    EXPECT_EQ(input->width(), 260);
    EXPECT_EQ(input->height(), 27);
    EXPECT_EQ(input->textFormat().size, 20);
    EXPECT_EQ(input->textFormat().font, QStringLiteral("Papyrus"));
    EXPECT_EQ(input->textFormat().align, rt::TextFormat::CENTER);
  }

  // Fresh instances on the next visit get their settings.
  ASSERT_TRUE(d.tap(QStringLiteral("SignUpNowBtn")));
  ASSERT_TRUE(d.tap(QStringLiteral("BackBtn")));
  ASSERT_NE(m().PasswordTxtBx1, password);
  EXPECT_TRUE(m().PasswordTxtBx1->displayAsPassword());
  EXPECT_TRUE(m().PasswordTxtBx1->text().isEmpty());
  EXPECT_EQ(m().EmailAddressTxtBx1->tabIndex(), 1);
  EXPECT_EQ(m().PasswordTxtBx1->tabIndex(), 2);
  EXPECT_EQ(m().LoginBtn->tabIndex, 3);
}

TEST_F(ShellTest, PasswordInputsShowPasswordCharacters) {
  d.start();
  d.toSignIn();
  EXPECT_FALSE(m().EmailAddressTxtBx1->displayAsPassword());
  EXPECT_TRUE(m().PasswordTxtBx1->displayAsPassword());
  ASSERT_TRUE(d.tap(QStringLiteral("SignUpNowBtn")));
  // The sign-up screen's fields follow the same rule: only the password fields hide their
  // characters.
  EXPECT_FALSE(m().EmailAddressTxtBx3->displayAsPassword());
  EXPECT_TRUE(m().PasswordTxtBx2->displayAsPassword());
  EXPECT_TRUE(m().ReEnterPasswordTxtBx->displayAsPassword());
  for (const auto& input : {m().EmailAddressTxtBx3, m().PasswordTxtBx2, m().ReEnterPasswordTxtBx})
    EXPECT_EQ(input->textFormat().font, QStringLiteral("Papyrus"));
}

// ---- moves of the signed-out screens ----------------------------------------------------

TEST_F(ShellTest, ReenteringTheSignInScreenNeverDoublesAHandler) {
  d.start();
  d.toSignIn();
  // Three round trips; if a handler were added on each entry, the single Back tap below would
  // trace and play more than once.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(d.tap(QStringLiteral("SignUpNowBtn")));
    ASSERT_TRUE(d.tap(QStringLiteral("BackBtn")));
  }
  ASSERT_TRUE(d.tap(QStringLiteral("IForgotMyPasswordLbl")));
  EXPECT_TRUE(m().BackBtn->visible);
  SilentSoundBackend::clearPlays();
  // Both logs are cleared, so the counts below cover only this tap.
  rt::traceLog::clear();
  ASSERT_TRUE(d.tap(QStringLiteral("BackBtn")));
  EXPECT_EQ(m().currentFrame(), 2);
  EXPECT_EQ(traceCount(QStringLiteral("Back has been Clicked")), 1);
  EXPECT_EQ(playsOf(QStringLiteral("Correct.mp3")), 1);
  EXPECT_EQ(m().BackBtn->listenerCount(rt::MouseEvent::CLICK), 1u);
  EXPECT_EQ(m().CloseNotificationBtn->listenerCount(rt::MouseEvent::MOUSE_UP), 1u);
}

// The parameter is the name of a button that leads from sign-in to another screen.
class SignedOutBack : public ShellTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SignedOutBack, LeadsToSignInAndHidesThePanelLeavingItsY) {
  d.start();
  d.toSignIn();
  ASSERT_TRUE(d.tap(QString::fromLatin1(GetParam())));
  EXPECT_NE(m().currentFrame(), 2);
  EXPECT_TRUE(m().BackBtn->visible);
  // Shows the notification, so the test can check that Back hides it.
  m().DisplayResult(QStringLiteral("R04"), QStringLiteral("Please enter a valid e-mail address."), 0);
  SilentSoundBackend::clearPlays();
  ASSERT_TRUE(d.tap(QStringLiteral("BackBtn")));
  EXPECT_EQ(m().currentFrame(), 2);
  EXPECT_FALSE(m().BackBtn->visible);
  EXPECT_FALSE(m().NotificationImg->visible);
  EXPECT_FALSE(m().CloseNotificationBtn->visible);
  // Back moves the text off screen to x -600 and empties it.
  EXPECT_EQ(m().DynamicTxt->x.get(), -600);
  EXPECT_TRUE(m().DynamicTxt->text.get().isEmpty());
  EXPECT_EQ(m().DynamicTxt->y.get(), 280);  // unlike the close button, back leaves y alone
  // One click sound and each of the two traces of BackClick, once each.
  EXPECT_EQ(playsOf(QStringLiteral("Correct.mp3")), 1);
  EXPECT_EQ(traceCount(QStringLiteral("Back has been Clicked")), 1);
  EXPECT_EQ(traceCount(QStringLiteral("BackClicked")), 1);
}

// The button names serve as the test names.
INSTANTIATE_TEST_SUITE_P(, SignedOutBack, ::testing::Values("SignUpNowBtn", "IForgotMyPasswordLbl"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(ShellTest, ProductPageOpensInTheBrowserAndTheScreenStays) {
  d.start();
  d.toSignIn();
  SilentSoundBackend::clearPlays();
  ASSERT_TRUE(d.tap(QStringLiteral("BtnWeblink2")));
  // The product page opens in a "_blank" window, and the frame stays 2.
  EXPECT_EQ(opened, QStringList{m().settings().productUrl + QStringLiteral(" _blank")});
  EXPECT_EQ(m().currentFrame(), 2);
  EXPECT_EQ(playsOf(QStringLiteral("Correct.mp3")), 1);

  // The main menu's link, once signed in.
  m().DisplayResultLogin(QStringLiteral("R00"), QStringLiteral("Welcome to Torvex."), 5);
  ASSERT_EQ(m().currentFrame(), 5);
  ASSERT_TRUE(d.tap(QStringLiteral("BtnWeblink")));
  EXPECT_EQ(opened.size(), 2);
  EXPECT_EQ(opened.last(), m().settings().productUrl + QStringLiteral(" _blank"));
  EXPECT_EQ(m().currentFrame(), 5);
  EXPECT_EQ(playsOf(QStringLiteral("Correct.mp3")), 2);
}

// ---- taps: where the handlers listen, and errors inside them ---------------------------------

QPointF centreOf(StageDriver& d, const QString& name) {
  const auto o = d.instance(name);
  return o ? o->globalTransform().mapRect(o->localBounds()).center() : QPointF();
}

TEST_F(ShellTest, MouseUpButtonsActOnAReleaseThatBeganElsewhereClickButtonsDoNot) {
  d.start();
  d.toSignIn();
  m().DisplayResultLogin(QStringLiteral("R00"), QStringLiteral("Welcome to Torvex."), 5);
  ASSERT_EQ(m().currentFrame(), 5);
  // A point checked not to lie on a button, so a press there begins away from every button.
  const QPointF blank(960, 160);
  ASSERT_FALSE(d.stage().hitTarget(blank)->name.endsWith(QStringLiteral("Btn")));
  // Press on blank space, move onto the button, release there: only MOUSE_UP handlers see this as
  // a press of the button.
  const auto dragOnto = [&](const char* name) {
    d.press(blank);
    d.move(centreOf(d, QString::fromLatin1(name)));
    d.release(centreOf(d, QString::fromLatin1(name)));
  };
  // ChangePassword5Btn and BtnWeblink listen for CLICK, so nothing happens; CreditsBtn listens for
  // MOUSE_UP and moves to frame 9.
  dragOnto("ChangePassword5Btn");
  EXPECT_EQ(m().currentFrame(), 5);
  dragOnto("BtnWeblink");
  EXPECT_TRUE(opened.isEmpty());
  dragOnto("CreditsBtn");
  EXPECT_EQ(m().currentFrame(), 9);
}

TEST_F(ShellTest, AnErrorInsideAHandlerIsLoggedHidesTheBusyIndicatorAndTheGameRunsOn) {
  d.start();
  d.toSignIn();
  // The address of owner gives the listener an identity.
  int owner = 0;
  // This listener throws on MOUSE_DOWN, before the button's own CLICK handler runs.
  m().SignUpNowBtn->addEventListener(
      rt::MouseEvent::MOUSE_DOWN,
      rt::Listener([](rt::Event&) { throw std::runtime_error("out of fuel"); }, &owner, "fails"));
  // Shows the busy indicator, so the test can check that the error hides it.
  m().LoadSWF(true);
  ASSERT_TRUE(d.tap(QStringLiteral("SignUpNowBtn")));
  EXPECT_TRUE(traceContains(QStringLiteral("out of fuel")));
  EXPECT_FALSE(m().loadImg->visible);
  EXPECT_FALSE(m().AnimationImg->visible);
  // Frame 4 is the sign-up screen, so the click handler still ran after the error.
  EXPECT_EQ(m().currentFrame(), 4);  // the click itself still went through
}

}  // namespace
}  // namespace torvex::testing

namespace torvex::testing {
namespace {

// Every listener the frame scripts install: on which instance, for which event kind, which
// handler. A button wired to CLICK where the screen wants MOUSE_UP (a release that began
// elsewhere) is caught here. Frames are entered in the order of the table.
struct Wiring {
  int frame;
  // "sound" and "timer" are resolved by dispatcherOf to the timeline's members of those names.
  const char* instance;  // a stage instance, or the frame's "sound" or "timer"
  QString type;
  // Builds the listener anew for each check; holds needs it to match the one the script installed.
  rt::Listener (*handler)(MainTimeline&);
};

// Wraps a member of MainTimeline as a listener owned by the given timeline.
#define TORVEX_HANDLER(name) [](MainTimeline& m) { return rt::listen(&m, &MainTimeline::name); }

// Rows of one frame must be adjacent, because the test treats each run of equal frame numbers as
// one visit; frame 8 comes before frame 6.
const Wiring kWiring[] = {
    {1, "sound", rt::Event::COMPLETE, TORVEX_HANDLER(onSoundLoadComplete)},
    {1, "timer", rt::TimerEvent::TIMER, TORVEX_HANDLER(timing)},
    {12, "SkipIntroBtn", rt::MouseEvent::CLICK, TORVEX_HANDLER(Skippy)},
    {2, "LoginBtn", rt::MouseEvent::MOUSE_UP, TORVEX_HANDLER(LoginClick)},
    {2, "SignUpNowBtn", rt::MouseEvent::CLICK, TORVEX_HANDLER(fl_ClickToGoToAndStopAtSignUp)},
    {2, "IForgotMyPasswordLbl", rt::MouseEvent::CLICK, TORVEX_HANDLER(fl_ClickToGoToAndStopAtForgotPassword)},
    {2, "CloseNotificationBtn", rt::MouseEvent::MOUSE_UP, TORVEX_HANDLER(fl_ClickToCloseNotification4)},
    {2, "BackBtn", rt::MouseEvent::CLICK, TORVEX_HANDLER(BackClick)},
    {2, "BtnWeblink2", rt::MouseEvent::CLICK, TORVEX_HANDLER(TakeMeToTheInterweb)},
    {3, "SendPasswordBtn", rt::MouseEvent::CLICK, TORVEX_HANDLER(ClickToSendPassword)},
    {4, "SignMeUpDalvaneBtn", rt::MouseEvent::MOUSE_UP, TORVEX_HANDLER(SignMeUpClick)},
    {5, "Player1Img", rt::MouseEvent::CLICK, TORVEX_HANDLER(Player1Click)},
    {5, "Player2Img", rt::MouseEvent::CLICK, TORVEX_HANDLER(Player2Click)},
    {5, "Player3Img", rt::MouseEvent::CLICK, TORVEX_HANDLER(Player3Click)},
    {5, "Player4Img", rt::MouseEvent::CLICK, TORVEX_HANDLER(Player4Click)},
    {5, "QuizBtn", rt::MouseEvent::CLICK, TORVEX_HANDLER(QuizBtnClick)},
    {5, "ActionBtn", rt::MouseEvent::CLICK, TORVEX_HANDLER(ActionBtnClick)},
    {5, "TenQuestionsBtn", rt::MouseEvent::CLICK, TORVEX_HANDLER(TenQuestionsBtnClick)},
    {5, "OneHourBtn", rt::MouseEvent::CLICK, TORVEX_HANDLER(OneHourBtnClick)},
    {5, "GameConfigurationCloseBtn", rt::MouseEvent::CLICK, TORVEX_HANDLER(ConfigClick)},
    {5, "ChangePassword5Btn", rt::MouseEvent::CLICK, TORVEX_HANDLER(ChangePasswordClick)},
    {5, "LogOutBtn", rt::MouseEvent::MOUSE_UP, TORVEX_HANDLER(LogOutClick)},
    {5, "NewGameBtn", rt::MouseEvent::MOUSE_UP, TORVEX_HANDLER(GameInProgress)},
    {5, "CreditsBtn", rt::MouseEvent::MOUSE_UP, TORVEX_HANDLER(Credits)},
    {5, "HighScoresBtn", rt::MouseEvent::MOUSE_UP, TORVEX_HANDLER(HighScores)},
    {5, "BtnWeblink", rt::MouseEvent::CLICK, TORVEX_HANDLER(fl_ClickToGoToWebPage_10)},
    {8, "BigGreenImg", rt::MouseEvent::MOUSE_DOWN, TORVEX_HANDLER(MouseDownHandlerGreenImg)},
    {8, "BigBlueImg", rt::MouseEvent::MOUSE_DOWN, TORVEX_HANDLER(MouseDownHandlerBlueImg)},
    {8, "BigRedImg", rt::MouseEvent::MOUSE_DOWN, TORVEX_HANDLER(MouseDownHandlerRedImg)},
    {8, "BigYellowImg", rt::MouseEvent::MOUSE_DOWN, TORVEX_HANDLER(MouseDownHandlerYellowImg)},
    {8, "InsertPlayerNameBtn", rt::MouseEvent::CLICK, TORVEX_HANDLER(LoadPlayers)},
    {6, "Cloud", rt::MouseEvent::MOUSE_UP, TORVEX_HANDLER(CloudD)},
    {6, "Cloud2", rt::MouseEvent::MOUSE_UP, TORVEX_HANDLER(CloudD2)},
    {6, "InsertPackBtn", rt::MouseEvent::MOUSE_UP, TORVEX_HANDLER(InsertPackClose)},
    {6, "option1Txt", rt::MouseEvent::MOUSE_UP, TORVEX_HANDLER(option1)},
    {6, "option2Txt", rt::MouseEvent::MOUSE_UP, TORVEX_HANDLER(option2)},
    {6, "option3Txt", rt::MouseEvent::MOUSE_UP, TORVEX_HANDLER(option3)},
    {6, "GoBtn", rt::MouseEvent::CLICK, TORVEX_HANDLER(startgame)},
    {6, "MenuBtn", rt::MouseEvent::MOUSE_UP, TORVEX_HANDLER(MenuBt)},
    {6, "PauseGameBtn", rt::MouseEvent::MOUSE_UP, TORVEX_HANDLER(Pause)},
    {6, "StopGameBtn", rt::MouseEvent::MOUSE_UP, TORVEX_HANDLER(StopGameBt)},
    {6, "CancelBtn", rt::MouseEvent::MOUSE_UP, TORVEX_HANDLER(Cancell)},
    {6, "n1", rt::MouseEvent::MOUSE_UP, TORVEX_HANDLER(tn1)},
    {6, "n2", rt::MouseEvent::MOUSE_UP, TORVEX_HANDLER(tn2)},
    {6, "n3", rt::MouseEvent::MOUSE_UP, TORVEX_HANDLER(tn3)},
    {6, "n4", rt::MouseEvent::MOUSE_UP, TORVEX_HANDLER(tn4)},
    {6, "n5", rt::MouseEvent::MOUSE_UP, TORVEX_HANDLER(tn5)},
    {6, "n6", rt::MouseEvent::MOUSE_UP, TORVEX_HANDLER(tn6)},
    {6, "n7", rt::MouseEvent::MOUSE_UP, TORVEX_HANDLER(tn7)},
    {6, "n8", rt::MouseEvent::MOUSE_UP, TORVEX_HANDLER(tn8)},
    {6, "n9", rt::MouseEvent::MOUSE_UP, TORVEX_HANDLER(tn9)},
    {6, "n10", rt::MouseEvent::MOUSE_UP, TORVEX_HANDLER(tn10)},
};

#undef TORVEX_HANDLER

// Null when no instance has that name, which the test reports before using it.
rt::EventDispatcher* dispatcherOf(StageDriver& d, const QString& name) {
  if (name == QLatin1String("sound")) return d.main().sound.get();
  if (name == QLatin1String("timer")) return d.main().timer.get();
  return d.instance(name).get();
}

// Whether `target` holds exactly this listener for `type` (it is taken off and put back).
bool holds(rt::EventDispatcher& target, const QString& type, const rt::Listener& listener) {
  const std::size_t before = target.listenerCount(type);
  target.removeEventListener(type, listener);
  const bool held = target.listenerCount(type) < before;
  if (held) target.addEventListener(type, listener);
  return held;
}

TEST_F(ShellTest, EachFrameScriptInstallsItsListenersOnTheRightInstancesForTheRightEvents) {
  // The mouse kinds checked for listeners the table does not list.
  const QString kinds[] = {rt::MouseEvent::CLICK, rt::MouseEvent::MOUSE_UP, rt::MouseEvent::MOUSE_DOWN};
  d.start();
  for (std::size_t i = 0; i < std::size(kWiring);) {
    const int frame = kWiring[i].frame;
    // Frame 1 is already current after start, so its script is not run a second time.
    if (m().currentFrame() != frame) m().gotoAndStop(frame);
    // Expected listener counts for each pair of instance and event kind on this frame.
    std::map<std::pair<QString, QString>, std::size_t> expected;
    // Advances i past every row of this frame, so the outer loop resumes at the next frame's first
    // row.
    for (; i < std::size(kWiring) && kWiring[i].frame == frame; ++i) {
      const Wiring& w = kWiring[i];
      rt::EventDispatcher* target = dispatcherOf(d, QString::fromLatin1(w.instance));
      ASSERT_TRUE(target) << w.instance << " on frame " << frame;
      EXPECT_TRUE(holds(*target, w.type, w.handler(m()))) << w.instance << " " << w.type.toStdString();
      ++expected[{QString::fromLatin1(w.instance), w.type}];
    }
    // For every instance in the table, each mouse kind must have exactly the listed count, and
    // zero when not listed; this catches a button wired to CLICK instead of MOUSE_UP.
    for (const auto& [key, n] : expected) {
      for (const QString& kind : kinds) {
        const auto it = expected.find({key.first, kind});
        EXPECT_EQ(dispatcherOf(d, key.first)->listenerCount(kind), it == expected.end() ? 0 : it->second)
            << key.first.toStdString() << " " << kind.toStdString() << " on frame " << frame;
      }
    }
  }
}

}  // namespace
}  // namespace torvex::testing
