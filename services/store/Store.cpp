/*
 * Wraps one database connection and a set of prepared SQL statements behind typed calls for
 * accounts, sign-in sessions, games and their players, high scores, and quiz content. The
 * constructor migrates the schema if asked and prepares its statements once. Most calls then take
 * their statement, bind parameters, step it and map columns into the plain structs of Store.h.
 * Sessions and games are tied by session hash: ending sessions first closes their open games, and
 * a game reads as ended once its session is no longer live. Content loading deactivates
 * everything, then upserts by name so that ids survive a reload.
 */
#include "Store.h"

#include "Schema.h"

namespace services::store {

namespace {

// Serves the INSERT ... RETURNING statements whose callers expect an id. If no row comes back, the
// insert produced nothing, and this is thrown as DatabaseError.
std::int64_t returnedId(Statement& s) {
  Use use(s);
  if (!s.step()) throw DatabaseError("no id returned", 0);
  return s.integer(0);
}

}  // namespace

Store::Store(const QString& path, bool migrateSchema) : db_(path) {
  // Migration must come before the prepares below. They name columns and tables added by later
  // steps, such as sessions.last_seen and password_mails, and preparing them against an older
  // schema would fail.
  if (migrateSchema) migrate(db_);
  auto& d = db_;
  userByEmailKey_ = d.prepare(
      "SELECT id, email, password_hash, temp_hash, temp_expires FROM users WHERE email_key = ?1");
  insertUser_ = d.prepare(
      "INSERT INTO users(email, email_key, password_hash, created) VALUES(?1, ?2, ?3, ?4) "
      "ON CONFLICT(email_key) DO NOTHING RETURNING id");
  setTemp_ = d.prepare("UPDATE users SET temp_hash = ?2, temp_expires = ?3 WHERE id = ?1");
  setPassword_ = d.prepare(
      "UPDATE users SET password_hash = ?2, temp_hash = NULL, temp_expires = NULL WHERE id = ?1");
  passwordMails_ = d.prepare("SELECT count(*) FROM password_mails WHERE user_id = ?1 AND sent > ?2");
  forgetMails_ = d.prepare("DELETE FROM password_mails WHERE user_id = ?1 AND sent < ?2");
  noteMail_ = d.prepare("INSERT INTO password_mails(user_id, sent) VALUES(?1, ?2)");

  insertSession_ = d.prepare(
      "INSERT INTO sessions(token_hash, user_id, created, last_seen) VALUES(?1, ?2, ?3, ?3)");
  sessionUser_ = d.prepare(
      "SELECT user_id, last_seen FROM sessions WHERE token_hash = ?1 AND last_seen > ?2 AND created > ?3");
  touchSession_ = d.prepare("UPDATE sessions SET last_seen = ?2 WHERE token_hash = ?1");
  // Sessions are picked by token (?1), by user (?2), or as ended by time (?3, ?4); unbound
  // parameters are NULL and pick none.
  endPickedGames_ = d.prepare(
      "UPDATE games SET ended = ?5 WHERE ended IS NULL AND session_hash IN (SELECT token_hash "
      "FROM sessions WHERE token_hash = ?1 OR user_id = ?2 OR last_seen <= ?3 OR created <= ?4)");
  endPickedSessions_ = d.prepare(
      "DELETE FROM sessions WHERE token_hash = ?1 OR user_id = ?2 OR last_seen <= ?3 OR created <= ?4");

  hasActiveGame_ = d.prepare(
      "SELECT 1 FROM games WHERE session_hash = ?1 AND ended IS NULL AND last_active > ?2 LIMIT 1");
  endOpenGames_ = d.prepare("UPDATE games SET ended = ?2 WHERE session_hash = ?1 AND ended IS NULL");
  insertGame_ = d.prepare(
      "INSERT INTO games(key_hash, user_id, session_hash, started, last_active) "
      "VALUES(?1, ?2, ?3, ?4, ?4) RETURNING id");
  // Column 3 folds two cases into Game::ended: the game was ended, or no live session with its
  // session hash exists. A game whose session expired but was not yet swept therefore already
  // reads as ended.
  gameByKey_ = d.prepare(
      "SELECT g.id, g.user_id, g.last_active, g.ended IS NOT NULL OR NOT EXISTS("
      "SELECT 1 FROM sessions s WHERE s.token_hash = g.session_hash AND s.last_seen > ?2 "
      "AND s.created > ?3), g.scores_recorded, g.session_hash, g.max_score FROM games g "
      "WHERE g.key_hash = ?1");
  // Column 3 is a constant 0 so that readGame can share the column layout; the WHERE clause
  // already keeps only games that have not ended. Ties on started go to the higher id.
  openGame_ = d.prepare(
      "SELECT id, user_id, last_active, 0, scores_recorded, session_hash, max_score FROM games "
      "WHERE session_hash = ?1 AND ended IS NULL ORDER BY started DESC, id DESC LIMIT 1");
  setMaxScore_ = d.prepare("UPDATE games SET max_score = ?2 WHERE id = ?1");
  touchGame_ = d.prepare("UPDATE games SET last_active = ?2 WHERE id = ?1");
  endGame_ = d.prepare("UPDATE games SET ended = ?2 WHERE id = ?1 AND ended IS NULL");
  deletePlayers_ = d.prepare("DELETE FROM players WHERE game_id = ?1");
  insertPlayer_ = d.prepare("INSERT INTO players(game_id, number, name) VALUES(?1, ?2, ?3)");
  players_ = d.prepare("SELECT name FROM players WHERE game_id = ?1 ORDER BY number");

  insertHighScore_ = d.prepare(
      "INSERT INTO high_scores(game_id, player_name, score, recorded) VALUES(?1, ?2, ?3, ?4)");
  markScores_ = d.prepare("UPDATE games SET scores_recorded = 1 WHERE id = ?1");
  bestScores_ = d.prepare(
      "SELECT player_name, score FROM high_scores ORDER BY score DESC, recorded, id LIMIT ?1");

  categories_ = d.prepare(
      "SELECT c.id, c.name FROM categories c WHERE c.active AND EXISTS("
      "SELECT 1 FROM question_sets s WHERE s.category_id = c.id AND s.active) ORDER BY c.name");
  categoryAvailable_ = d.prepare(
      "SELECT 1 FROM categories c WHERE c.id = ?1 AND c.active AND EXISTS("
      "SELECT 1 FROM question_sets s WHERE s.category_id = c.id AND s.active)");
  questionSetIds_ = d.prepare(
      "SELECT id FROM question_sets WHERE category_id = ?1 AND active ORDER BY id");
  // SQLite's multi-argument max picks the largest value. Example: main 20, bonus 15 and redemption
  // 5 give 20 + 15 = 35; with bonus 3 and redemption 5, the floor of 10 wins and gives 30. The
  // inner joins drop any set that lacks one of the three roles.
  questionSetCeilings_ = d.prepare(
      "SELECT s.id, m.points + max(b.points, r.points, 10) FROM question_sets s "
      "JOIN questions m ON m.set_id = s.id AND m.role = 0 "
      "JOIN questions r ON r.set_id = s.id AND r.role = 1 "
      "JOIN questions b ON b.set_id = s.id AND b.role = 2 "
      "WHERE s.category_id = ?1 AND s.active ORDER BY s.id");
  questionSetHead_ = d.prepare(
      "SELECT bonus_action, bonus_points, redemption_action, redemption_points "
      "FROM question_sets WHERE id = ?1");
  questions_ = d.prepare(
      "SELECT q.role, q.text, q.points, p.name, p.png FROM questions q "
      "JOIN pictures p ON p.id = q.picture_id WHERE q.set_id = ?1");
  answers_ = d.prepare("SELECT role, position, text, correct FROM answers WHERE set_id = ?1");

  upsertPicture_ = d.prepare(
      "INSERT INTO pictures(name, png) VALUES(?1, ?2) "
      "ON CONFLICT(name) DO UPDATE SET png = excluded.png RETURNING id");
  upsertCategory_ = d.prepare(
      "INSERT INTO categories(name, pack, active) VALUES(?1, ?2, 1) "
      "ON CONFLICT(name) DO UPDATE SET pack = excluded.pack, active = 1 RETURNING id");
  // A set is identified by its category and its main question text. Changing that text in a pack
  // therefore makes a new set, while the old one stays inactive.
  upsertSet_ = d.prepare(
      "INSERT INTO question_sets(category_id, key, bonus_action, bonus_points, redemption_action, "
      "redemption_points, active) VALUES(?1, ?2, ?3, ?4, ?5, ?6, 1) "
      "ON CONFLICT(category_id, key) DO UPDATE SET bonus_action = excluded.bonus_action, "
      "bonus_points = excluded.bonus_points, redemption_action = excluded.redemption_action, "
      "redemption_points = excluded.redemption_points, active = 1 RETURNING id");
  deleteQuestions_ = d.prepare("DELETE FROM questions WHERE set_id = ?1");
  insertQuestion_ = d.prepare(
      "INSERT INTO questions(set_id, role, text, points, picture_id) VALUES(?1, ?2, ?3, ?4, ?5)");
  insertAnswer_ = d.prepare(
      "INSERT INTO answers(set_id, role, position, text, correct) VALUES(?1, ?2, ?3, ?4, ?5)");
}

// ---- accounts

std::optional<User> Store::userByEmailKey(const QString& emailKey) {
  Use s(userByEmailKey_);
  s->bind(1, emailKey);
  if (!s->step()) return std::nullopt;
  User u;
  u.id = s->integer(0);
  u.email = s->text(1);
  u.passwordHash = s->text(2);
  u.tempHash = s->text(3);
  u.tempExpires = s->integer(4);
  return u;
}

std::optional<std::int64_t> Store::insertUser(const QString& email, const QString& emailKey,
                                              const QString& passwordHash, std::int64_t now) {
  Use s(insertUser_);
  s->bind(1, email).bind(2, emailKey).bind(3, passwordHash).bind(4, now);
  if (!s->step()) return std::nullopt;
  return s->integer(0);
}

std::int64_t Store::standInUser() {
  // No address is empty, so no request finds it, and no password hash is "!".
  const QString key = QStringLiteral("");
  Transaction tx(db_);
  if (const auto id = insertUser(QLatin1String(kStandInEmail), key, QStringLiteral("!"), 0)) {
    tx.commit();
    return *id;
  }
  const auto user = userByEmailKey(key);
  if (!user) throw DatabaseError("the stand-in account cannot be found", 0);
  return user->id;
}

void Store::setTemporaryPassword(std::int64_t userId, const QString& hash, std::int64_t expires) {
  Use s(setTemp_);
  s->bind(1, userId).bind(2, hash).bind(3, expires).run();
}

void Store::setPassword(std::int64_t userId, const QString& hash) {
  Use s(setPassword_);
  s->bind(1, userId).bind(2, hash).run();
}

int Store::passwordMailsSince(std::int64_t userId, std::int64_t since) {
  Use s(passwordMails_);
  s->bind(1, userId).bind(2, since);
  return s->step() ? int(s->integer(0)) : 0;
}

void Store::notePasswordMail(std::int64_t userId, std::int64_t now, std::int64_t forgetBefore) {
  {
    Use s(forgetMails_);
    s->bind(1, userId).bind(2, forgetBefore).run();
  }
  Use s(noteMail_);
  s->bind(1, userId).bind(2, now).run();
}

// ---- sessions

void Store::insertSession(const QByteArray& tokenHash, std::int64_t userId, std::int64_t now) {
  Use s(insertSession_);
  s->bind(1, tokenHash).bind(2, userId).bind(3, now).run();
}

std::optional<std::int64_t> Store::sessionUser(const QByteArray& tokenHash, SessionCutoff live,
                                               std::int64_t now) {
  std::int64_t user = 0, lastSeen = 0;
  {
    Use s(sessionUser_);
    s->bind(1, tokenHash).bind(2, live.seenAfter).bind(3, live.signedInAfter);
    if (!s->step()) return std::nullopt;
    user = s->integer(0);
    lastSeen = s->integer(1);
  }
  // A minute is fine enough for a day's idle limit, and spares a write on most requests.
  if (now - lastSeen >= 60) {
    // Example: with last_seen 1000, a request at 1059 skips the write, while one at 1060 updates
    // last_seen to 1060.
    Use s(touchSession_);
    s->bind(1, tokenHash).bind(2, now).run();
  }
  return user;
}

void Store::endSession(const QByteArray& tokenHash, std::int64_t now) {
  endSessions([&](Statement& s) { s.bind(1, tokenHash); }, now);
}

void Store::endSessionsOf(std::int64_t userId, std::int64_t now) {
  endSessions([&](Statement& s) { s.bind(2, userId); }, now);
}

void Store::endExpiredSessions(SessionCutoff live, std::int64_t now) {
  // Expired means last_seen <= seenAfter or created <= signedInAfter, the exact complement of what
  // sessionUser accepts as live.
  endSessions([&](Statement& s) { s.bind(3, live.seenAfter).bind(4, live.signedInAfter); }, now);
}

// Order matters: the games update finds its games through the sessions subquery, so it must run
// before the sessions are deleted, or no game would be ended. The same pick binds both statements,
// so both select the same sessions; ?5 exists only in the games statement.
void Store::endSessions(const std::function<void(Statement&)>& pick, std::int64_t now) {
  {
    Use s(endPickedGames_);
    pick(*s);
    s->bind(5, now).run();
  }
  Use s(endPickedSessions_);
  pick(*s);
  s->run();
}

// ---- games

bool Store::hasActiveGame(const QByteArray& sessionHash, std::int64_t activeSince) {
  Use s(hasActiveGame_);
  s->bind(1, sessionHash).bind(2, activeSince);
  // True when the session has an open game that was active after activeSince; idle open games do
  // not count.
  return s->step();
}

void Store::endOpenGames(const QByteArray& sessionHash, std::int64_t now) {
  Use s(endOpenGames_);
  s->bind(1, sessionHash).bind(2, now).run();
}

std::int64_t Store::insertGame(const QByteArray& keyHash, std::int64_t userId,
                               const QByteArray& sessionHash, std::int64_t now) {
  insertGame_.bind(1, keyHash).bind(2, userId).bind(3, sessionHash).bind(4, now);
  return returnedId(insertGame_);
}

namespace {
// The column order must match both gameByKey_ and openGame_, which select the same seven columns.
Game readGame(Statement& s) {
  Game g;
  g.id = s.integer(0);
  g.userId = s.integer(1);
  g.lastActive = s.integer(2);
  g.ended = s.integer(3) != 0;
  g.scoresRecorded = s.integer(4) != 0;
  g.sessionHash = s.blob(5);
  g.maxScore = s.integer(6);
  return g;
}
}  // namespace

std::optional<Game> Store::gameByKey(const QByteArray& keyHash, SessionCutoff live) {
  Use s(gameByKey_);
  s->bind(1, keyHash).bind(2, live.seenAfter).bind(3, live.signedInAfter);
  if (!s->step()) return std::nullopt;
  return readGame(*s);
}

std::optional<Game> Store::openGame(const QByteArray& sessionHash) {
  Use s(openGame_);
  s->bind(1, sessionHash);
  if (!s->step()) return std::nullopt;
  return readGame(*s);
}

void Store::setMaxScore(std::int64_t gameId, std::int64_t maxScore) {
  Use s(setMaxScore_);
  s->bind(1, gameId).bind(2, maxScore).run();
}

void Store::touchGame(std::int64_t gameId, std::int64_t now) {
  Use s(touchGame_);
  s->bind(1, gameId).bind(2, now).run();
}

void Store::endGame(std::int64_t gameId, std::int64_t now) {
  Use s(endGame_);
  // The ended IS NULL guard keeps the first end time, so ending an already ended game changes
  // nothing.
  s->bind(1, gameId).bind(2, now).run();
}

void Store::setPlayers(std::int64_t gameId, const QStringList& names) {
  {
    Use d(deletePlayers_);
    // Deleting first means a shorter list leaves no stale players behind.
    d->bind(1, gameId).run();
  }
  for (int i = 0; i < names.size(); ++i) {
    Use s(insertPlayer_);
    // Players are numbered from 1 in list order, and players() reads them back ordered by number,
    // so the list returns as given.
    s->bind(1, gameId).bind(2, std::int64_t(i + 1)).bind(3, names[i]).run();
  }
}

QStringList Store::players(std::int64_t gameId) {
  Use s(players_);
  s->bind(1, gameId);
  QStringList out;
  while (s->step()) out.append(s->text(0));
  return out;
}

// ---- high scores

void Store::insertHighScore(std::int64_t gameId, const QString& name, std::int64_t score,
                            std::int64_t now) {
  Use s(insertHighScore_);
  s->bind(1, gameId).bind(2, name).bind(3, score).bind(4, now).run();
}

void Store::markScoresRecorded(std::int64_t gameId) {
  Use s(markScores_);
  s->bind(1, gameId).run();
}

std::vector<HighScore> Store::bestScores(int limit) {
  // Ties in score go to the earlier recorded entry, then to the lower id, matching the
  // high_scores_best index.
  Use s(bestScores_);
  s->bind(1, std::int64_t(limit));
  std::vector<HighScore> out;
  while (s->step()) out.push_back({s->text(0), s->integer(1)});
  return out;
}

// ---- content

std::vector<Category> Store::categories() {
  // Only active categories holding at least one active question set are listed, ordered by name;
  // categoryAvailable applies the same test to a single id.
  Use s(categories_);
  std::vector<Category> out;
  while (s->step()) out.push_back({s->integer(0), s->text(1)});
  return out;
}

bool Store::categoryAvailable(std::int64_t categoryId) {
  Use s(categoryAvailable_);
  s->bind(1, categoryId);
  return s->step();
}

std::vector<std::int64_t> Store::questionSetIds(std::int64_t categoryId) {
  Use s(questionSetIds_);
  s->bind(1, categoryId);
  std::vector<std::int64_t> out;
  while (s->step()) out.push_back(s->integer(0));
  return out;
}

std::vector<std::pair<std::int64_t, std::int64_t>> Store::questionSetCeilings(std::int64_t categoryId) {
  Use s(questionSetCeilings_);
  s->bind(1, categoryId);
  std::vector<std::pair<std::int64_t, std::int64_t>> out;
  while (s->step()) out.emplace_back(s->integer(0), s->integer(1));
  return out;
}

std::optional<QuestionSet> Store::questionSet(std::int64_t id) {
  QuestionSet set;
  set.id = id;
  {
    Use s(questionSetHead_);
    s->bind(1, id);
    // An unknown id yields nullopt, but an inactive set is still returned.
    if (!s->step()) return std::nullopt;
    set.bonusAction = s->text(0);
    set.bonusPoints = int(s->integer(1));
    set.redemptionAction = s->text(2);
    set.redemptionPoints = int(s->integer(3));
  }
  // The index equals the role column: 0 main, 1 redemption, 2 bonus. Rows with a role or position
  // outside 0 to 2 are skipped, and a missing question or answer keeps its default empty value.
  Question* byRole[3] = {&set.main, &set.redemption, &set.bonus};
  {
    Use s(questions_);
    s->bind(1, id);
    while (s->step()) {
      const auto role = s->integer(0);
      if (role < 0 || role > 2) continue;
      Question& q = *byRole[role];
      q.text = s->text(1);
      q.points = int(s->integer(2));
      q.picture = s->text(3);
      q.png = s->blob(4);
    }
  }
  {
    Use s(answers_);
    s->bind(1, id);
    while (s->step()) {
      const auto role = s->integer(0), position = s->integer(1);
      if (role < 0 || role > 2 || position < 0 || position > 2) continue;
      byRole[role]->answers[position] = {s->text(2), s->integer(3) != 0};
    }
  }
  return set;
}

void Store::deactivateContent() {
  // The upserts that follow set active back to 1 on whatever is reloaded. Anything not reloaded
  // stays hidden from categories() and questionSetIds().
  db_.exec("UPDATE categories SET active = 0; UPDATE question_sets SET active = 0;");
}

std::int64_t Store::upsertPicture(const QString& name, const QByteArray& png) {
  upsertPicture_.bind(1, name).bind(2, png);
  return returnedId(upsertPicture_);
}

std::int64_t Store::upsertCategory(const QString& name, const QString& pack) {
  upsertCategory_.bind(1, name).bind(2, pack);
  return returnedId(upsertCategory_);
}

std::int64_t Store::upsertQuestionSet(std::int64_t categoryId, const QuestionSet& set,
                                      const std::int64_t pictureIds[3]) {
  upsertSet_.bind(1, categoryId)
      .bind(2, set.main.text)
      .bind(3, set.bonusAction)
      .bind(4, std::int64_t(set.bonusPoints))
      .bind(5, set.redemptionAction)
      .bind(6, std::int64_t(set.redemptionPoints));
  // On a key clash the id is that of the existing set, so the question rows are replaced under an
  // unchanged id.
  const std::int64_t id = returnedId(upsertSet_);
  {
    Use d(deleteQuestions_);  // answers go with their questions
    d->bind(1, id).run();
  }
  const Question* byRole[3] = {&set.main, &set.redemption, &set.bonus};
  // Writes three questions in role order (main, redemption, bonus), each with three answers, for
  // nine answer rows in all; pictureIds must follow the same role order.
  for (int role = 0; role < 3; ++role) {
    const Question& q = *byRole[role];
    {
      Use s(insertQuestion_);
      s->bind(1, id).bind(2, std::int64_t(role)).bind(3, q.text).bind(4, std::int64_t(q.points))
          .bind(5, pictureIds[role]).run();
    }
    for (int position = 0; position < 3; ++position) {
      Use s(insertAnswer_);
      s->bind(1, id).bind(2, std::int64_t(role)).bind(3, std::int64_t(position))
          .bind(4, q.answers[position].text).bind(5, std::int64_t(q.answers[position].correct))
          .run();
    }
  }
  return id;
}

}  // namespace services::store
