/*
 * Handles the game service's requests on top of the shared Context. Each handler takes a Request,
 * uses a pooled store connection and returns a Reply built with ReplyWriter/finish or resultOnly.
 * The caller is identified by hashing the UserId token and looking up a live session. Games are
 * found by the hash of their GameId token; startGameSession and endGame also require that the
 * caller's session started the game. A game runs through startNewGame, loadPlayers,
 * startGameSession and then endGame or updateHighScores. startGameSession stores the highest score
 * that updateHighScores later accepts. The board reply and each question reply are built once and
 * served from memory afterwards.
 */
#include "GameOperations.h"

#include "Fields.h"
#include "Replies.h"
#include "ResultCodes.h"

#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <random>
#include <variant>

namespace services {

namespace {

const QString kNotSignedIn = QStringLiteral("You are not signed in. Please sign in again.");
const QString kUnknownGame = QStringLiteral("This game was not found.");
const QString kNoOpenGame = QStringLiteral("No game is running for these scores.");
const QString kGameOver = QStringLiteral("This game has already ended.");
const QString kScoresRecorded = QStringLiteral("The scores of this game have already been recorded.");
const QString kInProgress = QStringLiteral("A game is currently in progress.");
const QString kNoPlayers = QStringLiteral("Please add the players first.");
const QString kUnknownQuestion = QStringLiteral("This question was not found.");
const QString kTooManyGames = QStringLiteral("Too many new games for this account. Please try again later.");

constexpr int kMaxPlayers = 4;
constexpr qsizetype kMaxNameLength = 32;
constexpr int kQuestionsPerPlayer = 10;
constexpr int kHighScoreRows = 10;
constexpr std::int64_t kMaxId = std::int64_t(1) << 53;

QString number(std::int64_t n) { return QString::number(n); }

std::mt19937_64& random() {
  // Each thread seeds its own engine once, so shuffles need no lock.
  thread_local std::mt19937_64 engine{std::random_device{}()};
  return engine;
}

// Who sent a request: the signed-in user and the session its UserId names.
struct Caller {
  std::int64_t user = 0;
  QByteArray session;
};

// The caller of a UserId, if the token's session is live.
std::optional<Caller> signedIn(store::Store& store, const QString& token, std::int64_t now) {
  // Badly shaped tokens are refused before any hashing or store lookup.
  if (!security::isTokenShaped(token)) return std::nullopt;
  const QByteArray session = security::tokenHash(token);
  // Only the token's hash is looked up, and liveSessions applies both the idle limit and the
  // overall session limit.
  const auto user = store.sessionUser(session, liveSessions(now), now);
  if (!user) return std::nullopt;
  return Caller{*user, session};
}

// The game the request names, when its UserId is signed in and its session started the game;
// else the refusal. Another session's game is as unknown as a made-up one.
std::variant<store::Game, Reply> requestedGame(store::Store& store, const Request& r, std::int64_t now) {
  const auto caller = signedIn(store, r.value(QStringLiteral("UserId")), now);
  if (!caller) return resultOnly(r, result::NotSignedIn, kNotSignedIn);
  const QString gameId = r.value(QStringLiteral("GameId"));
  std::optional<store::Game> game;
  if (security::isTokenShaped(gameId)) game = store.gameByKey(security::tokenHash(gameId), liveSessions(now));
  // A wrong session gets the same UnknownGame reply as a missing game, so a reply does not reveal
  // whether a GameId exists.
  if (!game || game->sessionHash != caller->session) return resultOnly(r, result::UnknownGame, kUnknownGame);
  return *game;
}

// A ten-question session: `need` ids drawn round after round from the shuffled pool, never the
// same question twice in a row where the pool allows.
std::vector<std::int64_t> drawQuestions(std::vector<std::int64_t> pool, std::size_t need) {
  std::vector<std::int64_t> out;
  out.reserve(need);
  while (out.size() < need) {
    std::shuffle(pool.begin(), pool.end(), random());
    // Swapping the shuffled pool's first id to the back keeps the id at a round boundary from
    // following itself. With pool {7, 9} and need 3, a round ending in 9 cannot start the next one
    // with 9.
    if (!out.empty() && pool.size() > 1 && pool.front() == out.back())
      std::swap(pool.front(), pool.back());
    for (std::int64_t id : pool) {
      // The last round is cut off at `need`, so with a pool of 4 and need 10 the result is two
      // full rounds and two ids from a third.
      if (out.size() == need) break;
      out.push_back(id);
    }
  }
  return out;
}

void writeQuestion(soap::ReplyWriter& w, const store::Question& q) {
  w.element(QStringLiteral("Question"), q.text);
  w.element(QStringLiteral("QuestionPoints"), number(q.points));
  // The image bytes are sent as base64 text inside the element.
  w.element(QStringLiteral("Image"), QString::fromLatin1(q.png.toBase64()));
  for (const store::Answer& a : q.answers) {
    w.begin(QStringLiteral("AnswerSet"));
    w.element(QStringLiteral("IsAnswerCorrect"), a.correct ? QStringLiteral("true") : QStringLiteral("false"));
    w.element(QStringLiteral("Answer"), a.text);
    w.end();
  }
}

}  // namespace

GameOperations::GameOperations(Context& context, const std::vector<content::BoardPoint>& board)
    : c_(context) {
  soap::ReplyWriter w(c_.gameNs, QStringLiteral("GetBoardRs"));
  for (const content::BoardPoint& p : board) {
    w.begin(QStringLiteral("Board"));
    w.element(QStringLiteral("X"), number(p.x));
    w.element(QStringLiteral("Y"), number(p.y));
    w.element(QStringLiteral("Message"), p.message);
    w.end();
  }
  // Only the body is kept, and getBoard serves it with result Ok for every request.
  board_ = finish(w, result::Ok, QStringLiteral("Here is the board.")).body;
}

void GameOperations::registerOn(Router& router) {
  const auto g = soap::Service::Game;
  const auto add = [&](const char* name, Reply (GameOperations::*op)(const Request&)) {
    // The lambda captures this, so the router must not call it after this object is gone.
    router.add(g, QLatin1String(name), [this, op](const Request& r) { return (this->*op)(r); });
  };
  add("GameInProgressRq", &GameOperations::gameInProgress);
  add("StartNewGameRq", &GameOperations::startNewGame);
  add("LoadPlayersRq", &GameOperations::loadPlayers);
  add("GetUserAvailablePackRq", &GameOperations::getUserAvailablePack);
  add("StartGameSessionRq", &GameOperations::startGameSession);
  add("GetBoardRq", &GameOperations::getBoard);
  add("GetQuestionRq", &GameOperations::getQuestion);
  add("EndGameRq", &GameOperations::endGame);
  add("UpdateHighScoresRq", &GameOperations::updateHighScores);
  add("GetHighScoresRq", &GameOperations::getHighScores);
}

Reply GameOperations::gameInProgress(const Request& r) {
  auto store = c_.stores.acquire();
  soap::ReplyWriter w(r.ns, QStringLiteral("GameInProgressRs"));
  const std::int64_t now = c_.now();
  const auto caller = signedIn(*store, r.value(QStringLiteral("UserId")), now);
  if (!caller) return finish(w, result::NotSignedIn, kNotSignedIn);
  // A game counts as running only if it has had a request within the last kGameIdleSeconds.
  const bool running = store->hasActiveGame(caller->session, now - kGameIdleSeconds);
  w.element(QStringLiteral("IsGameInProgress"), running ? QStringLiteral("true") : QStringLiteral("false"));
  return running ? finish(w, result::GameInProgress, kInProgress)
                 : finish(w, result::Ok, QStringLiteral("No game is in progress."));
}

Reply GameOperations::startNewGame(const Request& r) {
  auto store = c_.stores.acquire();
  const std::int64_t now = c_.now();
  const auto caller = signedIn(*store, r.value(QStringLiteral("UserId")), now);
  if (!caller) return resultOnly(r, result::NotSignedIn, kNotSignedIn);
  // Each game is rows in the store for good: an account starts so many an hour. Counted before
  // the write lock is taken, so that an account past its limit keeps no one waiting, and given
  // back unless the game starts.
  const QString account = number(caller->user);
  if (!c_.newGames.admit(account, now)) return resultOnly(r, result::Throttled, kTooManyGames);
  // Every early return below, including the refusal for a running game, gives the counted event
  // back. dismiss() after the commit keeps it counted.
  auto giveBack = qScopeGuard([&] { c_.newGames.takeBack(account, now); });
  auto tx = store->begin();
  // The check runs after begin(), so the check and the insert happen in the same transaction.
  if (store->hasActiveGame(caller->session, now - kGameIdleSeconds))
    return resultOnly(r, result::GameInProgress, kInProgress);
  store->endOpenGames(caller->session, now);  // idle ones: an hour without requests ended them
  const QString gameId = security::randomToken();
  // Only the GameId's hash is stored; the token itself leaves the server only in this reply.
  store->insertGame(security::tokenHash(gameId), caller->user, caller->session, now);
  tx.commit();
  giveBack.dismiss();
  soap::ReplyWriter w(r.ns, QStringLiteral("StartNewGameRs"));
  w.element(QStringLiteral("GameId"), gameId);
  return finish(w, result::Ok, QStringLiteral("A new game has started."));
}

Reply GameOperations::loadPlayers(const Request& r) {
  // The request carries the game id alone: the unguessable id is what proves the right to it.
  const auto records = r.records(QStringLiteral("Player"));
  // All field checks happen before a store connection is taken, so a bad list never waits on the
  // pool.
  if (records.empty() || records.size() > std::size_t(kMaxPlayers))
    return resultOnly(r, result::BadField, QStringLiteral("A game needs one to four players."));
  QStringList names;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const auto n = fields::wholeNumber(r.value(*records[i], QStringLiteral("PlayerNumber")), 1, kMaxPlayers);
    // Records must be numbered by position. For 1, 3, the second record fails because 3 ≠ 2.
    if (!n || *n != std::int64_t(i) + 1)
      return resultOnly(r, result::BadField, QStringLiteral("The players must be numbered 1, 2, 3, 4 in order."));
    const QString name = r.value(*records[i], QStringLiteral("PlayerName"));
    const qsizetype length = fields::length(name);
    if (length < 1 || length > kMaxNameLength || fields::hasControlCharacters(name))
      return resultOnly(r, result::BadField, QStringLiteral("Every player needs a name of 1 to 32 characters."));
    // Names are compared exactly, so "Ann" and "ann" count as different players.
    if (names.contains(name))
      return resultOnly(r, result::BadField, QStringLiteral("Every player needs a different name."));
    names.append(name);
  }

