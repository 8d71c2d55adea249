#pragma once
// What to load: the address, the method, and for a POST the body and its content type.

#include <QString>

namespace rt {

class URLRequestMethod {
 public:
  static inline const QString GET = QStringLiteral("GET");
  static inline const QString POST = QStringLiteral("POST");
};

class URLRequest {
 public:
  URLRequest() = default;
  explicit URLRequest(QString url) : url(std::move(url)) {}

  QString url;
  QString method = URLRequestMethod::GET;
  QString contentType = QStringLiteral("application/x-www-form-urlencoded");
  QString data;  // the body of a POST, sent as UTF-8
};

}  // namespace rt
