// The account screens against the real torvex-services on a loopback port: signing up, in and
// out, the forgotten password, the main menu's screens and the back button.

#include "AppTestUtil.h"
#include "RealServices.h"
#include "StageDriver.h"

#include "display/Stage.h"
#include "envelope/Envelope.h"

#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

namespace torvex::testing {
namespace {

// Exact texts the real services put on the notification panel. Any change of wording in the
// services makes these comparisons fail.
const QString kRegistered = QStringLiteral("Your Torvex account is ready. Please sign in.");
const QString kLoggedOut = QStringLiteral("You have been logged out from Torvex.");
const QString kRefused = QStringLiteral("The e-mail address or the password is not correct.");
const QString kPasswordSent = QStringLiteral("If this address belongs to a Torvex account, a new password is on its way.");

// Each test starts on the sign-in screen of a fresh stage that talks to its own RealServices.
// Members are built in declaration order, so services exists before d reads services.settings().
class AccountsTest : public ::testing::Test {
 protected:
  AccountsTest() : d(services.settings()) {}
  void SetUp() override {
    d.start();
    d.toSignIn();
    // Records the panel text's y on the sign-in screen. Later checks expect every closed panel to
    // put the text back at this y.
    homeY = m().DynamicTxt->y;
  }

  MainTimeline& m() { return d.main(); }
  // Either of the two images counts as the busy indicator.
  bool busy() { return m().loadImg->visible || m().AnimationImg->visible; }
  // The panel counts as shown only while both the image and its close button are visible.
  bool panelShown() { return m().NotificationImg->visible && m().CloseNotificationBtn->visible; }
  QString panelText() { return m().DynamicTxt->text; }
  // Both waits pass a limit of 10000 to pumpUntil. A false result makes the caller's ASSERT fail
  // the test.
  bool waitForPanel() { return d.pumpUntil([&] { return panelShown(); }, 10000); }
  bool waitForFrame(int f) { return d.pumpUntil([&] { return m().currentFrame() == f; }, 10000); }

  void fill(const QString& input, const QString& text) {
    // Empties the field before typing, so the field ends up holding exactly `text` whatever was
    // typed there earlier. The named instance must be an rt::TextInput, or the cast yields null.
    std::dynamic_pointer_cast<rt::TextInput>(d.instance(input))->setText(QString());
    d.type(input, text);
  }
  // An ASSERT inside a void helper returns only from the helper. The calling test carries on after
  // a failed tap, with the failure already recorded.
  void closePanel() { ASSERT_TRUE(d.tap(QStringLiteral("CloseNotificationBtn"))); }

  // From the sign-in screen: the sign-up screen, the form filled in and sent.
  void signUp(const QString& email, const QString& password, const QString& again) {
    // Frame 4 is the sign-up screen. The tap is skipped when the form is already open, as it is
    // after a refused sign-up.
    if (m().currentFrame() != 4) {
      ASSERT_TRUE(d.tap(QStringLiteral("SignUpNowBtn")));
    }
    fill(QStringLiteral("EmailAddressTxtBx3"), email);
    fill(QStringLiteral("PasswordTxtBx2"), password);
    fill(QStringLiteral("ReEnterPasswordTxtBx"), again);
    ASSERT_TRUE(d.tap(QStringLiteral("SignMeUpDalvaneBtn")));
  }
  void signIn(const QString& email, const QString& password) {
    fill(QStringLiteral("EmailAddressTxtBx1"), email);
    fill(QStringLiteral("PasswordTxtBx1"), password);
    ASSERT_TRUE(d.tap(QStringLiteral("LoginBtn")));
  }
  // A new account, signed in, on the main menu.
  void toMainMenu(const QString& email) {
    // Signs up, waits for the sign-in screen (frame 2), closes the confirmation, then signs in
    // with the same password and waits for frame 5.
    signUp(email, QStringLiteral("secret-1"), QStringLiteral("secret-1"));
    ASSERT_TRUE(waitForFrame(2));
    closePanel();
    signIn(email, QStringLiteral("secret-1"));
    ASSERT_TRUE(waitForFrame(5));
    ASSERT_TRUE(m().LoggedIn);
  }