  auto store = c_.stores.acquire();
  auto tx = store->begin();
  const std::int64_t now = c_.now();
  const QString gameId = r.value(QStringLiteral("GameId"));
  std::optional<store::Game> game;
  // Unlike requestedGame, this lookup checks no session, only that the GameId token names a game
  // in a live session.
  if (security::isTokenShaped(gameId)) game = store->gameByKey(security::tokenHash(gameId), liveSessions(now));
  if (!game) return resultOnly(r, result::UnknownGame, kUnknownGame);
  // Players cannot be replaced once the game has ended or its scores are recorded.
  if (game->ended) return resultOnly(r, result::GameOver, kGameOver);
  if (game->scoresRecorded) return resultOnly(r, result::ScoresRecorded, kScoresRecorded);
  store->setPlayers(game->id, names);
  store->touchGame(game->id, now);
  tx.commit();
  return resultOnly(r, result::Ok, QStringLiteral("The players are ready."));
}

Reply GameOperations::getUserAvailablePack(const Request& r) {
  auto store = c_.stores.acquire();
  soap::ReplyWriter w(r.ns, QStringLiteral("GetUserAvailablePackRs"));
  if (!signedIn(*store, r.value(QStringLiteral("UserId")), c_.now()))
    return finish(w, result::NotSignedIn, kNotSignedIn);
  for (const store::Category& c : store->categories()) {
    w.begin(QStringLiteral("AvailablePack"));
    w.element(QStringLiteral("CategoryId"), number(c.id));
    w.element(QStringLiteral("CategoryName"), c.name);
    w.end();
  }
  return finish(w, result::Ok, QStringLiteral("Choose your categories."));
}

