// Renders one frame of the authoring document to a PNG, for people who lay out the screens.
//   stage-shot --frame 6 --show Cloud,questionTxt --hide GoBtn --move BlueB=400,175 --out frame6.png

#include "display/DocumentTimeline.h"
#include "display/Stage.h"
#include "display/StageDocument.h"
#include "render/Renderer.h"
#include "utils/Assets.h"
#include "app/Game.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QImage>

#include <cstdio>

int main(int argc, char** argv) {
  // Defaults to the offscreen platform unless one is already set, so the tool runs without a
  // display. This has to happen before QApplication is constructed.
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  QCommandLineParser cli;
  cli.setApplicationDescription("Renders a frame of the stage document (assets/stage.json) to a PNG.");
  cli.addHelpOption();
  // The frame defaults to 2, the sign-in screen. A non-numeric value converts to 0.
  cli.addOption({"frame", "Frame number (1-12).", "n", "2"});
  cli.addOption({"show", "Comma-separated instance names to make visible.", "names"});
  cli.addOption({"hide", "Comma-separated instance names to hide.", "names"});
  cli.addOption({"text", "Set a text: Name=Text (repeatable).", "assignment"});
  cli.addOption({"move", "Move an instance: Name=x,y (repeatable).", "assignment"});
  cli.addOption({"out", "Output PNG.", "file", "frame.png"});
  cli.addOption({"document", "Another stage document.", "file"});
  cli.process(app);

  // Prepares the environment before documentPath and the document load.
  torvex::Game::prepareEnvironment();
  const QString path = cli.isSet("document") ? cli.value("document") : torvex::Game::documentPath();
  try {
    auto doc = rt::StageDocument::load(path);
    auto stage = std::make_shared<rt::Stage>(doc->width, doc->height);
    stage->background = doc->background;
    auto timeline = std::make_shared<rt::DocumentTimeline>();
    timeline->setDocument(doc);
    stage->addChild(timeline);
    timeline->gotoAndStop(cli.value("frame").toInt());
    // An unknown name is reported and skipped without failing the run. Showing an instance whose x
    // is at or left of the off-stage mark warns, because it would render outside the image.
    auto apply = [&](const QString& list, bool visible) {
      for (const auto& n : list.split(',', Qt::SkipEmptyParts)) {
        auto o = timeline->instance(n.trimmed());
        if (!o) std::fprintf(stderr, "stage-shot: no instance %s on this frame\n", qPrintable(n));
        else {
          o->visible = visible;
          if (visible && o->x.get() <= rt::DisplayObject::offStageX) std::fprintf(stderr, "stage-shot: %s is parked off the stage\n", qPrintable(n));
        }
      }
    };
    // Moves are applied before show and hide, so a parked instance moved onto the stage is then
    // shown without a warning. Anything other than two comma-separated values after '=' is
    // reported and skipped, and a non-numeric value becomes 0.
    for (const auto& a : cli.values("move")) {
      const int eq = a.indexOf('=');
      const QStringList xy = a.mid(eq + 1).split(',');
      auto o = timeline->instance(a.left(eq));
      if (!o || xy.size() != 2) {
        std::fprintf(stderr, "stage-shot: cannot move %s\n", qPrintable(a));
        continue;
      }
      o->x = xy[0].toDouble();
      o->y = xy[1].toDouble();
    }
    apply(cli.value("show"), true);
    apply(cli.value("hide"), false);
    for (const auto& a : cli.values("text")) {
      const int eq = a.indexOf('=');
      // A name that is unknown or not a text field is skipped silently.
      if (auto t = std::dynamic_pointer_cast<rt::TextField>(timeline->instance(a.left(eq)))) t->text = a.mid(eq + 1);
    }
    rt::Renderer renderer;
    const QImage image = renderer.renderImage(*stage);
    // A failed write exits with 1 so scripts can detect it.
    if (!image.save(cli.value("out"))) {
      std::fprintf(stderr, "stage-shot: cannot write %s\n", qPrintable(cli.value("out")));
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "stage-shot: %s\n", e.what());
    return 1;
  }
  return 0;
}
