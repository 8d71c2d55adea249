#include "Schema.h"

#include <iterator>
#include <string>

namespace services::store {

namespace {

// Step i takes the database from version i to i + 1. Never edit a released step: add one.
const char* const kSteps[] = {
    R"sql(
CREATE TABLE users(
  id            INTEGER PRIMARY KEY,
  email         TEXT NOT NULL,
  email_key     TEXT NOT NULL UNIQUE,      -- the address case-folded
  password_hash TEXT NOT NULL,             -- argon2id, crypto_pwhash_str format
  temp_hash     TEXT,                      -- pending temporary password, argon2id
  temp_expires  INTEGER,
  created       INTEGER NOT NULL);

CREATE TABLE sessions(
  token_hash BLOB PRIMARY KEY,             -- BLAKE2b of the token; the token itself is not kept
  user_id    INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created    INTEGER NOT NULL) WITHOUT ROWID;

CREATE TABLE games(
  id              INTEGER PRIMARY KEY,
  key_hash        BLOB NOT NULL UNIQUE,    -- BLAKE2b of the game id handed out
  user_id         INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  started         INTEGER NOT NULL,
  last_active     INTEGER NOT NULL,
  ended           INTEGER,
  scores_recorded INTEGER NOT NULL DEFAULT 0);
CREATE INDEX games_by_user ON games(user_id, ended);

CREATE TABLE players(
  game_id INTEGER NOT NULL REFERENCES games(id) ON DELETE CASCADE,
  number  INTEGER NOT NULL,
  name    TEXT NOT NULL,
  PRIMARY KEY(game_id, number)) WITHOUT ROWID;

CREATE TABLE high_scores(
  id          INTEGER PRIMARY KEY,
  game_id     INTEGER NOT NULL REFERENCES games(id) ON DELETE CASCADE,
  player_name TEXT NOT NULL,
  score       INTEGER NOT NULL,
  recorded    INTEGER NOT NULL);
CREATE INDEX high_scores_best ON high_scores(score DESC, recorded, id);

CREATE TABLE pictures(
  id   INTEGER PRIMARY KEY,
  name TEXT NOT NULL UNIQUE,
  png  BLOB NOT NULL);

CREATE TABLE categories(
  id     INTEGER PRIMARY KEY,
  name   TEXT NOT NULL UNIQUE,
  pack   TEXT NOT NULL,
  active INTEGER NOT NULL DEFAULT 1);

CREATE TABLE question_sets(
  id                INTEGER PRIMARY KEY,
  category_id       INTEGER NOT NULL REFERENCES categories(id),
  key               TEXT NOT NULL,         -- the main question's text
  bonus_action      TEXT NOT NULL,
  bonus_points      INTEGER NOT NULL,
  redemption_action TEXT NOT NULL,
  redemption_points INTEGER NOT NULL,
  active            INTEGER NOT NULL DEFAULT 1,
  UNIQUE(category_id, key));

CREATE TABLE questions(
  set_id     INTEGER NOT NULL REFERENCES question_sets(id) ON DELETE CASCADE,
  role       INTEGER NOT NULL,             -- 0 main, 1 redemption, 2 bonus
  text       TEXT NOT NULL,
  points     INTEGER NOT NULL,
  picture_id INTEGER NOT NULL REFERENCES pictures(id),
  PRIMARY KEY(set_id, role)) WITHOUT ROWID;

CREATE TABLE answers(
  set_id   INTEGER NOT NULL,
  role     INTEGER NOT NULL,
  position INTEGER NOT NULL,               -- 0, 1, 2: options A, B, C
  text     TEXT NOT NULL,
  correct  INTEGER NOT NULL,
  PRIMARY KEY(set_id, role, position),
  FOREIGN KEY(set_id, role) REFERENCES questions(set_id, role) ON DELETE CASCADE) WITHOUT ROWID;
)sql",
    R"sql(
-- Sessions expire: after a day without a request, and a month after sign-in at the latest.
ALTER TABLE sessions ADD COLUMN last_seen INTEGER NOT NULL DEFAULT 0;
UPDATE sessions SET last_seen = created;
CREATE INDEX sessions_by_user ON sessions(user_id);
CREATE INDEX sessions_by_last_seen ON sessions(last_seen);
CREATE INDEX sessions_by_created ON sessions(created);

-- A game belongs to the session that started it and ends with it. Games of older builds
-- belong to none, so they end here.
ALTER TABLE games ADD COLUMN session_hash BLOB;
ALTER TABLE games ADD COLUMN max_score INTEGER;   -- what its question session could award
UPDATE games SET ended = last_active WHERE ended IS NULL;
CREATE INDEX games_by_session ON games(session_hash, ended);

-- Temporary passwords are kept as BLAKE2b now (they are long and random); the pending ones
-- of older builds are argon2id, so they are dropped: ask again.
UPDATE users SET temp_hash = NULL, temp_expires = NULL;

-- Forgotten-password mails sent, for the limit per address.
CREATE TABLE password_mails(
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  sent    INTEGER NOT NULL);
CREATE INDEX password_mails_by_user ON password_mails(user_id, sent);
)sql",
};

int userVersion(Connection& db) {
  Statement s = db.prepare("PRAGMA user_version");
  return s.step() ? int(s.integer(0)) : 0;
}

}  // namespace

// The version is the number of steps: with two steps, a fully migrated database reads user_version
// 2.
int currentSchemaVersion() { return int(std::size(kSteps)); }

void migrate(Connection& db) {
  // Trace for a new database: pass one reads 0, runs kSteps[0] and commits version 1. Pass two
  // runs kSteps[1] and commits 2. Pass three reads 2, which equals the step count, and returns.
  for (;;) {
    // The version is read inside the transaction, so the version checked is the one the step is
    // applied to.
    Transaction tx(db);
    const int version = userVersion(db);
    if (version > currentSchemaVersion()) {
      // A newer database is refused before anything runs, so this build never writes tables it
      // does not know.
      throw DatabaseError("database schema version " + std::to_string(version) +
                              " is newer than this build knows (" +
                              std::to_string(currentSchemaVersion()) + ")",
                          0);
    }
    if (version == currentSchemaVersion()) return;  // rolled back: nothing was changed
    // Step `version` takes the database from that version to the next; for example, version 1 runs
    // the second step.
    db.exec(kSteps[version]);
    // The user_version bump sits inside the same transaction, so a failed step leaves no version
    // change behind.
    db.exec(("PRAGMA user_version=" + std::to_string(version + 1)).c_str());
    tx.commit();
  }
}

}  // namespace services::store
