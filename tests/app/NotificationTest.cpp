// The notification panel (DisplayResult and its close button) and the busy indicator.

#include "AppTestUtil.h"
#include "StageDriver.h"

#include "display/Stage.h"

#include <gtest/gtest.h>

namespace torvex::testing {
namespace {

// The exact sign-in and sign-out texts; in the cases below only an exact match sent with code R00
// changes LoggedIn, so variants in case, without the stop or with a trailing blank leave it as it
// was.
const QString kWelcome = QStringLiteral("Welcome to Torvex.");
const QString kLoggedOut = QStringLiteral("You have been logged out from Torvex.");

class NotificationTest : public ::testing::Test {
 protected:
  // Every test starts on the sign-in screen (frame 2), so DisplayResult and the close button
  // always begin from that screen's layout.
  void SetUp() override {
    d.start();
    d.toSignIn();
    // homeY is the text's y on the sign-in screen, taken before any test moves it; it is the
    // baseline for the checks that the text keeps its y.
    homeY = m().DynamicTxt->y;
  }
  MainTimeline& m() { return d.main(); }

  // The panel counts as shown only when both the image and its close button are visible.
  bool panelShown() { return m().NotificationImg->visible && m().CloseNotificationBtn->visible; }

  // Declared before d, so it is constructed before the driver starts and destroyed after it.
  Recording recording;
  StageDriver d;
  double homeY = 0;
};

// One row per DisplayResult scenario; name is both the generated test name and what PrintTo
// prints, so a failing row is reported by its name.
struct ResultCase {
  const char* name;
  friend void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.name; }
  QString code;
  QString message;
  int frame;      // DisplayResult's target
  int fromFrame;  // 2: sign-in, 4: sign-up
  bool loggedInBefore;
  int expectFrame;
  bool expectLoggedIn;
  bool movedToFailureY;  // y 280, else the text keeps its y
};

class DisplayResultCases : public NotificationTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(DisplayResultCases, ShowsTheMessageAndMovesOnlyOnSuccess) {
  const ResultCase& c = GetParam();
  // Frame 4 is reached by tapping SignUpNowBtn; otherwise the test stays on frame 2 from SetUp.
  if (c.fromFrame == 4) {
    ASSERT_TRUE(d.tap(QStringLiteral("SignUpNowBtn")));
  }
  m().LoggedIn = c.loggedInBefore;
  // The box typed into depends on the screen: EmailAddressTxtBx3 on sign-up, EmailAddressTxtBx1 on
  // sign-in.
  d.type(c.fromFrame == 4 ? QStringLiteral("EmailAddressTxtBx3") : QStringLiteral("EmailAddressTxtBx1"),
         QStringLiteral("x"));
  // Cleared so the first log line checked below is the one DisplayResult writes, not earlier
  // output.
  rt::traceLog::clear();

  m().DisplayResult(c.code, c.message, c.frame);

