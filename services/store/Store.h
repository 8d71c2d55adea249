#pragma once
// All reads and writes of torvex-services, as prepared statements on one connection. A Store is
// used by one thread at a time (StorePool lends them out); group the calls of one request in a
// Transaction (begin()) so that they commit or roll back together.

#include "Database.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace services::store {

struct User {
  std::int64_t id = 0;
  QString email;  // as registered
  QString passwordHash;
  QString tempHash;  // empty when no temporary password is pending
  std::int64_t tempExpires = 0;
};

// Which sessions are live: seen after `seenAfter` and signed in after `signedInAfter`.
struct SessionCutoff {
  std::int64_t seenAfter = 0;
  std::int64_t signedInAfter = 0;
};

struct Game {
  std::int64_t id = 0;
  std::int64_t userId = 0;
  std::int64_t lastActive = 0;
  bool ended = false;  // ended, or its session has
  bool scoresRecorded = false;
  QByteArray sessionHash;  // the session that started it
  std::int64_t maxScore = 0;  // the most its question session could award; 0 before one
};

struct Category {
  std::int64_t id = 0;
  QString name;
};

struct Answer {
  QString text;
  bool correct = false;
};

struct Question {
  QString text;
  int points = 0;
  QString picture;      // picture name, for the content loader
  QByteArray png;       // picture bytes, when read back
  Answer answers[3];
};

// One question set: the main question, its redemption and bonus questions, and two actions.
struct QuestionSet {
  std::int64_t id = 0;
  Question main, redemption, bonus;
  QString bonusAction;
  int bonusPoints = 0;
  QString redemptionAction;
  int redemptionPoints = 0;
};

struct HighScore {
  QString playerName;
  std::int64_t score = 0;
};

class Store {
 public:
  // Opens the database and, unless told not to, brings its schema up to date.
  explicit Store(const QString& path, bool migrateSchema = true);

  Transaction begin() { return Transaction(db_); }

  // ---- accounts
  std::optional<User> userByEmailKey(const QString& emailKey);
  // Returns nullopt when the address is taken.
  std::optional<std::int64_t> insertUser(const QString& email, const QString& emailKey,
                                         const QString& passwordHash, std::int64_t now);
  void setTemporaryPassword(std::int64_t userId, const QString& hash, std::int64_t expires);
  // Sets the password and drops a pending temporary one.
  void setPassword(std::int64_t userId, const QString& hash);
  // The account no address can name (its key is empty), made once: a forgotten-password
  // request that sends no mail does its work on it, so that the time taken tells nothing.
  static constexpr const char* kStandInEmail = "nobody@torvex.invalid";
  std::int64_t standInUser();
  // Forgotten-password mails sent to the user after `since`.
  int passwordMailsSince(std::int64_t userId, std::int64_t since);
  // Notes a mail sent now, forgetting the user's mails from before `forgetBefore`.
  void notePasswordMail(std::int64_t userId, std::int64_t now, std::int64_t forgetBefore);

  // ---- sessions. Ending a session ends the games it started.
  void insertSession(const QByteArray& tokenHash, std::int64_t userId, std::int64_t now);
  // The user of a live session; notes that it was seen now.
  std::optional<std::int64_t> sessionUser(const QByteArray& tokenHash, SessionCutoff live, std::int64_t now);
  void endSession(const QByteArray& tokenHash, std::int64_t now);
  void endSessionsOf(std::int64_t userId, std::int64_t now);
  // Removes the sessions that are no longer live.
  void endExpiredSessions(SessionCutoff live, std::int64_t now);

  // ---- games
  bool hasActiveGame(const QByteArray& sessionHash, std::int64_t activeSince);
  // Ends the session's games that are still open (they have all gone idle by then).
  void endOpenGames(const QByteArray& sessionHash, std::int64_t now);
  std::int64_t insertGame(const QByteArray& keyHash, std::int64_t userId, const QByteArray& sessionHash,
                          std::int64_t now);
  std::optional<Game> gameByKey(const QByteArray& keyHash, SessionCutoff live);
  // The session's newest game that has not ended.
  std::optional<Game> openGame(const QByteArray& sessionHash);
  void setMaxScore(std::int64_t gameId, std::int64_t maxScore);
  void touchGame(std::int64_t gameId, std::int64_t now);
  void endGame(std::int64_t gameId, std::int64_t now);
  void setPlayers(std::int64_t gameId, const QStringList& names);
  QStringList players(std::int64_t gameId);

  // ---- high scores
  void insertHighScore(std::int64_t gameId, const QString& name, std::int64_t score,
                       std::int64_t now);
  void markScoresRecorded(std::int64_t gameId);
  std::vector<HighScore> bestScores(int limit);

  // ---- content
  std::vector<Category> categories();
  bool categoryAvailable(std::int64_t categoryId);
  std::vector<std::int64_t> questionSetIds(std::int64_t categoryId);
  // The active question sets of a category with the most a player can earn on each: the
  // question's points and then the best of its bonus question, its redemption question and a
  // rating of 10.
  std::vector<std::pair<std::int64_t, std::int64_t>> questionSetCeilings(std::int64_t categoryId);
  std::optional<QuestionSet> questionSet(std::int64_t id);

  // Content loading: everything is keyed by name so that loading the same packs again keeps
  // every id. deactivateContent() first, then the upserts re-activate what the packs still hold.
  void deactivateContent();
  std::int64_t upsertPicture(const QString& name, const QByteArray& png);
  std::int64_t upsertCategory(const QString& name, const QString& pack);
  std::int64_t upsertQuestionSet(std::int64_t categoryId, const QuestionSet& set,
                                 const std::int64_t pictureIds[3]);

  Connection& connection() { return db_; }

 private:
  std::int64_t upsertReturningId(Statement& upsert, Statement& select);
  // Ends the sessions `pick` binds the parameters for, and their games.
  void endSessions(const std::function<void(Statement&)>& pick, std::int64_t now);

  Connection db_;
  Statement userByEmailKey_, insertUser_, setTemp_, setPassword_, passwordMails_, forgetMails_,
      noteMail_;
  Statement insertSession_, sessionUser_, touchSession_, endPickedGames_, endPickedSessions_;
  Statement hasActiveGame_, endOpenGames_, insertGame_, gameByKey_, openGame_, setMaxScore_,
      touchGame_, endGame_, deletePlayers_, insertPlayer_, players_;
  Statement insertHighScore_, markScores_, bestScores_;
  Statement categories_, categoryAvailable_, questionSetIds_, questionSetCeilings_, questionSetHead_,
      questions_, answers_;
  Statement upsertPicture_, pictureId_, upsertCategory_, categoryId_, upsertSet_, setId_,
      deleteQuestions_, insertQuestion_, insertAnswer_;
};

}  // namespace services::store
