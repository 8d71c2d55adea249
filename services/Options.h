#pragma once
// The command line of torvex-services.

#include "Limits.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string>

namespace services {

struct Options {
  std::string host = "127.0.0.1";
  int port = 8080;
  QString dataDir;     // empty: defaultDataDir()
  QString contentDir;  // empty: defaultContentDir()
  Limits limits;
};

struct ParsedOptions {
  std::optional<Options> options;  // empty when the program should exit
  int exitCode = 0;
  QString output;  // help text or the error to print
};

// arguments[0] is the program name.
ParsedOptions parseOptions(const QStringList& arguments);

}  // namespace services
