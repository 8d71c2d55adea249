// The fixed request templates of all fourteen operations, in one place.

#include "Exchange.h"

#include <QHash>

namespace torvex::exchange {

namespace {

// Pairs the service a request is sent to with the names of the empty child elements in its
// template.
struct Template {
  soap::Service service;
  QStringList children;
};

const QHash<QString, Template>& templates() {
  using S = soap::Service;
  // Built once, on the first call; the keys are the request names.
  static const QHash<QString, Template> t{
      {"LoginRq", {S::Security, {"EmailAddress", "Password"}}},
      {"LogoutRq", {S::Security, {"UserId"}}},
      {"RegisterRq", {S::Security, {"EmailAddress", "Password"}}},
      {"ForgotPasswordRq", {S::Security, {"EmailAddress"}}},
      {"GameInProgressRq", {S::Game, {"UserId"}}},
      {"StartNewGameRq", {S::Game, {"UserId"}}},
      {"LoadPlayersRq", {S::Game, {"GameId"}}},
      {"GetUserAvailablePackRq", {S::Game, {"UserId"}}},
      // The builder appends one CategoryId per chosen category, then FullQuestion, after these.
      {"StartGameSessionRq", {S::Game, {"UserId", "GameId"}}},
      {"GetBoardRq", {S::Game, {}}},
      {"GetQuestionRq", {S::Game, {"QuestionId"}}},
      {"EndGameRq", {S::Game, {"UserId", "GameId"}}},
      {"UpdateHighScoresRq", {S::Game, {"UserId"}}},
      {"GetHighScoresRq", {S::Game, {"UserId"}}},
  };
  return t;
}

const QHash<QString, QStringList>& records() {
  // An empty list gives an element with no children, which the caller fills with text.
  static const QHash<QString, QStringList> r{
      {"Player", {"PlayerNumber", "PlayerName"}},
      {"PlayerScore", {"PlayerName", "Score"}},
      // The session request's repeated category and its closing value: elements holding text.
      {"CategoryId", {}},
      {"FullQuestion", {}},
  };
  return r;
}

}  // namespace

soap::Service serviceOf(const QString& requestName) {
  // An unknown request name falls back to the Game service, so a misspelled name is routed to the
  // game endpoint rather than rejected here.
  return templates().value(requestName, {soap::Service::Game, {}}).service;
}

QString requestTemplate(const QString& requestName, const QString& domain) {
  const auto it = templates().constFind(requestName);
  // An unknown name gives an empty string, which callers must check for.
  if (it == templates().constEnd()) return {};
  return soap::requestTemplate(it->service, requestName, it->children, domain);
}

QString recordTemplate(const QString& recordName, const QString& domain) {
  // Records always use the Game namespace under the gam prefix. For example, "Player" gives
  // <gam:Player xmlns:gam="ns"><gam:PlayerNumber/><gam:PlayerName/></gam:Player>. An unknown
  // record gets an empty child list, so only the bare open and close tags are produced.
  const QString ns = soap::serviceNamespace(soap::Service::Game, domain);
  QString xml = QStringLiteral("<gam:%1 xmlns:gam=\"%2\">").arg(recordName, ns);
  for (const auto& c : records().value(recordName)) xml += QStringLiteral("<gam:%1/>").arg(c);
  return xml + QStringLiteral("</gam:%1>").arg(recordName);
}

}  // namespace torvex::exchange
