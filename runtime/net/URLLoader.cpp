/*
 * Sends one HTTP request at a time through a shared network manager and reports it as HTTP_STATUS,
 * then COMPLETE or IO_ERROR. While a request runs, self_ keeps the loader alive. A helper QObject
 * carries every connection, so detach() can cut them all at once. Each sign of progress restarts
 * the timeout, and the reply is checked against a byte cap as it arrives. A serial number and
 * alive_ let report() tell whether a listener destroyed the loader or started a new load.
 */
#include "net/URLLoader.h"

#include "events/HTTPStatusEvent.h"
#include "events/IOErrorEvent.h"
#include "utils/Deliver.h"
#include "utils/Errors.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace rt {

namespace {

// These are read when a loader is constructed, so a changed default affects only loaders made
// afterwards.
int defaultTimeout = URLLoader::defaultTimeoutMs;
qint64 defaultMaxBytes = URLLoader::defaultMaxReplyBytes;

// One manager for every loader: a loader may be destroyed inside its own reply's handlers, and
// the reply must not go down with it.
QNetworkAccessManager& manager() {
  // The QPointer lets the manager be rebuilt if the application object has deleted it.
  static QPointer<QNetworkAccessManager> m;
  if (!m) m = new QNetworkAccessManager(QCoreApplication::instance());
  return *m;
}



}  // namespace

void URLLoader::setDefaultTimeoutMs(int ms) { defaultTimeout = ms; }
void URLLoader::setDefaultMaxReplyBytes(qint64 bytes) { defaultMaxBytes = bytes; }

URLLoader::URLLoader() : timeoutMs_(defaultTimeout), maxReplyBytes_(defaultMaxBytes) {}

URLLoader::~URLLoader() { detach(); }

void URLLoader::load(const URLRequest& request) {
  const QUrl url(request.url);
  const QString scheme = url.scheme().toLower();
  // Anything but a valid http or https address throws before any state changes.
  if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
    throw SecurityError("only http and https addresses can be loaded: " + request.url.toStdString());

  // An earlier request is cut off first, and the serial bump marks its pending reports as
  // outdated.
  detach();
  ++serial_;
  // This is null when the loader is not owned by a shared_ptr, in which case nothing keeps it
  // alive during the request.
  self_ = weak_from_this().lock();
  url_ = request.url;
  body_.clear();
  status_ = 0;

  QNetworkRequest req(url);
  QNetworkReply* reply;
  if (request.method.compare(URLRequestMethod::POST, Qt::CaseInsensitive) == 0) {
    req.setHeader(QNetworkRequest::ContentTypeHeader, request.contentType);
    reply = manager().post(req, request.data.toUtf8());
  } else {
    reply = manager().get(req);
  }
  reply_ = reply;
  // A separate context object, so all of this request's handlers can be disconnected together,
  // even from inside one of them.
  connections_ = new QObject;
  QObject::connect(reply, &QNetworkReply::metaDataChanged, connections_, [this] {
    const QVariant s = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (s.isValid()) status_ = s.toInt();
  });
  QObject::connect(reply, &QNetworkReply::readyRead, connections_, [this] { readSome(); });
  QObject::connect(reply, &QNetworkReply::downloadProgress, connections_, [this](qint64, qint64 total) {
    // The total is the announced length, or -1 when it is unknown. An announced 10 MB body against
    // a 5 MB cap fails before it is read.
    if (total > maxReplyBytes_)
      fail(QStringLiteral("the reply is larger than %1 bytes").arg(maxReplyBytes_));
    else
      progress();
  });
  QObject::connect(reply, &QNetworkReply::uploadProgress, connections_, [this] { progress(); });
  QObject::connect(reply, &QNetworkReply::finished, connections_, [this] { finished(); });
  // The timeout starts now, so a server that never answers still fails after timeoutMs_.
  progress();
}

void URLLoader::close() {
  detach();
  ++serial_;
  // Bumping the serial means a report in progress sends nothing more.
  self_.reset();  // may be the last owner: nothing of this is touched afterwards
}

void URLLoader::detach() {
  timeout_.cancel();
  if (connections_) {
    // Deleted later: this may run inside one of the connections it holds.
    if (reply_) QObject::disconnect(reply_, nullptr, connections_, nullptr);
    connections_->deleteLater();
    connections_ = nullptr;
  }
  if (QNetworkReply* r = reply_) {
    reply_ = nullptr;
    // Aborting a running reply makes it emit finished, but its handlers are already disconnected,
    // so it reports nothing.
    if (r->isRunning()) r->abort();
    r->deleteLater();
  }
}

void URLLoader::progress() {
  // Each call restarts the one timer, so the timeout measures silence, not total time.
  timeout_.start(timeoutMs_, [this] {
    fail(QStringLiteral("no response for %1 ms").arg(timeoutMs_));
  });
}

void URLLoader::readSome() {
  if (!reply_) return;
  body_ += reply_->readAll();
  if (body_.size() > maxReplyBytes_)
    fail(QStringLiteral("the reply is larger than %1 bytes").arg(maxReplyBytes_));
  else
    progress();
}

void URLLoader::fail(const QString& text) {
  // The status seen in headers so far is kept, so a timeout after the headers arrived still sends
  // HTTP_STATUS first.
  const int status = status_;
  detach();
  report(status, false, text);
}

void URLLoader::finished() {
  QNetworkReply* r = reply_;
  if (!r) return;
  // Whatever readyRead left unread is taken before the size check.
  body_ += r->readAll();
  if (body_.size() > maxReplyBytes_) {
    fail(QStringLiteral("the reply is larger than %1 bytes").arg(maxReplyBytes_));
    return;
  }
  const QVariant s = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  // A reply with no HTTP status, such as a connection failure, gives 0 here, and that makes ok
  // false below.
  const int status = s.isValid() ? s.toInt() : 0;
  const QNetworkReply::NetworkError error = r->error();
  const QString errorText = r->errorString();
  detach();
  // As on the platform, an HTTP error status (400 and up) ends the request with an IO error
  // after its status; the body is still kept in `data`.
  const bool ok = status > 0 && status < 400 && error == QNetworkReply::NoError;
  report(status, ok, ok ? QString() : errorText);
}

void URLLoader::report(int status, bool ok, const QString& errorText) {
  // The listeners may drop this loader or start another request; neither may be disturbed.
  const auto keep = std::move(self_);
  const std::weak_ptr<char> alive = alive_;
  const quint64 serial = serial_;
  if (status > 0) {
    deliver([&] {
      HTTPStatusEvent e(HTTPStatusEvent::HTTP_STATUS, status);
      dispatchEvent(e);
    });
    // If a listener destroyed the loader or called load or close, the outcome event for the old
    // request is dropped.
    if (alive.expired() || serial_ != serial) return;
  }
  if (ok) {
    data = QString::fromUtf8(body_);
    body_.clear();
    deliver([&] {
      Event e(Event::COMPLETE);
      dispatchEvent(e);
    });
  } else {
    // Without a status, such as after a timeout before the headers, data keeps its previous value.
    if (status > 0) data = QString::fromUtf8(body_);
    body_.clear();
    const QString text = QStringLiteral("Stream error: %1. URL: %2").arg(errorText, url_);
    deliver([&] {
      IOErrorEvent e(IOErrorEvent::IO_ERROR, text);
      dispatchEvent(e);
    });
  }
}

}  // namespace rt
