// Game setup against the scripted fake: the panel and its settings, the player screen's prompts
// and coins, replies the real services never send, and the board and the session sharing the
// one loader.

#include "SetupFixture.h"

namespace torvex::testing {
namespace {

// The notification text expected when the game-in-progress check refuses a new game.
const QString kInProgress = QStringLiteral("A game is currently in progress.");

// Reads the visible flag of a stage instance looked up by name.
bool shown(const std::shared_ptr<rt::DisplayObject>& o) { return o->visible; }

// ---- the game-in-progress check and the new game ------------------------------------------------

struct InProgressCase {
  const char* name;
  friend void PrintTo(const InProgressCase& c, std::ostream* os) { *os << c.name; }
  // The whole envelope the fake returns to the game-in-progress request.
  std::string reply;
  // Whether the game goes on to send StartNewGameRq and opens the panel.
  bool startsNewGame;
};

class GameInProgressReplies : public FakeSetupTest, public ::testing::WithParamInterface<InProgressCase> {};

// Only the result code decides; the flag goes to the debug log.
TEST_P(GameInProgressReplies, OnlyTheCodeDecides) {
  const InProgressCase& c = GetParam();
  // Kept so the test can check that the refusal notice leaves the text field at its usual height.
  const double homeY = m().DynamicTxt->y;
  fake.push({c.reply});
  // A new-game reply is queued in every case. When the check refuses, it is never asked for, which
  // is why the expected counts differ by one.
  fake.push({gameRs("StartNewGameRs", "R00", el("GameId", "g-9"))});
  ASSERT_TRUE(d.tap(QStringLiteral("NewGameBtn")));
  EXPECT_EQ(m().Operation, QStringLiteral("GameInProgress"));
  EXPECT_TRUE(busy());
  // Three requests are login, check and new game; two are login and check. The wait ends only once
  // the fake has answered all of them and the game is idle.
  ASSERT_TRUE(waitFor([&] { return !busy() && fake.answeredCount() == (c.startsNewGame ? 3 : 2); }));
  // Extra time lets any late reaction show before the state is checked.
  d.settle(50);

  EXPECT_EQ(fake.receivedCount(), c.startsNewGame ? 3 : 2);
  EXPECT_EQ(requestName(fake.received()[1]), QStringLiteral("GameInProgressRq"));
  // The check carries only the user id that the login reply gave.
  EXPECT_EQ(sentChildren(fake.received()[1]), QStringList{QStringLiteral("UserId=u-1")});
  // Both outcomes leave the game on the main menu frame; only the panel or the notice differs.
  EXPECT_EQ(m().currentFrame(), 5);
  if (c.startsNewGame) {
    EXPECT_EQ(requestName(lastSent()), QStringLiteral("StartNewGameRq"));
    EXPECT_EQ(m().GameID, QStringLiteral("g-9"));
    EXPECT_TRUE(m().GameConfigurationImg->visible);
    EXPECT_FALSE(m().NotificationImg->visible);
  } else {
    EXPECT_TRUE(m().GameID.isEmpty());
    EXPECT_FALSE(m().GameConfigurationImg->visible);
    EXPECT_TRUE(m().NotificationImg->visible && m().CloseNotificationBtn->visible);
    EXPECT_EQ(m().DynamicTxt->text.get(), kInProgress);
    EXPECT_EQ(m().DynamicTxt->y.get(), homeY);
    EXPECT_TRUE(m().NewGameBtn->visible);
    EXPECT_TRUE(m().SurfingAlienImg->visible);
  }
}

// R00 starts a game even though its flag says a game is in progress. R01 refuses even though its
// flag says none is. A reply with no result set refuses as well.
INSTANTIATE_TEST_SUITE_P(
    , GameInProgressReplies,
    ::testing::Values(InProgressCase{"SuccessSayingAGameIsInProgress",
                                     gameRs("GameInProgressRs", "R00", el("IsGameInProgress", "true")), true},
                      InProgressCase{"RefusalSayingNoGameIsInProgress",
                                     gameRs("GameInProgressRs", "R01", el("IsGameInProgress", "false")), false},
                      InProgressCase{"WithoutResultSet",
                                     FakeService::envelope("<ns2:GameInProgressRs xmlns:ns2=\"" + FakeService::game() +
                                                           "\">" + el("IsGameInProgress", "false") +
                                                           "</ns2:GameInProgressRs>"),
                                     false}),
    [](const auto& info) { return std::string(info.param.name); });

// A refused new game (R05) leaves no game id, no panel, no back button and no notice, with only
// the new-game button shown.
TEST_F(FakeSetupTest, FailedNewGameLeavesThePanelClosedAndAPressTriesAgain) {
  fake.push({gameRs("GameInProgressRs", "R00", el("IsGameInProgress", "false"))});
  fake.push({gameRs("StartNewGameRs", "R05", el("GameId", "g-1"))});
  ASSERT_TRUE(d.tap(QStringLiteral("NewGameBtn")));
  ASSERT_TRUE(waitForLine(QStringLiteral("'New Game Start' is not successful.")));
  EXPECT_TRUE(m().GameID.isEmpty());
  EXPECT_FALSE(m().GameConfigurationImg->visible);
  EXPECT_FALSE(m().BackBtn->visible);
  EXPECT_FALSE(m().SurfingAlienImg->visible);
  EXPECT_FALSE(m().BtnWeblink->visible);
  EXPECT_TRUE(m().NewGameBtn->visible);
  EXPECT_FALSE(m().NotificationImg->visible);

  // Pressing again runs the whole road once more. Five requests are the login, the first check and
  // new game, then the second check and new game.
  openPanel();
  EXPECT_EQ(m().GameID, QStringLiteral("g-1"));
  EXPECT_EQ(fake.receivedCount(), 5);
}

// ---- the panel ------------------------------------------------------------------------------------

TEST_F(FakeSetupTest, PanelOpensOnWhatItsHighlightsShowAndItsButtonsSetTheSettings) {
  openPanel();
  // Collects the names of the visible highlights in this fixed order, so the result compares as
  // one list.
  const auto highlights = [&] {
    QStringList on;
    for (const char* h : {"p1hImg", "p2hImg", "p3hImg", "p4hImg", "QuizH", "ActionH", "OneHourH", "TenQuestionsH"})
      if (shown(d.instance(QString::fromLatin1(h)))) on << QString::fromLatin1(h);
    return on;
  };
  const QStringList defaults = {QStringLiteral("p1hImg"), QStringLiteral("QuizH"), QStringLiteral("OneHourH")};
  // Opening the panel traces its start message exactly once.
  EXPECT_EQ(traceCount(QStringLiteral("A new game is starting.")), 1);
  EXPECT_EQ(highlights(), defaults);
  EXPECT_EQ(m().NumberOfPlayers, 1);
  EXPECT_FALSE(m().Actions);
  EXPECT_FALSE(m().tenques);
  // While the panel is open, every main-menu control is hidden and only the back button is shown.
  for (const char* menu : {"HighScoresBtn", "CreditsBtn", "BigWorldImg", "NewGameBtn", "LogOutBtn"})
    EXPECT_FALSE(shown(d.instance(QString::fromLatin1(menu)))) << menu;
  EXPECT_TRUE(m().BackBtn->visible);

  // Clears the recorded sounds so the count below covers only these taps.
  rt::SilentSoundBackend::clearPlays();
  // Six taps give six clicks. The last player count wins (two). Action tapped twice stays on, and
  // ten questions replaces one hour.
  for (const char* b : {"Player3Img", "ActionBtn", "ActionBtn", "TenQuestionsBtn", "Player4Img", "Player2Img"})
    ASSERT_TRUE(d.tap(QString::fromLatin1(b))) << b;
  EXPECT_EQ(playsOf(QStringLiteral("Correct.mp3")), 6);
  EXPECT_EQ(highlights(), (QStringList{QStringLiteral("p2hImg"), QStringLiteral("ActionH"), QStringLiteral("TenQuestionsH")}));
  EXPECT_EQ(m().NumberOfPlayers, 2);
  EXPECT_TRUE(m().Actions);
  EXPECT_TRUE(m().tenques);
  // Although ActionBtn was tapped twice, its trace appears once.
  EXPECT_EQ(traceCount(QStringLiteral("Actions : true")), 1);
  ASSERT_TRUE(d.tap(QStringLiteral("QuizBtn")));
  ASSERT_TRUE(d.tap(QStringLiteral("OneHourBtn")));
  EXPECT_FALSE(m().Actions);
  EXPECT_FALSE(m().tenques);
  EXPECT_EQ(traceCount(QStringLiteral("Actions : false")), 1);
  // Set away from the defaults again, so the reset after the back button can be seen.
  ASSERT_TRUE(d.tap(QStringLiteral("ActionBtn")));
  ASSERT_TRUE(d.tap(QStringLiteral("TenQuestionsBtn")));

  // Closed with the back button and opened again: the settings start over with the highlights.
  const int sent = fake.receivedCount();
  // The back button ends the server's game, so its reply is queued before the tap.
  fake.push({gameRs("EndGameRs", "R00")});  // the back button ends the server's game
  ASSERT_TRUE(d.tap(QStringLiteral("BackBtn")));
  // Every highlight goes off at once, before the end-game reply arrives.
  EXPECT_TRUE(highlights().isEmpty());
  // Waits for the end-game reply to be answered and the game to be idle before opening the panel
  // again.
  ASSERT_TRUE(waitFor([&] { return fake.answeredCount() == sent + 1 && !busy(); }));
  openPanel();
  // Reopened, the panel shows and sets the defaults again: one player, quiz, one hour.
  EXPECT_EQ(highlights(), defaults);
  EXPECT_EQ(m().NumberOfPlayers, 1);
  EXPECT_FALSE(m().Actions);
  EXPECT_FALSE(m().tenques);

  // Continue without touching anything: the player screen, with no back button.
  ASSERT_TRUE(d.tap(QStringLiteral("GameConfigurationCloseBtn")));
  // Frame 8 is the player screen, and it has no back button.
  EXPECT_EQ(m().currentFrame(), 8);
  EXPECT_FALSE(m().BackBtn->visible);
  EXPECT_EQ(m().NumberOfPlayers, 1);
}

// ---- the player screen ------------------------------------------------------------------------------

struct PromptCase {
  // The case name, also used as the test name and printed by PrintTo on failure.
  const char* name;
  friend void PrintTo(const PromptCase& c, std::ostream* os) { *os << c.name; }
  const char* coin;     // picked before the press; "" for none
  QString text;         // in the input before the press
  bool typed;           // typed key by key (limits apply), else set as the game sets its prompts
  QString shows;        // in the input after the press
  int players;          // PlayerCount after the press
};

// Each case is played from the same start: a three-player game with one player already in.
class InsertPresses : public FakeSetupTest, public ::testing::WithParamInterface<PromptCase> {};

// The second press of a three-player game, after "Bob" was accepted with the blue coin.
TEST_P(InsertPresses, AreRefusedWithAPromptOrAcceptedInTheirOrder) {
  const PromptCase& c = GetParam();
  // Three players, so no list is sent after the second press.
  toPlayers(3);
  insertPlayer(QStringLiteral("Blue"), QStringLiteral("Bob"));
  // Bob is in, so a press that is taken makes the count 2 and one that is refused leaves it at 1.
  ASSERT_EQ(m().PlayerCount, 1);
  // Cases with a coin tap its big coin image before the name is set.
  if (*c.coin) {
    ASSERT_TRUE(d.tap(QStringLiteral("Big%1Img").arg(QString::fromLatin1(c.coin))));
  }
  // Typing goes key by key through the input's limits. setText places text the way the game writes
  // its own prompts.
  if (c.typed) fill(QStringLiteral("InsertPlayerNameLbl"), c.text);
  else m().InsertPlayerNameLbl->setText(c.text);
  rt::SilentSoundBackend::clearPlays();
  ASSERT_TRUE(d.tap(QStringLiteral("InsertPlayerNameBtn")));

  // Every press clicks once, whether it is refused or taken.
  EXPECT_EQ(playsOf(QStringLiteral("Correct.mp3")), 1);
  EXPECT_EQ(nameInput(), c.shows);
  EXPECT_EQ(m().PlayerCount, c.players);
  // After any press no coin is highlighted.
  for (const char* h : {"Yellowh", "Redh", "Blueh", "Greenh"}) EXPECT_FALSE(shown(d.instance(QString::fromLatin1(h)))) << h;
  if (c.players == 2) {
    // A taken name is stored cut to five characters: "Cyrus7" is stored as "Cyrus", and three
    // blanks stay three blanks.
    EXPECT_EQ(m().PlayNames[1].value(0).toString(), c.text.left(5));
    EXPECT_EQ(m().PlayNames[1].value(1).toString(), QString::fromLatin1(c.coin));
    // The red coin shows as used only when the player was taken.
    EXPECT_TRUE(m().UsedRedImg->visible);
  } else {
    EXPECT_TRUE(m().PlayNames[1].value(0).toString().isEmpty());
    EXPECT_FALSE(m().UsedRedImg->visible);
  }
  // Three requests are the login, the in-progress check and the new game.
  EXPECT_EQ(fake.receivedCount(), 3);  // nothing sent before the last player
}

const QString kSelectCoin = QStringLiteral("Please Select a Coin");
const QString kEnterName = QStringLiteral("Please Enter a Name");
const QString kExists = QStringLiteral("Player name already exists");

// The coin check comes before the name check. The game's own prompts count as no name, except the
// duplicate prompt, which stays. A name that differs only in case is taken, and so is a name of
// blanks. A sixth typed character is not accepted, so "Cyrus7" becomes "Cyrus".
INSTANTIATE_TEST_SUITE_P(
    , InsertPresses,
    ::testing::Values(PromptCase{"NoCoinNoName", "", "", true, kSelectCoin, 1},
                      PromptCase{"NoCoinComesBeforeTheName", "", "Ann", true, kSelectCoin, 1},
                      PromptCase{"NoName", "Red", "", true, kEnterName, 1},
                      PromptCase{"CoinPrompt", "Red", kSelectCoin, false, kEnterName, 1},
                      PromptCase{"NamePrompt", "Red", kEnterName, false, kEnterName, 1},
                      PromptCase{"StartingPrompt", "Red", QStringLiteral("Insert Player Name Here"), false, kEnterName, 1},
                      PromptCase{"DuplicatePromptStays", "Red", kExists, false, kExists, 1},
                      PromptCase{"SameName", "Red", "Bob", true, kExists, 1},
                      PromptCase{"SameNameInOtherCase", "Red", "bob", true, "", 2},
                      PromptCase{"NameOfBlanks", "Red", "   ", true, "", 2},
                      PromptCase{"NoSixthCharacter", "Red", "Cyrus7", true, "", 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FakeSetupTest, EachPlayerTakesACoinOfTheirOwnAndTheLastSendsTheList) {
  toPlayers(3);
  // Red is picked and then replaced by Blue. Only Blue stays selected, and Red's pick is traced
  // once.
  ASSERT_TRUE(d.tap(QStringLiteral("BigRedImg")));
  ASSERT_TRUE(d.tap(QStringLiteral("BigBlueImg")));
  EXPECT_EQ(m().CoinName, QStringLiteral("Blue"));
  EXPECT_TRUE(m().Blueh->visible);
  EXPECT_FALSE(m().Redh->visible);
  EXPECT_EQ(traceCount(QStringLiteral("Temp Select :Red")), 1);
  fill(QStringLiteral("InsertPlayerNameLbl"), QStringLiteral("Ann"));
  ASSERT_TRUE(d.tap(QStringLiteral("InsertPlayerNameBtn")));
  EXPECT_TRUE(m().UsedBlueImg->visible);
  // Taking the player clears the picked coin, so the next player starts with none.
  EXPECT_TRUE(m().CoinName.isEmpty());

  // Ann's coin stays hers: picking it only clicks, and the next player must pick another.
  rt::SilentSoundBackend::clearPlays();
  // A coin that is already used only clicks: nothing is picked and its highlight stays off.
  ASSERT_TRUE(d.tap(QStringLiteral("BigBlueImg")));
  EXPECT_EQ(playsOf(QStringLiteral("Correct.mp3")), 1);
  EXPECT_TRUE(m().CoinName.isEmpty());
  EXPECT_FALSE(m().Blueh->visible);
  fill(QStringLiteral("InsertPlayerNameLbl"), QStringLiteral("Bob"));
  ASSERT_TRUE(d.tap(QStringLiteral("InsertPlayerNameBtn")));
  // Bob has no coin yet, so the press is refused with the coin prompt and the count stays at 1.
  EXPECT_EQ(nameInput(), kSelectCoin);
  EXPECT_EQ(m().PlayerCount, 1);

  insertPlayer(QStringLiteral("Yellow"), QStringLiteral("Bob"));
  // The list's reply is a refusal (R07), and it is answered only after fake.release() below, so
  // the test can act while it is pending.
  fake.push({gameRs("LoadPlayersRs", "R07"), 200, 0, true});
  insertPlayer(QStringLiteral("Green"), QStringLiteral("Cy"));
  // The third player is the last one, so the press sends the player list and the game is busy with
  // it.
  EXPECT_EQ(m().Operation, QStringLiteral("LoadPlayers"));
  EXPECT_TRUE(busy());
  // While the list is pending, the name stays in the input and Green is not yet marked used,
  // though Yellow is.
  EXPECT_EQ(nameInput(), QStringLiteral("Cy"));
  EXPECT_FALSE(m().UsedGreenImg->visible);
  EXPECT_TRUE(m().UsedYellowImg->visible);
  // Snapshot of the rows, to show later presses change nothing.
  const auto rows = m().PlayNames;
  ASSERT_TRUE(waitFor([&] { return fake.receivedCount() == 4; }));
  EXPECT_EQ(requestName(lastSent()), QStringLiteral("LoadPlayersRq"));
  // Players are sent in entry order, numbered from 1, with names only and no coins.
  EXPECT_EQ(sentChildren(lastSent()),
            (QStringList{QStringLiteral("GameId=g-1"), QStringLiteral("Player[PlayerNumber=1,PlayerName=Ann]"),
                         QStringLiteral("Player[PlayerNumber=2,PlayerName=Bob]"),
                         QStringLiteral("Player[PlayerNumber=3,PlayerName=Cy]")}));

  // Presses while the list is on its way, and after it failed, take no one and send nothing.
  fill(QStringLiteral("InsertPlayerNameLbl"), QStringLiteral("Dee"));
  // A press while the list is pending takes no one.
  ASSERT_TRUE(d.tap(QStringLiteral("InsertPlayerNameBtn")));
  // The R07 reply arrives and its failure text is written into the name input.
  fake.release();
  ASSERT_TRUE(waitFor([&] { return nameInput() == QStringLiteral("Function not successful"); }));
  ASSERT_TRUE(d.tap(QStringLiteral("BigRedImg")));
  // A press after the failure, even with a coin picked, sends nothing and takes no one.
  ASSERT_TRUE(d.tap(QStringLiteral("InsertPlayerNameBtn")));
  d.settle(50);
  EXPECT_EQ(nameInput(), QStringLiteral("Function not successful"));
  EXPECT_EQ(m().PlayerCount, 3);
  EXPECT_EQ(m().PlayNames, rows);
  EXPECT_EQ(fake.receivedCount(), 4);
  // The game stays on the player screen with the insert button shown.
  EXPECT_EQ(m().currentFrame(), 8);
  EXPECT_TRUE(m().InsertPlayerNameBtn->visible);
  EXPECT_EQ(m().PlayNames[0], (Row{QStringLiteral("Ann"), QStringLiteral("Blue")}));
  EXPECT_EQ(m().PlayNames[1], (Row{QStringLiteral("Bob"), QStringLiteral("Yellow")}));
  EXPECT_EQ(m().PlayNames[2], (Row{QStringLiteral("Cy"), QStringLiteral("Green")}));
}

// ---- the packs, the list and the session ------------------------------------------------------------

TEST_F(FakeSetupTest, FailedPackReplyStaysOnThePlayerScreen) {
  // One player, so the first press sends the list and then asks for packs.
  toPlayers(1);
  fake.push({gameRs("LoadPlayersRs", "R00")});
  // The pack reply fails with R02 although it lists a pack.
  fake.push({packs({{"3", "Space"}}, "R02")});
  insertPlayer(QStringLiteral("Red"), QStringLiteral("Ann"));
  ASSERT_TRUE(waitForLine(QStringLiteral("'Get User Available Pack' is not successful.")));
  EXPECT_EQ(m().currentFrame(), 8);
  // No category list is built after the failure.
  EXPECT_EQ(m().touchList, nullptr);
  // The categories are still read from the failed reply.
  EXPECT_EQ(m().Categories, (Rows{Row{QStringLiteral("3"), QStringLiteral("Space")}}));
  // Five requests are login, check, new game, players and packs. No board is asked for.
  EXPECT_EQ(fake.receivedCount(), 5);
  // The players are stored: their entry is gone, the panel's backdrop stands without its button.
  EXPECT_FALSE(m().InsertPlayerNameLbl->visible);
  EXPECT_TRUE(m().NotificationImg->visible);
  EXPECT_FALSE(m().CloseNotificationBtn->visible);
}

TEST_F(FakeSetupTest, RowsChooseByTheFirstPackOfTheirNameAndIdsAreSentAsWholeNumbers) {
  // Four packs, two of them named Space, with ids that are padded, not a number, and a fraction.
  toList(packs({{"007", "Space"}, {"abc", "Food"}, {"12", "Space"}, {"9.8", "World"}}));
  EXPECT_EQ(m().currentFrame(), 6);
  EXPECT_EQ(m().CategoryCount, 4);
  EXPECT_EQ(traceCount(QStringLiteral("Get User Response: R00")), 1);
  EXPECT_EQ(traceCount(QStringLiteral("User Category Released.")), 1);
  const auto& list = *m().touchList;
  // The list is placed by the stage's centre, 224 to the left and 125 up.
  EXPECT_EQ(list.x.get(), d.stage().stageWidth() / 2.0 - 224);
  EXPECT_EQ(list.y.get(), d.stage().stageHeight() / 2.0 - 125);
  // The list is the top child, so it lies above the board.
  EXPECT_EQ(m().getChildAt(m().numChildren() - 1).get(), &list);
  EXPECT_TRUE(m().NotificationImg->visible);
  EXPECT_FALSE(m().CloseNotificationBtn->visible);
  // The board reply is the last one queued, so an idle game means the board has been read.
  ASSERT_TRUE(waitFor([&] { return !busy(); }));  // the board has come

  rt::SilentSoundBackend::clearPlays();
  tapRow(0);  // Space: 7
  tapRow(1);  // Food: abc reads 0
  EXPECT_EQ(m().SelectedCategories, (QStringList{QStringLiteral("7"), QStringLiteral("0")}));
  EXPECT_EQ(playsOf(QStringLiteral("Correct.mp3")), 2);
  EXPECT_EQ(traceCount(QStringLiteral("List item selected: Space")), 1);
  // Only the id is traced for the second tap, and "abc" reads 0.
  EXPECT_EQ(traceCount(QStringLiteral("Selected Categories : 0")), 1);
  // Scroll the last rows into view: the second "Space" toggles the first one's id.
  const QPointF top(list.x.get() + 100, list.y.get());
  // The drag pulls the list up by 160 in steps. The 30 frames of about 33 ms each let the scroll
  // come to rest.
  d.press(top + QPointF(0, 190));
  d.move(top + QPointF(0, 100));
  d.move(top + QPointF(0, 30));
  d.move(top + QPointF(0, 30));
  d.release(top + QPointF(0, 30));
  d.advance(30 * 33);
  // Child 1 is the list's content, now scrolled up by 120 so the last rows can be reached.
  ASSERT_NEAR(list.getChildAt(1)->y.get(), -120, 1);
  tapRow(2);
  // The second Space row finds the first pack of that name, so it toggles id 7 off instead of
  // adding 12. The trace shows id 7 for both Space taps.
  EXPECT_EQ(m().SelectedCategories, QStringList{QStringLiteral("0")});
  EXPECT_EQ(traceCount(QStringLiteral("id 7 item name: Space")), 2);
  tapRow(3);  // "World": 9.8 reads 9
  EXPECT_EQ(m().SelectedCategories, (QStringList{QStringLiteral("0"), QStringLiteral("9")}));

  fake.push({questions({"31", "32"})});
  ASSERT_TRUE(d.tap(QStringLiteral("InsertPackBtn")));
  ASSERT_TRUE(waitForLine(QStringLiteral("Category Ids Generated.")));
  // Ids are sent as whole numbers in the order chosen, followed by FullQuestion=1 for a one-hour
  // game.
  EXPECT_EQ(sentChildren(lastSent()),
            (QStringList{QStringLiteral("UserId=u-1"), QStringLiteral("GameId=g-1"), QStringLiteral("CategoryId=0"),
                         QStringLiteral("CategoryId=9"), QStringLiteral("FullQuestion=1")}));
  // The session reply's question ids are stored in order.
  EXPECT_EQ(m().QuestionId, (QStringList{QStringLiteral("31"), QStringLiteral("32")}));
}

TEST_F(FakeSetupTest, WithNoPacksTheCloseButtonOnlyClicks) {
  toList(packs({}));
  ASSERT_TRUE(waitFor([&] { return !busy(); }));
  // With no packs the list holds only its hit area, an empty content and its bar.
  EXPECT_EQ(m().touchList->numChildren(), 3);  // hit area, empty content, bar
  rt::SilentSoundBackend::clearPlays();
  ASSERT_TRUE(d.tap(QStringLiteral("InsertPackBtn")));
  d.settle(50);
  // The close button clicks once but leaves the list, the button and the backdrop in place and
  // sends nothing.
  EXPECT_EQ(playsOf(QStringLiteral("Correct.mp3")), 1);
  EXPECT_TRUE(listShown());
  EXPECT_TRUE(m().InsertPackBtn->visible);
  EXPECT_TRUE(m().NotificationImg->visible);
  // Six requests are login, check, new game, players, packs and board.
  EXPECT_EQ(fake.receivedCount(), 6);
}

TEST_F(FakeSetupTest, FailedSessionKeepsTheIdsItCarriedAndATenQuestionGameSendsFullQuestion0) {
  openPanel();
  // Ten questions picked on the panel sends FullQuestion=0 with the session.
  ASSERT_TRUE(d.tap(QStringLiteral("TenQuestionsBtn")));
  ASSERT_TRUE(d.tap(QStringLiteral("GameConfigurationCloseBtn")));
  fake.push({gameRs("LoadPlayersRs", "R00")});
  fake.push({packs({{"4", "Food"}})});
  fake.push({board()});
  insertPlayer(QStringLiteral("Red"), QStringLiteral("Ann"));
  ASSERT_TRUE(waitFor([&] { return listShown() && !busy(); }));
  // A leftover id, so the test can see whether the failed reply replaces it.
  m().QuestionId = {QStringLiteral("from an earlier game")};
  tapRow(0);
  // The session reply fails with R09 but carries one question id.
  fake.push({questions({"5"}, "R09")});
  ASSERT_TRUE(d.tap(QStringLiteral("InsertPackBtn")));
  ASSERT_TRUE(waitForLine(QStringLiteral("'Start Game Session' is not successful.")));
  EXPECT_EQ(sentChildren(lastSent()).last(), QStringLiteral("FullQuestion=0"));
  // The failed reply's ids replace the leftover, while the success trace never appears.
  EXPECT_EQ(m().QuestionId, QStringList{QStringLiteral("5")});
  EXPECT_EQ(traceCount(QStringLiteral("Category Ids Generated.")), 0);
}

// Closing the list before the board has come: the session goes out after the board was read.
TEST_F(FakeSetupTest, ListClosedBeforeTheBoardSendsTheSessionAfterTheBoardWasRead) {
  // The board reply is held until fake.release(), so the list can be closed while the board is
  // still pending.
  toList(packs({{"4", "Food"}, {"5", "Space"}}), {board(), 200, 0, true});
  // The sixth request is the board request, still unanswered.
  ASSERT_TRUE(waitFor([&] { return fake.receivedCount() == 6; }));
  EXPECT_EQ(requestName(lastSent()), QStringLiteral("GetBoardRq"));
  tapRow(1);
  fake.push({questions({"41", "42", "43"})});
  ASSERT_TRUE(d.tap(QStringLiteral("InsertPackBtn")));

  // The list goes at once; the session waits.
  EXPECT_FALSE(listShown());
  EXPECT_FALSE(m().InsertPackBtn->visible);
  EXPECT_FALSE(m().NotificationImg->visible);
  // The text field is moved to x -600 and back to its own height, Txty.
  EXPECT_EQ(m().DynamicTxt->x.get(), -600);
  EXPECT_EQ(m().DynamicTxt->y.get(), m().Txty);
  d.settle(100);
  // The session is not sent while the board is pending, and the game still reports the board
  // operation.
  EXPECT_EQ(fake.receivedCount(), 6);
  EXPECT_EQ(m().Operation, QStringLiteral("GetBoard"));

  fake.release();
  // Once the board is answered, the session follows as the seventh request.
  ASSERT_TRUE(waitForLine(QStringLiteral("Category Ids Generated.")));
  EXPECT_EQ(fake.receivedCount(), 7);
  EXPECT_EQ(requestName(lastSent()), QStringLiteral("StartGameSessionRq"));
  // The board's points are traced before the category id is sent, so the session waits until the
  // board has been read.
  EXPECT_TRUE(traceInOrder({"Points on map generated", "CategoryId: 5"}));
  // The three spots of the board reply become three shuffled points.
  EXPECT_EQ(m().shuffledPoints.size(), 3);
  EXPECT_EQ(m().QuestionId, (QStringList{QStringLiteral("41"), QStringLiteral("42"), QStringLiteral("43")}));
  EXPECT_FALSE(busy());
}

// A choice left from a game whose end the server never confirmed is sent again unless tapped
// away, and its row shows it chosen.
TEST_F(FakeSetupTest, LeftoverChoiceShowsMarkedAndATapTakesItAway) {
  // A choice planted before the list opens stands for one left from an earlier game.
  m().SelectedCategories = {QStringLiteral("5")};
  toList(packs({{"4", "Food"}, {"5", "Space"}}));
  ASSERT_TRUE(waitFor([&] { return !busy(); }));
  // Child 1 of the list is its content (hit area, content, bar), and each row is one of its
  // sprites.
  const auto& content = dynamic_cast<rt::DisplayObjectContainer&>(*m().touchList->getChildAt(1));
  // A row counts as marked when any of its drawing items has a fill.
  const auto filled = [&](int row) {
    for (const auto& item : dynamic_cast<rt::Sprite&>(*content.getChildAt(row)).graphics().items())
      if (item.fill.kind != rt::Graphics::Fill::None) return true;
    return false;
  };
  // Only the row of the leftover id 5 is drawn as chosen.
  EXPECT_FALSE(filled(0));
  EXPECT_TRUE(filled(1));
  // The first tap adds 4 and the second takes the leftover 5 away.
  tapRow(0);
  tapRow(1);
  EXPECT_EQ(m().SelectedCategories, QStringList{QStringLiteral("4")});

  fake.push({questions({"1"})});
  ASSERT_TRUE(d.tap(QStringLiteral("InsertPackBtn")));
  ASSERT_TRUE(waitForLine(QStringLiteral("Category Ids Generated.")));
  // Only the tapped id is sent; the leftover one is not.
  EXPECT_TRUE(sentChildren(lastSent()).contains(QStringLiteral("CategoryId=4")));
  EXPECT_FALSE(sentChildren(lastSent()).contains(QStringLiteral("CategoryId=5")));
}

}  // namespace
}  // namespace torvex::testing