  // Must stay declared before d, because d is built from services.settings() in the constructor.
  RealServices services;
  Recording recording;
  StageDriver d;
  double homeY = 0;
};

TEST_F(AccountsTest, WholeAccountRoad) {
  // The address is in mixed case on purpose. The second sign-in below uses the all-lower-case form
  // and must still succeed.
  const QString email = QStringLiteral("Pilot@Torvex.example");

  // Sign up, with each of the form's messages on the way.
  ASSERT_TRUE(d.tap(QStringLiteral("SignUpNowBtn")));
  EXPECT_EQ(m().currentFrame(), 4);
  EXPECT_TRUE(m().BackBtn->visible);
  // The form is sent empty first, then with one more field at a time, so each check's message is
  // seen in turn: address, password, match.
  ASSERT_TRUE(d.tap(QStringLiteral("SignMeUpDalvaneBtn")));
  EXPECT_EQ(panelText(), QStringLiteral("Please enter an email address"));
  closePanel();
  d.type(QStringLiteral("EmailAddressTxtBx3"), email);
  ASSERT_TRUE(d.tap(QStringLiteral("SignMeUpDalvaneBtn")));
  EXPECT_EQ(panelText(), QStringLiteral("Please enter a password"));
  closePanel();
  d.type(QStringLiteral("PasswordTxtBx2"), QStringLiteral("orbit-42"));
  d.type(QStringLiteral("ReEnterPasswordTxtBx"), QStringLiteral("orbit-24"));
  ASSERT_TRUE(d.tap(QStringLiteral("SignMeUpDalvaneBtn")));
  EXPECT_EQ(panelText(), QStringLiteral("Passwords do not match"));
  EXPECT_EQ(m().currentFrame(), 4);
  closePanel();
  // fill rather than type, so the corrected re-entry replaces the mismatched one instead of
  // joining it.
  fill(QStringLiteral("ReEnterPasswordTxtBx"), QStringLiteral("orbit-42"));
  ASSERT_TRUE(d.tap(QStringLiteral("SignMeUpDalvaneBtn")));
  // Checked straight after the tap, while the reply is still pending. Sign-up must not show the
  // busy indicator even then.
  EXPECT_FALSE(busy());  // sign-up shows no busy indicator
  ASSERT_TRUE(waitForFrame(2));
  EXPECT_TRUE(panelShown());
  EXPECT_EQ(panelText(), kRegistered);
  // While a message shows, its text sits at x 280. After closing, y must be back at the value
  // recorded in SetUp.
  EXPECT_EQ(m().DynamicTxt->x.get(), 280);
  EXPECT_FALSE(m().LoggedIn);
  closePanel();
  EXPECT_EQ(m().DynamicTxt->y.get(), homeY);

  // A wrong password, then the right one (the address in other letter case).
  signIn(email, QStringLiteral("orbit-43"));
  // Unlike sign-up, sign-in shows the busy indicator from the tap until its reply is read.
  EXPECT_TRUE(busy());
  ASSERT_TRUE(waitForPanel());
  EXPECT_FALSE(busy());
  EXPECT_EQ(panelText(), kRefused);
  EXPECT_EQ(m().currentFrame(), 2);
  // A refused sign-in leaves the typed password in its field.
  EXPECT_EQ(m().PasswordTxtBx1->text(), QStringLiteral("orbit-43"));
  closePanel();
  signIn(QStringLiteral("pilot@torvex.example"), QStringLiteral("orbit-42"));
  ASSERT_TRUE(waitForFrame(5));
  EXPECT_FALSE(busy());
  EXPECT_TRUE(m().LoggedIn);
  // The id from the real services is expected to be 32 characters. It is kept to compare after
  // sign-out.
  EXPECT_EQ(m().LoginUserID.size(), 32);
  EXPECT_FALSE(panelShown());
  const QString userId = m().LoginUserID;

  // The menu's screens, and back.
  for (const char* button : {"CreditsBtn", "ChangePassword5Btn", "HighScoresBtn"}) {
    SCOPED_TRACE(button);
    m().tenques = true;
    ASSERT_TRUE(d.tap(QString::fromLatin1(button)));
    EXPECT_NE(m().currentFrame(), 5);
    EXPECT_TRUE(m().BackBtn->visible);
    ASSERT_TRUE(d.tap(QStringLiteral("BackBtn")));
    EXPECT_EQ(m().currentFrame(), 5);
    EXPECT_FALSE(m().BackBtn->visible);
    EXPECT_FALSE(m().tenques);
  }

  // Sign out.
  ASSERT_TRUE(d.tap(QStringLiteral("LogOutBtn")));
  // Sign-out shows the busy indicator until its reply arrives.
  EXPECT_TRUE(busy());
  ASSERT_TRUE(waitForFrame(2));
  EXPECT_FALSE(busy());
  EXPECT_TRUE(panelShown());
  EXPECT_EQ(panelText(), kLoggedOut);
  EXPECT_FALSE(m().LoggedIn);
  // Signing out leaves LoginUserID as the sign-in set it.
  EXPECT_EQ(m().LoginUserID, userId);
  closePanel();

  // The forgotten password: a temporary one lands in the outbox.
  ASSERT_TRUE(d.tap(QStringLiteral("IForgotMyPasswordLbl")));
  EXPECT_EQ(m().currentFrame(), 3);
  d.type(QStringLiteral("EmailAddressTxtBx2"), email);
  ASSERT_TRUE(d.tap(QStringLiteral("SendPasswordBtn")));
  ASSERT_TRUE(waitForFrame(2));
  EXPECT_EQ(panelText(), kPasswordSent);
  // One forgotten-password request puts exactly one entry in the outbox of this fixture's own
  // services.
  EXPECT_EQ(services.outbox().size(), 1);
}

// Describes one refused request: screen is where it is made and where the panel must appear.
// PrintTo is a friend, not a data member, so brace initialisation fills name, screen, email,
// password, message in that order.
struct FailureCase {
  const char* name;
  friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
  int screen;  // 2 sign-in, 3 forgotten password, 4 sign-up
  QString email, password;
  QString message;
};

class ServiceFailures : public AccountsTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ServiceFailures, ShowTheServicesMessageOverTheSameScreen) {
  const FailureCase& c = GetParam();
  signUp(QStringLiteral("taken@torvex.example"), QStringLiteral("secret-1"), QStringLiteral("secret-1"));
  ASSERT_TRUE(waitForFrame(2));
  closePanel();
  if (c.screen == 2) {
    signIn(c.email, c.password);
  } else if (c.screen == 3) {
    ASSERT_TRUE(d.tap(QStringLiteral("IForgotMyPasswordLbl")));
    d.type(QStringLiteral("EmailAddressTxtBx2"), c.email);
    ASSERT_TRUE(d.tap(QStringLiteral("SendPasswordBtn")));
  } else {
    // The same password goes into both fields, so the form's own checks pass and only the services
    // can refuse.
    signUp(c.email, c.password, c.password);
  }
  ASSERT_TRUE(waitForPanel());
  EXPECT_EQ(panelText(), c.message);
  EXPECT_EQ(m().currentFrame(), c.screen);
  EXPECT_EQ(m().DynamicTxt->x.get(), 280);
  // The sign-in result keeps the text's y; the other two show failures at y 280.
  EXPECT_EQ(m().DynamicTxt->y.get(), c.screen == 2 ? homeY : 280);
  EXPECT_FALSE(m().LoggedIn);
  EXPECT_FALSE(busy());
  closePanel();
  EXPECT_EQ(m().DynamicTxt->y.get(), homeY);
}

// The empty first argument leaves the instantiation without a prefix. The lambda names each case
// after its name field.
INSTANTIATE_TEST_SUITE_P(
    , ServiceFailures,
    ::testing::Values(FailureCase{"SignInUnknownAddress", 2, "nobody@torvex.example", "secret-1", kRefused},
                      FailureCase{"SignInEmptyFields", 2, "", "", kRefused},
                      FailureCase{"SignUpAddressTaken", 4, "TAKEN@torvex.example", "secret-2",
                                  "This e-mail address is already registered."},
                      FailureCase{"SignUpNotAnAddress", 4, "pilot", "secret-2", "Please enter a valid e-mail address."},
                      FailureCase{"SignUpShortPassword", 4, "short@torvex.example", "abc",
                                  "The password must have 6 to 128 characters."},
                      FailureCase{"ForgottenPasswordNotAnAddress", 3, " ", "",
                                  "Please enter a valid e-mail address."}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the back button --------------------------------------------------------------------

struct MenuScreenCase {
  // Describes one menu screen: frame is the screen the button opens, and clicks says whether
  // opening it plays Correct.mp3 once.
  const char* button;
  friend void PrintTo(const MenuScreenCase& c, std::ostream* os) { *os << c.button; }
  int frame;
  bool clicks;
};

class BackFromMenuScreens : public AccountsTest, public ::testing::WithParamInterface<MenuScreenCase> {};

TEST_P(BackFromMenuScreens, LeadsToTheMainMenuWhenNoGameWasStarted) {
  const MenuScreenCase& c = GetParam();
  // Every case uses the same address. Each test builds a fresh RealServices, so the sign-up is not
  // refused as taken.
  toMainMenu(QStringLiteral("back@torvex.example"));
  // tenques is set and a result message is shown before Back, to check that Back clears both.
  m().tenques = true;
  // Clears the recorded plays, so the count below covers only the button tap.
  rt::SilentSoundBackend::clearPlays();
  ASSERT_TRUE(d.tap(QString::fromLatin1(c.button)));
  EXPECT_EQ(m().currentFrame(), c.frame);
  EXPECT_TRUE(m().BackBtn->visible);
  EXPECT_EQ(playsOf(QStringLiteral("Correct.mp3")), c.clicks ? 1 : 0);
  // Puts a message panel up over the screen, so Back must also hide it and move the text to x
  // -600.
  m().DisplayResult(QStringLiteral("R99"), QStringLiteral("Something to hide"), 0);
  // Cleared again, so the single expected play belongs to Back alone.
  rt::SilentSoundBackend::clearPlays();
  ASSERT_TRUE(d.tap(QStringLiteral("BackBtn")));
  EXPECT_EQ(m().currentFrame(), 5);
  EXPECT_FALSE(m().tenques);
  EXPECT_FALSE(m().BackBtn->visible);
  EXPECT_FALSE(m().NotificationImg->visible);
  EXPECT_EQ(m().DynamicTxt->x.get(), -600);
  EXPECT_EQ(playsOf(QStringLiteral("Correct.mp3")), 1);
  // Without a GameID, Back must not write BackClicked. The game case below expects it exactly
  // once.
  EXPECT_EQ(traceCount(QStringLiteral("BackClicked")), 0);
  EXPECT_TRUE(m().LoggedIn);
  // The menu works as before.
  ASSERT_TRUE(d.tap(QStringLiteral("CreditsBtn")));
  EXPECT_EQ(m().currentFrame(), 9);
}

INSTANTIATE_TEST_SUITE_P(, BackFromMenuScreens,
                         ::testing::Values(MenuScreenCase{"CreditsBtn", 9, true},
                                           MenuScreenCase{"ChangePassword5Btn", 7, false},
                                           MenuScreenCase{"HighScoresBtn", 10, true}),
                         [](const auto& info) { return std::string(info.param.button); });

// Parts of the new-game panel. The case from frame 5 makes all of them visible, and Back must hide
// every one.
const char* const kPanelParts[] = {"Player1Img", "p1hImg", "p2hImg", "p3hImg", "p4hImg", "Player2Img",
                                   "Player3Img", "Player4Img", "QuizBtn", "QuizH", "ActionBtn", "ActionH",
                                   "OneHourBtn", "OneHourH", "TenQuestionsBtn", "TenQuestionsH",
                                   "GameConfigurationImg", "GameConfigurationCloseBtn"};
// Main-menu parts. They are hidden to imitate an open new-game panel, and must all be visible
// again after Back.
const char* const kMenuParts[] = {"HighScoresBtn", "CreditsBtn", "BtnWeblink", "BigWorldImg",
                                  "NewGameBtn",    "SurfingAlienImg", "LogOutBtn"};

// The parameter is the frame Back is tapped from: 5, the main menu with the new-game panel open,
// or 7, the change-password screen.
class BackWithAGame : public AccountsTest, public ::testing::WithParamInterface<int> {};

TEST_P(BackWithAGame, EndsTheGameAndRestoresTheMainMenu) {
  toMainMenu(QStringLiteral("game@torvex.example"));
  const int from = GetParam();
  if (from == 7) {
    ASSERT_TRUE(d.tap(QStringLiteral("ChangePassword5Btn")));
  }
  // As a started game leaves it: a game id, the new-game panel open over a bare menu.
  m().GameID = QStringLiteral("g-1");
  if (from == 5) {
    for (const char* part : kPanelParts) d.instance(QString::fromLatin1(part))->visible = true;
    for (const char* part : kMenuParts) d.instance(QString::fromLatin1(part))->visible = false;
  }
  m().BackBtn->visible = true;
  // Shows a result panel, then clears the trace, so the counts below cover only the Back tap.
  m().DisplayResult(QStringLiteral("R00"), QStringLiteral("A game is currently in progress."), 0);
  rt::traceLog::clear();

  ASSERT_TRUE(d.tap(QStringLiteral("BackBtn")));
  EXPECT_EQ(m().currentFrame(), 5);
  for (const char* part : kPanelParts) EXPECT_FALSE(d.instance(QString::fromLatin1(part))->visible) << part;
  for (const char* part : kMenuParts) EXPECT_TRUE(d.instance(QString::fromLatin1(part))->visible) << part;
  EXPECT_FALSE(m().BackBtn->visible);
  EXPECT_FALSE(m().NotificationImg->visible);
  EXPECT_FALSE(m().CloseNotificationBtn->visible);
  EXPECT_EQ(m().DynamicTxt->x.get(), -600);
  EXPECT_TRUE(m().DynamicTxt->text.get().isEmpty());
  // With a game under way, Back writes each of these two trace lines exactly once.
  EXPECT_EQ(traceCount(QStringLiteral("Back has been Clicked")), 1);
  EXPECT_EQ(traceCount(QStringLiteral("BackClicked")), 1);
  EXPECT_TRUE(m().LoggedIn);
  // The menu's buttons answer again.
  ASSERT_TRUE(d.tap(QStringLiteral("CreditsBtn")));
  EXPECT_EQ(m().currentFrame(), 9);
}

// Gives the two cases readable names instead of their frame numbers.
INSTANTIATE_TEST_SUITE_P(, BackWithAGame, ::testing::Values(5, 7),
                         [](const auto& info) { return info.param == 5 ? "NewGamePanel" : "ChangePassword"; });

// ---- the request templates against the services ------------------------------------------

TEST_F(AccountsTest, EveryGameRequestTemplateReachesItsOperationOnTheServices) {
  // Signs in against the real services, so every request below carries a user id the services
  // know.
  toMainMenu(QStringLiteral("templates@torvex.example"));
  const QString env = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
  const QString gameNs = soap::serviceNamespace(soap::Service::Game, m().settings().namespaceDomain);
  // Posts through the exchange; no reader runs, the parsed reply stays in externalXML.
  const auto ask = [&](const rt::XML& request, const QString& replyName) -> QString {
    m().Operation = QStringLiteral("Template check");
    m().externalXML = rt::XML();
    m().post(m().GameEngineURL, request, true, rt::listen(&m(), &MainTimeline::loaderComplete));
    // Uses EXPECT rather than ASSERT because ASSERT_* needs a void function, and this lambda
    // returns a QString.
    EXPECT_TRUE(d.pumpUntil([&] { return !m().externalXML.isNull(); }, 10000)) << replyName.toStdString();
    const rt::XML reply = m().externalXML.child(env, QStringLiteral("Body")).child(gameNs, replyName);
    EXPECT_FALSE(reply.isNull()) << replyName.toStdString() << ": " << m().externalXML.toXMLString().toStdString();
    return reply.child(gameNs, QStringLiteral("ResultSet")).child(gameNs, QStringLiteral("ResultCode")).text();
  };
  const QString user = m().LoginUserID;

  // The requests run in a game's order. The game id from StartNewGame's reply is read before the
  // requests that need it.
  EXPECT_EQ(ask(m().GameInProgressRq(user), QStringLiteral("GameInProgressRs")), QStringLiteral("R00"));
  EXPECT_EQ(ask(m().StartNewGameRq(user), QStringLiteral("StartNewGameRs")), QStringLiteral("R00"));
  // Takes the first GameId element anywhere in the StartNewGame reply, which still sits in
  // externalXML.
  m().GameID = m().externalXML.descendants(gameNs, QStringLiteral("GameId")).front().text();
  ASSERT_FALSE(m().GameID.isEmpty());
  // LoadPlayers below needs one filled player row at index 0.
  m().PlayNames[0] = Row{QStringLiteral("Zed"), QStringLiteral("Blue"), QStringLiteral("0")};
  EXPECT_EQ(ask(m().LoadPlayersRq(QStringLiteral("1"), m().GameID), QStringLiteral("LoadPlayersRs")),
            QStringLiteral("R00"));
  EXPECT_EQ(ask(m().GetUserAvailablePackRq(user), QStringLiteral("GetUserAvailablePackRs")), QStringLiteral("R00"));
  // For these operations, only a non-empty result code is required, not R00.
  EXPECT_FALSE(ask(m().StartGameSessionRq(), QStringLiteral("StartGameSessionRs")).isEmpty());
  EXPECT_EQ(ask(m().GetBoardRq(), QStringLiteral("GetBoardRs")), QStringLiteral("R00"));
  EXPECT_FALSE(ask(m().GetQuestionRq(QStringLiteral("1")), QStringLiteral("GetQuestionRs")).isEmpty());
  EXPECT_FALSE(ask(m().UpdateHighScoresRq(user), QStringLiteral("UpdateHighScoresRs")).isEmpty());
  EXPECT_EQ(ask(m().EndGameRq(user, m().GameID), QStringLiteral("EndGameRs")), QStringLiteral("R00"));
  EXPECT_EQ(ask(m().GetHighScoresRq(user), QStringLiteral("GetHighScoresRs")), QStringLiteral("R00"));
}

// ---- screenshots --------------------------------------------------------------------------

TEST_F(AccountsTest, ScreenshotsOfTheAccountScreens) {
  QStringList shots;
  const auto shot = [&](const QString& name) {
    // Lets the stage settle before each shot, so the image shows the latest changes.
    d.settle(20);
    shots << d.screenshot(QStringLiteral("accounts-") + name);
  };
  d.type(QStringLiteral("EmailAddressTxtBx1"), QStringLiteral("pilot@torvex.example"));
  d.type(QStringLiteral("PasswordTxtBx1"), QStringLiteral("orbit-42"));
  shot(QStringLiteral("sign-in"));
  ASSERT_TRUE(d.tap(QStringLiteral("IForgotMyPasswordLbl")));
  d.type(QStringLiteral("EmailAddressTxtBx2"), QStringLiteral("pilot@torvex.example"));
  shot(QStringLiteral("forgotten-password"));
  ASSERT_TRUE(d.tap(QStringLiteral("BackBtn")));
  ASSERT_TRUE(d.tap(QStringLiteral("SignUpNowBtn")));
  d.type(QStringLiteral("EmailAddressTxtBx3"), QStringLiteral("pilot@torvex.example"));
  d.type(QStringLiteral("PasswordTxtBx2"), QStringLiteral("orbit-42"));
  d.type(QStringLiteral("ReEnterPasswordTxtBx"), QStringLiteral("orbit-24"));
  // The two passwords differ, so this shot shows the mismatch message on the sign-up screen.
  ASSERT_TRUE(d.tap(QStringLiteral("SignMeUpDalvaneBtn")));
  shot(QStringLiteral("sign-up-message"));
  closePanel();
  shot(QStringLiteral("sign-up"));
  fill(QStringLiteral("ReEnterPasswordTxtBx"), QStringLiteral("orbit-42"));
  ASSERT_TRUE(d.tap(QStringLiteral("SignMeUpDalvaneBtn")));
  ASSERT_TRUE(waitForFrame(2));
  shot(QStringLiteral("notification"));
  closePanel();
  signIn(QStringLiteral("pilot@torvex.example"), QStringLiteral("orbit-42"));
  ASSERT_TRUE(waitForFrame(5));
  shot(QStringLiteral("main-menu"));
  ASSERT_TRUE(d.tap(QStringLiteral("CreditsBtn")));
  shot(QStringLiteral("credits"));
  ASSERT_TRUE(d.tap(QStringLiteral("BackBtn")));
  ASSERT_TRUE(d.tap(QStringLiteral("ChangePassword5Btn")));
  shot(QStringLiteral("change-password"));

  // Every saved screenshot must load as an image and match the stage's width and height.
  for (const QString& path : shots) {
    const QImage image(path);
    EXPECT_FALSE(image.isNull()) << path.toStdString();
    EXPECT_EQ(image.size(), QSize(d.stage().stageWidth(), d.stage().stageHeight())) << path.toStdString();
  }
}

}  // namespace
}  // namespace torvex::testing