Reply GameOperations::startGameSession(const Request& r) {
  auto store = c_.stores.acquire();
  auto tx = store->begin();
  const std::int64_t now = c_.now();
  auto requested = requestedGame(*store, r, now);
  if (auto* refusal = std::get_if<Reply>(&requested)) return std::move(*refusal);
  const store::Game* game = &std::get<store::Game>(requested);
  if (game->ended) return resultOnly(r, result::GameOver, kGameOver);

  // FullQuestion "1" sends the whole pool, shuffled; "0" draws ten questions per player.
  const QString full = r.value(QStringLiteral("FullQuestion"));
  if (full != QLatin1String("0") && full != QLatin1String("1"))
    return resultOnly(r, result::BadField, QStringLiteral("FullQuestion must be \"0\" or \"1\"."));
  const auto categoryElements = r.records(QStringLiteral("CategoryId"));
  if (categoryElements.empty())
    return resultOnly(r, result::BadField, QStringLiteral("Please choose at least one category."));
  std::vector<std::int64_t> pool;
  QHash<std::int64_t, std::int64_t> ceilings;  // question id: the most it can earn
  QSet<std::int64_t> chosen;
  for (const Node* e : categoryElements) {
    const auto id = fields::wholeNumber(e->text, 1, kMaxId);
    if (!id || !store->categoryAvailable(*id))
      return resultOnly(r, result::BadField, QStringLiteral("One of the chosen categories does not exist."));
    // A repeated category id is skipped, so its questions are not added to the pool twice.
    if (chosen.contains(*id)) continue;
    chosen.insert(*id);
    for (const auto& [question, ceiling] : store->questionSetCeilings(*id)) {
      pool.push_back(question);
      ceilings.insert(question, ceiling);
    }
  }
  const qsizetype players = store->players(game->id).size();
  // Players must be loaded first, because the draw size depends on how many there are.
  if (players == 0) return resultOnly(r, result::NoPlayers, kNoPlayers);

  std::vector<std::int64_t> questions;
  if (full == QLatin1String("1")) {
    questions = std::move(pool);
    std::shuffle(questions.begin(), questions.end(), random());
  } else {
    // Three players give 30 ids drawn from the pool; a pool smaller than that repeats ids across
    // rounds.
    questions = drawQuestions(std::move(pool), std::size_t(players) * kQuestionsPerPlayer);
  }
  // The scores of this game can be no more than these questions could award.
  std::int64_t maxScore = 0;
  // A question drawn twice adds its ceiling twice, so the maximum score matches the list that was
  // sent.
  for (std::int64_t id : questions) maxScore += ceilings.value(id);
  store->setMaxScore(game->id, maxScore);
  store->touchGame(game->id, now);
  tx.commit();

  soap::ReplyWriter w(r.ns, QStringLiteral("StartGameSessionRs"));
  w.begin(QStringLiteral("QuestionListSet"));
  for (std::int64_t id : questions) w.element(QStringLiteral("QuestionId"), number(id));
  w.end();
  return finish(w, result::Ok, QStringLiteral("The questions are ready."));
}