  EXPECT_EQ(m().currentFrame(), c.expectFrame);
  EXPECT_TRUE(panelShown());
  EXPECT_TRUE(m().DynamicTxt->visible);
  EXPECT_EQ(m().DynamicTxt->text.get(), c.message);
  EXPECT_EQ(m().DynamicTxt->x.get(), 280);
  // Failures move the text to y 280; for example FailureNeverMoves ends at 280, while successes
  // keep homeY.
  EXPECT_EQ(m().DynamicTxt->y.get(), c.movedToFailureY ? 280 : homeY);
  EXPECT_EQ(m().LoggedIn, c.expectLoggedIn);
  EXPECT_EQ(d.stage().focus(), m().TheMainbg);
  const QStringList log = rt::traceLog::lines();
  ASSERT_FALSE(log.isEmpty());
  EXPECT_EQ(log.first(), c.message);
  // Only code R00 ends the log with the LoggedIn state, for example "true" for WelcomeSignsIn;
  // every other code logs neither word.
  if (c.code == QLatin1String("R00"))
    EXPECT_EQ(log.last(), c.expectLoggedIn ? QStringLiteral("true") : QStringLiteral("false"));
  else
    EXPECT_FALSE(log.contains(QStringLiteral("true")) || log.contains(QStringLiteral("false")));
}

// SuccessMovesFirst goes from frame 4 to target 2, FailureNeverMoves stays on 4 despite target 2,
// and a target of 0 keeps the current frame; WelcomeAfterTheMoveStaysSignedIn shows that moving to
// frame 2 does not undo the sign-in.
INSTANTIATE_TEST_SUITE_P(
    , DisplayResultCases,
    ::testing::Values(
        ResultCase{"SuccessWithoutFrameStaysHere", "R00", "A game is currently in progress.", 0, 2, false, 2, false,
                   false},
        ResultCase{"FailureNeverMoves", "R01", "Something went wrong", 2, 4, false, 4, false, true},
        ResultCase{"EmptyCodeIsAFailure", "", "", 2, 4, false, 4, false, true},
        ResultCase{"CodeIsCaseSensitive", "r00", "Sent.", 2, 4, false, 4, false, true},
        ResultCase{"SuccessMovesFirst", "R00", "Your account is ready.", 2, 4, false, 2, false, false},
        ResultCase{"WelcomeSignsIn", "R00", kWelcome, 0, 2, false, 2, true, false},
        ResultCase{"WelcomeAfterTheMoveStaysSignedIn", "R00", kWelcome, 2, 4, false, 2, true, false},
        ResultCase{"SignOutTextSignsOut", "R00", kLoggedOut, 0, 2, true, 2, false, false},
        ResultCase{"WelcomeWithFailureCode", "R01", kWelcome, 0, 2, false, 2, false, true},
        ResultCase{"SignOutTextWithFailureCode", "R05", kLoggedOut, 0, 2, true, 2, true, true},
        ResultCase{"WelcomeLowerCase", "R00", "welcome to torvex.", 0, 2, false, 2, false, false},
        ResultCase{"WelcomeWithoutStop", "R00", "Welcome to Torvex", 0, 2, false, 2, false, false},
        ResultCase{"WelcomeWithBlank", "R00", "Welcome to Torvex. ", 0, 2, false, 2, false, false},
        ResultCase{"SignOutWithoutStop", "R00", "You have been logged out from Torvex", 0, 2, true, 2, true, false},
        ResultCase{"SignOutUpperCase", "R00", "YOU HAVE BEEN LOGGED OUT FROM TORVEX.", 0, 2, true, 2, true,
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NotificationTest, CloseButtonHidesThePanelAndRestoresTheRecordedY) {
  // The sign-in screen records the text's y on every entry.
  m().DynamicTxt->y = homeY + 20;
  // Entering frame 2 stores the text's current y in Txty, so Txty becomes homeY + 20.
  m().gotoAndStop(2);
  ASSERT_EQ(m().Txty, homeY + 20);

  // Code R02 is a failure, so the text moves to y 280 and Txty is what brings it back.
  m().DisplayResult(QStringLiteral("R02"), QStringLiteral("The password is not correct."), 0);
  ASSERT_EQ(m().DynamicTxt->y.get(), 280);
  // Cleared so that only the sound played by the close button is checked.
  rt::SilentSoundBackend::clearPlays();
  ASSERT_TRUE(d.tap(QStringLiteral("CloseNotificationBtn")));
  EXPECT_FALSE(m().NotificationImg->visible);
  EXPECT_FALSE(m().CloseNotificationBtn->visible);
  // Closing parks the text at x -600, empties it and restores y from Txty.
  EXPECT_EQ(m().DynamicTxt->x.get(), -600);
  EXPECT_TRUE(m().DynamicTxt->text.get().isEmpty());
  EXPECT_EQ(m().DynamicTxt->y.get(), homeY + 20);
  EXPECT_EQ(playedFiles(), QStringList{QStringLiteral("Correct.mp3")});
  EXPECT_FALSE(d.tap(QStringLiteral("CloseNotificationBtn")));  // hidden: nothing to tap
}

TEST_F(NotificationTest, CloseButtonServesEveryScreen) {
  ASSERT_TRUE(d.tap(QStringLiteral("SignUpNowBtn")));
  m().DisplayResult(QStringLiteral("R03"), QStringLiteral("This e-mail address is already registered."), 2);
  ASSERT_EQ(m().currentFrame(), 4);
  ASSERT_TRUE(d.tap(QStringLiteral("CloseNotificationBtn")));
  EXPECT_FALSE(m().NotificationImg->visible);
  // Txty was last recorded on entering the sign-in screen in SetUp, so closing on the sign-up
  // screen restores homeY.
  EXPECT_EQ(m().DynamicTxt->y.get(), homeY);
}

// Showing logs nothing, while each hide logs "5", even when already hidden, so two hides give a
// count of 2.
TEST_F(NotificationTest, BusyIndicatorShowsAndHidesTogetherAndHidingTwiceStillLogs) {
  m().LoadSWF(true);
  EXPECT_TRUE(m().loadImg->visible);
  EXPECT_TRUE(m().AnimationImg->visible);
  EXPECT_EQ(traceCount(QStringLiteral("5")), 0);
  m().LoadSWF(false);
  EXPECT_FALSE(m().loadImg->visible);
  EXPECT_FALSE(m().AnimationImg->visible);
  m().LoadSWF(false);
  EXPECT_FALSE(m().loadImg->visible);
  EXPECT_FALSE(m().AnimationImg->visible);
  EXPECT_EQ(traceCount(QStringLiteral("5")), 2);
}

TEST_F(NotificationTest, SignInResultShowsFailuresWithoutMovingTheTextAndSuccessWithoutPanel) {
  d.type(QStringLiteral("EmailAddressTxtBx1"), QStringLiteral("pilot@torvex.example"));
  d.type(QStringLiteral("PasswordTxtBx1"), QStringLiteral("secret"));
  // On failure DisplayResultLogin ignores target 5, keeps the text's y and the typed password.
  m().DisplayResultLogin(QStringLiteral("R02"), QStringLiteral("Not correct."), 5);
  EXPECT_EQ(m().currentFrame(), 2);
  EXPECT_TRUE(panelShown());
  EXPECT_EQ(m().DynamicTxt->text.get(), QStringLiteral("Not correct."));
  EXPECT_EQ(m().DynamicTxt->x.get(), 280);
  EXPECT_EQ(m().DynamicTxt->y.get(), homeY);
  EXPECT_EQ(m().PasswordTxtBx1->text(), QStringLiteral("secret"));
  EXPECT_FALSE(m().LoggedIn);

  ASSERT_TRUE(d.tap(QStringLiteral("CloseNotificationBtn")));
  // Handle taken before the move to frame 5, so the check reads the same box the password was
  // typed into.
  const auto password = m().PasswordTxtBx1;
  m().DisplayResultLogin(QStringLiteral("R00"), kWelcome, 5);
  EXPECT_EQ(m().currentFrame(), 5);
  EXPECT_FALSE(m().NotificationImg->visible);
  EXPECT_TRUE(password->text().isEmpty());
  EXPECT_TRUE(m().LoggedIn);
  EXPECT_EQ(d.stage().focus(), m().TheMainbg);
  // Success moves to frame 5 without the panel, clears the password, signs in, and leaves focus on
  // TheMainbg with no focus rectangle.
  EXPECT_FALSE(d.stage().stageFocusRect);
}

}  // namespace
}  // namespace torvex::testing
