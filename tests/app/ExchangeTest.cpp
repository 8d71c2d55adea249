// The exchange and the account screens against a scripted fake service: replies the real
// services never send, failing transports, taps while a reply is pending, and what goes over
// the wire and into the debug log.

#include "AppTestUtil.h"
#include "FakeService.h"
#include "StageDriver.h"

#include "net/URLLoader.h"
#include "envelope/Envelope.h"

#include <QDomDocument>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <optional>

namespace torvex::testing {
namespace {

// The exact welcome text. The sign-in cases show that only this text, with its stop and its case,
// leaves LoggedIn true.
const std::string kWelcome = "Welcome to Torvex.";
const std::string kLoggedOut = "You have been logged out from Torvex.";

// Builds a LoginRs reply in the security namespace. An empty userId leaves the UserId element out
// altogether.
std::string loginRs(const std::string& code, const std::string& message, const std::string& userId = "u-1") {
  return FakeService::reply(FakeService::security(), "LoginRs", code, message,
                            userId.empty() ? "" : "<ns2:UserId>" + userId + "</ns2:UserId>");
}

// Builds any other security-service reply, carrying only a code and a message.
std::string securityRs(const std::string& name, const std::string& code, const std::string& message) {
  return FakeService::reply(FakeService::security(), name, code, message);
}

// The text of a request's value element in the security namespace, blanks kept.
QString sentValue(const FakeRequest& r, const QString& name) {
  // Matches on namespace URI and local name, so any prefix in the request is accepted. The first
  // match wins, and readElementText keeps blanks, so an empty element gives an empty string.
  const QString ns = soap::serviceNamespace(soap::Service::Security, Settings::fromBuild().namespaceDomain);
  QXmlStreamReader xml(QByteArray::fromStdString(r.body));
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.namespaceUri() == ns && xml.name() == name)
      return xml.readElementText();
  }
  // A marker that no test value uses, so an absent element stays distinguishable from an empty
  // one.
  return QStringLiteral("<missing>");
}

QString sentRequestName(const FakeRequest& r) {
  // Gives the local name of the request's payload element, for example LoginRq.
  return soap::payload(soap::fromTemplate(QString::fromStdString(r.body))).localName();
}

// The stage talks to a scripted FakeService, and each test pushes its replies before tapping. fake
// is declared before d because the default constructor builds d from fake.settings().
class ExchangeTest : public ::testing::Test {
 protected:
  ExchangeTest() : d(fake.settings()) {}
  // Lets a derived fixture supply other settings, as RefusedConnection does.
  explicit ExchangeTest(Settings settings) : d(std::move(settings)) {}

  void SetUp() override {
    d.start();
    d.toSignIn();
  }

  MainTimeline& m() { return d.main(); }
  bool busy() { return m().loadImg->visible || m().AnimationImg->visible; }
  bool panelShown() { return m().NotificationImg->visible && m().CloseNotificationBtn->visible; }

  void signIn(const QString& email, const QString& password) {
    d.type(QStringLiteral("EmailAddressTxtBx1"), email);
    d.type(QStringLiteral("PasswordTxtBx1"), password);
    ASSERT_TRUE(d.tap(QStringLiteral("LoginBtn")));
  }
  // Waits until a reply's message is on the screen.
  bool replyShown() { return d.pumpUntil([&] { return panelShown(); }); }
  void toMainMenu() {
    // Queues a successful sign-in with user id u-1. The sign-out checks below expect that id to be
    // sent back.
    fake.push({loginRs("R00", kWelcome, "u-1")});
    signIn(QStringLiteral("pilot@torvex.example"), QStringLiteral("secret-1"));
    ASSERT_TRUE(d.pumpUntil([&] { return m().currentFrame() == 5; }));
    ASSERT_TRUE(m().LoggedIn);
  }

  FakeService fake;
  Recording recording;
  StageDriver d;
};

// ---- sign-in replies ----------------------------------------------------------------------

enum class Panel { Hidden, Shown };

// frame is 2 (sign-in) or 5 (main menu). userId is what LoginUserID must hold afterwards. Each
// case starts from earlier-id, so earlier-id at the end means the reply's id was not taken.
struct SignInCase {
  const char* name;
  friend void PrintTo(const SignInCase& c, std::ostream* os) { *os << c.name; }
  FakeReply reply;
  int frame;
  bool loggedIn;
  Panel panel;
  QString panelText;
  QString loggedLine;  // a line (prefix) the debug log must hold
  QString userId;      // LoginUserID afterwards
};

class SignInReplies : public ExchangeTest, public ::testing::WithParamInterface<SignInCase> {};

TEST_P(SignInReplies, AreReadByNamespaceAndNeverStopTheGame) {
  const SignInCase& c = GetParam();
  // A known earlier value shows whether the reply's UserId replaced it.
  m().LoginUserID = QStringLiteral("earlier-id");
  fake.push(c.reply);
  signIn(QStringLiteral("pilot@torvex.example"), QStringLiteral("secret-1"));
  EXPECT_TRUE(busy());
  EXPECT_EQ(m().Operation, QStringLiteral("Login"));
  // Waits for the busy indicator to go, then settles 50 more, so any late effect of the reply
  // shows before the checks.
  ASSERT_TRUE(d.pumpUntil([&] { return !busy(); }));
  d.settle(50);

  EXPECT_EQ(m().currentFrame(), c.frame);
  EXPECT_EQ(m().LoggedIn, c.loggedIn);
  EXPECT_EQ(m().LoginUserID, c.userId);
  EXPECT_EQ(panelShown(), c.panel == Panel::Shown);
  if (c.panel == Panel::Shown) {
    EXPECT_EQ(m().DynamicTxt->text.get(), c.panelText);
    EXPECT_EQ(m().DynamicTxt->x.get(), 280);
  }
  // Staying on the sign-in screen keeps both typed fields.
  if (c.frame == 2) {
    EXPECT_EQ(m().EmailAddressTxtBx1->text(), QStringLiteral("pilot@torvex.example"));
    EXPECT_EQ(m().PasswordTxtBx1->text(), QStringLiteral("secret-1"));
  }
  // In every case, the dispatcher writes Operation: Login and After SWF exactly once, and at least
  // one trace line reads 5.
  EXPECT_EQ(traceCount(QStringLiteral("Operation: Login")), 1);
  EXPECT_EQ(traceCount(QStringLiteral("After SWF")), 1);
  EXPECT_GE(traceCount(QStringLiteral("5")), 1);
  EXPECT_TRUE(traceHasPrefix(c.loggedLine)) << c.loggedLine.toStdString();
}

