#pragma once
// The game service: the ten game operations, from GameInProgressRq to GetHighScoresRq.

#include "Context.h"
#include "Router.h"
#include "content/ContentLoader.h"

#include <QByteArray>
#include <QHash>

#include <cstdint>
#include <shared_mutex>
#include <vector>

namespace services {

class GameOperations {
 public:
  GameOperations(Context& context, const std::vector<content::BoardPoint>& board);
  void registerOn(Router& router);

  Reply gameInProgress(const Request& r);
  Reply startNewGame(const Request& r);
  Reply loadPlayers(const Request& r);
  Reply getUserAvailablePack(const Request& r);
  Reply startGameSession(const Request& r);
  Reply getBoard(const Request& r);
  Reply getQuestion(const Request& r);
  Reply endGame(const Request& r);
  Reply updateHighScores(const Request& r);
  Reply getHighScores(const Request& r);

 private:
  Context& c_;
  // Content is loaded at start and never changes while running, so the board is written once
  // and each question reply the first time it is asked for.
  QByteArray board_;
  std::shared_mutex questionsMutex_;
  QHash<std::int64_t, QByteArray> questions_;
};

}  // namespace services