// The body comes from the constructor, so the request is not read at all.
Reply GameOperations::getBoard(const Request&) { return {board_, QLatin1String(result::Ok), {}}; }

Reply GameOperations::getQuestion(const Request& r) {
  const auto id = fields::wholeNumber(r.value(QStringLiteral("QuestionId")), 1, kMaxId);
  if (!id) return resultOnly(r, result::BadField, QStringLiteral("The question id is not valid."));
  {
    // The shared lock is enough for lookups. Two threads missing the cache together both build the
    // reply, and the later insert replaces the earlier one.
    std::shared_lock lock(questionsMutex_);
    if (const auto it = questions_.constFind(*id); it != questions_.constEnd())
      return {*it, QLatin1String(result::Ok), {}};
  }
  // The store is queried without the mutex held, so readers of cached questions are never blocked
  // by it.
  const std::optional<store::QuestionSet> set = c_.stores.acquire()->questionSet(*id);
  if (!set) return resultOnly(r, result::UnknownQuestion, kUnknownQuestion);

  soap::ReplyWriter w(r.ns, QStringLiteral("GetQuestionRs"));
  w.begin(QStringLiteral("QuestionSet"));
  writeQuestion(w, set->main);
  w.element(QStringLiteral("BonusAction"), set->bonusAction);
  w.element(QStringLiteral("BonusPoints"), number(set->bonusPoints));
  w.element(QStringLiteral("RedemptionAction"), set->redemptionAction);
  w.element(QStringLiteral("RedemptionPoints"), number(set->redemptionPoints));
  w.begin(QStringLiteral("Redemption"));
  writeQuestion(w, set->redemption);
  w.end();
  w.begin(QStringLiteral("BonusQuestion"));
  writeQuestion(w, set->bonus);
  w.end();
  w.end();
  Reply reply = finish(w, result::Ok, QStringLiteral("Here is your question."));
  // The exclusive lock is held only for the insert, after the reply is built.
  std::unique_lock lock(questionsMutex_);
  questions_.insert(*id, reply.body);
  return reply;
}