// The same reply behind a DOCTYPE whose entity would say the welcome text.
std::string withDoctype(const std::string& reply) {
  const auto at = reply.find("?>") + 2;
  return reply.substr(0, at) + "<!DOCTYPE S:Envelope [<!ENTITY w \"Welcome to Torvex.\">]>" + reply.substr(at);
}

// Reserves the full length up front, so the appends do not reallocate. For example, 80000 copies
// of a 26-byte piece reserve 2080000 bytes.
std::string repeated(const std::string& piece, int times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// Elements nested `depth` deep, about 7 bytes a level.
std::string nested(int depth) {
  // nested(12000) is 36000 bytes of opening tags and 48000 of closing tags, 84000 in all.
  return repeated("<n>", depth) + repeated("</n>", depth);
}

// A SOAP fault envelope. It is sent with status 500 to show that an error status is handled as a
// transport error.
const std::string kFault = FakeService::envelope(
    "<S:Fault><faultcode>S:Client</faultcode><faultstring>Not a SOAP request</faultstring></S:Fault>");
// A LoginRs with a UserId but no ResultSet. That case expects u-2 to be taken, while the sign-in
// is still refused with an empty panel.
const std::string kNoResultSet = FakeService::envelope("<ns2:LoginRs xmlns:ns2=\"" + FakeService::security() +
                                                       "\"><ns2:UserId>u-2</ns2:UserId></ns2:LoginRs>");

// A UserId with any prefix, or in the default namespace, is read, but a reply in another namespace
// URI is not. Text that is not XML, is cut short, is empty, is nested 12000 deep or carries a
// DOCTYPE leaves everything as before. About 2080000 well-formed bytes are still read. R00 signs
// in only with the exact welcome text. R02 shows its message as given, blanks included, yet still
// takes a UserId it carries.
INSTANTIATE_TEST_SUITE_P(
    , SignInReplies,
    ::testing::Values(
        SignInCase{"ElementWithAnotherPrefix",
                   {FakeService::reply(FakeService::security(), "LoginRs", "R00", kWelcome,
                                       "<x:UserId>u-2</x:UserId>", "x")},
                   5, true, Panel::Hidden, "", "LoginResponse Function", "u-2"},
        SignInCase{"ElementInDefaultNamespace",
                   {FakeService::reply(FakeService::security(), "LoginRs", "R00", kWelcome, "<UserId>u-2</UserId>",
                                       "")},
                   5, true, Panel::Hidden, "", "LoginResponse Function", "u-2"},
        SignInCase{"WithoutResultSet", {kNoResultSet}, 2, false, Panel::Shown, "", "LoginResponse Function", "u-2"},
        SignInCase{"ElementOfAnotherNamespace",
                   {FakeService::reply("http://elsewhere.example/Security", "LoginRs", "R00", kWelcome,
                                       "<ns2:UserId>u-2</ns2:UserId>")},
                   2, false, Panel::Shown, "", "LoginResponse Function", "earlier-id"},
        SignInCase{"EnvelopeWithoutPrefixS",
                   {FakeService::envelope("<ns2:LoginRs xmlns:ns2=\"" + FakeService::security() +
                                              "\"><ns2:ResultSet><ns2:ResultCode>R00</ns2:ResultCode>"
                                              "<ns2:ResultMessage>Welcome to Torvex.</ns2:ResultMessage>"
                                              "</ns2:ResultSet></ns2:LoginRs>",
                                          "soap")},
                   2, false, Panel::Hidden, "", "Could not parse the XML file. ", "earlier-id"},
        SignInCase{"NotXml", {"Service Unavailable"}, 2, false, Panel::Hidden, "", "Could not parse the XML file. ",
                   "earlier-id"},
        SignInCase{"CutShort", {"<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body>"}, 2,
                   false, Panel::Hidden, "", "Could not parse the XML file. ", "earlier-id"},
        SignInCase{"EmptyBody", {""}, 2, false, Panel::Hidden, "", "Could not parse the XML file. ", "earlier-id"},
        SignInCase{"TwoMegabytesButWellFormed",
                   {FakeService::reply(FakeService::security(), "LoginRs", "R00", kWelcome,
                                       "<ns2:UserId>u-2</ns2:UserId>" + repeated("<ns2:Note>space</ns2:Note>", 80'000))},
                   5, true, Panel::Hidden, "", "LoginResponse Function", "u-2"},
        SignInCase{"NestedTwelveThousandDeep", {FakeService::reply(FakeService::security(), "LoginRs", "R00", kWelcome, "<ns2:UserId>u-2</ns2:UserId>" + nested(12000))}, 2, false,
                   Panel::Hidden, "", "Could not parse the XML file. ", "earlier-id"},
        SignInCase{"DoctypeWithEntity",
                   {withDoctype(loginRs("R00", "&w;", "u-2"))},
                   2, false, Panel::Hidden, "", "Could not parse the XML file. ", "earlier-id"},
        SignInCase{"SuccessWithAnotherText", {loginRs("R00", "Welcome aboard!", "u-2")}, 5, false, Panel::Hidden,
                   "", "false", "u-2"},
        SignInCase{"WelcomeWithoutStop", {loginRs("R00", "Welcome to Torvex", "u-2")}, 5, false, Panel::Hidden, "",
                   "false", "u-2"},
        SignInCase{"WelcomeInOtherCase", {loginRs("R00", "welcome to torvex.", "u-2")}, 5, false, Panel::Hidden, "",
                   "false", "u-2"},
        SignInCase{"SuccessWithoutUserId", {loginRs("R00", kWelcome, "")}, 5, true, Panel::Hidden, "", "true",
                   "earlier-id"},
        SignInCase{"Refused",
                   {loginRs("R02", "The e-mail address or the password is not correct.", "")},
                   2, false, Panel::Shown, "The e-mail address or the password is not correct.",
                   "LoginResponse Function", "earlier-id"},
        SignInCase{"RefusedWithBlankMessage", {loginRs("R02", "   ", "")}, 2, false, Panel::Shown, "   ",
                   "LoginResponse Function", "earlier-id"},
        SignInCase{"RefusedWithEmptyMessage", {loginRs("R02", "", "")}, 2, false, Panel::Shown, "",
                   "LoginResponse Function", "earlier-id"},
        SignInCase{"RefusedButWithUserId", {loginRs("R02", "No.", "u-2")}, 2, false, Panel::Shown, "No.",
                   "LoginResponse Function", "u-2"}),
    [](const auto& info) { return std::string(info.param.name); });

// An HTTP error status is a transport error: logged, the busy indicator hidden, nothing shown.
TEST_F(ExchangeTest, HttpErrorStatusOnlyReachesTheDebugLog) {
  m().LoginUserID = QStringLiteral("earlier-id");
  // The second field sets the HTTP status, here 500 with a SOAP fault body.
  fake.push({kFault, 500});
  signIn(QStringLiteral("pilot@torvex.example"), QStringLiteral("secret-1"));
  ASSERT_TRUE(d.pumpUntil([&] { return !busy(); }));
  d.settle(50);
  EXPECT_EQ(m().currentFrame(), 2);
  EXPECT_FALSE(panelShown());
  EXPECT_EQ(m().LoginUserID, QStringLiteral("earlier-id"));
  EXPECT_EQ(traceCount(QStringLiteral("status: 500")), 1);
  EXPECT_TRUE(traceHasPrefix(QStringLiteral("Error: ")));
  EXPECT_EQ(traceCount(QStringLiteral("Operation: Login")), 0) << "the dispatcher reads no reply";
}

// A non-exact welcome leaves LoggedIn false even on the main menu. Back from Credits therefore
// goes to sign-in, while u-2 stays stored.
TEST_F(ExchangeTest, SuccessWithAnotherTextLeavesTheUserSignedOutSoBackLeadsToSignIn) {
  fake.push({loginRs("R00", "Welcome aboard!", "u-2")});
  signIn(QStringLiteral("pilot@torvex.example"), QStringLiteral("secret-1"));
  ASSERT_TRUE(d.pumpUntil([&] { return m().currentFrame() == 5; }));
  ASSERT_FALSE(m().LoggedIn);
  ASSERT_TRUE(d.tap(QStringLiteral("CreditsBtn")));
  ASSERT_TRUE(d.tap(QStringLiteral("BackBtn")));
  EXPECT_EQ(m().currentFrame(), 2);
  EXPECT_EQ(m().LoginUserID, QStringLiteral("u-2"));
}

// ---- the dispatcher's routing ------------------------------------------------------------

struct RouteCase {
  // operation is placed in Operation before posting. readerLine is the trace line the reader for
  // that operation is expected to write.
  const char* operation;
  std::string replyElement;
  QString readerLine;
  friend void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.operation; }
};

class DispatcherRoutes : public ExchangeTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(DispatcherRoutes, HandTheReplyToTheReaderOfTheRecordedOperation) {
  const RouteCase& c = GetParam();
  // Every route gets an R99 reply. Only the reply element's name changes with the case.
  fake.push({FakeService::reply(FakeService::game(), c.replyElement, "R99", "Not now.")});
  m().Operation = QString::fromLatin1(c.operation);
  rt::traceLog::clear();
  // The body is always GetBoardRq. Routing must follow Operation and the reply, not the request
  // that was sent.
  m().post(m().GameEngineURL, m().GetBoardRq(), true, rt::listen(&m(), &MainTimeline::loaderComplete));
  EXPECT_TRUE(busy());
  ASSERT_TRUE(d.pumpUntil([&] { return !busy(); }));
  d.settle(50);
  const QString op = QStringLiteral("Operation: ") + QString::fromLatin1(c.operation);
  // Expects the operation line, then 5, then After SWF, with the reader's own line coming later
  // and only once.
  EXPECT_TRUE(traceInARow({op, "5", "After SWF"}));
  EXPECT_TRUE(traceInOrder({op, "After SWF", c.readerLine}));
  EXPECT_EQ(traceCount(c.readerLine), 1);
  if (QLatin1String(c.operation) == QLatin1String("UpdateHighScores")) {
    // The high-score reader's line must fall between HS 4 and HS 5. No other route writes HS 4.
    EXPECT_TRUE(traceInOrder({"After SWF", "HS 4", c.readerLine, "HS 5"}));
  } else {
    EXPECT_EQ(traceCount(QStringLiteral("HS 4")), 0);
  }
  // Kept after the reply; the upload's reply goes on to end the game.
  EXPECT_EQ(m().Operation, QString::fromLatin1(c.operation == std::string("UpdateHighScores") ? "EndGame" : c.operation));
}

// The empty operation and the lower-case login both fall through to Unknown: plus the name.
// GetHighScores logs High Scores! rather than a Response Function line. Because gtest names cannot
// be empty, the empty case is named Empty.
INSTANTIATE_TEST_SUITE_P(
    , DispatcherRoutes,
    ::testing::Values(RouteCase{"GameInProgress", "GameInProgressRs", "GameInProgressResponse Function"},
                      RouteCase{"StartNewGame", "StartNewGameRs", "StartNewGameResponse Function"},
                      RouteCase{"LoadPlayers", "LoadPlayersRs", "LoadPlayersResponse Function"},
                      RouteCase{"StartGameSession", "StartGameSessionRs", "StartGameSessionResponse Function"},
                      RouteCase{"GetBoard", "GetBoardRs", "GetBoardResponse Function"},
                      RouteCase{"GetUserAvailablePack", "GetUserAvailablePackRs",
                                "GetUserAvailablePackResponse Function"},
                      RouteCase{"EndGame", "EndGameRs", "EndGameResponse Function"},
                      RouteCase{"GetQuestion", "GetQuestionRs", "GetQuestionResponse Function"},
                      RouteCase{"UpdateHighScores", "UpdateHighScoresRs", "UpdateHighScoresResponse Function"},
                      RouteCase{"GetHighScores", "GetHighScoresRs", "High Scores!"},
                      RouteCase{"", "GetBoardRs", "Unknown: "},
                      RouteCase{"login", "LoginRs", "Unknown: login"}),
    [](const auto& info) { return *info.param.operation ? std::string(info.param.operation) : std::string("Empty"); });

TEST_F(ExchangeTest, RequestThatCannotStartIsLoggedAndLeavesNoBusyIndicator) {
  // A file URL for the security service is expected to make the sign-in request fail before
  // anything is sent, with a SecurityError trace.
  m().SecurityManagerURL = QStringLiteral("file:///etc/hostname");
  signIn(QStringLiteral("pilot@torvex.example"), QStringLiteral("secret-1"));
  EXPECT_EQ(traceCount(QStringLiteral("A SecurityError has occurred.")), 1);
  EXPECT_FALSE(busy());
  EXPECT_EQ(m().Operation, QStringLiteral("Login"));
  // All three listeners are still attached to the loader after the failed start.
  EXPECT_TRUE(m().loader->hasEventListener(rt::Event::COMPLETE));
  EXPECT_TRUE(m().loader->hasEventListener(rt::IOErrorEvent::IO_ERROR));
  EXPECT_TRUE(m().loader->hasEventListener(rt::HTTPStatusEvent::HTTP_STATUS));
  d.settle(50);
  // Nothing reaches the fake service, even after settling, and the screen stays on sign-in.
  EXPECT_EQ(fake.receivedCount(), 0);
  EXPECT_EQ(m().currentFrame(), 2);
}

// ---- transport failures --------------------------------------------------------------------

class RefusedConnection : public ExchangeTest {
 protected:
  static Settings deadEnd() {
    // Starts from the build settings and changes only host and port, pointing at the port
    // refusedPort() gives on 127.0.0.1.
    Settings s = Settings::fromBuild();
    s.serviceHost = QStringLiteral("127.0.0.1");
    s.servicePort = refusedPort();
    return s;
  }
  RefusedConnection() : ExchangeTest(deadEnd()) {}
};

TEST_F(RefusedConnection, SignInLogsTheErrorHidesTheBusyIndicatorAndShowsNothing) {
  signIn(QStringLiteral("pilot@torvex.example"), QStringLiteral("secret-1"));
  EXPECT_TRUE(busy());
  // Waits on the trace rather than on busy, because the indicator going away alone would not prove
  // that the error was logged.
  ASSERT_TRUE(d.pumpUntil([] { return traceHasPrefix(QStringLiteral("Error: ")); }));
  EXPECT_FALSE(busy());
  EXPECT_FALSE(panelShown());
  EXPECT_EQ(m().currentFrame(), 2);
  EXPECT_EQ(m().Operation, QStringLiteral("Login"));
  // No Operation trace: with a refused connection, the dispatcher never reads a reply.
  EXPECT_FALSE(traceHasPrefix(QStringLiteral("Operation: ")));
}

TEST_F(RefusedConnection, SignUpAndForgottenPasswordLogTheErrorOnly) {
  ASSERT_TRUE(d.tap(QStringLiteral("SignUpNowBtn")));
  d.type(QStringLiteral("EmailAddressTxtBx3"), QStringLiteral("new@torvex.example"));
  d.type(QStringLiteral("PasswordTxtBx2"), QStringLiteral("secret-1"));
  d.type(QStringLiteral("ReEnterPasswordTxtBx"), QStringLiteral("secret-1"));
  ASSERT_TRUE(d.tap(QStringLiteral("SignMeUpDalvaneBtn")));
  ASSERT_TRUE(d.pumpUntil([] { return traceHasPrefix(QStringLiteral("Error: ")); }));
  EXPECT_FALSE(panelShown());
  // After the error, sign-up stays on frame 4 with what was typed still in place.
  EXPECT_EQ(m().currentFrame(), 4);
  EXPECT_EQ(m().EmailAddressTxtBx3->text(), QStringLiteral("new@torvex.example"));
}

TEST_F(ExchangeTest, ReplyThatNeverComesEndsWithTheTransportTimeout) {
  // The fourth field holds this reply back until fake.release().
  fake.push({loginRs("R00", kWelcome), 200, 0, true});
  signIn(QStringLiteral("pilot@torvex.example"), QStringLiteral("secret-1"));
  ASSERT_TRUE(d.pumpUntil([&] { return fake.receivedCount() == 1; }));
  // Advancing defaultTimeoutMs minus 1 leaves the request pending. One more step ends it with an
  // error and hides the busy indicator.
  d.advance(rt::URLLoader::defaultTimeoutMs - 1);
  EXPECT_TRUE(busy());
  d.advance(1);
  EXPECT_FALSE(busy());
  EXPECT_TRUE(traceHasPrefix(QStringLiteral("Error: ")));
  EXPECT_FALSE(panelShown());
  // Releases the held reply only after the timeout, so it arrives late.
  fake.release();
  ASSERT_TRUE(d.pumpUntil([&] { return fake.answeredCount() == 1; }));
  d.settle(100);
  EXPECT_EQ(m().currentFrame(), 2);  // the late reply is not read
  EXPECT_FALSE(traceHasPrefix(QStringLiteral("Operation: ")));
}

// ---- taps while a reply is pending -----------------------------------------------------------

TEST_F(ExchangeTest, SecondSignInTapBeforeTheReplyReadsOnlyTheSecondReply) {
  // The first reply is held back and the second is answered at once. The second tap sends a new
  // request, which takes the second reply.
  fake.push({loginRs("R00", kWelcome, "first"), 200, 0, true});
  fake.push({loginRs("R02", "second", "")});
  signIn(QStringLiteral("pilot@torvex.example"), QStringLiteral("secret-1"));
  ASSERT_TRUE(d.pumpUntil([&] { return fake.receivedCount() == 1; }));
  ASSERT_TRUE(d.tap(QStringLiteral("LoginBtn")));
  ASSERT_TRUE(d.pumpUntil([&] { return !busy(); }));
  // The panel shows the second reply's message.
  EXPECT_EQ(m().DynamicTxt->text.get(), QStringLiteral("second"));

  fake.release();  // the first reply now comes, to a request nobody waits for
  ASSERT_TRUE(d.pumpUntil([&] { return fake.answeredCount() == 2; }));
  d.settle(200);
  // Only one LoginResponse and one Operation trace appear, so the late first reply is never read.
  EXPECT_EQ(traceCount(QStringLiteral("LoginResponse Function")), 1);
  EXPECT_EQ(traceCount(QStringLiteral("Operation: Login")), 1);
  EXPECT_EQ(m().currentFrame(), 2);
  EXPECT_FALSE(m().LoggedIn);
  // The held reply's user id first never reaches LoginUserID.
  EXPECT_NE(m().LoginUserID, QStringLiteral("first"));
}

TEST_F(ExchangeTest, SecondSignUpTapBeforeTheReplyReadsOnlyTheSecondReply) {
  ASSERT_TRUE(d.tap(QStringLiteral("SignUpNowBtn")));
  // The same race on sign-up: a held R00 followed by an immediate R03.
  fake.push({securityRs("RegisterRs", "R00", "first"), 200, 0, true});
  fake.push({securityRs("RegisterRs", "R03", "second")});
  d.type(QStringLiteral("EmailAddressTxtBx3"), QStringLiteral("new@torvex.example"));
  d.type(QStringLiteral("PasswordTxtBx2"), QStringLiteral("secret-1"));
  d.type(QStringLiteral("ReEnterPasswordTxtBx"), QStringLiteral("secret-1"));
  ASSERT_TRUE(d.tap(QStringLiteral("SignMeUpDalvaneBtn")));
  ASSERT_TRUE(d.pumpUntil([&] { return fake.receivedCount() == 1; }));
  ASSERT_TRUE(d.tap(QStringLiteral("SignMeUpDalvaneBtn")));
  ASSERT_TRUE(d.pumpUntil([&] { return panelShown(); }));
  fake.release();
  ASSERT_TRUE(d.pumpUntil([&] { return fake.answeredCount() == 2; }));
  d.settle(200);
  EXPECT_EQ(m().DynamicTxt->text.get(), QStringLiteral("second"));
  // The refusing second reply wins, so the form stays on frame 4 even after the held success
  // arrives, and it is read once.
  EXPECT_EQ(m().currentFrame(), 4);
  EXPECT_EQ(traceCount(QStringLiteral("RegisterResponse Function")), 1);
}

// ---- one completion handler at a time --------------------------------------------------------

TEST_F(ExchangeTest, SignOutReplyAfterASignInReachesOnlyItsOwnHandler) {
  toMainMenu();
  rt::traceLog::clear();
  // The sign-out reply is the only one queued after the sign-in's.
  fake.push({securityRs("LogoutRs", "R00", kLoggedOut)});
  ASSERT_TRUE(d.tap(QStringLiteral("LogOutBtn")));
  EXPECT_TRUE(busy());
  ASSERT_TRUE(d.pumpUntil([&] { return m().currentFrame() == 2; }));
  d.settle(50);
  EXPECT_EQ(traceCount(QStringLiteral("LogOutResponse Function")), 1);
  // Sign-out has a handler of its own: no Operation trace, and the sign-in handler is not called
  // again.
  EXPECT_FALSE(traceHasPrefix(QStringLiteral("Operation: ")));
  EXPECT_EQ(traceCount(QStringLiteral("LoginResponse Function")), 0);
  EXPECT_FALSE(busy());
  EXPECT_FALSE(m().LoggedIn);
  EXPECT_TRUE(panelShown());
  EXPECT_EQ(m().DynamicTxt->text.get(), QString::fromStdString(kLoggedOut));
  EXPECT_EQ(m().LoginUserID, QStringLiteral("u-1"));  // outlives the sign-out
  // The sign-out asked for the id the sign-in gave.
  ASSERT_EQ(fake.received().size(), 2u);
  EXPECT_EQ(sentRequestName(fake.received()[1]), QStringLiteral("LogoutRq"));
  EXPECT_EQ(sentValue(fake.received()[1], QStringLiteral("UserId")), QStringLiteral("u-1"));
}

TEST_F(ExchangeTest, RefusedSignOutLeavesTheUserOnTheMenuAndTheNextDispatcherReplyIsReadOnce) {
  toMainMenu();
  // R05 refuses the sign-out. The user stays on the menu, signed in, with the message at y 280.
  fake.push({securityRs("LogoutRs", "R05", "Please sign in again.")});
  ASSERT_TRUE(d.tap(QStringLiteral("LogOutBtn")));
  ASSERT_TRUE(d.pumpUntil([&] { return panelShown(); }));
  EXPECT_EQ(m().currentFrame(), 5);
  EXPECT_TRUE(m().LoggedIn);
  EXPECT_FALSE(busy());
  EXPECT_EQ(m().DynamicTxt->y.get(), 280);

  // The next request that goes through the dispatcher.
  rt::traceLog::clear();
  // The next request through the dispatcher is read once by its own reader, with no second call to
  // the sign-out handler.
  fake.push({FakeService::reply(FakeService::game(), "GetHighScoresRs", "R00", "")});
  m().Operation = QStringLiteral("GetHighScores");
  m().post(m().GameEngineURL, m().GetHighScoresRq(m().LoginUserID), true,
           rt::listen(&m(), &MainTimeline::loaderComplete));
  ASSERT_TRUE(d.pumpUntil([&] { return !busy(); }));
  d.settle(50);
  EXPECT_EQ(traceCount(QStringLiteral("Operation: GetHighScores")), 1);
  EXPECT_EQ(traceCount(QStringLiteral("High Scores!")), 1);
  EXPECT_EQ(traceCount(QStringLiteral("LogOutResponse Function")), 0);
  EXPECT_EQ(m().currentFrame(), 5);
}

TEST_F(ExchangeTest, ForgottenPasswordReplyAfterAFailedSignInReachesOnlyItsOwnHandler) {
  fake.push({loginRs("R02", "Not correct.", "")});
  signIn(QStringLiteral("pilot@torvex.example"), QStringLiteral("wrong"));
  ASSERT_TRUE(d.pumpUntil([&] { return !busy(); }));
  ASSERT_TRUE(d.tap(QStringLiteral("CloseNotificationBtn")));
  ASSERT_TRUE(d.tap(QStringLiteral("IForgotMyPasswordLbl")));
  rt::traceLog::clear();
  // The forgotten-password reply follows a refused sign-in on the same fixture.
  fake.push({securityRs("ForgotPasswordRs", "R00", "On its way.")});
  d.type(QStringLiteral("EmailAddressTxtBx2"), QStringLiteral("pilot@torvex.example"));
  ASSERT_TRUE(d.tap(QStringLiteral("SendPasswordBtn")));
  EXPECT_FALSE(busy());  // this request shows no busy indicator
  EXPECT_EQ(m().Operation, QStringLiteral("Login"));  // nor records an operation
  ASSERT_TRUE(d.pumpUntil([&] { return m().currentFrame() == 2; }));
  d.settle(50);
  // Only the forgotten-password handler runs: no dispatcher trace and no second sign-in read.
  EXPECT_EQ(traceCount(QStringLiteral("SendPasswordResponse Function")), 1);
  EXPECT_FALSE(traceHasPrefix(QStringLiteral("Operation: ")));
  EXPECT_EQ(traceCount(QStringLiteral("LoginResponse Function")), 0);
  EXPECT_EQ(m().DynamicTxt->text.get(), QStringLiteral("On its way."));
}

// ---- replies to the handlers of their own that cannot be read -------------------------------

struct OwnHandlerCase {
  const char* name;
  friend void PrintTo(const OwnHandlerCase& c, std::ostream* os) { *os << c.name; }
  int screen;  // 3, 4 or 5
  std::string reply;
};

class OwnHandlerReplies : public ExchangeTest, public ::testing::WithParamInterface<OwnHandlerCase> {};

TEST_P(OwnHandlerReplies, ThatAreNotXmlAreLoggedAndShowNothing) {
  const OwnHandlerCase& c = GetParam();
  QString button;
  // Chooses the button for the screen: sign-out from the menu, sign-up with a filled form, or the
  // forgotten-password form.
  if (c.screen == 5) {
    toMainMenu();
    button = QStringLiteral("LogOutBtn");
  } else if (c.screen == 4) {
    ASSERT_TRUE(d.tap(QStringLiteral("SignUpNowBtn")));
    d.type(QStringLiteral("EmailAddressTxtBx3"), QStringLiteral("new@torvex.example"));
    d.type(QStringLiteral("PasswordTxtBx2"), QStringLiteral("secret-1"));
    d.type(QStringLiteral("ReEnterPasswordTxtBx"), QStringLiteral("secret-1"));
    button = QStringLiteral("SignMeUpDalvaneBtn");
  } else {
    ASSERT_TRUE(d.tap(QStringLiteral("IForgotMyPasswordLbl")));
    d.type(QStringLiteral("EmailAddressTxtBx2"), QStringLiteral("new@torvex.example"));
    button = QStringLiteral("SendPasswordBtn");
  }
  // Taken after the setup, because toMainMenu has already used one reply in the sign-out case.
  const int before = fake.answeredCount();
  fake.push({c.reply});
  ASSERT_TRUE(d.tap(button));
  // Waits until the parse failure has been logged exactly once.
  ASSERT_TRUE(d.pumpUntil([&] { return traceCount(QStringLiteral("Could not parse the XML file.")) == 1; }));
  // Exactly one more reply was answered, so the failure belongs to this request.
  EXPECT_EQ(fake.answeredCount(), before + 1);
  EXPECT_EQ(m().currentFrame(), c.screen);
  EXPECT_FALSE(panelShown());
  EXPECT_FALSE(busy());
}

// An envelope under the prefix soapenv counts as unreadable here, like the envelope without prefix
// S among the sign-in cases.
INSTANTIATE_TEST_SUITE_P(, OwnHandlerReplies,
                         ::testing::Values(OwnHandlerCase{"SignOutNotXml", 5, "Bad Gateway"},
                                           OwnHandlerCase{"SignOutWithoutPrefixS", 5,
                                                          FakeService::envelope("", "soapenv")},
                                           OwnHandlerCase{"SignUpNotXml", 4, "<html><body>oops"},
                                           OwnHandlerCase{"ForgottenPasswordNotXml", 3, "{\"ok\": true}"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the sign-up form's own checks ----------------------------------------------------------

struct FormCase {
  const char* name;
  friend void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }
  QString email, password, again;
  QString message;  // empty: the form passes and the request is sent
};

class SignUpForm : public ExchangeTest, public ::testing::WithParamInterface<FormCase> {};

TEST_P(SignUpForm, ChecksInOrderAndSendsOnlyAPassingForm) {
  const FormCase& c = GetParam();
  ASSERT_TRUE(d.tap(QStringLiteral("SignUpNowBtn")));
  // Records the text's y on the sign-up screen. A form message must show at this y, not at 280.
  const double y = m().DynamicTxt->y;
  d.type(QStringLiteral("EmailAddressTxtBx3"), c.email);
  d.type(QStringLiteral("PasswordTxtBx2"), c.password);
  d.type(QStringLiteral("ReEnterPasswordTxtBx"), c.again);
  // Queued in every case, but only a passing form sends a request to use it.
  fake.push({securityRs("RegisterRs", "R04", "from the service")});
  ASSERT_TRUE(d.tap(QStringLiteral("SignMeUpDalvaneBtn")));
  // Whatever the outcome, the tap moves the stage's focus to TheMainbg.
  EXPECT_EQ(d.stage().focus(), m().TheMainbg);
  // An empty expected message means the form passes. The sent values must be exactly what was
  // typed.
  if (c.message.isEmpty()) {
    ASSERT_TRUE(replyShown());
    const auto sent = fake.received();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sentValue(sent[0], QStringLiteral("EmailAddress")), c.email);
    EXPECT_EQ(sentValue(sent[0], QStringLiteral("Password")), c.password);
    EXPECT_EQ(m().DynamicTxt->text.get(), QStringLiteral("from the service"));
    return;
  }
  EXPECT_TRUE(panelShown());
  EXPECT_EQ(m().DynamicTxt->text.get(), c.message);
  EXPECT_EQ(m().DynamicTxt->y.get(), y);
  EXPECT_EQ(m().currentFrame(), 4);
  EXPECT_EQ(m().EmailAddressTxtBx3->text(), c.email);
  // Settles a while, then checks that a refused form sent nothing at all.
  d.settle(100);
  EXPECT_EQ(fake.receivedCount(), 0);
}

// The checks run in order: an empty address first, then an empty re-entry, then a mismatch.
// PasswordEmpty compares "" with secret-1 and so reports a mismatch. Secret-1 against secret-1
// differs only in case and still mismatches. A blank address passes the form.
INSTANTIATE_TEST_SUITE_P(
    , SignUpForm,
    ::testing::Values(FormCase{"AllEmpty", "", "", "", "Please enter an email address"},
                      FormCase{"OnlyPasswords", "", "secret-1", "secret-1", "Please enter an email address"},
                      FormCase{"BothPasswordsEmpty", "a@torvex.example", "", "", "Please enter a password"},
                      FormCase{"ReentryEmpty", "a@torvex.example", "secret-1", "", "Please enter a password"},
                      FormCase{"PasswordEmpty", "a@torvex.example", "", "secret-1", "Passwords do not match"},
                      FormCase{"DifferentCase", "a@torvex.example", "Secret-1", "secret-1", "Passwords do not match"},
                      FormCase{"BlankAddressIsSentAsItIs", " ", "secret-1", "secret-1", ""},
                      FormCase{"PassingForm", "a@torvex.example", "secret-1", "secret-1", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExchangeTest, ForgottenPasswordWithAnEmptyAddressIsSentAndTheReplyDecides) {
  ASSERT_TRUE(d.tap(QStringLiteral("IForgotMyPasswordLbl")));
  fake.push({securityRs("ForgotPasswordRs", "R04", "Please enter a valid e-mail address.")});
  ASSERT_TRUE(d.tap(QStringLiteral("SendPasswordBtn")));
  ASSERT_TRUE(replyShown());
  ASSERT_EQ(fake.receivedCount(), 1);
  EXPECT_EQ(sentRequestName(fake.received()[0]), QStringLiteral("ForgotPasswordRq"));
  // An empty string rather than the missing marker: the element is sent, just empty.
  EXPECT_EQ(sentValue(fake.received()[0], QStringLiteral("EmailAddress")), QString());
  EXPECT_EQ(m().currentFrame(), 3);
  EXPECT_EQ(m().DynamicTxt->text.get(), QStringLiteral("Please enter a valid e-mail address."));
  // The forgotten-password result shows at y 280, like the other non-sign-in results.
  EXPECT_EQ(m().DynamicTxt->y.get(), 280);
}

// ---- what goes over the wire and into the log ----------------------------------------------

const QString kOddEmail = QStringLiteral("a&b<c>d@torvex.example");
// Contains a CDATA end marker, so every markup character must be escaped. Its escaped form,
// checked below, ends in ]]&gt;x.
const QString kOddPassword = QStringLiteral("p&ss<w>rd]]>x");

struct WireCase {
  const char* name;
  friend void PrintTo(const WireCase& c, std::ostream* os) { *os << c.name; }
  QString request;
  bool carriesPassword;
  // A plain function pointer, so the lambdas below cannot capture anything and rely on the
  // namespace-scope constants.
  void (*send)(StageDriver&);
};

class RequestsOnTheWire : public ExchangeTest, public ::testing::WithParamInterface<WireCase> {};

TEST_P(RequestsOnTheWire, CarryMarkupEscapedAndPasswordsNeverReachTheLog) {
  const WireCase& c = GetParam();
  // chopped(2) drops Rq, so LoginRq becomes Login and the reply is LoginRs.
  fake.push({securityRs(c.request.chopped(2).toStdString() + "Rs", "R02", "No.")});
  c.send(d);
  ASSERT_TRUE(replyShown());
  const auto sent = fake.received();
  ASSERT_EQ(sent.size(), 1u);
  const FakeRequest& r = sent[0];
  // Requests go out as POST with text/xml to the security endpoint, with no SOAPAction.
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(QString::fromStdString(r.path), soap::endpointPath(soap::Service::Security));
  EXPECT_EQ(r.contentType, "text/xml");
  EXPECT_FALSE(r.soapAction);
  EXPECT_EQ(sentRequestName(r), c.request);
  EXPECT_EQ(sentValue(r, QStringLiteral("EmailAddress")), kOddEmail);
  const QString raw = QString::fromStdString(r.body);
  // The address must appear escaped in the raw body, while sentValue reads it back unchanged.
  EXPECT_TRUE(raw.contains(QStringLiteral("a&amp;b&lt;c&gt;d@torvex.example"))) << r.body;
  if (c.carriesPassword) {
    EXPECT_EQ(sentValue(r, QStringLiteral("Password")), kOddPassword);
    EXPECT_TRUE(raw.contains(QStringLiteral("p&amp;ss&lt;w&gt;rd]]&gt;x"))) << r.body;
  }
  // ss<w>rd occurs only in the password. No log line may hold it, either raw or escaped.
  for (const QString& line : rt::traceLog::lines()) {
    EXPECT_FALSE(line.contains(QStringLiteral("ss<w>rd")) || line.contains(QStringLiteral("ss&lt;w&gt;rd")))
        << line.toStdString();
  }
  // Requests without a password are logged whole.
  EXPECT_EQ(traceContains(c.request), !c.carriesPassword);
}

INSTANTIATE_TEST_SUITE_P(
    , RequestsOnTheWire,
    ::testing::Values(WireCase{"SignIn", "LoginRq", true,
                               [](StageDriver& d) {
                                 d.type(QStringLiteral("EmailAddressTxtBx1"), kOddEmail);
                                 d.type(QStringLiteral("PasswordTxtBx1"), kOddPassword);
                                 // An ASSERT here returns only from this function. The test then
                                 // goes on to wait for a reply.
                                 ASSERT_TRUE(d.tap(QStringLiteral("LoginBtn")));
                               }},
                      WireCase{"SignUp", "RegisterRq", true,
                               [](StageDriver& d) {
                                 ASSERT_TRUE(d.tap(QStringLiteral("SignUpNowBtn")));
                                 d.type(QStringLiteral("EmailAddressTxtBx3"), kOddEmail);
                                 d.type(QStringLiteral("PasswordTxtBx2"), kOddPassword);
                                 d.type(QStringLiteral("ReEnterPasswordTxtBx"), kOddPassword);
                                 ASSERT_TRUE(d.tap(QStringLiteral("SignMeUpDalvaneBtn")));
                               }},
                      WireCase{"ForgottenPassword", "ForgotPasswordRq", false,
                               [](StageDriver& d) {
                                 ASSERT_TRUE(d.tap(QStringLiteral("IForgotMyPasswordLbl")));
                                 d.type(QStringLiteral("EmailAddressTxtBx2"), kOddEmail);
                                 ASSERT_TRUE(d.tap(QStringLiteral("SendPasswordBtn")));
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExchangeTest, NoPasswordReachesTheLogOnTheWholeAccountRoad) {
  const QString password = QStringLiteral("Zq9-orbit-7Wx");
  // Sign up (with a form mistake first), sign in wrongly and rightly, sign out.
  ASSERT_TRUE(d.tap(QStringLiteral("SignUpNowBtn")));
  d.type(QStringLiteral("EmailAddressTxtBx3"), QStringLiteral("pilot@torvex.example"));
  d.type(QStringLiteral("PasswordTxtBx2"), password);
  // An extra ! makes the re-entry differ, so the form refuses before anything is sent.
  d.type(QStringLiteral("ReEnterPasswordTxtBx"), password + QStringLiteral("!"));
  ASSERT_TRUE(d.tap(QStringLiteral("SignMeUpDalvaneBtn")));
  ASSERT_TRUE(d.tap(QStringLiteral("CloseNotificationBtn")));
  m().ReEnterPasswordTxtBx->setText(QString());
  d.type(QStringLiteral("ReEnterPasswordTxtBx"), password);
  fake.push({securityRs("RegisterRs", "R00", "Your Torvex account is ready. Please sign in.")});
  ASSERT_TRUE(d.tap(QStringLiteral("SignMeUpDalvaneBtn")));
  ASSERT_TRUE(d.pumpUntil([&] { return m().currentFrame() == 2; }));
  ASSERT_TRUE(d.tap(QStringLiteral("CloseNotificationBtn")));
  fake.push({loginRs("R02", "Not correct.", "")});
  // A wrong password that differs only in case. The log check below ignores case, so this variant
  // is covered too.
  signIn(QStringLiteral("pilot@torvex.example"), password.toLower());
  ASSERT_TRUE(replyShown());
  ASSERT_TRUE(d.tap(QStringLiteral("CloseNotificationBtn")));
  m().PasswordTxtBx1->setText(QString());
  fake.push({loginRs("R00", kWelcome, "u-1")});
  d.type(QStringLiteral("PasswordTxtBx1"), password);
  ASSERT_TRUE(d.tap(QStringLiteral("LoginBtn")));
  ASSERT_TRUE(d.pumpUntil([&] { return m().currentFrame() == 5; }));
  fake.push({securityRs("LogoutRs", "R00", kLoggedOut)});
  ASSERT_TRUE(d.tap(QStringLiteral("LogOutBtn")));
  ASSERT_TRUE(d.pumpUntil([&] { return m().currentFrame() == 2; }));

  // Four requests: register, the wrong sign-in, the right sign-in and sign-out. The refused form
  // sent none.
  ASSERT_EQ(fake.receivedCount(), 4);
  EXPECT_TRUE(traceContains(QStringLiteral("LogoutRq")));
  for (const QString& line : rt::traceLog::lines()) {
    // No line may hold the password in any letter case.
    EXPECT_FALSE(line.contains(password, Qt::CaseInsensitive)) << line.toStdString();
  }
}

}  // namespace
}  // namespace torvex::testing

namespace torvex::testing {
namespace {

// The session token acts as the signed-in user: it goes to the services, never to the log.
TEST_F(ExchangeTest, TheSessionTokenNeverReachesTheDebugLog) {
  const std::string token = "5f3a9c0d11e2b7a4";
  fake.push({loginRs("R00", kWelcome, token)});
  signIn(QStringLiteral("pilot@torvex.example"), QStringLiteral("secret-1"));
  ASSERT_TRUE(d.pumpUntil([&] { return m().currentFrame() == 5; }));
  ASSERT_EQ(m().LoginUserID, QString::fromStdString(token));

  // Requests are built with the token and then dropped, so nothing is posted. The log checks below
  // cover whatever building them wrote.
  m().GameInProgressRq(m().LoginUserID);
  m().EndGameRq(m().LoginUserID, QStringLiteral("g-1"));
  fake.push({securityRs("LogoutRs", "R00", kLoggedOut)});
  ASSERT_TRUE(d.tap(QStringLiteral("LogOutBtn")));
  ASSERT_TRUE(d.pumpUntil([&] { return m().currentFrame() == 2; }));

  // The log shows (hidden) where the token would appear, and never the token itself.
  EXPECT_TRUE(traceContains(QStringLiteral("(hidden)")));
  EXPECT_FALSE(traceContains(QString::fromStdString(token)));
  const auto sent = fake.received();
  ASSERT_FALSE(sent.empty());
  // The last received request, the sign-out, must still carry the token.
  EXPECT_NE(sent.back().body.find(token), std::string::npos) << "the sign-out request carries it";
}

}  // namespace
}  // namespace torvex::testing

namespace torvex::testing {
namespace {

// The sign-in screen replaces the shared loader whenever it is entered; a request sent before
// still completes and reaches the handler it was sent with.
TEST_F(ExchangeTest, ASignInRepliedAfterBackOnTheSignInScreenStillEndsTheBusyIndicator) {
  // Holds a refused sign-in reply while the user goes to sign-up and back to sign-in.
  fake.push({loginRs("R02", "Not correct.", ""), 200, 0, true});
  signIn(QStringLiteral("pilot@torvex.example"), QStringLiteral("secret-1"));
  ASSERT_TRUE(d.pumpUntil([&] { return fake.receivedCount() == 1; }));
  ASSERT_TRUE(d.tap(QStringLiteral("SignUpNowBtn")));
  ASSERT_TRUE(d.tap(QStringLiteral("BackBtn")));
  ASSERT_EQ(m().currentFrame(), 2);
  // The busy indicator from the held sign-in survives the trip back to sign-in.
  EXPECT_TRUE(busy());
  fake.release();
  ASSERT_TRUE(d.pumpUntil([&] { return !busy(); }));
  EXPECT_EQ(traceCount(QStringLiteral("Unknown: ")), 1) << "read, under the operation the screen reset";
  EXPECT_EQ(m().currentFrame(), 2);
}

TEST_F(ExchangeTest, ASignUpSentJustBeforeBackStillShowsItsMessage) {
  const QString ready = QStringLiteral("Your Torvex account is ready. Please sign in.");
  ASSERT_TRUE(d.tap(QStringLiteral("SignUpNowBtn")));
  d.type(QStringLiteral("EmailAddressTxtBx3"), QStringLiteral("new@torvex.example"));
  d.type(QStringLiteral("PasswordTxtBx2"), QStringLiteral("secret-1"));
  d.type(QStringLiteral("ReEnterPasswordTxtBx"), QStringLiteral("secret-1"));
  // The registration reply is held until after Back is tapped.
  fake.push({securityRs("RegisterRs", "R00", ready.toStdString()), 200, 0, true});
  ASSERT_TRUE(d.tap(QStringLiteral("SignMeUpDalvaneBtn")));
  ASSERT_TRUE(d.pumpUntil([&] { return fake.receivedCount() == 1; }));
  ASSERT_TRUE(d.tap(QStringLiteral("BackBtn")));
  fake.release();
  ASSERT_TRUE(replyShown());
  // The message still shows, and the screen is sign-in, where Back led.
  EXPECT_EQ(m().DynamicTxt->text.get(), ready);
  EXPECT_EQ(m().currentFrame(), 2);
  EXPECT_EQ(traceCount(QStringLiteral("RegisterResponse Function")), 1);
}

}  // namespace
}  // namespace torvex::testing

namespace torvex::testing {
namespace {

// Off the main menu with a game under way, the back button ends the game on the server, then
// shows the menu.
TEST_F(ExchangeTest, BackDuringAGameSendsItsEndThenShowsTheMainMenu) {
  toMainMenu();
  ASSERT_TRUE(d.tap(QStringLiteral("CreditsBtn")));
  // A game id set on the Credits screen makes the next Back end the game.
  m().GameID = QStringLiteral("g-7");
  fake.push({FakeService::reply(FakeService::game(), "EndGameRs", "R00", "The game has ended.")});
  rt::traceLog::clear();
  ASSERT_TRUE(d.tap(QStringLiteral("BackBtn")));
  EXPECT_EQ(m().currentFrame(), 5);
  EXPECT_TRUE(m().NewGameBtn->visible);
  EXPECT_FALSE(m().BackBtn->visible);
  EXPECT_EQ(traceCount(QStringLiteral("BackClicked")), 1);
  // Operation is already EndGame straight after the tap. The end request reaches the fake as the
  // second request received.
  EXPECT_EQ(m().Operation, QStringLiteral("EndGame"));
  ASSERT_TRUE(d.pumpUntil([&] { return fake.receivedCount() == 2; }));
  const FakeRequest sent = fake.received()[1];
  EXPECT_EQ(QString::fromStdString(sent.path), soap::endpointPath(soap::Service::Game));
  EXPECT_EQ(sentRequestName(sent), QStringLiteral("EndGameRq"));
  const QString body = QString::fromStdString(sent.body);
  // The end request names this game and the user from the sign-in.
  EXPECT_TRUE(body.contains(QStringLiteral("GameId>g-7<"))) << sent.body;
  EXPECT_TRUE(body.contains(QStringLiteral("UserId>u-1<"))) << sent.body;
}

}  // namespace
}  // namespace torvex::testing
