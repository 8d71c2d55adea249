/*
 * Builds the settings from compiled-in build values and composes the two service URLs from the
 * host, the port and each service's endpoint path.
 */
#include "Settings.h"

#include "envelope/Envelope.h"
#include "torvex/BuildSettings.h"

namespace torvex {

Settings Settings::fromBuild() {
  Settings s;
  s.serviceHost = QString::fromUtf8(build::serviceHost);
  s.servicePort = build::servicePort;
  s.namespaceDomain = QString::fromUtf8(build::namespaceDomain);
  s.productUrl = QString::fromUtf8(build::productUrl);
  return s;
}

QString Settings::securityManagerUrl() const {
  return QStringLiteral("http://%1:%2%3").arg(serviceHost).arg(servicePort).arg(soap::endpointPath(soap::Service::Security));
}

QString Settings::gameEngineUrl() const {
  return QStringLiteral("http://%1:%2%3").arg(serviceHost).arg(servicePort).arg(soap::endpointPath(soap::Service::Game));
}

}  // namespace torvex
