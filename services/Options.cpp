/*
 * Turns the command line into Options, or into text to print and an exit code. Help gives exit
 * code 0; a parse error, a stray argument or a bad value gives 2 with a message. Limits keep their
 * Limits.h defaults unless an option is set, and only set options are checked. Directory options
 * stay empty when absent, and the caller fills in the defaults.
 */
#include "Options.h"

#include "Services.h"

#include <QCommandLineParser>

namespace services {

ParsedOptions parseOptions(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("The Torvex game's two services (SecurityManager and GameEngine) on one port."));
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Show this help and exit."));
  const QCommandLineOption listen(QStringLiteral("listen"),
                                  QStringLiteral("Address to listen on (default 127.0.0.1:8080; port 0 picks a free one)."),
                                  QStringLiteral("HOST:PORT"));
  const QCommandLineOption dataDir(QStringLiteral("data-dir"),
                                   QStringLiteral("Where accounts, games, scores and the mail outbox live (default %1).")
                                       .arg(defaultDataDir()),
                                   QStringLiteral("DIR"));
  const QCommandLineOption contentDir(QStringLiteral("content-dir"),
                                      QStringLiteral("Board, question packs and pictures (default %1).")
                                          .arg(defaultContentDir()),
                                      QStringLiteral("DIR"));
  const QCommandLineOption signups(
      QStringLiteral("signups-per-hour"),
      QStringLiteral("New accounts one client address may make in an hour (default %1).").arg(kSignupsPerHour),
      QStringLiteral("N"));
  const QCommandLineOption passwordMails(
      QStringLiteral("password-mails-per-hour"),
      QStringLiteral("Forgotten-password requests one client address may make in an hour (default %1).")
          .arg(kPasswordRequestsPerHour),
      QStringLiteral("N"));
  const QCommandLineOption signIns(
      QStringLiteral("sign-ins-per-hour"),
      QStringLiteral("Sign-ins one client address may have checked in an hour, whatever their outcome (default %1).")
          .arg(kSignInsPerHour),
      QStringLiteral("N"));
  const QCommandLineOption games(
      QStringLiteral("games-per-hour"),
      QStringLiteral("Games one account may start in an hour (default %1).").arg(kGamesPerHour), QStringLiteral("N"));
  const QCommandLineOption slow(
      QStringLiteral("slow-requests-per-address"),
      QStringLiteral("Sign-ins, sign-ups and forgotten-password requests one client address may have waiting or "
                     "being worked on at once; past that it is told the server is busy (default %1).")
          .arg(kSlowRequestsPerAddress),
      QStringLiteral("N"));
  // The help option is an ordinary option, and parse() is used instead of process(). Nothing is
  // printed and the program is not ended here: the caller prints output and exits with exitCode.
  parser.addOptions({help, listen, dataDir, contentDir, signups, passwordMails, signIns, games, slow});

  ParsedOptions out;
  // Fails on an unknown option or an option missing its value.
  if (!parser.parse(arguments)) {
    out.exitCode = 2;
    out.output = parser.errorText() + QStringLiteral("\n\n") + parser.helpText();
    return out;
  }
  if (parser.isSet(help)) {
    out.output = parser.helpText();
    return out;
  }
  if (!parser.positionalArguments().isEmpty()) {
    out.exitCode = 2;
    out.output = QStringLiteral("Unexpected argument: ") + parser.positionalArguments().first() +
                 QStringLiteral("\n\n") + parser.helpText();
    return out;
  }
  Options o;
  // Each pair ties an option to the Limits field it sets. The field is written before it is
  // checked, but o is dropped on any error.
  for (const auto& [option, value] :
       {std::pair{&signups, &o.limits.signupsPerHour}, std::pair{&passwordMails, &o.limits.passwordMailsPerHour},
        std::pair{&signIns, &o.limits.signInsPerHour}, std::pair{&games, &o.limits.gamesPerHour},
        std::pair{&slow, &o.limits.slowPerAddress}}) {
    if (!parser.isSet(*option)) continue;
    bool ok = false;
    *value = parser.value(*option).toInt(&ok);
    // Zero, negative numbers, non-numbers and values too large for int are refused:
    // "--games-per-hour=0" gives exit code 2.
    if (!ok || *value < 1) {
      out.exitCode = 2;
      // Each option here has a single name, so this is its long name.
      out.output = QStringLiteral("--%1 wants a whole number of 1 or more\n").arg(option->names().first());
      return out;
    }
  }
  if (parser.isSet(listen)) {
    const QString value = parser.value(listen);
    // The last colon splits host from port, so a host may contain colons: "::1:8080" gives host
    // "::1" and port 8080.
    const qsizetype colon = value.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    // colon > 0 requires a non-empty host, so ":8080" or "8080" leaves ok false and is refused.
    // Port 0 is accepted.
    const int port = colon > 0 ? value.mid(colon + 1).toInt(&ok) : 0;
    if (!ok || port < 0 || port > 65535) {
      out.exitCode = 2;
      out.output = QStringLiteral("--listen wants HOST:PORT, such as 127.0.0.1:8080\n");
      return out;
    }
    o.host = value.left(colon).toStdString();
    o.port = port;
  }
  // An unset option reads as an empty string, which the Services constructor replaces with the
  // default directory.
  o.dataDir = parser.value(dataDir);
  o.contentDir = parser.value(contentDir);
  out.options = o;
  return out;
}

}  // namespace services
