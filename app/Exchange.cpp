// The exchange with the two services: building requests from their templates, posting them on
// the one shared loader, and the reply dispatcher.

#include "Exchange.h"

#include "MainTimeline.h"

#include "net/URLLoader.h"
#include "net/URLRequest.h"
#include "utils/Errors.h"
#include "utils/Trace.h"

#include <QRegularExpression>

namespace torvex {

namespace exchange {

// The element shares its nodes with envelope, so set and append write straight into the envelope
// that callers post. The service namespace's prefix and URI both follow from the service that
// serviceOf assigns to requestName.
Request build(const QString& requestName, const QString& domain) {
  Request r;
  r.domain = domain;
  r.envelope = rt::XML::parse(requestTemplate(requestName, domain));
  r.soapenv = r.envelope.namespaceForPrefix(QStringLiteral("soapenv"));
  const soap::Service service = serviceOf(requestName);
  r.service = rt::Namespace(soap::requestPrefix(service), soap::serviceNamespace(service, domain));
  r.envelope.addNamespace(r.service);
  r.element = r.envelope.child(r.soapenv, QStringLiteral("Body")).child(r.service, requestName);
  return r;
}

void Request::set(const QString& name, const QString& value, int index) const {
  // index picks the index-th child of that name, counting from 0.
  rt::XML value_ = element.child(service, name, index);
  value_.setText(value);
}

void Request::append(const QString& recordName, const QList<QPair<QString, QString>>& values) const {
  // Each record is parsed from a fresh template, so repeated records never share nodes.
  rt::XML record = rt::XML::parse(recordTemplate(recordName, domain));
  for (const auto& [name, value] : values) record.child(service, name).setText(value);
  rt::XML into = element;  // copies share their nodes
  into.appendChild(record);
}

namespace {
// A UserId element, whatever its prefix: its text is the session token.
const QRegularExpression& userIdElement() {
  // Group 1 is the opening tag, with an optional prefix and attributes. Group 2 is the token, and
  // group 3 is the closing tag. An empty UserId does not match, because [^<]+ needs at least one
  // character.
  static const QRegularExpression re(
      QStringLiteral("(<(?:[\\w.-]+:)?UserId(?:\\s[^>]*)?>)([^<]+)(</(?:[\\w.-]+:)?UserId>)"));
  return re;
}
const QString kHidden = QStringLiteral("(hidden)");
}  // namespace

QString forLog(const rt::XML& xml) {
  if (xml.isNull()) return {};
  // The tags are kept and only the text changes. For example, <ns:UserId>abc</ns:UserId> becomes
  // <ns:UserId>(hidden)</ns:UserId>.
  return xml.toXMLString().replace(userIdElement(), QStringLiteral("\\1") + kHidden + QStringLiteral("\\3"));
}

QString textForLog(const rt::XML& xml) {
  // text() has no tags left to match, so each token is found in the serialized XML and then
  // replaced wherever that text occurs. Identical text elsewhere is hidden too.
  QString text = xml.text();
  if (xml.isNull()) return text;
  for (auto it = userIdElement().globalMatch(xml.toXMLString()); it.hasNext();) text.replace(it.next().captured(2), kHidden);
  return text;
}

Reply read(const rt::XML& reply, soap::Service service, const QString& replyName, const QString& domain) {
  Reply r;
  // Replies use the prefix "S", not the "soapenv" of requests. The service namespace is built from
  // its URI with no prefix, so the reply's choice of prefix does not matter.
  r.soapenv = reply.namespaceForPrefix(QStringLiteral("S"));
  if (r.soapenv.isNull()) throw rt::TypeError("the reply declares no envelope namespace \"S\"");
  r.service = rt::Namespace(soap::serviceNamespace(service, domain));
  rt::trace(r.soapenv.toString());
  rt::trace(r.service.toString());
  r.body = reply.child(r.soapenv, QStringLiteral("Body"));
  rt::trace([&] { return textForLog(r.body); });
  r.element = r.body.child(r.service, replyName);
  // code and message come from the ResultSet under the reply element, for example "R00" on
  // success.
  const rt::XML resultSet = r.element.child(r.service, QStringLiteral("ResultSet"));
  r.code = resultSet.child(r.service, QStringLiteral("ResultCode")).text();
  r.message = resultSet.child(r.service, QStringLiteral("ResultMessage")).text();
  return r;
}

QString Reply::value(const QStringList& path) const {
  rt::XML at = element;
  // Each step descends one child in the service namespace. For example, {"UserId"} reads the
  // UserId directly under the reply element, and an empty path returns the reply element's own
  // text.
  for (const auto& step : path) at = at.child(service, step);
  return at.text();
}

}  // namespace exchange

using rt::listen;

void MainTimeline::setCompletionHandler(const rt::Listener& handler) {
  // Only these four handlers are removed, compared with sameAs. For example, with
  // loaderCompleteLogOut the other three are removed and it is then added, so a reply reaches one
  // handler only.
  const rt::Listener all[] = {listen(this, &MainTimeline::loaderComplete),
                              listen(this, &MainTimeline::loaderCompleteLogOut),
                              listen(this, &MainTimeline::loaderCompleteRegistration),
                              listen(this, &MainTimeline::loaderCompleteSendPassword)};
  for (const auto& l : all)
    if (!l.sameAs(handler)) loader->removeEventListener(rt::Event::COMPLETE, l);
  loader->addEventListener(rt::Event::COMPLETE, handler);
}

void MainTimeline::post(const QString& url, const rt::XML& envelope, bool showBusy, const rt::Listener& onComplete) {
  rt::URLRequest request(url);
  request.contentType = QStringLiteral("text/xml");
  request.data = envelope.toXMLString();
  request.method = rt::URLRequestMethod::POST;
  // A new request on the shared loader ends the board's, which will never be answered.
  boardPending_ = false;
  afterBoard_ = nullptr;
  // The indicator is shown before loading. The completion or error handler is expected to hide it
  // again.
  if (showBusy) LoadSWF(true);
  try {
    loader->load(request);
  } catch (const rt::SecurityError&) {
    rt::trace(QStringLiteral("A SecurityError has occurred."));
    // No reply or error event follows, so nothing else would hide it.
    if (showBusy) LoadSWF(false);
  }
  // The error and status listeners are added after load on every post.
  loader->addEventListener(rt::IOErrorEvent::IO_ERROR, listen(this, &MainTimeline::errorHandler));
  // An empty onComplete leaves the previous post's completion handler in place.
  if (onComplete) setCompletionHandler(onComplete);
  loader->addEventListener(rt::HTTPStatusEvent::HTTP_STATUS, listen(this, &MainTimeline::httpStatusHandler));
}

void MainTimeline::loaderComplete(rt::Event& e) {
  // This is captured before the response handlers run, since they may post a new request and
  // change Operation. boardSettled still runs after either catch.
  const bool boardReply = Operation == QLatin1String("GetBoard");
  try {
    rt::trace(QStringLiteral("Operation: ") + Operation);
    // The indicator is hidden before anything that can fail, so a bad reply does not leave it
    // showing.
    LoadSWF(false);
    rt::trace(QStringLiteral("After SWF"));
    try {
      auto* source = dynamic_cast<rt::URLLoader*>(e.target);
      if (!source) throw rt::TypeError("completion from something that is not a loader");
      externalXML = rt::XML::parse(source->data);
      rt::trace([&] { return exchange::forLog(externalXML); });
      if (Operation == QLatin1String("Login")) LoginResponse(externalXML);
      else if (Operation == QLatin1String("GameInProgress")) GameInProgressResponse(externalXML);
      else if (Operation == QLatin1String("StartNewGame")) StartNewGameResponse(externalXML);
      else if (Operation == QLatin1String("LoadPlayers")) LoadPlayersResponse(externalXML);
      else if (Operation == QLatin1String("StartGameSession")) StartGameSessionResponse(externalXML);
      else if (Operation == QLatin1String("GetBoard")) GetBoardResponse(externalXML);
      else if (Operation == QLatin1String("GetUserAvailablePack")) GetUserAvailablePackResponse(externalXML);
      else if (Operation == QLatin1String("EndGame")) EndGameResponse(externalXML);
      else if (Operation == QLatin1String("GetQuestion")) GetQuestionResponse(externalXML);
      else if (Operation == QLatin1String("UpdateHighScores")) {
        rt::trace(QStringLiteral("HS 4"));
        UpdateHighScoresResponse(externalXML);
        rt::trace(QStringLiteral("HS 5"));
      } else if (Operation == QLatin1String("GetHighScores")) GetHighScoresResponse(externalXML);
      else rt::trace(QStringLiteral("Unknown: ") + Operation);
    } catch (const rt::TypeError& err) {
      rt::trace(QStringLiteral("Could not parse the XML file. ") + QString::fromUtf8(err.what()));
      rt::trace(QStringLiteral("Stack Trace. ") + QString::fromUtf8(err.what()));
      playersUnanswered();  // unless its reply reached the result display
    }
  } catch (const rt::TypeError& err) {
    // Only failures outside the inner block reach here, such as those from the trace or LoadSWF
    // steps. The XML errors are handled by the inner catch.
    rt::trace(QStringLiteral("Loader Error: ") + QString::fromUtf8(err.what()));
    rt::trace(QStringLiteral("Stack Trace. ") + QString::fromUtf8(err.what()));
  }
  if (boardReply) boardSettled();
}

void MainTimeline::errorHandler(rt::IOErrorEvent& e) {
  LoadSWF(false);
  rt::trace(QStringLiteral("Error: ") + e.text);
  // This mirrors loaderComplete: a failed board request still settles whatever waits on the board.
  if (Operation == QLatin1String("GetBoard")) boardSettled();
  playersUnanswered();  // a players request under way goes again on the next press
}

void MainTimeline::httpStatusHandler(rt::HTTPStatusEvent& e) {
  rt::trace(QStringLiteral("httpStatusHandler: ") + e.toString());
  rt::trace(QStringLiteral("status: ") + QString::number(e.status));
}

// ---- game-service request builders --------------------------------------------------------

namespace exchange {
void logRequest(const Request& r) {
  rt::trace(r.soapenv.toString());
  rt::trace(r.service.toString());
  rt::trace([&] { return forLog(r.envelope); });
}
}  // namespace exchange

rt::XML MainTimeline::gameRequest(const QString& requestName, const QList<QPair<QString, QString>>& values) {
  auto r = exchange::build(requestName, settings_.namespaceDomain);
  // Each pair sets the first element of that name. logRequest writes the envelope with every
  // UserId hidden.
  for (const auto& [name, value] : values) r.set(name, value);
  exchange::logRequest(r);
  return r.envelope;
}

void MainTimeline::sendGameRequest(const QString& operation, const rt::XML& request) {
  Operation = operation;
  // Game requests always show the busy indicator and are answered through loaderComplete, which
  // dispatches on this Operation.
  post(GameEngineURL, request, true, listen(this, &MainTimeline::loaderComplete));
}

exchange::Reply MainTimeline::readGameReply(const rt::XML& reply, const QString& replyName) const {
  // This reads through the Game service's namespace URI for the configured domain.
  return exchange::read(reply, soap::Service::Game, replyName, settings_.namespaceDomain);
}

}  // namespace torvex
