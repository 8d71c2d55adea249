#pragma once

#include "Database.h"

namespace services::store {

// The schema version this build writes (PRAGMA user_version).
int currentSchemaVersion();

// Brings the database up to currentSchemaVersion(), one transaction per step. Throws
// DatabaseError for a database made by a newer build, which this one must not touch.
void migrate(Connection& db);

}  // namespace services::store
