// The turn engine: the Go button, the cloud tap, coin moves and the score panel.

#include "app/Exchange.h"
#include "app/MainTimeline.h"

#include "utils/Trace.h"

namespace torvex {

// Not built yet: each of these only says so in the debug log.
void MainTimeline::startgame(rt::MouseEvent&) { rt::trace(QStringLiteral("Not yet playable: startgame")); }
void MainTimeline::CloudD(rt::MouseEvent&) { rt::trace(QStringLiteral("Not yet playable: CloudD")); }
void MainTimeline::CloudD2(rt::MouseEvent&) { rt::trace(QStringLiteral("Not yet playable: CloudD2")); }
void MainTimeline::GameStart() { rt::trace(QStringLiteral("Not yet playable: GameStart")); }
void MainTimeline::Bead(int, const QString&) { rt::trace(QStringLiteral("Not yet playable: Bead")); }
void MainTimeline::PlPoints() { rt::trace(QStringLiteral("Not yet playable: PlPoints")); }
void MainTimeline::StartUp() { rt::trace(QStringLiteral("Not yet playable: StartUp")); }

}  // namespace torvex
