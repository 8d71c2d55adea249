#pragma once
// Character and paragraph format of text; an unset field leaves the field it is merged into.

#include <QFont>
#include <QString>

#include <optional>

namespace rt {

class TextFormat {
 public:
  static inline const QString LEFT = QStringLiteral("left");
  static inline const QString CENTER = QStringLiteral("center");
  static inline const QString RIGHT = QStringLiteral("right");

  TextFormat() = default;
  TextFormat(QString font, double size, std::optional<quint32> color = std::nullopt, bool bold = false)
      : font(std::move(font)), size(size), color(color), bold(bold) {}

  std::optional<QString> font;
  std::optional<double> size;
  std::optional<quint32> color;
  std::optional<bool> bold;
  std::optional<bool> italic;
  std::optional<QString> align;

  // This format's set fields written over `base`.
  TextFormat over(const TextFormat& base) const;
  // The font for painting: family (the application's font when unset), pixel size, weight.
  QFont toFont() const;
  Qt::Alignment alignment() const;
  bool operator==(const TextFormat& o) const = default;
};

}  // namespace rt
