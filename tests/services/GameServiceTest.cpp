// The game service over real HTTP: a whole game, its sessions, scores and the access checks.

#include "ServiceHarness.h"

#include <QSet>

namespace svc {
namespace {

// Each test gets a fresh harness with Ann signed in. `h` is declared before `ann` and so is
// constructed first, which `ann`'s initializer needs because it calls `h.signedInUser`.
class GameService : public ::testing::Test {
 protected:
  Harness h;
  QString ann = h.signedInUser("ann@example.org");

  // A game of Ann's with these players and a ten-question session; returns the game id.
  QString gameInPlay(const QStringList& players) {
    // The session uses Ann's first category and full flag "0", which gives ten questions per
    // player (see the 4 x 10 test below).
    const QString game = h.gameWithPlayers(ann, players);
    // This is EXPECT, not ASSERT, so the game id is still returned when the session is refused,
    // and the calling test goes on to report its own failures.
    EXPECT_EQ(h.startSession(ann, game, {h.categoryIds(ann).first()}, "0").code(), "R00");
    return game;
  }
};

// Follows one game in order: no game, start, players, session, question, scores, end, then the
// stored high scores.
TEST_F(GameService, AWholeGameFromNewGameToHighScores) {
  const SoapReply check = h.gameInProgress(ann);
  EXPECT_EQ(check.code(), "R00");
  EXPECT_EQ(check.text({"IsGameInProgress"}), "false");

  const SoapReply started = h.startNewGame(ann);
  ASSERT_EQ(started.code(), "R00");
  const QString game = started.text({"GameId"});
  // A started game's id is 32 characters long.
  EXPECT_EQ(game.size(), 32);
  // While a game runs, the check answers R10 and still reports IsGameInProgress as "true".
  EXPECT_EQ(h.gameInProgress(ann).code(), "R10");
  EXPECT_EQ(h.gameInProgress(ann).text({"IsGameInProgress"}), "true");

  EXPECT_EQ(h.loadPlayers(game, {"Ann", "Bob"}).code(), "R00");
  const QStringList categories = h.categoryIds(ann);
  ASSERT_GE(categories.size(), 6);
  const SoapReply session = h.startSession(ann, game, {categories[0], categories[1]}, "0");
  ASSERT_EQ(session.code(), "R00");
  const QStringList ids = Harness::questionIds(session);
  // Full flag "0" with two players gives 2 x 10 = 20 ids, one list for the whole session.
  ASSERT_EQ(ids.size(), 20);  // two players, ten questions each

  const SoapReply q = h.question(ids.first());
  EXPECT_EQ(q.code(), "R00");
  EXPECT_FALSE(q.text({"QuestionSet", "Question"}).isEmpty());

  // The upload names no game, so it lands on Ann's current game. It has to come before endGame,
  // because once the game has ended an upload is refused with R06.
  EXPECT_EQ(h.updateHighScores(ann, {{"Bob", "35"}, {"Ann", "20"}}).code(), "R00");
  const SoapReply ended = h.endGame(ann, game);
  EXPECT_EQ(ended.code(), "R00");
  EXPECT_FALSE(ended.message().isEmpty());
  // After endGame the check is back to R00, as before the game started.
  EXPECT_EQ(h.gameInProgress(ann).code(), "R00");

  const SoapReply best = h.highScores(ann);
  ASSERT_EQ(best.code(), "R00");
  // Rows come best first, so Bob's 35 leads Ann's 20.
  const auto rows = best.records("PlayerScore");
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(best.textOf(rows[0], "PlayerName"), "Bob");
  EXPECT_EQ(best.textOf(rows[0], "Score"), "35");
}

// Only containment is checked, so more packs may exist. Each listed pack must carry a positive
// numeric category id.
TEST_F(GameService, PacksAreTheDemoCategories) {
  const SoapReply packs = h.availablePacks(ann);
  ASSERT_EQ(packs.code(), "R00");
  QSet<QString> names;
  for (const QDomElement& p : packs.records("AvailablePack")) {
    EXPECT_GT(packs.textOf(p, "CategoryId").toInt(), 0);
    names.insert(packs.textOf(p, "CategoryName"));
  }
  for (const char* expected : {"Space", "Animals", "Nature and Weather", "Numbers and Shapes",
                               "Our World", "Food"})
    EXPECT_TRUE(names.contains(expected)) << expected;
}

// With four players and full flag "0", each player needs ten questions, while the first category
// holds only twelve.
TEST_F(GameService, TenQuestionSessionsRepeatWhenTheCategoriesHoldTooFew) {
  const QString game = h.gameWithPlayers(ann, {"A", "B", "C", "D"});
  const QString space = h.categoryIds(ann).first();
  const QStringList ids = Harness::questionIds(h.startSession(ann, game, {space}, "0"));
  ASSERT_EQ(ids.size(), 40);  // 4 x 10 from a category of twelve
  const QSet<QString> distinct(ids.begin(), ids.end());
  // All twelve questions appear somewhere in the 40 ids, so the repeats are spread across the
  // whole category.
  EXPECT_EQ(distinct.size(), 12);
  // A repeat may never follow itself directly: no id equals the one before it.
  for (int i = 1; i < ids.size(); ++i) EXPECT_NE(ids[i], ids[i - 1]) << "at " << i;
}

// Full flag "1" asks for every question of the chosen categories, each exactly once.
TEST_F(GameService, AFullSessionHoldsEveryQuestionOfTheCategoriesOnce) {
  const QString game = h.gameWithPlayers(ann, {"Solo"});
  const QStringList categories = h.categoryIds(ann);
  // "007"-style ids and a category chosen twice mean the same categories.
  const QStringList chosen = {categories[2], "00" + categories[4], categories[2]};
  // The three entries name two categories, since "00"-padded ids and duplicates are treated as the
  // same category. That yields 24 distinct ids, and each must load.
  const QStringList first = Harness::questionIds(h.startSession(ann, game, chosen, "1"));
  ASSERT_EQ(first.size(), 24);
  EXPECT_EQ(QSet<QString>(first.begin(), first.end()).size(), 24);
  for (const QString& id : first) EXPECT_EQ(h.question(id).code(), "R00");

  // Shuffled: a second session of the same game comes in another order.
  QStringList second;
  // Up to five tries, stopping at the first order that differs, so a shuffle that happens to
  // repeat the first order does not fail the test.
  for (int attempt = 0; attempt < 5 && (second.isEmpty() || second == first); ++attempt)
    second = Harness::questionIds(h.startSession(ann, game, chosen, "1"));
  EXPECT_NE(second, first);
  // The second session holds the same questions, only in another order.
  EXPECT_EQ(QSet<QString>(second.begin(), second.end()), QSet<QString>(first.begin(), first.end()));
}

TEST_F(GameService, SessionRefusals) {
  const QString category = h.categoryIds(ann).first();
  const QString noPlayers = h.startNewGame(ann).text({"GameId"});
  // A game with no players yet cannot start a session and answers R11.
  EXPECT_EQ(h.startSession(ann, noPlayers, {category}, "0").code(), "R11");
  // Players are loaded here so that each case below fails only because of its own categories or
  // flag.
  ASSERT_EQ(h.loadPlayers(noPlayers, {"Ann"}).code(), "R00");

  // The refused cases are: no category, 0, a non-number, an unknown id, a negative id, and a full
  // flag other than "0" or "1" (empty, "2", "true").
  struct Case {
    QStringList categories;
    QString full;
  } cases[] = {
      {{}, "0"}, {{"0"}, "0"}, {{"abc"}, "1"}, {{"999999"}, "0"}, {{"-1"}, "0"},
      {{category}, ""}, {{category}, "2"}, {{category}, "true"},
  };
  for (const Case& c : cases) {
    const SoapReply r = h.startSession(ann, noPlayers, c.categories, c.full);
    EXPECT_EQ(r.code(), "R04") << c.categories.join(',').toStdString() << " " << c.full.toStdString();
    // A refused session carries no question ids at all.
    EXPECT_TRUE(Harness::questionIds(r).isEmpty());
  }
}

TEST_F(GameService, PlayersAreChecked) {
  const QString game = h.startNewGame(ann).text({"GameId"});
  // Refused lists: none, five players, an empty name, an exact duplicate, 33 characters, 33
  // blanks, and names holding a tab, U+0085 or DEL. Elsewhere four players and 32 blanks are
  // accepted, so four players and 32 characters are the most allowed.
  const QStringList refused[] = {
      {}, {"A", "B", "C", "D", "E"}, {"A", ""}, {"Twin", "Twin"}, {QString(33, 'x')}, {QString(33, ' ')},
      {"tab\there"}, {QString("next") + QChar(0x85) + "line"}, {QString(QChar(0x7f))},
  };
  for (const QStringList& names : refused)
    EXPECT_EQ(h.loadPlayers(game, names).code(), "R04") << names.join('|').toStdString();
  // Numbers must run 1, 2, ... in order.
  const SoapReply outOfOrder = h.call(Service::Game, "LoadPlayersRq", {{"GameId", game}},
                                      {{"Player", {{"PlayerNumber", "2"}, {"PlayerName", "A"}}}});
  EXPECT_EQ(outOfOrder.code(), "R04");

  // As the game's player screen allows: whatever a person can type or paste, blanks and
  // invisible characters alone included, each name compared exactly.
  EXPECT_EQ(h.loadPlayers(game, {"Bob", "bob", " Cy ", QString(QChar(0x200F)) + "Dee"}).code(), "R00");
  EXPECT_EQ(h.loadPlayers(game, {"     ", "  ", QString(QChar(0x3000)), QString(QChar(0x200B)) + QChar(0xFEFF)}).code(),
            "R00");
  EXPECT_EQ(h.loadPlayers(game, {QString(QChar(0x202E)) + QChar(0x2066) + QChar(0x200F) + " ", QString(32, ' ')}).code(),
            "R00");
  // A well-formed but unknown game id answers R06, and so does an empty one.
  EXPECT_EQ(h.loadPlayers("0123456789abcdef0123456789abcdef", {"A"}).code(), "R06");
  EXPECT_EQ(h.loadPlayers("", {"A"}).code(), "R06");

  // A name of blanks reaches the high scores as it was typed, and scores name it exactly.
  ASSERT_EQ(h.loadPlayers(game, {"     ", "    "}).code(), "R00");
  ASSERT_EQ(h.startSession(ann, game, {h.categoryIds(ann).first()}, "0").code(), "R00");
  EXPECT_EQ(h.updateHighScores(ann, {{"    ", "4"}, {"     ", "5"}}).code(), "R00");
  const SoapReply best = h.highScores(ann);
  QStringList names;
  for (const QDomElement& r : best.records("PlayerScore")) names.append(best.textOf(r, "PlayerName"));
  // Five blanks scored 5 and so lead four blanks, which scored 4, each name returned exactly as
  // typed.
  EXPECT_EQ(names, QStringList({"     ", "    "}));
}

TEST_F(GameService, AnotherUsersGameIsUnknownToYou) {
  const QString game = h.gameWithPlayers(ann, {"Ann"});
  const QString bob = h.signedInUser("bob@example.org");
  const QString category = h.categoryIds(bob).first();

  EXPECT_EQ(h.startSession(bob, game, {category}, "1").code(), "R06");
  EXPECT_EQ(h.endGame(bob, game).code(), "R06");
  EXPECT_EQ(h.endGame(bob, "not-a-game").code(), "R06");
  // Bob's refused requests changed nothing of Ann's game.
  EXPECT_EQ(h.gameInProgress(ann).code(), "R10");
  EXPECT_EQ(h.startSession(ann, game, {category}, "1").code(), "R00");
  // Bob's score upload cannot land on Ann's game.
  EXPECT_EQ(h.updateHighScores(bob, {{"Ann", "99"}}).code(), "R06");
  EXPECT_TRUE(h.highScores(ann).records("PlayerScore").isEmpty());
}

TEST_F(GameService, EveryGameRequestChecksTheToken) {
  const QString game = h.gameWithPlayers(ann, {"Ann"});
  const QString category = h.categoryIds(ann).first();
  // The three tokens are empty, a well-formed but unknown 32-character value, and an SQL-like
  // string. Each of them must get R05 from every game request.
  for (const QString& token : {QString(), QStringLiteral("0123456789abcdef0123456789abcdef"),
                               QStringLiteral("' OR 1=1 --")}) {
    EXPECT_EQ(h.gameInProgress(token).code(), "R05");
    EXPECT_EQ(h.startNewGame(token).code(), "R05");
    EXPECT_EQ(h.availablePacks(token).code(), "R05");
    EXPECT_EQ(h.startSession(token, game, {category}, "0").code(), "R05");
    EXPECT_EQ(h.endGame(token, game).code(), "R05");
    EXPECT_EQ(h.updateHighScores(token, {{"Ann", "1"}}).code(), "R05");
    EXPECT_EQ(h.highScores(token).code(), "R05");
  }
  // None of the refused calls ended or changed Ann's game.
  EXPECT_EQ(h.gameInProgress(ann).code(), "R10");
}

TEST_F(GameService, OneGameAtATimeUntilItEndsOrIdlesAnHour) {
  const QString first = h.startNewGame(ann).text({"GameId"});
  // A second start while the first game runs answers R10 and starts nothing.
  EXPECT_EQ(h.startNewGame(ann).code(), "R10");

  // Time so far: 59 minutes, then a request. Another 59 minutes makes 118 in all, but only 59
  // since the last request, so the game is still running.
  h.now += 59 * 60;
  ASSERT_EQ(h.loadPlayers(first, {"Ann"}).code(), "R00");  // a request keeps the game alive
  h.now += 59 * 60;
  EXPECT_EQ(h.gameInProgress(ann).code(), "R10");

  // Two more minutes make 61 idle minutes since the last request, which is past the hour, so the
  // game no longer counts as in progress.
  h.now += 2 * 60;  // an hour and more with no request for it
  EXPECT_EQ(h.gameInProgress(ann).code(), "R00");
  const QString second = h.startNewGame(ann).text({"GameId"});
  ASSERT_EQ(second.size(), 32);
  EXPECT_NE(second, first);
  // The idle game was ended by the new one.
  EXPECT_EQ(h.loadPlayers(first, {"Ann"}).code(), "R07");
  // Ending an already-ended game still succeeds, and it does not touch the new game.
  EXPECT_EQ(h.endGame(ann, first).code(), "R00");
  EXPECT_EQ(h.gameInProgress(ann).code(), "R10");  // the new game is untouched by that
}

// Three idle hours end the game for gameInProgress, but the scores of the session's game are still
// accepted and stored.
TEST_F(GameService, ALateScoreUploadStillCounts) {
  // A long game asks only for questions, which name no game: the upload may come after an
  // hour with no game request, and must not lose the scores.
  gameInPlay({"Ann"});
  h.now += 3 * 60 * 60;
  EXPECT_EQ(h.gameInProgress(ann).code(), "R00");
  EXPECT_EQ(h.updateHighScores(ann, {{"Ann", "12"}}).code(), "R00");
  EXPECT_EQ(h.highScores(ann).records("PlayerScore").size(), 1);
}

TEST_F(GameService, EndingAGameTwiceSucceedsAndThenNoScoresAreTaken) {
  const QString game = h.gameWithPlayers(ann, {"Ann"});
  EXPECT_EQ(h.endGame(ann, game).code(), "R00");
  // A second endGame also returns R00.
  EXPECT_EQ(h.endGame(ann, game).code(), "R00");
  // Once the game has ended, uploads, players and sessions for it are refused: R06 for scores, R07
  // for the other two.
  EXPECT_EQ(h.updateHighScores(ann, {{"Ann", "3"}}).code(), "R06");
  EXPECT_EQ(h.loadPlayers(game, {"Ann"}).code(), "R07");
  EXPECT_EQ(h.startSession(ann, game, {h.categoryIds(ann).first()}, "0").code(), "R07");
}

TEST_F(GameService, HighScoresAreTheTenBestBestFirstRecordsBeforeTheResultSet) {
  // Three games of four players give twelve scores. The best ten are 99 down to 3, and 0 and 1
  // drop out.
  const int scores[][4] = {{5, 80, 12, 7}, {99, 3, 45, 60}, {0, 20, 70, 1}};
  for (const auto& game : scores) {
    const QString id = gameInPlay({"P1", "P2", "P3", "P4"});
    std::vector<std::pair<QString, QString>> upload;
    for (int i = 0; i < 4; ++i) upload.push_back({QString("P%1").arg(i + 1), QString::number(game[i])});
    ASSERT_EQ(h.updateHighScores(ann, upload).code(), "R00");
    ASSERT_EQ(h.endGame(ann, id).code(), "R00");
  }
  const SoapReply best = h.highScores(ann);
  ASSERT_EQ(best.code(), "R00");
  QStringList got;
  for (const QDomElement& r : best.records("PlayerScore")) got.append(best.textOf(r, "Score"));
  EXPECT_EQ(got, QStringList({"99", "80", "70", "60", "45", "20", "12", "7", "5", "3"}));
  // The game reads records 0 .. (children - 2): the ResultSet must be the last and only other child.
  EXPECT_EQ(soap::elementCount(best.element), 11);
  EXPECT_EQ(best.element.lastChildElement().localName(), "ResultSet");
}

TEST_F(GameService, QuestionsCarryEverythingTheGameReads) {
  // A non-numeric question id is refused with R04, while a numeric one that matches no question
  // gets R09.
  const SoapReply bad = h.question("abc");
  EXPECT_EQ(bad.code(), "R04");
  EXPECT_EQ(h.question("999999").code(), "R09");

  const QString game = h.gameWithPlayers(ann, {"Ann"});
  // A full session over every category lists every question the categories hold, which the test
  // expects to be at least 72.
  const QStringList ids = Harness::questionIds(h.startSession(ann, game, h.categoryIds(ann), "1"));
  ASSERT_GE(ids.size(), 72);
  for (const QString& id : ids) {
    const SoapReply q = h.question(id);
    ASSERT_EQ(q.code(), "R00");
    const QDomElement set = soap::child(q.element, q.ns, "QuestionSet");
    // The empty part stands for the main question itself. The Redemption and BonusQuestion parts
    // are checked the same way.
    for (const QString& part : {QString(), QStringLiteral("Redemption"), QStringLiteral("BonusQuestion")}) {
      const QDomElement e = part.isEmpty() ? set : soap::child(set, q.ns, part);
      ASSERT_FALSE(e.isNull());
      EXPECT_FALSE(soap::text(e, q.ns, {"Question"}).isEmpty());
      EXPECT_GT(soap::text(e, q.ns, {"QuestionPoints"}).toInt(), 0);
      // With AbortOnBase64DecodingErrors, malformed base64 decodes to an empty array, so the
      // PNG-signature check fails instead of passing on garbage.
      const QByteArray png = QByteArray::fromBase64(soap::text(e, q.ns, {"Image"}).toLatin1(),
                                                    QByteArray::AbortOnBase64DecodingErrors);
      EXPECT_TRUE(png.startsWith("\x89PNG")) << id.toStdString();
      const auto answers = soap::children(e, q.ns, "AnswerSet");
      ASSERT_EQ(answers.size(), 3);
      int right = 0;
      for (const QDomElement& a : answers) {
        EXPECT_FALSE(soap::text(a, q.ns, {"Answer"}).isEmpty());
        // Each "true" adds 1, so exactly one of the three answers must be marked correct.
        right += soap::text(a, q.ns, {"IsAnswerCorrect"}) == "true";
      }
      EXPECT_EQ(right, 1) << id.toStdString() << " " << part.toStdString();
    }
    // Actions and their points are read from the question set itself, not from its Bonus or
    // Redemption parts.
    for (const char* action : {"BonusAction", "RedemptionAction"})
      EXPECT_FALSE(soap::text(set, q.ns, {action}).isEmpty());
    for (const char* points : {"BonusPoints", "RedemptionPoints"})
      EXPECT_GT(soap::text(set, q.ns, {points}).toInt(), 0);
  }
}

TEST_F(GameService, TheBoardIsTheDefaultBoardOnTheStage) {
  const SoapReply b = h.board();
  ASSERT_EQ(b.code(), "R00");
  const auto points = b.records("Board");
  EXPECT_GE(points.size(), 20);
  for (const QDomElement& p : points) {
    bool okX = false, okY = false;
    // The ok flags make a non-numeric coordinate fail the check, instead of being read as 0 and
    // passing.
    const int x = b.textOf(p, "X").toInt(&okX), y = b.textOf(p, "Y").toInt(&okY);
    // Every point must lie within 0..1024 by 0..768, both ends inclusive.
    EXPECT_TRUE(okX && okY && x >= 0 && x <= 1024 && y >= 0 && y <= 768);
    EXPECT_FALSE(b.textOf(p, "Message").isEmpty());
  }
}

}  // namespace
}  // namespace svc
