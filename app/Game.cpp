#include "Game.h"

#include "torvex/BuildSettings.h"
#include "utils/Assets.h"
#include "utils/Deliver.h"
#include "utils/Trace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QGuiApplication>

namespace torvex {

void Game::prepareEnvironment() {
  static bool done = false;
  if (done) return;
  done = true;
  // Generated art first (the board), then the source tree; an installed copy beside the binary.
  QStringList roots{QString::fromUtf8(build::generatedAssets), QString::fromUtf8(build::sourceAssets)};
  if (QCoreApplication::instance())
    roots << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("assets"));
  rt::assets::setRoots(roots);
  QFont::insertSubstitution(QStringLiteral("Papyrus"), QStringLiteral("Comic Neue"));
  // The game's face for every text that names none.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    QFont font = QGuiApplication::font();
    font.setFamily(QStringLiteral("Papyrus"));
    QGuiApplication::setFont(font);
  }
}

QString Game::documentPath() {
  prepareEnvironment();
  return rt::assets::resolve(QStringLiteral("stage.json"));
}

Game::Game(Settings settings) : main_(std::make_shared<MainTimeline>(std::move(settings))) {
  prepareEnvironment();
}

Game::~Game() { rt::setUncaughtErrorHandler(nullptr); }

void Game::start() {
  const QString path = documentPath();
  if (path.isEmpty()) throw std::runtime_error("the stage document assets/stage.json was not found");
  document_ = rt::StageDocument::load(path);
  stage_ = std::make_shared<rt::Stage>(document_->width, document_->height);
  stage_->background = document_->background;
  stage_->addChild(main_);
  // Whatever goes wrong in a handler, the game runs on and the busy indicator does not stay.
  std::weak_ptr<MainTimeline> weak = main_;
  rt::setUncaughtErrorHandler([weak](const std::exception&) {
    if (auto m = weak.lock()) {
      try {
        m->LoadSWF(false);
      } catch (...) {
      }
    }
  });
  main_->start(document_);
}

}  // namespace torvex
