#pragma once
// Checks of the values that requests carry.

#include <QString>

#include <cstdint>
#include <optional>

namespace services::fields {

// No e-mail address is longer (in characters).
inline constexpr qsizetype kMaxEmail = 254;

// The form addresses are compared in: case-folded, so "Ann@Example.org" is "ann@example.org".
QString emailKey(const QString& email);
// One "@" with text on both sides, no blanks or control characters, at most kMaxEmail characters.
bool isEmailShaped(const QString& email);
// Decimal digits only (leading zeros allowed), within [min, max].
std::optional<std::int64_t> wholeNumber(const QString& text, std::int64_t min, std::int64_t max);
// Number of characters as people count them (code points), and whether any is a control one.
qsizetype length(const QString& text);
bool hasControlCharacters(const QString& text);

}  // namespace services::fields
