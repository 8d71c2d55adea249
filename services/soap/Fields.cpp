/*
 * Checks the text values that requests carry: a case-folded e-mail key, a loose e-mail shape,
 * decimal numbers within bounds, and length and control characters counted in code points.
 */
#include "Fields.h"

#include <QList>

namespace services::fields {

QString emailKey(const QString& email) { return email.toCaseFolded(); }

bool isEmailShaped(const QString& email) {
  if (email.isEmpty() || length(email) > kMaxEmail || hasControlCharacters(email)) return false;
  for (QChar c : email) {
    if (c.isSpace()) return false;
  }
  const qsizetype at = email.indexOf(QLatin1Char('@'));
  return at > 0 && at == email.lastIndexOf(QLatin1Char('@')) && at < email.size() - 1;
}

std::optional<std::int64_t> wholeNumber(const QString& text, std::int64_t min, std::int64_t max) {
  // Eighteen digits stay below the int64 limit, so value * 10 + digit cannot overflow.
  if (text.isEmpty() || text.size() > 18) return std::nullopt;
  std::int64_t value = 0;
  for (QChar c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c.unicode() - u'0');
  }
  if (value < min || value > max) return std::nullopt;
  return value;
}

qsizetype length(const QString& text) { return text.toUcs4().size(); }

bool hasControlCharacters(const QString& text) {
  for (const char32_t c : text.toUcs4()) {
    // Rejects C0 controls (below 0x20), DEL, and the C1 range up to 0x9f.
    if (c < 0x20 || (c >= 0x7f && c < 0xa0)) return true;
  }
  return false;
}

}  // namespace services::fields