Reply GameOperations::endGame(const Request& r) {
  auto store = c_.stores.acquire();
  auto tx = store->begin();
  const std::int64_t now = c_.now();
  auto requested = requestedGame(*store, r, now);
  if (auto* refusal = std::get_if<Reply>(&requested)) return std::move(*refusal);
  const store::Game* game = &std::get<store::Game>(requested);
  // Ending a game that has ended already succeeds too: the game is over either way.
  if (!game->ended) store->endGame(game->id, now);
  tx.commit();
  return resultOnly(r, result::Ok, QStringLiteral("The game has ended."));
}

Reply GameOperations::updateHighScores(const Request& r) {
  auto store = c_.stores.acquire();
  auto tx = store->begin();
  const std::int64_t now = c_.now();
  const auto caller = signedIn(*store, r.value(QStringLiteral("UserId")), now);
  if (!caller) return resultOnly(r, result::NotSignedIn, kNotSignedIn);
  // The upload names no game: the scores belong to the session's game that has not ended.
  const auto game = store->openGame(caller->session);
  if (!game) return resultOnly(r, result::UnknownGame, kNoOpenGame);
  if (game->scoresRecorded) return resultOnly(r, result::ScoresRecorded, kScoresRecorded);
  const QStringList players = store->players(game->id);
  if (players.isEmpty()) return resultOnly(r, result::NoPlayers, kNoPlayers);

  // One score for each player loaded, by name, none above what the game could award.
  const auto records = r.records(QStringLiteral("PlayerScore"));
  // The count must equal the loaded players exactly; with three players, two or four scores are
  // refused.
  if (records.size() != std::size_t(players.size()))
    return resultOnly(r, result::ScoresRefused, QStringLiteral("There must be one score for each player of this game."));
  QStringList seen;
  std::vector<std::int64_t> scores;
  for (const Node* record : records) {
    const QString name = r.value(*record, QStringLiteral("PlayerName"));
    // Unknown names and a second score for the same player are both refused.
    if (!players.contains(name) || seen.contains(name))
      return resultOnly(r, result::ScoresRefused, QStringLiteral("Every score must name a different player of this game."));
    // The upper bound is the maximum that startGameSession stored for this game.
    const auto score = fields::wholeNumber(r.value(*record, QStringLiteral("Score")), 0, game->maxScore);
    if (!score)
      return resultOnly(r, result::ScoresRefused,
                        QStringLiteral("Every score must be a whole number from 0 to %1, the most this game could award.")
                            .arg(game->maxScore));
    seen.append(name);
    scores.push_back(*score);
  }
  // seen and scores were filled together, so index i pairs each name with its score.
  for (qsizetype i = 0; i < seen.size(); ++i) store->insertHighScore(game->id, seen[i], scores[i], now);
  // Marking the scores as recorded makes a second upload get ScoresRecorded.
  store->markScoresRecorded(game->id);
  store->touchGame(game->id, now);
  tx.commit();
  return resultOnly(r, result::Ok, QStringLiteral("Your scores have been recorded."));
}

Reply GameOperations::getHighScores(const Request& r) {
  auto store = c_.stores.acquire();
  soap::ReplyWriter w(r.ns, QStringLiteral("GetHighScoresRs"));
  if (!signedIn(*store, r.value(QStringLiteral("UserId")), c_.now()))
    return finish(w, result::NotSignedIn, kNotSignedIn);
  // Records first and the ResultSet last: the game counts the children to find the records.
  for (const store::HighScore& h : store->bestScores(kHighScoreRows)) {
    w.begin(QStringLiteral("PlayerScore"));
    w.element(QStringLiteral("PlayerName"), h.playerName);
    w.element(QStringLiteral("Score"), number(h.score));
    w.end();
  }
  return finish(w, result::Ok, QStringLiteral("These are the ten best scores."));
}

}  // namespace services
