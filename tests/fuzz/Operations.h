#pragma once
// The fourteen operations of the exchange as the game receives their replies: the reply's
// handler, whether it goes through the dispatcher under its `Operation`, and the screen the
// game is on when the reply comes. The fuzzer's first byte picks one; the corpus files start
// with that byte.

#include "app/MainTimeline.h"

#include <iterator>

namespace torvex::fuzz {

struct Operation {
  const char* name;  // the dispatcher's `Operation`, or the request's for an account handler
  void (MainTimeline::*handler)(rt::Event&);
  bool dispatched;
  int screen;
};

inline constexpr Operation kOperations[] = {
    {"Login", &MainTimeline::loaderComplete, true, 2},
    {"GameInProgress", &MainTimeline::loaderComplete, true, 5},
    {"StartNewGame", &MainTimeline::loaderComplete, true, 5},
    {"LoadPlayers", &MainTimeline::loaderComplete, true, 8},
    {"StartGameSession", &MainTimeline::loaderComplete, true, 6},
    {"GetBoard", &MainTimeline::loaderComplete, true, 6},
    {"GetUserAvailablePack", &MainTimeline::loaderComplete, true, 6},
    {"EndGame", &MainTimeline::loaderComplete, true, 6},
    {"GetQuestion", &MainTimeline::loaderComplete, true, 6},
    {"UpdateHighScores", &MainTimeline::loaderComplete, true, 6},
    {"GetHighScores", &MainTimeline::loaderComplete, true, 10},
    {"Logout", &MainTimeline::loaderCompleteLogOut, false, 5},
    {"Register", &MainTimeline::loaderCompleteRegistration, false, 4},
    {"ForgotPassword", &MainTimeline::loaderCompleteSendPassword, false, 3},
};
inline constexpr int kOperationCount = int(std::size(kOperations));

}  // namespace torvex::fuzz
