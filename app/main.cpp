/*
 * Starts the game and shows its stage in a window; a start-up exception is printed to stderr and
 * exits with 1 before any window opens.
 */
#include "Game.h"

#include "render/StageView.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Torvex"));
  torvex::Game game;
  try {
    game.start();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "torvex: %s\n", e.what());
    return 1;
  }
  rt::StageView view(game.stage());
  view.setWindowTitle(QStringLiteral("Torvex"));
  view.show();
  return app.exec();
}
