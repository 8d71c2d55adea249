#pragma once
// The command line of torvex-services.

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
  int signupsPerHour = 0;        // per client address and hour
  int passwordMailsPerHour = 0;  // forgotten-password requests, per client address and hour
  int signInsPerHour = 0;        // password checks, per client address and hour
  int gamesPerHour = 0;          // games started, per account and hour
  int slowPerAddress = 0;        // sign-ins, sign-ups and password requests waiting or running, per client address
};

struct ParsedOptions {
  std::optional<Options> options;  // empty when the program should exit
  int exitCode = 0;
  QString output;  // help text or the error to print
};

// arguments[0] is the program name.
ParsedOptions parseOptions(const QStringList& arguments);

}  // namespace services
