// Question pictures: bytes decoded into the Loader's content, reported later on its info object.

#include "display/Loader.h"
#include "events/IOErrorEvent.h"
#include "utils/Clock.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace {

using rt::Event;
using rt::Listener;
using rt::Loader;

// Encodes a solid green image of the given size in the given Qt format, giving real picture bytes
// to load.
QByteArray encoded(const char* format, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(QColor(0, 200, 0));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

// The smallest GIF: one pixel.
const QByteArray gif = QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==");

class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The loader reports through this manual clock, so advance(0) is what delivers each outcome.
    rt::Clock::setCurrent(&clock);
    loader.contentLoaderInfo().addEventListener(Event::COMPLETE, Listener([this](Event&) { outcome += "complete"; }, this, "c"));
    loader.contentLoaderInfo().addEventListener(rt::IOErrorEvent::IO_ERROR, Listener([this](Event& e) {
      outcome += "error";
      errorText = static_cast<rt::IOErrorEvent&>(e).text;
    }, this, "e"));
  }
  // Unset before the fixture and its clock are destroyed.
  void TearDown() override { rt::Clock::setCurrent(nullptr); }

  rt::ManualClock clock;
  Loader loader;
  QString outcome;
  QString errorText;
};

TEST_F(LoaderTest, DecodesPicturesAndTakesTheirSize) {
  struct Case {
    const char* name;
    QByteArray bytes;
    QSize size;
  };
  const Case cases[] = {
      {"png", encoded("PNG", {40, 30}), {40, 30}},
      {"jpeg", encoded("JPEG", {16, 8}), {16, 8}},
      {"gif", gif, {1, 1}},
  };
  for (const Case& c : cases) {
    outcome.clear();
    loader.loadBytes(c.bytes);
    // Nothing is reported during loadBytes itself; the result waits for the clock.
    EXPECT_EQ(outcome, "") << c.name;  // never inside loadBytes
    clock.advance(0);
    EXPECT_EQ(outcome, "complete") << c.name;
    EXPECT_EQ(loader.content().size(), c.size) << c.name;
    EXPECT_EQ(loader.width(), c.size.width()) << c.name;
    EXPECT_EQ(loader.height(), c.size.height()) << c.name;
  }
  loader.loadBytes(encoded("PNG", {4, 4}));
  clock.advance(0);
  // The decoded pixels, not just the size, match the green fill.
  EXPECT_EQ(QColor(loader.content().pixel(2, 2)), QColor(0, 200, 0));
}

TEST_F(LoaderTest, RefusesBytesThatAreNoPictureAndKeepsWhatItShowed) {
  loader.loadBytes(encoded("PNG", {10, 10}));
  clock.advance(0);
  const QByteArray png = encoded("PNG", {10, 10});
  // Empty bytes, plain text, a PNG cut in half and a BMP: each is refused.
  const QByteArray junk[] = {QByteArray(), QByteArray("not a picture at all"), png.left(png.size() / 2),
                             encoded("BMP", {10, 10})};
  for (const QByteArray& bytes : junk) {
    outcome.clear();
    loader.loadBytes(bytes);
    clock.advance(0);
    EXPECT_EQ(outcome, "error") << bytes.left(20).toStdString();
    EXPECT_FALSE(errorText.isEmpty());
    // A refused load leaves the earlier 10 by 10 picture in place.
    EXPECT_EQ(loader.content().size(), QSize(10, 10));
  }
}

TEST_F(LoaderTest, ALaterLoadReplacesOneStillPending) {
  loader.loadBytes(encoded("PNG", {5, 5}));
  // The second load comes before the clock runs: one "complete" is reported, and it carries the 7
  // by 3 picture.
  loader.loadBytes(encoded("PNG", {7, 3}));
  clock.advance(0);
  EXPECT_EQ(outcome, "complete");
  EXPECT_EQ(loader.content().size(), QSize(7, 3));
}

}  // namespace
