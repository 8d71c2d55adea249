#pragma once
// Where the game finds its services and its web page. The build sets the defaults; tests point
// the game at services on another port.

#include <QString>

namespace torvex {

struct Settings {
  QString serviceHost;
  int servicePort = 8080;
  QString namespaceDomain;
  QString productUrl;

  static Settings fromBuild();
  QString securityManagerUrl() const;
  QString gameEngineUrl() const;
};

}  // namespace torvex
