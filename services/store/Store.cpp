#include "Store.h"

#include "Schema.h"

namespace services::store {

namespace {

std::int64_t returnedId(Statement& s) {
  Use use(s);
  if (!s.step()) throw DatabaseError("no id returned", 0);
  return s.integer(0);
}

}  // namespace

Store::Store(const QString& path, bool migrateSchema) : db_(path) {
  if (migrateSchema) migrate(db_);
  auto& d = db_;
  userByEmailKey_ = d.prepare(
      "SELECT id, email, password_hash, temp_hash, temp_expires FROM users WHERE email_key = ?1");
  insertUser_ = d.prepare(
      "INSERT INTO users(email, email_key, password_hash, created) VALUES(?1, ?2, ?3, ?4) "
      "ON CONFLICT(email_key) DO NOTHING RETURNING id");
  setTemp_ = d.prepare("UPDATE users SET temp_hash = ?2, temp_expires = ?3 WHERE id = ?1");
  promoteTemp_ = d.prepare(
      "UPDATE users SET password_hash = temp_hash, temp_hash = NULL, temp_expires = NULL "
      "WHERE id = ?1 AND temp_hash IS NOT NULL");

  insertSession_ = d.prepare("INSERT INTO sessions(token_hash, user_id, created) VALUES(?1, ?2, ?3)");
  sessionUser_ = d.prepare("SELECT user_id FROM sessions WHERE token_hash = ?1");
  deleteSession_ = d.prepare("DELETE FROM sessions WHERE token_hash = ?1");

  hasActiveGame_ = d.prepare(
      "SELECT 1 FROM games WHERE user_id = ?1 AND ended IS NULL AND last_active > ?2 LIMIT 1");
  endOpenGames_ = d.prepare("UPDATE games SET ended = ?2 WHERE user_id = ?1 AND ended IS NULL");
  insertGame_ = d.prepare(
      "INSERT INTO games(key_hash, user_id, started, last_active) VALUES(?1, ?2, ?3, ?3) "
      "RETURNING id");
  gameByKey_ = d.prepare(
      "SELECT id, user_id, last_active, ended IS NOT NULL, scores_recorded FROM games "
      "WHERE key_hash = ?1");
  openGame_ = d.prepare(
      "SELECT id, user_id, last_active, 0, scores_recorded FROM games "
      "WHERE user_id = ?1 AND ended IS NULL ORDER BY started DESC, id DESC LIMIT 1");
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

void Store::setTemporaryPassword(std::int64_t userId, const QString& hash, std::int64_t expires) {
  Use s(setTemp_);
  s->bind(1, userId).bind(2, hash).bind(3, expires).run();
}

void Store::promoteTemporaryPassword(std::int64_t userId) {
  Use s(promoteTemp_);
  s->bind(1, userId).run();
}

void Store::insertSession(const QByteArray& tokenHash, std::int64_t userId, std::int64_t now) {
  Use s(insertSession_);
  s->bind(1, tokenHash).bind(2, userId).bind(3, now).run();
}

std::optional<std::int64_t> Store::sessionUser(const QByteArray& tokenHash) {
  Use s(sessionUser_);
  s->bind(1, tokenHash);
  if (!s->step()) return std::nullopt;
  return s->integer(0);
}

void Store::deleteSession(const QByteArray& tokenHash) {
  Use s(deleteSession_);
  s->bind(1, tokenHash).run();
}

// ---- games

bool Store::hasActiveGame(std::int64_t userId, std::int64_t activeSince) {
  Use s(hasActiveGame_);
  s->bind(1, userId).bind(2, activeSince);
  return s->step();
}

void Store::endOpenGames(std::int64_t userId, std::int64_t now) {
  Use s(endOpenGames_);
  s->bind(1, userId).bind(2, now).run();
}

std::int64_t Store::insertGame(const QByteArray& keyHash, std::int64_t userId, std::int64_t now) {
  insertGame_.bind(1, keyHash).bind(2, userId).bind(3, now);
  return returnedId(insertGame_);
}

namespace {
Game readGame(Statement& s) {
  Game g;
  g.id = s.integer(0);
  g.userId = s.integer(1);
  g.lastActive = s.integer(2);
  g.ended = s.integer(3) != 0;
  g.scoresRecorded = s.integer(4) != 0;
  return g;
}
}  // namespace

std::optional<Game> Store::gameByKey(const QByteArray& keyHash) {
  Use s(gameByKey_);
  s->bind(1, keyHash);
  if (!s->step()) return std::nullopt;
  return readGame(*s);
}

std::optional<Game> Store::openGame(std::int64_t userId) {
  Use s(openGame_);
  s->bind(1, userId);
  if (!s->step()) return std::nullopt;
  return readGame(*s);
}

void Store::touchGame(std::int64_t gameId, std::int64_t now) {
  Use s(touchGame_);
  s->bind(1, gameId).bind(2, now).run();
}

void Store::endGame(std::int64_t gameId, std::int64_t now) {
  Use s(endGame_);
  s->bind(1, gameId).bind(2, now).run();
}

void Store::setPlayers(std::int64_t gameId, const QStringList& names) {
  {
    Use d(deletePlayers_);
    d->bind(1, gameId).run();
  }
  for (int i = 0; i < names.size(); ++i) {
    Use s(insertPlayer_);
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
  Use s(bestScores_);
  s->bind(1, std::int64_t(limit));
  std::vector<HighScore> out;
  while (s->step()) out.push_back({s->text(0), s->integer(1)});
  return out;
}

// ---- content

std::vector<Category> Store::categories() {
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

std::optional<QuestionSet> Store::questionSet(std::int64_t id) {
  QuestionSet set;
  set.id = id;
  {
    Use s(questionSetHead_);
    s->bind(1, id);
    if (!s->step()) return std::nullopt;
    set.bonusAction = s->text(0);
    set.bonusPoints = int(s->integer(1));
    set.redemptionAction = s->text(2);
    set.redemptionPoints = int(s->integer(3));
  }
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
  const std::int64_t id = returnedId(upsertSet_);
  {
    Use d(deleteQuestions_);  // answers go with their questions
    d->bind(1, id).run();
  }
  const Question* byRole[3] = {&set.main, &set.redemption, &set.bonus};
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
