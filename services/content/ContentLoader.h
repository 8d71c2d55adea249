#pragma once
// Loads the demo content at start: the board (board.json) and the question packs
// (packs/*.json, pictures in pictures/*.png). Packs go into the store keyed by name, so
// loading the same packs again keeps every category and question id. A pack with a fault is
// skipped whole, with the reason in `problems`; the others still load.
//
// Pack format:
//   { "pack": "Demo",
//     "categories": [ { "name": "Space", "questions": [ SET, ... ] } ] }
//   SET = { "question": "...", "points": 10, "picture": "rocket", "options": ["a","b","c"],
//           "right": 0, "bonus": Q, "redemption": Q,
//           "bonusAction": "...", "bonusPoints": 5,
//           "redemptionAction": "...", "redemptionPoints": 3 }
//   Q   = { "question": "...", "points": 5, "picture": "moon", "options": [...], "right": 2 }
// "right" is the index (0 to 2) of the right option; "picture" names pictures/<name>.png.

#include "store/Store.h"

#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

namespace services::content {

struct BoardPoint {
  int x = 0;
  int y = 0;
  QString message;
};

struct LoadReport {
  int packs = 0;
  int categories = 0;
  int questionSets = 0;
  QStringList problems;  // one line per skipped pack
};

class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The board: points with x in 0..1024, y in 0..768 and a message. Throws ContentError.
std::vector<BoardPoint> loadBoard(const QString& boardJsonPath);

// Loads every packs/*.json of `contentDir` into `store`, in one transaction.
LoadReport loadPacks(const QString& contentDir, store::Store& store);

}  // namespace services::content
