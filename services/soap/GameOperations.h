#pragma once
// The game service: the ten game operations, from GameInProgressRq to GetHighScoresRq.

#include "Context.h"
#include "Router.h"
#include "content/ContentLoader.h"

#include <QByteArray>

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
  QByteArray board_;  // the board never changes while running: written once
};

}  // namespace services
